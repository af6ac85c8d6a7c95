/*
 * Builds the scale dialog for one plot window: four edit fields for the value and frequency limits
 * are placed around a drawn pair of axes, with optional rows for a group delay aperture or a dB
 * reference level. The plot's capabilities are found by casting the active child, or the widget
 * inside its MDI subwindow, to TGroupDelayAperture and TScaleOptions. Fields start from the
 * incoming record, with frequencies turned from MHz into the plot's unit. On Ввод, accept calls
 * CanClose, which fills the buffers and the record, checks them and either applies the aperture
 * and division count and emits LimitsTaken or shows a refusal and keeps the dialog open.
 */
#include "dialogs/ScaleDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "Strings.h"
#include "calc/Conversions.h"
#include "data/Data.h"
#include "text/FrequencyUnits.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

namespace {
// Cuts the UTF-8 text to 9 bytes and zero-fills the rest, so the 10-byte field always ends in a
// terminator.
void CopyField(char (&to)[10], const QString& text) {
  const QByteArray bytes = text.toUtf8().left(9);
  std::memset(to, 0, sizeof to);
  std::memcpy(to, bytes.constData(), size_t(bytes.size()));
}

// A black filled frame that serves as an axis line or as the frame's shadow.
QFrame* Bar(QWidget* parent, const QRect& r) {
  auto* bar = new QFrame(parent);
  bar->setGeometry(r);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, Qt::black);
  bar->setPalette(palette);
  return bar;
}
}  // namespace

TScaleDialog::TScaleDialog(QWidget* parent, QWidget* activeChild, const TScaleTexts& texts)
    : QDialog(parent), ActiveChild(activeChild), Record(texts) {
  setObjectName(QStringLiteral("Machtab"));
  setFont(HelvDialogFont());
  const TDialogUnits units = DialogUnitsOf(QFontMetrics(font()));
  const auto du = [&units](int x, int y, int w, int h) { return units.Rect(x, y, w, h); };
  resize(du(0, 0, 238, 142).size());
  // Fixes the dialog at its plain size; the extra row below can only enlarge it through another
  // setFixedSize.
  setFixedSize(size());

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("101"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(du(37, 11, 167, 83));
  // The two axes inside the frame and the frame's shadow.
  Bar(this, du(113, 27, 1, 51));
  Bar(this, du(76, 50, 76, 1));
  Bar(this, du(40, 94, 168, 3));
  Bar(this, du(204, 13, 4, 81));

  auto makeEdit = [&](const char* objectName, const QRect& r, const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    edit->setAccessibleName(TrQ(name));
    // At most 9 characters, the length of a record field without its terminator.
    edit->setMaxLength(9);
    edit->setGeometry(r);
    return edit;
  };
  PSmax = makeEdit("valueMax", du(93, 13, 44, 12), N_("Верхний предел"));
  PSmin = makeEdit("valueMin", du(95, 79, 39, 12), N_("Нижний предел"));
  PFmin = makeEdit("frequencyMin", du(43, 44, 30, 12), N_("Начальная частота"));
  PFmax = makeEdit("frequencyMax", du(155, 45, 38, 12), N_("Конечная частота"));

  // The fields hold any limit whole ("110000.000"); a field narrower than
  // that grows about its middle.
  const int needed = QFontMetrics(font()).horizontalAdvance(QStringLiteral("110000.000")) + 10;
  for (QLineEdit* edit : {PSmax, PSmin, PFmin, PFmax}) {
    QRect r = edit->geometry();
    if (r.width() >= needed) continue;
    // The growth is split between both sides with the odd pixel to the right: width 80 needing 85
    // grows 2 left and 3 right.
    r.adjust(-(needed - r.width()) / 2, 0, (needed - r.width() + 1) / 2, 0);
    edit->setGeometry(r);
  }

  // A plot with an aperture, or a dB plot, gets one more row under the
  // frame; the buttons and the rule move down by its height.
  QWidget* target = ActiveChild;
  // A plot inside an MDI subwindow is reached through the subwindow's widget.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(target)) target = sub->widget();
  // ApertureOf is set only for a plot that reports an aperture, so the aperture row appears only
  // then.
  if (auto* owner = dynamic_cast<TGroupDelayAperture*>(target); owner && owner->HasAperture()) ApertureOf = owner;
  Options = dynamic_cast<TScaleOptions*>(target);
  const bool level = Options && Options->DecibelAxis();
  const int extra = ApertureOf || level ? 16 : 0;
  // The dialog is already fixed at its plain size, so it grows through setFixedSize.
  if (extra) setFixedSize(du(0, 0, 238, 142 + extra).size());
  if (level) {
    auto* reference = new QLabel(TrQ("Опорный уровень:"), this);
    reference->setGeometry(du(8, 108, 62, 10));
    PReference = makeEdit("referenceLevel", du(70, 107, 40, 12), N_("Опорный уровень, дБ"));
    reference->setBuddy(PReference);
    auto* perDivision = new QLabel(TrQ("дБ на деление:"), this);
    perDivision->setGeometry(du(120, 108, 60, 10));
    PPerDivision = makeEdit("perDivision", du(180, 107, 40, 12), N_("дБ на деление"));
    perDivision->setBuddy(PPerDivision);
    // Level fields rewrite the limits and limit fields rewrite the level; textEdited fires only on
    // user edits, not on setText, so the two updates never call each other in a loop.
    connect(PReference, &QLineEdit::textEdited, this, [this] { LevelToLimits(); });
    connect(PPerDivision, &QLineEdit::textEdited, this, [this] { LevelToLimits(); });
    connect(PSmax, &QLineEdit::textEdited, this, [this] { LimitsToLevel(); });
    connect(PSmin, &QLineEdit::textEdited, this, [this] { LimitsToLevel(); });
  }
  if (ApertureOf) {
    auto* label = new QLabel(TrQ("Апертура, точек с каждой стороны:"), this);
    label->setGeometry(du(10, 108, 150, 10));
    PAperture = makeEdit("aperture", du(165, 107, 30, 12), N_("Апертура, точек с каждой стороны"));
    label->setBuddy(PAperture);
    // Four characters allow up to 9999, and TypedAperture then rejects anything above
    // kMaxAperture.
    PAperture->setMaxLength(4);
    PAperture->setText(QString::number(ApertureOf->Aperture()));
  }

  auto* ok = new QPushButton(TrQ("&Ввод"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setGeometry(du(27, 116 + extra, 74, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TScaleDialog::accept);
  auto* cancel = new QPushButton(TrQ("Возврат"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(du(134, 116 + extra, 83, 14));
  connect(cancel, &QPushButton::clicked, this, &TScaleDialog::reject);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("108"));
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(du(4, 105 + extra, 232, 1));

  // Caption with the active window's title (at most 59 characters).
  QString caption = TrQ("Ввод пределов для графика");
  if (ActiveChild)
    caption += QStringLiteral(" '%1' ").arg(ActiveChild->windowTitle().left(59));
  setWindowTitle(caption);
  setAccessibleName(caption);

  // strnlen stops at 10 bytes, so a record field without a terminator is still read within bounds.
  PSmax->setText(QString::fromUtf8(Record.fSmax, int(strnlen(Record.fSmax, 10))));
  PSmin->setText(QString::fromUtf8(Record.fSmin, int(strnlen(Record.fSmin, 10))));
  PFmin->setText(FrequencyShown(Record.fFmin));
  PFmax->setText(FrequencyShown(Record.fFmax));
  // A FrequencyPerUnit of 1 means the record's MHz, so no unit label is added.
  if (Options && Options->FrequencyPerUnit() != 1.0) {
    // Frequencies in another unit than the record's MHz: the fields say which.
    const QString unit = Options->FrequencyUnitName();
    auto* label = new QLabel(QStringLiteral("f, ") + unit, this);
    label->setObjectName(QStringLiteral("FrequencyUnit"));
    label->setGeometry(du(42, 80, 40, 10));
    for (QLineEdit* edit : {PFmin, PFmax}) edit->setAccessibleName(edit->accessibleName() + QStringLiteral(", ") + unit);
  }
  // The level fields start from the initial limits, which also leaves LevelTyped false.
  if (PReference) LimitsToLevel();
  // Show each text from its start.
  for (QLineEdit* edit : {PSmax, PSmin, PFmin, PFmax}) edit->setCursorPosition(0);
}

QString TScaleDialog::FrequencyShown(const char* recordMHz) const {
  const QString text = QString::fromUtf8(recordMHz, int(strnlen(recordMHz, 10)));
  // Other units divide the record's MHz: with 1000 MHz per unit, "1500" shows as 1.5.
  if (!Options || Options->FrequencyPerUnit() == 1.0) return text;
  return QString::fromStdString(ShortNumber(ReadNumber(recordMHz) / Options->FrequencyPerUnit(), 9));
}

QString TScaleDialog::FrequencyRecord(const QString& shown) const {
  if (!Options || Options->FrequencyPerUnit() == 1.0) return shown;
  const QByteArray bytes = shown.toUtf8();
  // The reverse step multiplies back to MHz: 1.5 shown with 1000 MHz per unit is stored as 1500.
  return QString::fromStdString(ShortNumber(ReadNumber(bytes.constData()) * Options->FrequencyPerUnit(), 9));
}

void TScaleDialog::LevelToLimits() {
  if (!Options) return;
  // Top = reference level, bottom = reference − divisions × dB per division.
  const double top = ReadNumber(PReference->text().toUtf8().constData());
  const double perDivision = ReadNumber(PPerDivision->text().toUtf8().constData());
  PSmax->setText(QString::fromStdString(ShortNumber(top, 9)));
  // Reference 0 with 2 dB per division over 10 divisions gives limits 0 and -20.
  PSmin->setText(QString::fromStdString(ShortNumber(top - Options->ValueDivisionCount() * perDivision, 9)));
  LevelTyped = true;
}

void TScaleDialog::LimitsToLevel() {
  if (!Options || !PReference) return;
  const double top = ReadNumber(PSmax->text().toUtf8().constData());
  const double bottom = ReadNumber(PSmin->text().toUtf8().constData());
  // At least one division keeps the division defined; limits 0 and -20 over 10 divisions give 2 dB
  // per division.
  const int divisions = std::max(1, Options->ValueDivisionCount());
  PReference->setText(QString::fromStdString(ShortNumber(top, 9)));
  PPerDivision->setText(QString::fromStdString(ShortNumber((top - bottom) / divisions, 9)));
  // Typing a limit means the limits no longer come from the level fields.
  LevelTyped = false;
}

QLineEdit* TScaleDialog::Field(TScaleField field) const {
  switch (field) {
    case TScaleField::ValueMax: return PSmax;
    case TScaleField::ValueMin: return PSmin;
    case TScaleField::FrequencyMin: return PFmin;
    case TScaleField::FrequencyMax: return PFmax;
    case TScaleField::Aperture: return PAperture;
    case TScaleField::ReferenceLevel: return PReference;
    case TScaleField::PerDivision: return PPerDivision;
  }
  // Reached only for a value outside the enumeration, which yields null.
  return nullptr;
}

void TScaleDialog::FillBuffers() {
  CopyField(Smax, PSmax->text());
  CopyField(Smin, PSmin->text());
  // Frequencies go back to MHz before filling the buffers, so the record always holds MHz.
  CopyField(Fmax, FrequencyRecord(PFmax->text()));
  CopyField(Fmin, FrequencyRecord(PFmin->text()));
  // The record takes the buffers whether or not they are valid, so Texts() reflects the last fill
  // even after a refusal.
  std::memcpy(Record.fFmax, Fmax, 10);
  std::memcpy(Record.fFmin, Fmin, 10);
  std::memcpy(Record.fSmax, Smax, 10);
  std::memcpy(Record.fSmin, Smin, 10);
}

bool TScaleDialog::Valid() const {
  // The texts are parsed and compared as float; equal upper and lower limits fail.
  const float smax = static_cast<float>(ReadNumber(Smax));
  const float smin = static_cast<float>(ReadNumber(Smin));
  const float fmax = static_cast<float>(ReadNumber(Fmax));
  const float fmin = static_cast<float>(ReadNumber(Fmin));
  return smax > smin && fmax > fmin;
}

int TScaleDialog::TypedAperture() const {
  if (!PAperture) return 0;
  bool ok = false;
  const int k = PAperture->text().trimmed().toInt(&ok);
  // Surrounding spaces are ignored; anything not a whole number from 1 to kMaxAperture gives 0.
  return ok && k >= 1 && k <= kMaxAperture ? k : 0;
}

bool TScaleDialog::CanClose() {
  FillBuffers();
  // The aperture has to be valid only when its field exists.
  if (Valid() && (!PAperture || TypedAperture() > 0)) {
    if (ApertureOf) ApertureOf->SetAperture(TypedAperture());
    // Limits derived from the level fields keep the plot's current division count for the next
    // scale.
    if (Options && LevelTyped) Options->KeepValueDivisions(Options->ValueDivisionCount());
    // Emitted before the dialog closes, with the record just filled.
    emit LimitsTaken(Record);
    return true;
  }
  // The refusal's text comes from the string resource kDataNotValid; the dialog stays open
  // afterwards.
  QMessageBox box(QMessageBox::Information, TrQ("Масштаб"), QString::fromUtf8(LoadString(kDataNotValid)),
                  QMessageBox::Ok, this);
  box.exec();
  return false;
}

void TScaleDialog::accept() {
  // A refused input leaves the dialog open with its fields as typed.
  if (!CanClose()) return;
  // The confirmed fields go into the record once more before closing.
  FillBuffers();
  QDialog::accept();
}
