// The scale dialog: caption, fields from the plot's scale texts, accepting
// valid limits (handed to the plot) and refusing the others.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstring>

#include "data/Data.h"
#include "dialogs/ScaleDialog.h"
#include "plots/PlotFixture.h"
#include "support/TestScope.h"

namespace {

// Stands for the active plot window: counts the times the dialog told it to
// take the limits and keeps the texts it was handed last.
class TChildRecorder : public QWidget {
 public:
  int Taken = 0;
  TScaleTexts Texts{};
  void Watch(TScaleDialog& dialog) {
    QObject::connect(&dialog, &TScaleDialog::LimitsTaken, this, [this](const TScaleTexts& texts) {
      ++Taken;
      Texts = texts;
    });
  }
};

// Closes the next message box and keeps its caption and text.
struct TBoxCatcher {
  QString Caption, Text;
  void Arm() {
    QTimer::singleShot(0, TestScope(), [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Caption = box->windowTitle();
        Text = box->text();
        box->accept();
      }
    });
  }
};

void Type(TScaleDialog& dialog, const char* top, const char* bottom, const char* left, const char* right) {
  dialog.Field(TScaleField::ValueMax)->setText(QString::fromUtf8(top));
  dialog.Field(TScaleField::ValueMin)->setText(QString::fromUtf8(bottom));
  dialog.Field(TScaleField::FrequencyMin)->setText(QString::fromUtf8(left));
  dialog.Field(TScaleField::FrequencyMax)->setText(QString::fromUtf8(right));
}

TEST(ScaleDialog, CaptionAndFieldsFromTheRecord) {
  EXPECT_EQ(sizeof(TScaleTexts), 40u);
  TScaleTexts texts{};
  std::strcpy(texts.fSmax, " 1.000");
  std::strcpy(texts.fSmin, " 0.000");
  std::strcpy(texts.fFmin, "100.000");
  std::strcpy(texts.fFmax, "200.000");
  TChildRecorder child;
  child.setWindowTitle(QString::fromUtf8("Модуль S"));
  TScaleDialog dialog(nullptr, &child, texts);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Ввод пределов для графика 'Модуль S' "));
  EXPECT_EQ(dialog.Field(TScaleField::ValueMax)->text(), QStringLiteral(" 1.000"));
  EXPECT_EQ(dialog.Field(TScaleField::ValueMin)->text(), QStringLiteral(" 0.000"));
  EXPECT_EQ(dialog.Field(TScaleField::FrequencyMin)->text(), QStringLiteral("100.000"));
  EXPECT_EQ(dialog.Field(TScaleField::FrequencyMax)->text(), QStringLiteral("200.000"));
  EXPECT_EQ(dialog.Field(TScaleField::ValueMax)->maxLength(), 9);
  if (const QString dir = qEnvironmentVariable("KOLDRAN_SHOTS"); !dir.isEmpty())
    dialog.grab().save(dir + "/machtab-dialog.png");
}

TEST(ScaleDialog, ValidLimitsReachThePlotAndTheRecord) {
  TChildRecorder child;
  TScaleDialog dialog(nullptr, &child);
  child.Watch(dialog);
  Type(dialog, "1", "0", "10", "100");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(child.Taken, 1);
  EXPECT_STREQ(dialog.Texts().fSmax, "1");
  EXPECT_STREQ(dialog.Texts().fSmin, "0");
  EXPECT_STREQ(dialog.Texts().fFmin, "10");
  EXPECT_STREQ(dialog.Texts().fFmax, "100");
  // The plot was handed the same texts.
  EXPECT_EQ(std::memcmp(&child.Texts, &dialog.Texts(), sizeof(TScaleTexts)), 0);
}

TEST(ScaleDialog, InvalidLimitsAreRefused) {
  struct Case {
    const char *top, *bottom, *left, *right;
  } cases[] = {
      {"1", "1", "10", "100"},    // equal value limits
      {"0", "1", "10", "100"},    // value limits in the wrong order
      {"1", "0", "100", "10"},    // frequency limits in the wrong order
      {"", "", "", ""},           // all empty: all read as 0
      {"1,5", "1", "10", "100"},  // 1,5 reads as 1
      {"abc", "0", "10", "100"},  // not a number reads as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " / " << c.bottom << " / " << c.left << " / " << c.right);
    TChildRecorder child;
    TScaleDialog dialog(nullptr, &child);
    child.Watch(dialog);
    Type(dialog, c.top, c.bottom, c.left, c.right);
    TBoxCatcher box;
    box.Arm();
    const bool closes = dialog.CanClose();
    const bool valid = dialog.Valid();
    EXPECT_FALSE(closes);
    EXPECT_FALSE(valid);
    EXPECT_EQ(box.Caption, QString::fromUtf8("Масштаб"));
    EXPECT_EQ(box.Text, QString::fromUtf8("Данные не корректны !"));
    EXPECT_EQ(child.Taken, 0);
    // The record keeps the refused texts.
    EXPECT_STREQ(dialog.Texts().fSmax, c.top);
    EXPECT_STREQ(dialog.Texts().fFmax, c.right);
  }
}

TEST(ScaleDialog, MdiSubWindowNamesItsPlot) {
  // When the frame hands over the sub-window, the caption names its plot widget.
  QWidget frame;
  auto* child = new TChildRecorder;
  child->setWindowTitle("T");
  QMdiSubWindow* sub = nullptr;
  {
    QMdiArea area;
    sub = area.addSubWindow(child);
    TScaleDialog dialog(nullptr, sub);
    child->Watch(dialog);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Ввод пределов для графика 'T' "));
    Type(dialog, "2", "1", "1", "2");
    EXPECT_TRUE(dialog.CanClose());
    EXPECT_EQ(child->Taken, 1);
  }
}

}  // namespace

namespace {

// A dB plot shown in GHz with 8 value divisions.
class TScaledChild : public TChildRecorder, public TScaleOptions {
 public:
  double FrequencyPerUnit() const override { return 1000.0; }
  QString FrequencyUnitName() const override { return QString::fromUtf8("ГГц"); }
  bool DecibelAxis() const override { return true; }
  int ValueDivisionCount() const override { return 8; }
  void KeepValueDivisions(int divisions) override { Kept = divisions; }
  int Kept = 0;
};

TScaleTexts Record(const char* top, const char* bottom, const char* left, const char* right) {
  TScaleTexts texts{};
  std::strcpy(texts.fSmax, top);
  std::strcpy(texts.fSmin, bottom);
  std::strcpy(texts.fFmin, left);
  std::strcpy(texts.fFmax, right);
  return texts;
}

}  // namespace

TEST(ScaleDialog, ReferenceLevelAndDecibelsPerDivisionSetTheValueLimits) {
  TScaledChild child;
  TScaleDialog dialog(nullptr, &child, Record("0.000", "-40.000", "75000.000", "110000.00"));
  child.Watch(dialog);
  ASSERT_NE(dialog.PReference, nullptr);
  // Shown from the limits: top 0 dB, 40 dB over 8 divisions.
  EXPECT_EQ(dialog.PReference->text(), "0");
  EXPECT_EQ(dialog.PPerDivision->text(), "5");
  // Frequencies in GHz; the record stays in MHz.
  EXPECT_EQ(dialog.Field(TScaleField::FrequencyMin)->text(), "75");
  EXPECT_EQ(dialog.Field(TScaleField::FrequencyMax)->text(), "110");
  // Reference level 10 dB and 2 dB per division: 10 … −6 dB in the same 8 divisions.
  dialog.PReference->setText("10");
  emit dialog.PReference->textEdited("10");
  dialog.PPerDivision->setText("2");
  emit dialog.PPerDivision->textEdited("2");
  EXPECT_EQ(dialog.Field(TScaleField::ValueMax)->text(), "10");
  EXPECT_EQ(dialog.Field(TScaleField::ValueMin)->text(), "-6");
  dialog.Field(TScaleField::FrequencyMax)->setText("100.5");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_STREQ(dialog.Texts().fSmax, "10");
  EXPECT_STREQ(dialog.Texts().fSmin, "-6");
  EXPECT_STREQ(dialog.Texts().fFmin, "75000");
  EXPECT_STREQ(dialog.Texts().fFmax, "100500");
  EXPECT_EQ(child.Kept, 8);
  EXPECT_EQ(child.Taken, 1);
}

TEST(ScaleDialog, TypedLimitsRewriteTheLevelAndLeaveTheDivisionsFree) {
  TScaledChild child;
  TScaleDialog dialog(nullptr, &child, Record("0.000", "-40.000", "100.000", "200.000"));
  dialog.Field(TScaleField::ValueMin)->setText("-20");
  emit dialog.Field(TScaleField::ValueMin)->textEdited("-20");
  EXPECT_EQ(dialog.PPerDivision->text(), "2.5");
  dialog.accept();
  EXPECT_EQ(child.Kept, 0);
}

TEST(ScaleDialog, FieldsShowTheWidestLimitWhole) {
  TChildRecorder child;
  TScaleDialog dialog(nullptr, &child, Record("0.000", "-40.000", "110000.00", "110000.00"));
  // No level fields for a plot that is not in dB.
  EXPECT_EQ(dialog.PReference, nullptr);
  for (TScaleField id : {TScaleField::ValueMax, TScaleField::ValueMin, TScaleField::FrequencyMin,
                         TScaleField::FrequencyMax}) {
    QLineEdit* edit = dialog.Field(id);
    edit->setText("110000.000");
    const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
    EXPECT_GE(edit->width(), textWidth + 4) << int(id);
    EXPECT_GE(edit->x(), 0) << int(id);
    EXPECT_LE(edit->x() + edit->width(), dialog.width()) << int(id);
  }
}
