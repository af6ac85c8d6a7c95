// The print selection dialog: its report kind follows the clicks, not OK/Cancel.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "data/Data.h"
#include "dialogs/PrintDialog.h"

namespace {

// Runs `dialog` modally while `act` is applied to it once it shows; returns exec()'s result.
int RunWith(TPrint& dialog, const std::function<void(TPrint&)>& act) {
  // The zero-delay timer fires only after exec() has entered its event loop, so act works on the
  // shown dialog, and parenting it to the dialog keeps it from outliving it.
  QTimer::singleShot(0, &dialog, [&] { act(dialog); });
  return dialog.exec();
}

// Index k holds whether the button of kind k + 1 is checked.
std::vector<bool> Marks(const TPrint& d) {
  return {d.PTButton1->isChecked(), d.PTButton2->isChecked(), d.PTButton3->isChecked(), d.PTButton4->isChecked()};
}

}  // namespace

TEST(TPrint, ClickThenCancelKeepsTheChoice) {
  TPrint dialog;
  const int result = RunWith(dialog, [](TPrint& d) {
    QTest::mouseClick(d.PTButton2, Qt::LeftButton);
    d.CancelButton->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  // Mode keeps the clicked kind 2 even though Cancel rejected the dialog.
  EXPECT_EQ(dialog.Mode, 2u);
}

TEST(TPrint, OkWithoutClickLeavesTheKindAndNothingIsMarkedAtOpen) {
  for (unsigned before : {0u, 3u}) {
    // The third argument is the kind chosen before; the loop tries 0 and a real kind, 3.
    TPrint dialog(nullptr, false, before);
    std::vector<bool> atOpen;
    const int result = RunWith(dialog, [&](TPrint& d) {
      atOpen = Marks(d);
      d.OkButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // With no click, OK leaves Mode at the value passed in.
    EXPECT_EQ(dialog.Mode, before);
    // Even with kind 3 passed in, no button is checked when the dialog opens.
    EXPECT_EQ(atOpen, std::vector<bool>(4, false)) << "kind " << before;
  }
}

TEST(TPrint, EnterConfirmsAndEscapeCancels) {
  // The init-capture key = key copies the binding, since a C++17 lambda cannot capture a
  // structured binding directly.
  for (auto [key, want] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)}, {Qt::Key_Escape, int(QDialog::Rejected)}}) {
    TPrint dialog;
    EXPECT_EQ(RunWith(dialog, [key = key](TPrint& d) { QTest::keyClick(&d, key); }), want);
  }
}

TEST(TPrint, EachClickMarksOnlyItsButton) {
  TPrint dialog;
  QRadioButton* buttons[] = {dialog.PTButton1, dialog.PTButton2, dialog.PTButton3, dialog.PTButton4};
  // КСВ first, then the others, then КСВ twice (a second click keeps it marked).
  for (unsigned k : {3u, 0u, 1u, 2u, 3u, 3u}) {
    QTest::mouseClick(buttons[k], Qt::LeftButton);
    // Mode is one-based: clicking buttons[k] gives k + 1, so index 3 (КСВ) gives 4.
    EXPECT_EQ(dialog.Mode, k + 1);
    std::vector<bool> expected(4, false);
    expected[k] = true;
    EXPECT_EQ(Marks(dialog), expected) << "after click on " << k + 1;
  }
}

TEST(TPrint, LayoutInDialogUnitsAndTexts) {
  TPrint dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Печать матриц цепи"));
  EXPECT_EQ(dialog.PTButton4->text(), QStringLiteral("КСВ"));
  EXPECT_EQ(dialog.PTButton1->text(), QStringLiteral("S - матрица"));
  EXPECT_FALSE(dialog.OkButton->icon().isNull());
  EXPECT_FALSE(dialog.CancelButton->icon().isNull());
  const QFontMetrics fm(dialog.font());
  // The rectangle is (x, y, width, height) in dialog units; only its size is compared with the
  // dialog's.
  EXPECT_EQ(dialog.size(), DialogUnitsToPixels(fm, 0, 0, 101, 112).size());
  EXPECT_EQ(dialog.CancelButton->geometry(), DialogUnitsToPixels(fm, 62, 83, 32, 20));
  // Buttons sit inside the group frame and in top-to-bottom order.
  for (QRadioButton* b : {dialog.PTButton1, dialog.PTButton2, dialog.PTButton3, dialog.PTButton4})
    EXPECT_TRUE(dialog.GroupBox->geometry().contains(b->geometry())) << b->text().toStdString();
  EXPECT_LT(dialog.PTButton3->y(), dialog.PTButton4->y());
}

TEST(DialogUnits, QuarterCharacterWidthAndEighthHeight) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  const QFontMetrics fm(font);
  const QRect r = DialogUnitsToPixels(fm, 4, 8, 40, 16);
  // One horizontal unit is a quarter of this average letter width, so x = 4 gives baseX and width
  // 40 gives 10 × baseX, within half a pixel of rounding.
  const double baseX = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  EXPECT_NEAR(r.x(), baseX, 0.5);
  // One vertical unit is an eighth of the font height: y = 8 gives one height and height 16 gives
  // two.
  EXPECT_EQ(r.y(), fm.height());
  EXPECT_NEAR(r.width(), 10 * baseX, 0.5);
  EXPECT_EQ(r.height(), 2 * fm.height());
}
