// "Следить за файлом": the watch reports a rewritten file once it has settled
// (renamed over or written in place), not the program's own save; the frame
// reads it again keeping its windows, asks first over unsaved changes, and
// keeps its data when the new file is broken.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cstdio>

#include <unistd.h>

#include "CommandTable.h"
#include "calc/Renorm.h"
#include "document/Document.h"
#include "table/DataSteps.h"
#include "FrameFixture.h"
#include "shell/FileWatch.h"
#include "shell/ModalDriver.h"
#include "shell/StatusLine.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace {

void Rewrite(const QString& path, const QByteArray& bytes, bool rename) {
  const QString target = rename ? path + QStringLiteral(".part") : path;
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (rename) {
    ASSERT_EQ(std::rename(target.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
  }
}

QByteArray Version(double s11) {
  QByteArray text = "# MHz S RI R 50\n";
  for (int i = 0; i < 5; ++i) text += QByteArray::number(100 + 10 * i) + " " + QByteArray::number(s11) + " 0\n";
  return text;
}

TEST(FileWatch, ReportsEachSettledRewriteButNotTheProgramsOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dut.s1p"));
  Rewrite(path, Version(0.1), false);
  TFileWatch watch;
  watch.SetPath(path);
  QSignalSpy settled(&watch, &TFileWatch::Settled);
  for (const bool rename : {true, false}) {
    const int before = int(settled.count());
    QElapsedTimer clock;
    clock.start();
    Rewrite(path, Version(rename ? 0.2 : 0.3), rename);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > before; }, 3000)) << rename;
    EXPECT_GE(clock.elapsed(), TFileWatch::kSettleMs - 20);  // it waited for the writer to finish
    QTest::qWait(3 * TFileWatch::kSettleMs);
    EXPECT_EQ(settled.count(), before + 1) << "one report per rewrite";
  }
  // The program's own write is no change.
  Rewrite(path, Version(0.4), true);
  watch.Rebase();
  QTest::qWait(3 * TFileWatch::kSettleMs);
  EXPECT_EQ(settled.count(), 2);
}

TEST(FileWatch, FollowsThePathWhateverItLeadsToNow) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("runs")));
  const auto settledAfter = [](QSignalSpy& spy, int before) {
    return QTest::qWaitFor([&] { return spy.count() > before; }, 3000);
  };
  // A symbolic link "latest" repointed to a new file in another folder: the
  // new file's later rewrites in place are reported.
  const QString first = dir.filePath(QStringLiteral("runs/1.s1p")), second = dir.filePath(QStringLiteral("runs/2.s1p"));
  const QString latest = dir.filePath(QStringLiteral("latest.s1p"));
  Rewrite(first, Version(0.1), false);
  Rewrite(second, Version(0.2), false);
  ASSERT_TRUE(QFile::link(first, latest));
  TFileWatch link;
  link.SetPath(latest);
  QSignalSpy linkSettled(&link, &TFileWatch::Settled);
  ASSERT_TRUE(QFile::link(second, latest + QStringLiteral(".new")));
  ASSERT_EQ(std::rename((latest + QStringLiteral(".new")).toLocal8Bit().constData(), latest.toLocal8Bit().constData()), 0);
  ASSERT_TRUE(settledAfter(linkSettled, 0)) << "repointed";
  Rewrite(second, Version(0.3), false);
  EXPECT_TRUE(settledAfter(linkSettled, 1)) << "rewritten in place after the link was repointed";

  // A hard-link backup, then a new file renamed over the name: the new
  // file's rewrites in place are reported.
  const QString file = dir.filePath(QStringLiteral("dut.s1p"));
  Rewrite(file, Version(0.1), false);
  TFileWatch hard;
  hard.SetPath(file);
  QSignalSpy hardSettled(&hard, &TFileWatch::Settled);
  ASSERT_EQ(::link(file.toLocal8Bit().constData(), (file + QStringLiteral(".bak")).toLocal8Bit().constData()), 0);
  Rewrite(file, Version(0.2), true);
  ASSERT_TRUE(settledAfter(hardSettled, 0)) << "renamed over";
  Rewrite(file, Version(0.3), false);
  EXPECT_TRUE(settledAfter(hardSettled, 1)) << "rewritten in place after the rename";
  QTest::qWait(2 * TFileWatch::kSettleMs);
  EXPECT_EQ(hardSettled.count(), 2);
}

class FileWatchFrameTest : public TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Settings::SetFlag(SettingKey::WatchFile, true);
  }
  void TearDown() override {
    Settings::SetFlag(SettingKey::WatchFile, false);
    TFrameFixture::TearDown();
  }
  double FirstS11() const { return Frame->Doc->Data() ? Frame->Doc->Data()->Matrix[0].front().real() : -1.0; }
};

TEST_F(FileWatchFrameTest, ReloadsKeepingWindowsAsksOverChangesAndSkipsBrokenFiles) {
  const QString path = Dir.filePath(QStringLiteral("dut.s1p"));
  Rewrite(path, Version(0.1), false);
  ASSERT_TRUE(Frame->OpenFile(path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  Frame->Command(CM_SMODULUS);
  ASSERT_EQ(Frame->ChildWindows().size(), 2);
  EXPECT_TRUE(Commands().IsChecked(CM_WATCHFILE));

  // Rewritten: read again, the windows stay.
  Rewrite(path, Version(0.2), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->WatchReloads == 1; }, 3000));
  EXPECT_FLOAT_EQ(FirstS11(), 0.2f);
  EXPECT_EQ(Frame->ChildWindows().size(), 2);

  // Broken: the data stay, the status line says so, the next whole version is read.
  Rewrite(path, "# MHz S RI R 50\n100 0.5\n", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->PlotLine->GetText().contains(QStringLiteral("не прочитан")); }, 3000));
  EXPECT_FLOAT_EQ(FirstS11(), 0.2f);
  Rewrite(path, Version(0.3), false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->WatchReloads == 2; }, 3000));
  EXPECT_FLOAT_EQ(FirstS11(), 0.3f);

  // The program's own save is not read back (the undo history stays).
  ASSERT_TRUE(Frame->SaveFile(path));
  QTest::qWait(3 * TFileWatch::kSettleMs);
  EXPECT_EQ(Frame->WatchReloads, 2);

  // Unsaved changes: asked first; "No" keeps them (and further rewrites only
  // get a note until the data are saved), "Yes" reads the file.
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    // A renormalisation to 75 ohms, as "Перенормировка" makes it.
    TSamples before = ReadSamples(*Frame->Doc->Data());
    const float old = Frame->Doc->Data()->Rg;
    Frame->Doc->Data()->Rg = 75.0f;
    FullRecalc(*Frame->Doc->Data(), old);
    Frame->Doc->Undo()->push(new TRenormStep(*Frame->Doc, std::move(before), 75.0f));
    ASSERT_TRUE(Frame->IsModified());
    const double edited = FirstS11();
    TModalDriver driver;
    driver.Answer(answer);
    Rewrite(path, Version(answer == QMessageBox::Yes ? 0.5 : 0.4), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }, 3000));
    QTest::qWait(50);
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].contains(QStringLiteral("dut.s1p")));
    EXPECT_FLOAT_EQ(FirstS11(), answer == QMessageBox::Yes ? 0.5f : edited);
    EXPECT_EQ(Frame->WatchReloads, answer == QMessageBox::Yes ? 3 : 2);
    if (answer == QMessageBox::No) {
      Frame->PlotLine->SetText({});
      Rewrite(path, Version(0.45), false);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->PlotLine->GetText().contains(QStringLiteral("с вашими изменениями")); }, 3000));
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_FLOAT_EQ(FirstS11(), edited);
      ASSERT_TRUE(Frame->SaveFile(path));  // the edits saved: questions again from here
    }
  }
  EXPECT_FALSE(Frame->IsModified());
}

}  // namespace
