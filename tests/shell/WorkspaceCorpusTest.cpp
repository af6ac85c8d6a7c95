// Replays the workspace fuzzer's seed corpus through the ".kws" reader (in the
// sanitizer build as well): each seed says by its name whether the reader
// takes it (valid_) or refuses it (bad_), and keeps the reader's properties.
#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

#include "fuzz/CheckWorkspace.h"

namespace fs = std::filesystem;

TEST(WorkspaceCorpus, EverySeedKeepsTheReaderProperties) {
  const fs::path corpus = fs::path(KOLDRAN_SOURCE_DIR) / "tests" / "fuzz" / "corpus-workspace";
  int valid = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    QFile file(QString::fromStdString(entry.path().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.path();
    const QByteArray bytes = file.readAll();
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(CheckWorkspace({bytes.constData(), std::size_t(bytes.size())}), "") << name;
    const TWorkspaceRead r = ParseWorkspace(bytes, workspace_check::kPath);
    const bool named = name.rfind("valid_", 0) == 0 || name.rfind("bad_", 0) == 0;
    EXPECT_TRUE(named) << name;
    EXPECT_EQ(r.Workspace.has_value(), name.rfind("valid_", 0) == 0) << name << ": " << r.Error.toStdString();
    (r.Workspace ? valid : refused)++;
  }
  EXPECT_GE(valid, 3);
  EXPECT_GE(refused, 10);
}
