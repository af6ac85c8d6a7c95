// Line editors: fields and captions per view, storing typed values as S,
// keeping an unconfirmed or unchanged line exactly, refusing values without
// a finite S.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <memory>

#include "calc/Conversions.h"
#include "dialogs/EditLine.h"
#include "document/Document.h"
#include "table/Modal.h"
#include "table/TableFixture.h"
#include "text/Format.h"
#include "ui/DialogUnits.h"

namespace {
using C = std::complex<double>;

// CountPlots 4 picks the two-port editor; any other count picks the one-port one, each under its
// own object name.
std::unique_ptr<TLineEditor> MakeEditor(TDocument& Doc, unsigned mode, unsigned line = 0) {
  if (Doc.Data()->CountPlots == 4) return std::make_unique<TEditLine>(nullptr, Doc.Data(), "EditLine", line, mode);
  return std::make_unique<TOnePortLineEditor>(nullptr, Doc.Data(), "EditTwoPorts", line, mode);
}

// Byte comparison, so 0.0 and −0.0 or two NaNs with different payloads count as different where ==
// would not.
bool SameBits(const TComplexPoint& a, const TComplexPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(EditLine, CaptionsLabelsAndFieldsPerView) {
  TDocument Doc;
  struct Case {
    unsigned CountPlots, Mode;
    const char* Caption;
    const char* Labels;  // all row labels, blank separated
    const char* Fields;  // the first two fields
  } cases[] = {
      {4, 1, "Редактирование S - матрицы", "|S11| arg(S11) |S12| arg(S12) |S21| arg(S21) |S22| arg(S22)",
       "0.5000 180.0000"},
      {4, 2, "Редактирование Z - матрицы", "Re(Z11) Im(Z11) Re(Z12) Im(Z12) Re(Z21) Im(Z21) Re(Z22) Im(Z22)",
       "16.6667 0.0000"},
      {4, 3, "Редактирование Y - матрицы", "Re(Y11) Im(Y11) Re(Y12) Im(Y12) Re(Y21) Im(Y21) Re(Y22) Im(Y22)",
       " 0.0600 0.0000"},
      {1, 1, "Редактирование S - параметров", "|S11| arg(S11)", " 0.5000 180.0000"},
      {1, 2, "Редактирование Z - параметров", "Re(Z11) Im(Z11)", "16.6667 0.0000"},
      {1, 3, "Редактирование Y - параметров", "Re(Y11) Im(Y11)", " 0.0600 0.0000"},
  };
  // Worked values for S11 = −0.5 and Rg = 50: Z = 50 × 0.5 / 1.5 = 16.6667, Y = 1 / 16.6667 =
  // 0.0600, and S shows magnitude 0.5 at 180 degrees.
  for (const Case& c : cases) {
    // S11 = −0.5 (a real Z of Rg/3 below Rg), the other elements zero; Rg = 50.
    TDataScope scope(Doc, MakeData(c.CountPlots, 50.0f, {{123.25f, {C(-0.5, 0)}}}));
    auto editor = MakeEditor(Doc, c.Mode);
    EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(c.Caption));
    QStringList labels;
    for (QLabel* l : editor->Labels) labels << l->text();
    EXPECT_EQ(labels.join(' '), QString::fromUtf8(c.Labels));
    // Both sides are trimmed, so the leading blank in some expected fields does not matter.
    EXPECT_EQ(editor->Inputs[0]->text().trimmed() + ' ' + editor->Inputs[1]->text().trimmed(),
              QString::fromUtf8(c.Fields).trimmed());
    // The frequency 123.25 is shown with four decimals.
    EXPECT_EQ(editor->PInputFrequency->text(), "123.2500");
    EXPECT_EQ(editor->OkButton->text(), "&Внести");
    EXPECT_EQ(editor->CancelButton->text(), "&Отказ");
  }
}

TEST(EditLine, ControlsFollowTheDialogTemplate) {
  TDocument Doc;
  const QSize base = DialogBaseUnits(HelvDialogFont());
  // 4 horizontal and 8 vertical dialog units are one base unit.
  EXPECT_EQ(MapDialogRect(QRect(4, 8, 40, 16), base), QRect(base.width(), base.height(), 10 * base.width(), 2 * base.height()));
  TDataScope scope(Doc, MakeData(4, 50.0f, {{1.0f, {}}}));
  TEditLine two(nullptr, Doc.Data(), "EditLine", 0, 1);
  EXPECT_EQ(two.size(), MapDialogRect(QRect(0, 0, 164, 189), base).size());
  EXPECT_EQ(two.PInput42->geometry(), MapDialogRect(QRect(104, 148, 44, 12), base));
  EXPECT_EQ(two.PInputFrequency->geometry(), MapDialogRect(QRect(102, 9, 45, 12), base));
  EXPECT_EQ(two.OkButton->geometry(), MapDialogRect(QRect(12, 170, 58, 14), base));
  EXPECT_EQ(two.PEdit31->text(), "|S21|");
  // The same data is switched to one port before the one-port editor is built from it.
  Doc.Data()->CountPlots = 1;
  TOnePortLineEditor one(nullptr, Doc.Data(), "EditTwoPorts", 0, 1);
  EXPECT_EQ(one.size(), MapDialogRect(QRect(0, 0, 159, 108), base).size());
  EXPECT_EQ(one.PInput12->geometry(), MapDialogRect(QRect(104, 48, 44, 12), base));
  EXPECT_EQ(one.CancelButton->geometry(), MapDialogRect(QRect(90, 85, 64, 14), base));
}

// Typed values stored as S (figures of the entered-values conversions).
TEST(EditLine, TypedValuesAreStoredAsS) {
  TDocument Doc;
  struct Case {
    const char* Name;
    unsigned CountPlots;
    float Rg;
    unsigned Mode;
    std::vector<const char*> Typed;  // value fields in order
    std::vector<C> Expected;         // S elements
  } cases[] = {
      {"S 1∠180", 1, 50, 1, {"1", "180"}, {C(-1, -8.742278e-08)}},
      {"S 1∠90", 1, 50, 1, {"1", "90"}, {C(-4.371139e-08, 1)}},
      {"S 0.5∠45", 1, 50, 1, {"0.5", "45"}, {C(0.35355338, 0.35355338)}},
      {"S −1∠0", 1, 50, 1, {"-1", "0"}, {C(-1, 0)}},
      {"Z 50", 1, 50, 2, {"50", "0"}, {C(0, 0)}},
      {"Z 0", 1, 50, 2, {"0", "0"}, {C(-1, 0)}},
      {"Z 100", 1, 50, 2, {"100", "0"}, {C(0.33333334, 0)}},
      {"Y 0", 1, 50, 3, {"0", "0"}, {C(1, 0)}},
      {"Y 0.02 (typed value narrowed)", 1, 50, 3, {"0.02", "0"}, {C(1.1175871e-08, 0)}},
      {"two-port S per element", 4, 50, 1, {"1", "180", "0.5", "45", "-1", "0", "1", "90"},
       {C(-1, -8.742278e-08), C(0.35355338, 0.35355338), C(-1, 0), C(-4.371139e-08, 1)}},
      {"two-port Z 100/50", 4, 50, 2, {"100", "0", "50", "0", "50", "0", "100", "0"},
       {C(0.25, 0), C(0.25, 0), C(0.25, 0), C(0.25, 0)}},
      {"two-port Z matched", 4, 50, 2, {"50", "0", "0", "0", "0", "0", "50", "0"}, {C(0, 0), C(0, 0), C(0, 0), C(0, 0)}},
      {"two-port Y, Rg 4", 4, 4, 3, {"0.5", "0", "-0.25", "0", "-0.25", "0", "0.5", "0"},
       {C(-0.25, 0), C(0.25, 0), C(0.25, 0), C(-0.25, 0)}},
  };
  for (const Case& c : cases) {
    const C start(0.3, 0.2);
    // Every element starts at 0.3 + 0.2i, so a stored value equal to the start would reveal a
    // missed write.
    TDataScope scope(Doc, MakeData(c.CountPlots, c.Rg, {{10.0f, {start, start, start, start}}}));
    auto editor = MakeEditor(Doc, c.Mode);
    ASSERT_EQ(editor->Inputs.size(), c.Typed.size()) << c.Name;
    for (size_t i = 0; i < c.Typed.size(); ++i) editor->Inputs[i]->setText(QString::fromUtf8(c.Typed[i]));
    editor->PInputFrequency->setText("12.5");
    editor->OkButton->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted) << c.Name;
    // The frequency field is stored even though the value fields were also typed anew.
    EXPECT_EQ(Doc.Data()->Mhz(0), 12.5f) << c.Name;
    for (size_t k = 0; k < c.Expected.size(); ++k) {
      // Expected values are narrowed to float first; for example Z = 100 with Rg = 50 gives S =
      // (100 − 50) / (100 + 50) = 0.3333, and Y = 0 gives S = 1.
      EXPECT_FLOAT_EQ(Doc.Data()->Matrix[k][0].real(), static_cast<float>(c.Expected[k].real())) << c.Name << " S" << k;
      EXPECT_FLOAT_EQ(Doc.Data()->Matrix[k][0].imag(), static_cast<float>(c.Expected[k].imag())) << c.Name << " S" << k;
    }
  }
}

TEST(EditLine, ConfirmingUnchangedKeepsTheLineBitForBit) {
  TDocument Doc;
  struct Case {
    const char* Name;
    unsigned CountPlots;
    unsigned Mode;
    C S[4];
  } cases[] = {
      {"S view, two-port", 4, 1, {C(0.123456789, -0.98765), C(1e-7, 3e-9), C(-0.5, 0), C(0, -0.0)}},
      {"Z view, two-port", 4, 2, {C(0.123456789, -0.98765), C(1e-7, 3e-9), C(-0.5, 0), C(0.7, 0.1)}},
      {"Y view, two-port", 4, 3, {C(0.123456789, -0.98765), C(1e-7, 3e-9), C(-0.5, 0), C(0.7, 0.1)}},
      // A matched through line is singular for Z and Y: shown as zeros, kept as it is.
      {"singular line, Z view", 4, 2, {C(0, 0), C(1, 0), C(1, 0), C(0, 0)}},
      {"singular line, Y view", 4, 3, {C(0, 0), C(1, 0), C(1, 0), C(0, 0)}},
      {"one-port open circuit, Z view", 1, 2, {C(1, 0)}},
      {"one-port short circuit, Y view", 1, 3, {C(-1, 0)}},
      {"one-port, S view", 1, 1, {C(0.33333334, 1e-9)}},
  };
  for (const Case& c : cases) {
    TDataScope scope(Doc, MakeData(c.CountPlots, 50.0f, {{1.23456789f, {c.S[0], c.S[1], c.S[2], c.S[3]}}}));
    // A full copy of the data taken before the editor opens, for a byte-for-byte comparison
    // afterwards.
    const TData before = *Doc.Data();
    auto editor = MakeEditor(Doc, c.Mode);
    editor->OkButton->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted) << c.Name;
    EXPECT_EQ(Doc.Data()->Mhz(0), before.Mhz(0)) << c.Name;
    // All four elements are checked even for one port; the one-port cases include −0.0 and
    // singular lines whose Z or Y is shown as zeros.
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(Doc.Data()->Matrix[k][0], before.Matrix[k][0])) << c.Name << k;
    // Only the frequency typed anew: S still kept exactly.
    auto again = MakeEditor(Doc, c.Mode);
    again->PInputFrequency->setText("77");
    again->OkButton->click();
    EXPECT_EQ(Doc.Data()->Mhz(0), 77.0f) << c.Name;
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(Doc.Data()->Matrix[k][0], before.Matrix[k][0])) << c.Name << k;
  }
}

TEST(EditLine, ValuesRoundTripToFourDecimals) {
  TDocument Doc;
  // A negative real element shows 180.0000 and keeps its sign when stored again.
  {
    TDataScope scope(Doc, MakeData(1, 50.0f, {{1.0f, {C(-0.5, 0)}}}));
    auto editor = MakeEditor(Doc, 1);
    EXPECT_EQ(editor->Inputs[1]->text(), "180.0000");
    // Once a field is typed anew the whole line is converted from its texts, so 0.5 at 180 degrees
    // must come back as −0.5 with an imaginary part under 1e-7.
    editor->Inputs[0]->setText("0.5");  // typed anew: the line is converted from its texts
    editor->OkButton->click();
    EXPECT_FLOAT_EQ(Doc.Data()->Matrix[0][0].real(), -0.5f);
    EXPECT_LT(std::fabs(Doc.Data()->Matrix[0][0].imag()), 1e-7f);
    auto reopened = MakeEditor(Doc, 1);
    EXPECT_EQ(reopened->Inputs[0]->text().trimmed(), "0.5000");
    // Either sign of 180 is accepted for the angle of the reopened line.
    EXPECT_EQ(std::fabs(ReadNumber(reopened->Inputs[1]->text().toUtf8().constData())), 180.0);
  }
  // A Z of some 10⁹ ohms is shown whole and reads back to the same four decimals.
  {
    Complex s;
    ASSERT_TRUE(ZToS1(Complex(2e9, 0), 50.0, s));
    TDataScope scope(Doc, MakeData(1, 50.0f, {{1.0f, {s}}}));
    const std::string shown = Sprintf("%7.4f", SToZ1(Doc.Data()->S(0, 0), 50.0).real());
    // At least 15 characters: ten integer digits, the point and four decimals.
    ASSERT_GE(shown.size(), 15u);
    auto editor = MakeEditor(Doc, 2);
    EXPECT_EQ(editor->Inputs[0]->text().toStdString(), shown);
    // Typing the imaginary part forces a conversion from texts; the huge real part must survive
    // that and read back with the same text.
    editor->Inputs[1]->setText("0");  // forces a conversion of the whole line from its texts
    editor->OkButton->click();
    auto reopened = MakeEditor(Doc, 2);
    EXPECT_EQ(reopened->Inputs[0]->text().toStdString(), shown);
  }
  // Values typed in every view come back as typed.
  struct Case {
    unsigned CountPlots, Mode;
    std::vector<const char*> Typed;
  } cases[] = {
      {1, 1, {"0.7500", "-35.2500"}},
      {1, 2, {"75.0000", "-25.5000"}},
      {1, 3, {"0.0150", "0.0030"}},
      {4, 1, {"0.1000", "10.0000", "0.9000", "-90.5000", "0.9000", "89.2500", "0.2000", "-170.0000"}},
      {4, 2, {"80.0000", "5.0000", "20.0000", "-3.0000", "20.0000", "-3.0000", "60.0000", "12.0000"}},
      {4, 3, {"0.0300", "0.0010", "-0.0100", "0.0020", "-0.0100", "0.0020", "0.0250", "-0.0040"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh line at 1 MHz, and after reopening, the trimmed texts must
    // equal what was typed.
    TDataScope scope(Doc, MakeData(c.CountPlots, 50.0f, {{1.0f, {}}}));
    auto editor = MakeEditor(Doc, c.Mode);
    for (size_t i = 0; i < c.Typed.size(); ++i) editor->Inputs[i]->setText(c.Typed[i]);
    editor->OkButton->click();
    auto reopened = MakeEditor(Doc, c.Mode);
    for (size_t i = 0; i < c.Typed.size(); ++i)
      EXPECT_EQ(reopened->Inputs[i]->text().trimmed(), c.Typed[i]) << c.CountPlots << " " << c.Mode << " " << i;
  }
}

TEST(EditLine, CommaEmptyAndTextFieldsReadAsTheNumberBeforeThem) {
  TDocument Doc;
  struct Case {
    const char* Magnitude;
    const char* Frequencies;
    float ExpectedX, ExpectedF;
  } cases[] = {
      {"0,5", "1,5", 0.0f, 1.0f},  // the comma ends the number
      {"", "", 0.0f, 0.0f},        // an empty field is 0
      {"abc", "2.5MHz", 0.0f, 2.5f},
      {" 1e-1", " +3", 0.1f, 3.0f},
  };
  for (const Case& c : cases) {
    TDataScope scope(Doc, MakeData(1, 50.0f, {{10.0f, {C(0.3, 0.4)}}}));
    auto editor = MakeEditor(Doc, 1);
    editor->Inputs[0]->setText(c.Magnitude);
    editor->Inputs[1]->setText("0");
    editor->PInputFrequency->setText(c.Frequencies);
    editor->OkButton->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(Doc.Data()->Matrix[0][0].real(), c.ExpectedX) << c.Magnitude;
    // With the angle typed as 0, the imaginary part is exactly zero.
    EXPECT_EQ(Doc.Data()->Matrix[0][0].imag(), 0.0f) << c.Magnitude;
    EXPECT_EQ(Doc.Data()->Mhz(0), c.ExpectedF) << c.Frequencies;
  }
}

TEST(EditLine, ValuesWithoutAFiniteSAreRefused) {
  TDocument Doc;
  struct Case {
    const char* Name;
    unsigned CountPlots;
    float Rg;
    unsigned Mode;
    std::vector<const char*> Typed;
    const char* Named;  // what the message names
  } cases[] = {
      // The line starts at S = 0: Z = Rg and Y = 1/Rg on the diagonal, zeros elsewhere.
      {"one-port Z = −Rg", 1, 50, 2, {"-50", nullptr}, "поле Re(Z11)"},
      {"one-port Y = −1/Rg", 1, 4, 3, {"-0.25", nullptr}, "поле Re(Y11)"},
      {"two-port Z singular", 4, 50, 2, {"-50", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
       "поле Re(Z11)"},
      {"two-port Y singular", 4, 4, 3, {nullptr, nullptr, "0.5", nullptr, "0.5", nullptr, nullptr, nullptr},
       "полей Re(Y12), Re(Y21)"},
      {"a number beyond single precision", 1, 50, 1, {"1e39", nullptr}, "|S11|"},
  };
  for (const Case& c : cases) {
    TDataScope scope(Doc, MakeData(c.CountPlots, c.Rg, {{10.0f, {}}}));
    const TData before = *Doc.Data();
    auto editor = MakeEditor(Doc, c.Mode);
    for (size_t i = 0; i < c.Typed.size(); ++i)
      if (c.Typed[i]) editor->Inputs[i]->setText(c.Typed[i]);
    editor->PInputFrequency->setText("20");
    // Shown so the test can check that the dialog is still visible after the refusal.
    editor->show();
    TBoxSeen seen;
    // The expected warning is answered with Ok, and what it showed is recorded in `seen` for the
    // checks below.
    AnswerBox(QMessageBox::Ok, &seen);
    editor->OkButton->click();
    EXPECT_TRUE(seen.Shown) << c.Name;
    EXPECT_TRUE(seen.Text.contains(QString::fromUtf8(c.Named))) << c.Name << ": " << seen.Text.toStdString();
    EXPECT_EQ(seen.Icon, QMessageBox::Warning);
    EXPECT_TRUE(editor->isVisible()) << c.Name;  // the dialog stays open
    EXPECT_NE(editor->result(), QDialog::Accepted);
    // The typed frequency of 20 is not stored either: a refused line changes nothing.
    EXPECT_EQ(Doc.Data()->Mhz(0), 10.0f) << c.Name;
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(Doc.Data()->Matrix[k][0], before.Matrix[k][0])) << c.Name;
  }
}

TEST(EditLine, CancelAndTitleBarCloseLeaveTheLine) {
  TDocument Doc;
  for (bool titleBar : {false, true}) {
    TDataScope scope(Doc, MakeData(4, 50.0f, {{10.0f, {C(0.1, 0.2), C(0.3, 0.4), C(0.5, 0.6), C(0.7, 0.8)}}}));
    const TData before = *Doc.Data();
    TEditLine editor(nullptr, Doc.Data(), "EditLine", 0, 2);
    for (QLineEdit* input : editor.Inputs) input->setText("1");
    editor.PInputFrequency->setText("99");
    // While exec runs, the callback ends the dialog either by its Cancel button or by close(), as
    // from the title bar.
    OnModal([titleBar, &editor](QWidget*) {
      if (titleBar) editor.close();
      else editor.CancelButton->click();
    });
    // Both ways give Rejected, and the frequency 99 and the typed ones are never stored.
    EXPECT_EQ(editor.exec(), QDialog::Rejected);
    EXPECT_EQ(Doc.Data()->Mhz(0), 10.0f);
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(Doc.Data()->Matrix[k][0], before.Matrix[k][0]));
  }
}
}  // namespace
