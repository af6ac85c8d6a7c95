// The current file's absolute name and the folder the save dialog offers.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/FileNames.h"

namespace {

class FileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // canonicalPath resolves symbolic links in the temporary folder's path, so expected names
    // built from Root can equal the names AbsoluteFileName returns.
    Root = QDir(Dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(Root).mkpath("sub/deeper"));
    // The current folder belongs to the whole process, so it is saved here and restored in
    // TearDown; otherwise later tests would start in a deleted temporary folder.
    Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Root));
  }
  void TearDown() override { QDir::setCurrent(Previous); }

  QTemporaryDir Dir;
  QString Root, Previous;
};

TEST_F(FileNames, AbsoluteNamesDoNotDependOnTheCurrentFolderAnyMore) {
  const struct {
    QString Given, Expected;
  } cases[] = {
      {"sub/x.dev", Root + "/sub/x.dev"},
      {"./sub/deeper/../x.dev", Root + "/sub/x.dev"},
      {"x.dev", Root + "/x.dev"},
      {Root + "/sub/x.dev", Root + "/sub/x.dev"},
      {"gone/x.dev", Root + "/gone/x.dev"},  // a folder that does not exist
      {"/x.dev", "/x.dev"},
  };
  for (const auto& c : cases) {
    const QString name = AbsoluteFileName(c.Given);
    EXPECT_EQ(name, c.Expected) << c.Given.toStdString();
    // The result is fed back from Root/sub/deeper. For example, "sub/x.dev" gave Root/sub/x.dev
    // and must stay Root/sub/x.dev, not become Root/sub/deeper/sub/x.dev.
    ASSERT_TRUE(QDir::setCurrent(Root + "/sub/deeper"));  // changing folder changes nothing
    EXPECT_EQ(AbsoluteFileName(name), c.Expected) << c.Given.toStdString();
    ASSERT_TRUE(QDir::setCurrent(Root));
  }
}

TEST_F(FileNames, TheSaveDialogOffersTheFileOrTheNearestExistingParentFolder) {
  const struct {
    QString File, Folder, Name;
  } cases[] = {
      {Root + "/sub/x.dev", Root + "/sub", "x.dev"},
      {"sub/x.dev", Root + "/sub", "x.dev"},
      {Root + "/sub/gone/further/x.s2p", Root + "/sub", "x.s2p"},
      {Root + "/gone/x.dev", Root, "x.dev"},
      {"/nonexistent-koldran-folder/x.dev", "/", "x.dev"},
  };
  for (const auto& c : cases) {
    // SaveOffer climbs past folders that do not exist. Root/sub/gone/further/x.s2p skips "further"
    // and "gone" and offers Root/sub, while a missing top-level folder falls back to "/".
    const TSaveOffer offer = SaveOffer(c.File);
    EXPECT_EQ(offer.Folder, c.Folder) << c.File.toStdString();
    EXPECT_EQ(offer.Name, c.Name) << c.File.toStdString();
  }
}

}  // namespace
