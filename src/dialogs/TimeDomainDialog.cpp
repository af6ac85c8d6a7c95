/*
 * Builds the time-domain settings dialog from a TTimePlotOptions, keeps its gate boxes consistent
 * while they are edited, and reads the controls back into a TTimePlotOptions through Options().
 * The constructor loads every control from the options and then wires the signals. Start/stop and
 * centre/span edits update each other under the Syncing flag. Window, mode, element and
 * gate-switch changes call UpdateEnabled, and unit, element or velocity changes call RescaleGate.
 * The gate boxes show seconds multiplied by ShownScale, so every conversion back to seconds
 * divides by it, and only RescaleGate changes that scale.
 */
#include "dialogs/TimeDomainDialog.h"
#include "ui/Translated.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Window kinds in the order of the window boxes.
const TWindowKind kKinds[] = {TWindowKind::Rectangular, TWindowKind::Hann, TWindowKind::Hamming,
                              TWindowKind::Blackman, TWindowKind::Kaiser};

// The item texts follow the order of kKinds, so the current index is the position of `kind` in
// kKinds, and Options() maps the index back through the same array.
QComboBox* WindowCombo(const QString& name, TWindowKind kind) {
  auto* box = new QComboBox;
  box->addItems({TrQ("Прямоугольное"), TrQ("Ханна"), TrQ("Хэмминга"),
                 TrQ("Блэкмана"), TrQ("Кайзера")});
  box->setCurrentIndex(int(std::find(std::begin(kKinds), std::end(kKinds), kind) - std::begin(kKinds)));
  box->setAccessibleName(name);
  return box;
}

// The range is set before the value because setValue clamps to the range in force at that moment.
QDoubleSpinBox* NumberBox(const QString& name, double lo, double hi, int decimals, double value) {
  auto* box = new QDoubleSpinBox;
  box->setRange(lo, hi);
  box->setDecimals(decimals);
  box->setValue(value);
  box->setAccessibleName(name);
  return box;
}
}  // namespace

TTimeDomainDialog::TTimeDomainDialog(QWidget* parent, const TTimePlotOptions& options, unsigned elements)
    : QDialog(parent), Initial(options) {
  setWindowTitle(TrQ("Временная область"));
  setAccessibleName(windowTitle());
  setObjectName(QStringLiteral("TimeDomainDialog"));
  auto* form = new QFormLayout;

  ElementBox = new QComboBox;
  ElementBox->setAccessibleName(TrQ("Элемент"));
  const char* names[] = {"S11", "S12", "S21", "S22"};
  // A one-port offers only S11. Each item carries its element number as data, so later lookups use
  // the data rather than the row.
  for (unsigned j = 0; j < (elements == 4 ? 4u : 1u); ++j) ElementBox->addItem(QString::fromLatin1(names[j]), j);
  // findData gives -1 when the stored element is not offered (for example S21 on a one-port), and
  // max turns that into the first row, S11.
  ElementBox->setCurrentIndex(std::max(0, ElementBox->findData(options.Element)));
  form->addRow(TrQ("&Элемент:"), ElementBox);

  ModeBox = new QComboBox;
  ModeBox->setAccessibleName(TrQ("Режим"));
  ModeBox->addItems({TrQ("Нижние частоты, импульсная"), TrQ("Нижние частоты, переходная"),
                     TrQ("Полосовой, импульсная")});
  // The item order matches the TTimeMode values, so the enum converts directly to an index.
  ModeBox->setCurrentIndex(int(options.Transform.Mode));
  form->addRow(TrQ("&Режим:"), ModeBox);

  WindowBox = WindowCombo(TrQ("Окно"), options.Transform.Window.Kind);
  form->addRow(TrQ("&Окно:"), WindowBox);
  BetaBox = NumberBox(TrQ("β окна Кайзера"), 0, 50, 2, options.Transform.Window.Beta);
  form->addRow(QStringLiteral("&β:"), BetaBox);
  PadBox = new QSpinBox;
  PadBox->setRange(1, kMaxPad);
  PadBox->setValue(options.Transform.Pad);
  PadBox->setAccessibleName(TrQ("Дополнение нулями"));
  form->addRow(TrQ("&Дополнение нулями, раз:"), PadBox);
  VelocityBox = NumberBox(TrQ("Коэффициент скорости"), 0.01, 1.0, 3, options.Transform.VelocityFactor);
  VelocityBox->setSingleStep(0.01);
  form->addRow(TrQ("&Коэффициент скорости:"), VelocityBox);
  AxisBox = new QComboBox;
  AxisBox->setAccessibleName(TrQ("Горизонтальная ось"));
  AxisBox->addItems({TrQ("Время"), TrQ("Расстояние, м")});
  AxisBox->setCurrentIndex(options.Distance ? 1 : 0);
  form->addRow(TrQ("&Ось:"), AxisBox);
  ImpedanceBox = new QCheckBox(TrQ("Отражение: &сопротивление Z, Ом (вместо ρ)"));
  ImpedanceBox->setAccessibleName(TrQ("Сопротивление вместо ρ"));
  ImpedanceBox->setChecked(options.Impedance);
  form->addRow(ImpedanceBox);

  auto* gate = new QGroupBox(TrQ("Строб"));
  auto* gateForm = new QFormLayout(gate);
  GateBox = new QCheckBox(TrQ("&Строб включён"));
  GateBox->setAccessibleName(TrQ("Строб включён"));
  GateBox->setChecked(options.GateOn);
  gateForm->addRow(GateBox);
  // The gate is stored in seconds and shown in ns at first, for example 1e-9 s shows as 1.
  StartBox = NumberBox(TrQ("Начало строба, нс"), -1e6, 1e6, 4, options.Gate.Start * 1e9);
  StopBox = NumberBox(TrQ("Конец строба, нс"), -1e6, 1e6, 4, options.Gate.Stop * 1e9);
  CentreBox = NumberBox(TrQ("Центр строба, нс"), -1e6, 1e6, 4, options.Gate.Centre() * 1e9);
  // The small positive minimum keeps the width above zero.
  SpanBox = NumberBox(TrQ("Ширина строба, нс"), 0.0001, 2e6, 4, options.Gate.Span() * 1e9);
  gateForm->addRow(TrQ("&Начало, нс:"), StartBox);
  gateForm->addRow(TrQ("Ко&нец, нс:"), StopBox);
  gateForm->addRow(TrQ("&Центр, нс:"), CentreBox);
  gateForm->addRow(TrQ("&Ширина, нс:"), SpanBox);
  GateWindowBox = WindowCombo(TrQ("Окно строба"), options.Gate.Window.Kind);
  gateForm->addRow(TrQ("Окно с&троба:"), GateWindowBox);
  GateBetaBox = NumberBox(TrQ("β окна строба"), 0, 50, 2, options.Gate.Window.Beta);
  gateForm->addRow(TrQ("β стро&ба:"), GateBetaBox);
  NotchBox = new QCheckBox(TrQ("Ре&жекторный: убрать промежуток, оставить остальное"));
  NotchBox->setAccessibleName(TrQ("Режекторный строб"));
  NotchBox->setChecked(options.Gate.Notch);
  gateForm->addRow(NotchBox);
  GateUnitBox = new QComboBox;
  GateUnitBox->setAccessibleName(TrQ("Единица начала и конца строба"));
  GateUnitBox->addItems({TrQ("Время, нс"), TrQ("Расстояние, м")});
  // The first item becomes current, which means time, and that agrees with the starting ShownScale
  // of 1e9.
  gateForm->addRow(TrQ("Е&диница строба:"), GateUnitBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(TrQ("Отказ"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(gate);
  layout->addWidget(buttons);

  // Each pair of boxes recomputes the other pair. The Syncing flag stops the recomputed values
  // from triggering the reverse update.
  for (QDoubleSpinBox* box : {StartBox, StopBox})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { StartStopChanged(); });
  for (QDoubleSpinBox* box : {CentreBox, SpanBox})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { CentreSpanChanged(); });
  for (QComboBox* box : {WindowBox, GateWindowBox, ModeBox, ElementBox})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
  connect(GateBox, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  // Distances follow the velocity factor and the element; the times stay.
  connect(GateUnitBox, &QComboBox::currentIndexChanged, this, [this] { RescaleGate(); });
  connect(ElementBox, &QComboBox::currentIndexChanged, this, [this] { RescaleGate(); });
  connect(VelocityBox, &QDoubleSpinBox::valueChanged, this, [this] { RescaleGate(); });
  // Sets the initial enabled states from the values just loaded, because no signal has fired yet.
  UpdateEnabled();
}

// Gives the number of gate-box units per second. In ns this is 1e9. In metres it is the distance
// DistanceOf gives for one second, with elements 0 and 3 (S11, S22) treated as reflections.
double TTimeDomainDialog::GateScale() const {
  if (GateUnitBox->currentIndex() != 1) return 1e9;
  const unsigned j = ElementBox->currentData().toUInt();
  return DistanceOf(1.0, j == 0 || j == 3, VelocityBox->value());
}

void TTimeDomainDialog::RescaleGate() {
  const double scale = GateScale();
  // When the scale is unchanged the boxes already show the right numbers.
  if (scale == ShownScale) return;
  // Converts to seconds with the old scale before ShownScale is replaced, so the times are kept
  // across the change of unit.
  const double start = StartBox->value() / ShownScale, stop = StopBox->value() / ShownScale;
  const bool metres = GateUnitBox->currentIndex() == 1;
  const QString labels[] = {metres ? TrQ("&Начало, м:") : TrQ("&Начало, нс:"),
                            metres ? TrQ("Ко&нец, м:") : TrQ("Ко&нец, нс:"),
                            metres ? TrQ("&Центр, м:") : TrQ("&Центр, нс:"),
                            metres ? TrQ("&Ширина, м:") : TrQ("&Ширина, нс:")};
  const QString names[] = {metres ? TrQ("Начало строба, м") : TrQ("Начало строба, нс"),
                           metres ? TrQ("Конец строба, м") : TrQ("Конец строба, нс"),
                           metres ? TrQ("Центр строба, м") : TrQ("Центр строба, нс"),
                           metres ? TrQ("Ширина строба, м") : TrQ("Ширина строба, нс")};
  QDoubleSpinBox* boxes[] = {StartBox, StopBox, CentreBox, SpanBox};
  // The labels belong to the gate group's form layout, found through the box's parent. If there is
  // no form, the labels are left as they are.
  auto* form = qobject_cast<QFormLayout*>(StartBox->parentWidget()->layout());
  for (int k = 0; k < 4; ++k) {
    boxes[k]->setAccessibleName(names[k]);
    boxes[k]->setDecimals(metres ? 6 : 4);  // a micrometre, a tenth of a picosecond
    if (auto* label = form ? qobject_cast<QLabel*>(form->labelForField(boxes[k])) : nullptr) label->setText(labels[k]);
  }
  ShownScale = scale;
  // Centre and span are computed here from the seconds. Syncing keeps the change handlers from
  // recomputing them from half-updated boxes.
  Syncing = true;
  StartBox->setValue(start * scale);
  StopBox->setValue(stop * scale);
  CentreBox->setValue(0.5 * (start + stop) * scale);
  // A stop at or before start gives the box minimum as the span.
  SpanBox->setValue(std::max(SpanBox->minimum(), (stop - start) * scale));
  Syncing = false;
}

void TTimeDomainDialog::StartStopChanged() {
  if (Syncing) return;
  Syncing = true;
  // Works in the shown units. For example, start 1 and stop 3 give centre 2 and span 2.
  CentreBox->setValue(0.5 * (StartBox->value() + StopBox->value()));
  // A span that would be negative or tiny is held at the box minimum.
  SpanBox->setValue(std::max(SpanBox->minimum(), StopBox->value() - StartBox->value()));
  Syncing = false;
}

void TTimeDomainDialog::CentreSpanChanged() {
  if (Syncing) return;
  Syncing = true;
  // Centre 2 with span 2 gives start 1 and stop 3.
  StartBox->setValue(CentreBox->value() - 0.5 * SpanBox->value());
  StopBox->setValue(CentreBox->value() + 0.5 * SpanBox->value());
  Syncing = false;
}

void TTimeDomainDialog::UpdateEnabled() {
  // Index 4 is Kaiser in kKinds, the only window with a β.
  BetaBox->setEnabled(WindowBox->currentIndex() == 4);
  GateBetaBox->setEnabled(GateWindowBox->currentIndex() == 4);
  const unsigned j = ElementBox->currentData().toUInt();
  // Impedance applies only to a low-pass step of a reflection (S11 or S22).
  ImpedanceBox->setEnabled(ModeBox->currentIndex() == int(TTimeMode::LowPassStep) && (j == 0 || j == 3));
  for (QWidget* w : std::initializer_list<QWidget*>{StartBox, StopBox, CentreBox, SpanBox, GateWindowBox, NotchBox,
                                                    GateUnitBox})
    w->setEnabled(GateBox->isChecked());
  // This runs after the loop and overrides the Kaiser check above, so the gate β stays off while
  // the gate is off.
  if (!GateBox->isChecked()) GateBetaBox->setEnabled(false);
}

TTimePlotOptions TTimeDomainDialog::Options() const {
  // Starting from Initial keeps any fields the dialog has no control for.
  TTimePlotOptions o = Initial;
  o.Element = ElementBox->currentData().toUInt();
  o.Transform.Mode = static_cast<TTimeMode>(ModeBox->currentIndex());
  o.Transform.Window = {kKinds[WindowBox->currentIndex()], BetaBox->value()};
  o.Transform.Pad = PadBox->value();
  o.Transform.VelocityFactor = VelocityBox->value();
  o.Distance = AxisBox->currentIndex() == 1;
  o.Impedance = ImpedanceBox->isChecked();
  o.GateOn = GateBox->isChecked();
  // Dividing by ShownScale turns the shown ns or metres back into seconds.
  o.Gate = {StartBox->value() / ShownScale, StopBox->value() / ShownScale,
            {kKinds[GateWindowBox->currentIndex()], GateBetaBox->value()}, NotchBox->isChecked()};
  // A stop not above start, including NaN, becomes start plus the minimum span in seconds. For
  // example, start 5 ns and stop 5 ns give a stop of 5e-9 + 1e-4/1e9 s.
  if (!(o.Gate.Stop > o.Gate.Start)) o.Gate.Stop = o.Gate.Start + SpanBox->minimum() / ShownScale;
  return o;
}
