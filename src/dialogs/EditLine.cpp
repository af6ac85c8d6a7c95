/*
 * Dialogs that edit one line of a data set: its frequency, and each element either as magnitude
 * and angle of S or as real and imaginary parts of Z or Y. TLineEditor holds the shared logic.
 * Build lays out the widgets from a template in dialog units; SetupWindow fills them from the line
 * and records their texts; CanClose, on accept, stores only what changed and converts Z or Y back
 * to S. TEditLine supplies the template for four elements and TOnePortLineEditor the one for a
 * single element; each constructor calls Build before SetupWindow, which fills the widgets that
 * Build creates.
 */
#include "dialogs/EditLine.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <optional>

#include "Strings.h"
#include "calc/Conversions.h"
#include "data/Data.h"
#include "text/Format.h"
#include "text/FrequencyEntry.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;  // 180/π
// Room for the whole "%7.4f" text of any value the fields show (a Z of 10⁹
// ohms is 15 characters); a longer text widens its field's limit.
constexpr int kFieldLength = 64;

// Computes a·b in 64 bits, then divides by c, rounding halves away from zero: MulDiv(10, 7, 4) =
// (70 + 2) / 4 = 18 for 17.5, and MulDiv(−10, 7, 4) = −18.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// An element index of 4 or more, or a line beyond its list, reads as 0 + j0 instead of indexing
// out of range.
Complex SampleAt(const TData& data, unsigned k, unsigned i) {
  if (k >= 4 || i >= data.Matrix[k].size()) return {0.0, 0.0};
  return data.S(k, i);
}

const char* const kElementNames[4] = {"11", "12", "21", "22"};
}  // namespace

// The width is the average letter advance: 52 letters divided by 26 give twice the average, and (x
// + 1) / 2 rounds it, so an advance of 364 gives 14, then 7. The height is the font's line height.
QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int average = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
  return {average, fm.height()};
}

// Horizontal units are quarters of the base width and vertical ones eighths of its height: with a
// base of 7×16, x = 12 maps to MulDiv(12, 7, 4) = 21 and y = 10 to MulDiv(10, 16, 8) = 20.
QRect MapDialogRect(const QRect& r, QSize base) {
  return {MulDiv(r.x(), base.width(), 4), MulDiv(r.y(), base.height(), 8), MulDiv(r.width(), base.width(), 4),
          MulDiv(r.height(), base.height(), 8)};
}

QString FieldText(double value) {
  // −0.0 compares equal to 0.0, so this assignment drops the sign.
  if (value == 0.0) value = 0.0;  // no "-0.0000"
  // Four decimals, right-aligned in at least 7 characters: 1.5 becomes " 1.5000".
  return QString::fromStdString(Sprintf("%7.4f", value));
}

// Angle in degrees within −180..180. A zero sample gives 0, since atan2 would give ±180 when the
// real part is −0.0.
double EditorAngle(double re, double im) {
  if (re == 0.0 && im == 0.0) return 0.0;
  return std::atan2(im, re) * kRadToDeg;
}

// -------------------------------------------------------------- TLineEditor

TLineEditor::TLineEditor(QWidget* parent, TData* data, const char* name, unsigned nInd, unsigned modeView,
                         int elements)
    : QDialog(parent), Data(data), nIndex(nInd), ModeView(modeView), Elements(elements) {
  setObjectName(QString::fromLatin1(name));
  setFont(HelvDialogFont());
  setModal(true);
}

// Template rectangles are in dialog units, mapped with the base units of the dialog's font. A
// frame of height 1 or less becomes a horizontal rule, and any other becomes a sunken panel.
void TLineEditor::Build(const TTemplate& t) {
  const QSize base = DialogBaseUnits(font());
  const auto place = [&](QWidget* w, const QRect& dlu) { w->setGeometry(MapDialogRect(dlu, base)); };
  setFixedSize(MapDialogRect(t.Dialog, base).size());

  for (const QRect& r : t.Frames) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(r.height() <= 1 ? (QFrame::HLine | QFrame::Sunken) : (QFrame::Panel | QFrame::Sunken));
    place(frame, r);
  }
  auto* frequenceLabel = new QLabel(TrQ("Частота..................................."), this);
  place(frequenceLabel, t.FrequencyLabel);
  PInputFrequency = new QLineEdit(this);
  PInputFrequency->setObjectName(QStringLiteral("PInputFrequence"));
  PInputFrequency->setAccessibleName(TrQ("Частота, МГц"));
  PInputFrequency->setMaxLength(kFieldLength);
  place(PInputFrequency, t.Frequencies);
  frequenceLabel->setBuddy(PInputFrequency);

  // Element k takes rows 2k and 2k+1, with suffixes "11", "12" for element 0, "21", "22" for
  // element 1 and so on. LabelRows and FieldRows must therefore hold 2·Elements entries.
  for (int row = 0; row < 2 * Elements; ++row) {
    const QString suffix = QStringLiteral("%1%2").arg(row / 2 + 1).arg(row % 2 + 1);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("PEdit") + suffix);
    place(label, QRect(19, t.LabelRows[row], 35, 10));
    auto* dots = new QLabel(QStringLiteral("......................"), this);
    place(dots, QRect(54, t.LabelRows[row], 49, 10));
    // The dot leader is drawn behind the label and field that overlap it.
    dots->lower();
    auto* input = new QLineEdit(this);
    input->setObjectName(QStringLiteral("PInput") + suffix);
    input->setMaxLength(kFieldLength);
    place(input, QRect(104, t.FieldRows[row], 44, 12));
    label->setBuddy(input);
    Labels.push_back(label);
    Inputs.push_back(input);
  }

  OkButton = new QPushButton(TrQ("&Внести"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  place(OkButton, t.OkButton);
  CancelButton = new QPushButton(TrQ("&Отказ"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  place(CancelButton, t.CancelButton);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TLineEditor::SetupWindow() {
  const bool twoPort = Elements == 4;
  // S, Z, Y of a two-port, then the same of a one-port.
  const unsigned caption = (twoPort ? kEditSMatrixCaption : kEditSParametersCaption) + (ModeView == 2 ? 1u : ModeView == 3 ? 2u : 0u);
  setWindowTitle(QString::fromUtf8(LoadString(caption)).left(29));

  const TData* data = Data;
  // With no data set, or a line beyond the data, the dialog shows frequency 0 and zero samples.
  const bool valid = data && nIndex < data->Frequencies.size();
  const double frequence = valid ? data->Mhz(nIndex) : 0.0;
  PInputFrequency->setText(FieldText(frequence));

  Matrix2 s{};
  for (int k = 0; k < Elements; ++k) s[k] = valid ? SampleAt(*data, k, nIndex) : Complex();
  // Without a data set, the conversions use 50 ohms.
  const double rg = data ? data->Rg : 50.0;
  Matrix2 shown{};  // Z or Y elements
  if (ModeView == 2) {
    if (twoPort) shown = SToZ2(s, rg);
    else shown[0] = SToZ1(s[0], rg);
  } else if (ModeView == 3) {
    if (twoPort) shown = SToY2(s, rg);
    else shown[0] = SToY1(s[0], rg);
  }

  const QString letter = ModeView == 2 ? QStringLiteral("Z") : QStringLiteral("Y");
  for (int k = 0; k < Elements; ++k) {
    const QString element = QString::fromLatin1(kElementNames[k]);
    QString first, second;
    double a, b;
    if (ModeView == 2 || ModeView == 3) {
      first = QStringLiteral("Re(%1%2)").arg(letter, element);
      second = QStringLiteral("Im(%1%2)").arg(letter, element);
      a = shown[k].real();
      b = shown[k].imag();
    } else {
      first = QStringLiteral("|S%1|").arg(element);
      second = QStringLiteral("arg(S%1)").arg(element);
      a = Modulus(s[k]);
      b = EditorAngle(s[k].real(), s[k].imag());
    }
    const QString texts[2] = {FieldText(a), FieldText(b)};
    const QString labels[2] = {first, second};
    for (int j = 0; j < 2; ++j) {
      QLineEdit* input = Inputs[2 * k + j];
      Labels[2 * k + j]->setText(labels[j]);
      input->setAccessibleName(labels[j]);
      // The limit is widened to the text's length first, so a value longer than kFieldLength is
      // shown whole.
      input->setMaxLength(std::max(kFieldLength, static_cast<int>(texts[j].size())));
      input->setText(texts[j]);
      // The cursor goes to the start so that the beginning of a long number stays visible.
      input->setCursorPosition(0);
    }
  }
  PInputFrequency->setCursorPosition(0);
  // The texts are recorded exactly as shown; CanClose compares against them to tell which fields
  // the user changed.
  InitialFrequency = PInputFrequency->text();
  InitialTexts.clear();
  for (QLineEdit* input : Inputs) InitialTexts.push_back(input->text());
  PInputFrequency->setFocus();
}

void TLineEditor::Refuse(const QString& message) {
  QMessageBox::warning(this, windowTitle(), TrQ("Данные не корректны !\n") + message);
}

// Accepts only a finite value within float range, so a later float store cannot overflow. On
// refusal it warns and puts the focus on the field; for a ".dev" set the value is narrowed first,
// so a huge number turns infinite and is refused.
bool TLineEditor::ReadField(QLineEdit* field, const QString& label, double& value) {
  value = ReadNumber(field->text().toUtf8().constData());
  // A data set of ".dev" precision takes the typed numbers as floats.
  if (Data && Data->SinglePrecision) value = static_cast<float>(value);
  if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) return true;
  Refuse(TrQ("Поле %1: число %2 вне допустимых пределов.").arg(label, field->text().trimmed()));
  field->setFocus();
  return false;
}

bool TLineEditor::CanClose() {
  // A line that has vanished, or a missing data set, closes the dialog without storing anything.
  if (!Data || nIndex >= Data->Frequencies.size()) return true;  // the line is gone: nothing to store
  TData& data = *Data;
  const double rg = data.Rg;

  // An unchanged field keeps the stored value exactly: confirming the dialog
  // without edits never rewrites the line from its four-decimal texts.
  const bool frequenceChanged = PInputFrequency->text() != InitialFrequency;
  double frequence = data.Mhz(nIndex);
  // An unchanged frequency keeps the stored MHz value.
  if (frequenceChanged && !ReadField(PInputFrequency, TrQ("Частота"), frequence)) return false;
  // The typed MHz to hertz with the decimal point moved in the text.
  double hertz = data.Frequencies[nIndex];
  if (frequenceChanged) {
    const std::optional<double> typed = ParseFrequencyHz(PInputFrequency->text().trimmed().toStdString());
    // For a ".dev" set, or text that does not parse, the hertz are the float-checked MHz times
    // 1e6. Otherwise they come from the text, so "1.1" gives exactly 1100000 Hz.
    hertz = data.SinglePrecision || !typed ? frequence * 1e6 : *typed;
  }

  // Used only to name the changed fields if the conversion fails.
  std::vector<QString> changed;  // labels of the value fields the user changed
  for (size_t i = 0; i < Inputs.size(); ++i)
    if (Inputs[i]->text() != InitialTexts[i]) changed.push_back(Labels[i]->text());

  bool store[4] = {false, false, false, false};
  Complex result[4];
  if (ModeView == 2 || ModeView == 3) {
    // Z and Y elements are coupled: one changed field reads every field again, even the untouched
    // four-decimal texts, and all elements are converted. With nothing changed, no element is
    // stored.
    if (!changed.empty()) {
      double v[8];
      for (int i = 0; i < 2 * Elements; ++i)
        if (!ReadField(Inputs[i], Labels[i]->text(), v[i])) return false;
      bool ok;
      if (Elements == 4) {
        const Matrix2 typed = {Complex(v[0], v[1]), Complex(v[2], v[3]), Complex(v[4], v[5]), Complex(v[6], v[7])};
        Matrix2 s;
        ok = ModeView == 2 ? ZToS2(typed, rg, s) : YToS2(typed, rg, s);
        for (int k = 0; k < 4; ++k) result[k] = s[k];
      } else {
        ok = ModeView == 2 ? ZToS1(Complex(v[0], v[1]), rg, result[0]) : YToS1(Complex(v[0], v[1]), rg, result[0]);
      }
      // The conversion fails when the matrix it must invert is singular; the message names the
      // condition and the fields the user changed.
      if (!ok) {
        QString fields;
        for (const QString& label : changed) fields += (fields.isEmpty() ? QString() : QStringLiteral(", ")) + label;
        QString why;
        if (Elements == 4)
          why = ModeView == 2 ? TrQ("(Z11 + Rg)·(Z22 + Rg) − Z12·Z21 = 0: матрица Z + Rg·I вырождена")
                              : TrQ("(Y11 + 1/Rg)·(Y22 + 1/Rg) − Y12·Y21 = 0: матрица Y + I/Rg вырождена");
        else
          why = ModeView == 2 ? TrQ("Z11 = −Rg: знаменатель Z11 + Rg равен нулю")
                              : TrQ("Y11 = −1/Rg: знаменатель Y11 + 1/Rg равен нулю");
        Refuse(TrQ("%1, матрица S не существует.\n%2 %3.")
                   .arg(why, changed.size() == 1 ? TrQ("Измените поле") : TrQ("Измените одно из полей"),
                        fields));
        Inputs[0]->setFocus();
        return false;
      }
      for (int k = 0; k < Elements; ++k) store[k] = true;
    }
  } else {
    // Magnitude and angle: each element on its own.
    for (int k = 0; k < Elements; ++k) {
      // An element whose two fields are both unchanged is skipped; a change in either field reads
      // both.
      if (Inputs[2 * k]->text() == InitialTexts[2 * k] && Inputs[2 * k + 1]->text() == InitialTexts[2 * k + 1])
        continue;
      double modul, fase;
      if (!ReadField(Inputs[2 * k], Labels[2 * k]->text(), modul)) return false;
      if (!ReadField(Inputs[2 * k + 1], Labels[2 * k + 1]->text(), fase)) return false;
      result[k] = ModulusPhaseToS(modul, fase, data.SinglePrecision);
      store[k] = true;
    }
  }

  TComplexPoint points[4];
  for (int k = 0; k < Elements; ++k) {
    if (!store[k]) continue;
    // Stored rounds to float for a ".dev" set. The check that follows refuses any part beyond
    // float range, and !(… <= …) also refuses NaN.
    points[k] = data.Stored(result[k]);
    const double largest = std::numeric_limits<float>::max();
    if (!(std::fabs(points[k].real()) <= largest) || !(std::fabs(points[k].imag()) <= largest)) {
      Refuse(TrQ("Элемент S%1 получается вне допустимых пределов.").arg(QString::fromLatin1(kElementNames[k])));
      Inputs[2 * k]->setFocus();
      return false;
    }
  }
  // Nothing is written until every check has passed, so a refusal leaves the line as it was; an
  // unchanged frequency is written back with the same value.
  data.Frequencies[nIndex] = hertz;
  for (int k = 0; k < Elements; ++k)
    if (store[k] && nIndex < data.Matrix[k].size()) data.Matrix[k][nIndex] = points[k];
  return true;
}

void TLineEditor::accept() {
  // The dialog stays open while CanClose refuses.
  if (CanClose()) QDialog::accept();
}

// ---------------------------------------------------------------- TEditLine

TEditLine::TEditLine(QWidget* AParent, TData* data, const char* name, unsigned nInd, unsigned modeView)
    : TLineEditor(AParent, data, name, nInd, modeView, 4) {
  TTemplate t;
  // Template in dialog units: eight label and field rows for the four elements, two frames and the
  // buttons below them.
  t.Dialog = {69, 16, 164, 189};
  t.FrequencyLabel = {12, 12, 88, 11};
  t.Frequencies = {102, 9, 45, 12};
  t.LabelRows = {34, 50, 65, 81, 97, 113, 130, 148};
  t.FieldRows = {33, 49, 64, 80, 96, 113, 130, 148};
  t.OkButton = {12, 170, 58, 14};
  t.CancelButton = {92, 170, 64, 14};
  t.Frames = {{6, 5, 152, 20}, {6, 28, 152, 136}};
  Build(t);
  // The named fields alias the widgets that Build created, in the order of its rows.
  PInput11 = Inputs[0], PInput12 = Inputs[1], PInput21 = Inputs[2], PInput22 = Inputs[3];
  PInput31 = Inputs[4], PInput32 = Inputs[5], PInput41 = Inputs[6], PInput42 = Inputs[7];
  PEdit11 = Labels[0], PEdit12 = Labels[1], PEdit21 = Labels[2], PEdit22 = Labels[3];
  PEdit31 = Labels[4], PEdit32 = Labels[5], PEdit41 = Labels[6], PEdit42 = Labels[7];
  // SetupWindow must follow Build: it fills the widgets that Build created.
  SetupWindow();
}

// ----------------------------------------------------------------- TOnePortLineEditor

TOnePortLineEditor::TOnePortLineEditor(QWidget* AParent, TData* data, const char* name, unsigned nInd, unsigned modeView)
    : TLineEditor(AParent, data, name, nInd, modeView, 1) {
  TTemplate t;
  // Two rows for the single element; the third frame, 1 unit high, is drawn as a rule above the
  // buttons.
  t.Dialog = {55, 19, 159, 108};
  t.FrequencyLabel = {12, 11, 88, 11};
  t.Frequencies = {102, 8, 45, 12};
  t.LabelRows = {33, 49};
  t.FieldRows = {32, 48};
  t.OkButton = {11, 84, 58, 14};
  t.CancelButton = {90, 85, 64, 14};
  t.Frames = {{6, 4, 147, 20}, {6, 27, 147, 38}, {6, 76, 147, 1}};
  Build(t);
  PInput11 = Inputs[0], PInput12 = Inputs[1];
  PEdit11 = Labels[0], PEdit12 = Labels[1];
  // Filled after Build, as in TEditLine.
  SetupWindow();
}
