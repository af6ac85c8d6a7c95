// The table window in English: its titles, the frequency list's header, the
// names its parts give readers of the window and the delete question read
// English, with no Russian letter left.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "Modal.h"
#include "TableFixture.h"
#include "document/Document.h"
#include "table/ChildTable.h"
#include "text/Translate.h"

namespace {
using C = std::complex<double>;

bool HasCyrillic(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

class EnglishTableTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
  TDataScope scope{Doc, MakeData(4, 50.0f, {{100.0f, {C(0.5, 0), C(0, 0), C(0, 0), C(0, 0)}},
                                       {200.0f, {}},
                                       {300.0f, {C(-1, 0), C(0, 0), C(0, 0), C(0, 0)}}})};
};

}  // namespace

TEST_F(EnglishTableTest, TitlesHeadersAndNamesAreEnglish) {
  TChildTable table(Doc);
  const struct {
    void (TChildTable::*View)();
    const char* Title;
  } views[] = {{&TChildTable::SetZDefinition, "Z - Matrix"},
               {&TChildTable::SetYDefinition, "Y - Matrix"},
               {&TChildTable::SetADefinition, "A - Matrix"},
               {&TChildTable::SetSDefinition, "S - Matrix"}};
  for (const auto& v : views) {
    (table.*v.View)();
    EXPECT_EQ(table.windowTitle(), QString::fromUtf8(v.Title));
  }
  EXPECT_EQ(table.accessibleName(), "Table");
  EXPECT_EQ(table.PText1->text(), " F,MHz   1/VSWR    ");
  // The header keeps the width of the Russian one, so the list under it stays put.
  EXPECT_EQ(table.PText1->text().size(), QString::fromUtf8(" F,МГц   КБВ       ").size());
  const struct {
    QWidget* Widget;
    const char* Name;
  } parts[] = {{table.PTableBox, "Matrix"},
               {table.PTFrequencyBox, "Frequencies and 1/VSWR"},
               {table.PText1, "Frequency header"},
               {table.PText2, "Matrix header"}};
  for (const auto& p : parts) EXPECT_EQ(p.Widget->accessibleName(), QString::fromUtf8(p.Name));
  // No part of the window says anything in Russian.
  for (QWidget* w : table.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(w);
    const QString said = w->windowTitle() + w->accessibleName() + w->accessibleDescription() +
                         (label ? label->text() : QString());
    EXPECT_FALSE(HasCyrillic(said)) << said.toStdString();
  }
}

TEST_F(EnglishTableTest, DeleteAsksInEnglish) {
  TChildTable table(Doc);
  table.SetFrequency(1);
  QString title, text, yes, no;
  OnModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    yes = box->button(QMessageBox::Yes)->text();
    no = box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  QTest::keyClick(table.PTableBox, Qt::Key_Delete);
  EXPECT_EQ(title, "Table");
  EXPECT_EQ(text, "Delete the line?");
  EXPECT_EQ(yes, "&Yes");
  EXPECT_EQ(no, "&No");
  EXPECT_EQ(Doc.Data()->CountFrequency, 3);
}
