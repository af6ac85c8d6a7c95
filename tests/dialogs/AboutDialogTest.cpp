// "Информация" names the version the project is built as, in both languages,
// on a line of its own that the OK button leaves free.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "dialogs/AboutDialog.h"
#include "text/Translate.h"

namespace {

// The version in the project's own CMakeLists.txt, read independently of the build's definitions.
QString ProjectVersion() {
  QFile file(QStringLiteral(KOLDRAN_SOURCE_DIR "/CMakeLists.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QRegularExpression version(QStringLiteral("project\\(koldran VERSION ([0-9.]+)"));
  return version.match(QString::fromUtf8(file.readAll())).captured(1);
}

}  // namespace

TEST(AboutDialogTest, ShowsTheProjectVersionBesideOk) {
  const QString project = ProjectVersion();
  ASSERT_FALSE(project.isEmpty());
  struct TCase {
    TLanguage Language;
    QString Text;
  } const cases[] = {
      {TLanguage::Russian, QStringLiteral("Версия ") + project},
      {TLanguage::English, QStringLiteral("Version ") + project},
  };
  for (const TCase& c : cases) {
    SetLanguage(c.Language);
    TAboutDialog dialog(nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    const auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"));
    const auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("id1"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(version->text(), c.Text);
    EXPECT_TRUE(version->isVisible());
    EXPECT_TRUE(dialog.rect().contains(version->geometry()));
    EXPECT_FALSE(version->geometry().intersects(ok->geometry()));
    // The whole text fits the label.
    EXPECT_LE(version->fontMetrics().horizontalAdvance(version->text()), version->width());
  }
  SetLanguage(TLanguage::Russian);
}
