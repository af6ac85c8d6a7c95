// --dataset N on the command line: a file from a parameter sweep (CITI, MDIF)
// is refused without it with the list of its sets, and every form reads set N
// with it; the window's open takes it too. The workspace keeps the set.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/RunProgram.h"
#include "shell/Workspace.h"

namespace {

const QString kSets = QStringLiteral(KOLDRAN_SOURCE_DIR "/tests/data/fixtures/sets/");

}  // namespace

TEST(DataSetCommandLine, EveryFormTakesTheNumber) {
  const TCommandLine window = ParseCommandLine({"koldran", "--dataset", "2", "swept.cti"});
  EXPECT_EQ(window.Mode, TRunMode::Window);
  EXPECT_EQ(window.File, "swept.cti");
  EXPECT_EQ(window.DataSet, 2);
  // The window's start keeps --dataset (and its value) for itself.
  EXPECT_FALSE(WantsNoWindow({"koldran", "--dataset", "2", "swept.cti"}));
  EXPECT_FALSE(WantsNoWindow({"koldran", "--dataset=2", "swept.cti"}));
  EXPECT_TRUE(WantsNoWindow({"koldran", "--dataset", "2", "--convert", "swept.cti", "out.s2p"}));
  EXPECT_EQ(ParseCommandLine({"koldran", "--convert", "a.cti", "b.s2p", "--dataset", "3"}).DataSet, 3);
  EXPECT_EQ(ParseCommandLine({"koldran", "--dataset=4", "--check", "m.lim", "a.mdf"}).DataSet, 4);
  EXPECT_EQ(ParseCommandLine({"koldran", "--dataset", "5", "--flip", "a.mdf", "b.s2p"}).DataSet, 5);
  for (const char* bad : {"0", "-1", "x", "1.5", "100001"}) {
    const TCommandLine line = ParseCommandLine({"koldran", "--dataset", bad, "--convert", "a.cti", "b.s2p"});
    EXPECT_EQ(line.Mode, TRunMode::Error) << bad;
    EXPECT_TRUE(line.Message.contains(QStringLiteral("номер набора данных «%1» должен быть целым от 1 до 100000").arg(bad)))
        << line.Message.toStdString();
  }
  EXPECT_TRUE(HelpText().contains("--dataset N"));
}

TEST(DataSetCommandLine, ASweepIsRefusedWithItsSetsAndReadWithTheNumber) {
  QTemporaryDir dir;
  for (const char* file : {"swept.cti", "swept.mdf"}) {
    SCOPED_TRACE(file);
    const QString in = kSets + QLatin1String(file);
    QFile::remove(dir.filePath("out.s2p"));
    const TRun listed = RunKoldran({"--convert", in, "out.s2p"}, dir.path());
    EXPECT_EQ(listed.Status, 1);
    EXPECT_TRUE(listed.Err.contains(QStringLiteral("в файле 3 набора данных (развёртка по параметру), нужно выбрать "
                                                   "один: 1) C")))
        << listed.Err.toStdString();
    EXPECT_TRUE(listed.Err.contains(QStringLiteral("Набор выбирается параметром --dataset N."))) << listed.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.s2p")));

    const TRun converted = RunKoldran({"--convert", in, "out.s2p", "--dataset", "2"}, dir.path());
    EXPECT_EQ(converted.Status, 0) << converted.Err.toStdString();
    // The data passed over are named in a note.
    EXPECT_TRUE(converted.Err.startsWith(QStringLiteral("koldran: В файле \""))) << converted.Err.toStdString();
    const TLoadResult written = LoadDataFile(dir.filePath("out.s2p").toStdString());
    const TLoadResult second = LoadDataSet(in.toStdString(), 2);
    ASSERT_TRUE(written) << written.Message;
    ASSERT_TRUE(second) << second.Message;
    EXPECT_EQ(written.Data->Frequencies, second.Data->Frequencies);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(written.Data->Matrix[k], second.Data->Matrix[k]) << k;

    const TRun past = RunKoldran({"--csv", "out.csv", "--dataset", "9", in}, dir.path());
    EXPECT_EQ(past.Status, 1);
    EXPECT_TRUE(past.Err.contains(QStringLiteral("в файле 3 набора данных, а выбран 9-й"))) << past.Err.toStdString();
  }
  // A file of one set: any number reads it.
  const TRun one = RunKoldran({"--csv", "one.csv", "--dataset", "7", kSets + "hand.cti"}, dir.path());
  EXPECT_EQ(one.Status, 0) << one.Err.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath("one.csv")));
  // Nothing is written as CITI or MDIF.
  const TRun out = RunKoldran({"--convert", kSets + "hand.cti", "copy.cti"}, dir.path());
  EXPECT_EQ(out.Status, 1);
}

TEST(DataSetWorkspace, TheSetIsKept) {
  TWorkspace ws;
  ws.Data.Path = QStringLiteral("/data/swept.mdf");
  ws.Data.DataSet = 3;
  const QByteArray json = WorkspaceJson(ws, QStringLiteral("/data/w.kws"));
  EXPECT_TRUE(json.contains("\"dataset\": 3")) << json.toStdString();
  const TWorkspaceRead back = ParseWorkspace(json, QStringLiteral("/data/w.kws"));
  ASSERT_TRUE(back.Workspace) << back.Error.toStdString();
  EXPECT_EQ(back.Workspace->Data.DataSet, 3);
  // None chosen: no key, and a workspace without it reads as none.
  ws.Data.DataSet = 0;
  const QByteArray plain = WorkspaceJson(ws, QStringLiteral("/data/w.kws"));
  EXPECT_FALSE(plain.contains("dataset"));
  EXPECT_EQ(ParseWorkspace(plain, QStringLiteral("/data/w.kws")).Workspace->Data.DataSet, 0);
  QByteArray bad = json;
  bad.replace("\"dataset\": 3", "\"dataset\": 0");
  const TWorkspaceRead refused = ParseWorkspace(bad, QStringLiteral("/data/w.kws"));
  EXPECT_FALSE(refused.Workspace);
  EXPECT_TRUE(refused.Error.contains(QStringLiteral("data.dataset"))) << refused.Error.toStdString();
}
