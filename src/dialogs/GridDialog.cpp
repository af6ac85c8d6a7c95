/*
 * Lets the user choose the frequencies to resample onto: either a grid file, whose path is typed
 * or picked through the caller-supplied ChooseFile, or a linear grid typed as start, stop and
 * point count. Two radio buttons switch between the two, and the fields of the choice not taken
 * are greyed. accept() closes the dialog only when CanClose() passes. For a typed grid, CanClose()
 * also builds the frequencies with LinearGrid and keeps them in PGrid for Grid().
 */
#include "dialogs/GridDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "Strings.h"
#include "calc/Cascade.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

namespace {
QString Text(unsigned id) { return QString::fromUtf8(LoadString(id)); }

// A typed number: the whole field must read as one (a decimal comma counts
// as a point); NaN otherwise.
double FieldNumber(const QLineEdit* field) {
  // The C locale fixes the decimal point to '.', whatever the system locale is; commas are turned
  // into points first. For example "1,5" reads as 1.5, while "12abc" fails and gives NaN.
  QString text = field->text().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  return ok ? value : std::nan("");
}

// Nine significant digits in general format, so 100.5 shows as "100.5" and very large or small
// values switch to exponent notation.
QString Shortest(double value) { return QString::number(value, 'g', 9); }
}  // namespace

TGridDialog::TGridDialog(QWidget* parent, double start, double stop, long long points) : QDialog(parent) {
  setObjectName(QStringLiteral("GridDialog"));
  setWindowTitle(Text(kGridCaption));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());

  PFromFile = new QRadioButton(Text(kGridFromFile), this);
  PFromFile->setObjectName(QStringLiteral("FromFile"));
  PFile = new QLineEdit(this);
  PFile->setObjectName(QStringLiteral("File"));
  PFile->setAccessibleName(TrQ("Файл сетки"));
  PFile->setMinimumWidth(DialogUnitsOf(QFontMetrics(font())).X(120));
  auto* browse = new QPushButton(Text(kBrowse), this);
  browse->setObjectName(QStringLiteral("Browse"));
  PLinear = new QRadioButton(Text(kGridLinear), this);
  PLinear->setObjectName(QStringLiteral("Linear"));
  PStart = new QLineEdit(Shortest(start), this);
  PStop = new QLineEdit(Shortest(stop), this);
  PPoints = new QLineEdit(QString::number(points), this);
  PStart->setObjectName(QStringLiteral("Start"));
  PStop->setObjectName(QStringLiteral("Stop"));
  PPoints->setObjectName(QStringLiteral("Points"));
  PStart->setAccessibleName(TrQ("Начало сетки, МГц"));
  PStop->setAccessibleName(TrQ("Конец сетки, МГц"));
  PPoints->setAccessibleName(TrQ("Число точек сетки"));

  auto* layout = new QGridLayout(this);
  // Rows 0–2 hold the file choice, its field with the Browse button, and the linear choice. Rows
  // 3–5 hold the label and field pairs. Row 6 holds the buttons.
  layout->addWidget(PFromFile, 0, 0, 1, 3);
  layout->addWidget(PFile, 1, 0, 1, 2);
  layout->addWidget(browse, 1, 2);
  layout->addWidget(PLinear, 2, 0, 1, 3);
  const unsigned labels[3] = {kGridStart, kGridStop, kGridPoints};
  QLineEdit* fields[3] = {PStart, PStop, PPoints};
  for (int r = 0; r < 3; ++r) {
    auto* label = new QLabel(Text(labels[r]), this);
    // The buddy lets the label's mnemonic move focus to its field.
    label->setBuddy(fields[r]);
    layout->addWidget(label, 3 + r, 0);
    layout->addWidget(fields[r], 3 + r, 1, 1, 2);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(TrQ("&Привести"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TrQ("&Отказ"));
  layout->addWidget(buttons, 6, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &TGridDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TGridDialog::reject);

  // The fields of the choice not taken are greyed.
  const auto follow = [this, browse] {
    const bool file = PFromFile->isChecked();
    PFile->setEnabled(file);
    browse->setEnabled(file);
    // Only PFromFile's toggled signal is connected. The two radio buttons share a parent and are
    // auto-exclusive, so checking PLinear unchecks PFromFile and still fires this.
    for (QLineEdit* field : {PStart, PStop, PPoints}) field->setEnabled(!file);
  };
  connect(PFromFile, &QRadioButton::toggled, this, follow);
  connect(browse, &QPushButton::clicked, this, [this] {
    // With no ChooseFile set, Browse does nothing. A cancelled pick (empty path) leaves the typed
    // path as it is.
    if (!ChooseFile) return;
    const QString path = ChooseFile();
    if (!path.isEmpty()) PFile->setText(path);
  });
  PFromFile->setChecked(true);
  // Called directly as well, so the enabled states match the checked button even if no toggled
  // signal was emitted.
  follow();
  PFile->setFocus();
}

bool TGridDialog::UsesFile() const { return PFromFile->isChecked(); }

QString TGridDialog::FilePath() const { return PFile->text().trimmed(); }

QString TGridDialog::GridText() const {
  // The raw trimmed texts are used, not the parsed values, so the status line shows what was
  // typed.
  return Text(kStepLinearGrid).arg(PStart->text().trimmed(), PStop->text().trimmed(), PPoints->text().trimmed());
}

bool TGridDialog::CanClose() {
  QString fault;
  if (UsesFile()) {
    if (FilePath().isEmpty()) fault = Text(kNoGridFile);
  } else {
    const double start = FieldNumber(PStart), stop = FieldNumber(PStop), points = FieldNumber(PPoints);
    // The first unreadable field is blamed, checked in the order start, stop, points.
    QLineEdit* wrong = std::isnan(start) ? PStart : std::isnan(stop) ? PStop : std::isnan(points) ? PPoints : nullptr;
    // The count must be whole: "10.5" reads as a number but is refused here.
    if (!wrong && points != std::floor(points)) wrong = PPoints;
    if (wrong) {
      fault = Text(kNotANumber).arg(wrong->text());
      wrong->setFocus();
      wrong->selectAll();
    } else {
      std::string reason;
      // Counts of magnitude 1e18 or more are passed as -1 rather than cast, which would overflow
      // long long. An empty result means LinearGrid refused the grid, and its reason is shown.
      PGrid = LinearGrid(start, stop, std::fabs(points) < 1e18 ? static_cast<long long>(points) : -1, reason);
      if (PGrid.empty()) fault = QString::fromStdString(reason);
    }
  }
  if (fault.isEmpty()) return true;
  // The fault is non-empty here, so index 0 exists. Only its first letter is capitalised.
  fault[0] = fault[0].toUpper();
  QMessageBox box(QMessageBox::Warning, windowTitle(), fault, QMessageBox::Ok, this);
  box.exec();
  return false;
}

void TGridDialog::accept() {
  // On refusal the message has already been shown and the dialog stays open.
  if (CanClose()) QDialog::accept();
}
