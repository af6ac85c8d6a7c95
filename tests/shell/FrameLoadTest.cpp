// Reading data files while the frame stays responsive: the reader runs on a
// worker thread, a progress dialog with "Отмена" appears only for reads longer
// than half a second, a cancelled read changes nothing, and what the user or
// the server asks for during a read waits for it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <mutex>
#include <thread>

#include "CommandTable.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/BackgroundLoad.h"
#include "shell/Frame.h"
#include "shell/FrameFixture.h"
#include "shell/ModalDriver.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"

namespace {

// A reader that waits `DelayMs` before it reads (publishing its progress and
// stopping on a cancel meanwhile) and notes every path it was given.
struct TSlowReader {
  int DelayMs = 0;
  std::mutex Lock;
  std::vector<std::string> Paths;
  bool OnWorker = true;  // every read ran off the window thread

  TLoadFunction Function(Qt::HANDLE windowThread) {
    return [this, windowThread](const std::string& path, TLoadProgress* progress) {
      {
        std::lock_guard<std::mutex> hold(Lock);
        Paths.push_back(path);
        if (QThread::currentThreadId() == windowThread) OnWorker = false;
      }
      const auto start = std::chrono::steady_clock::now();
      for (;;) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms >= DelayMs) break;
        progress->Done = static_cast<float>(ms / DelayMs) * 0.9f;
        if (progress->Cancel) {
          TLoadResult cancelled;
          cancelled.Error = TFileError::Cancelled;
          return cancelled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return LoadDataFile(path, progress);
    };
  }
  std::vector<std::string> Read() {
    std::lock_guard<std::mutex> hold(Lock);
    return Paths;
  }
};

class FrameLoadTest : public TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Frame->Reader = Reader.Function(QThread::currentThreadId());
  }
  QWidget* OpenNow(const QString& path) {
    Reader.DelayMs = 0;
    EXPECT_TRUE(Frame->OpenFile(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    return Frame->GetTableHandle();
  }
  // Runs `step` `ms` milliseconds from now (while a read is under way).
  void During(int ms, std::function<void()> step) { QTimer::singleShot(ms, Frame.get(), std::move(step)); }

  TSlowReader Reader;
};

TEST_F(FrameLoadTest, ALongReadShowsItsProgressAndDeliversTheDataSetAShortOneShowsNothing) {
  const QString quick = Write("quick.dev", TwoPort(50.0f, 3));
  const QString slow = Write("slow.dev", TwoPort(75.0f, 7));

  // 200 ms: the window keeps working (timers run, it repaints), no dialog appears.
  Reader.DelayMs = 200;
  bool loopRan = false;
  QWidget* modalSeen = nullptr;
  During(100, [&] {
    loopRan = Frame->IsLoading();
    modalSeen = QApplication::activeModalWidget();
  });
  ASSERT_TRUE(Frame->OpenFile(quick));
  EXPECT_TRUE(loopRan);
  EXPECT_EQ(modalSeen, nullptr);
  EXPECT_FALSE(Frame->IsLoading());
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));

  // 900 ms: "Чтение файла" appears after half a second and follows the reader;
  // the data set in use stays until the read is over.
  Reader.DelayMs = 900;
  const TData* before = Frame->Doc->Data();
  QString label, caption, button;
  int value = -1;
  bool sameDataMeanwhile = false;
  TModalDriver driver;
  driver.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QProgressDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    label = dialog->findChild<QLabel*>()->text();
    button = dialog->findChild<QPushButton*>()->text();
    QTest::qWait(150);
    value = dialog->value();
    sameDataMeanwhile = Frame->Doc->Data() == before;
  });
  ASSERT_TRUE(Frame->OpenFile(slow));
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(caption, "Загрузка данных");
  EXPECT_EQ(label, "Чтение файла «slow.dev» …");
  EXPECT_EQ(button, "Отмена");
  EXPECT_GT(value, 0);
  EXPECT_TRUE(sameDataMeanwhile);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the dialog is gone
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 7);
  EXPECT_EQ(Frame->Doc->Data()->Rg, 75.0f);
  EXPECT_EQ(Frame->Doc->FileName(), slow);
  EXPECT_TRUE(Reader.OnWorker);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Frame->GetTableHandle() && Frame->GetTableHandle()->findChild<QAbstractItemView*>("TableBox")->model()->rowCount() == 7;
  }));
}

TEST_F(FrameLoadTest, CancelKeepsTheDataSetTheWindowsAndTheStatusWithoutAMessage) {
  const QString first = Write("first.dev", TwoPort(50.0f, 3));
  const QString second = Write("second.dev", TwoPort(75.0f, 9));
  for (const bool viaServer : {false, true}) {
    SCOPED_TRACE(viaServer ? "server data, Esc" : "open command, Отмена");
    OpenNow(first);
    Frame->OpenPlot(CM_SMODULUS);
    const TData* data = Frame->Doc->Data();
    const QString status = Frame->PlotLine->GetText();
    const QList<QWidget*> windows = Frame->ChildWindows();
    ASSERT_EQ(windows.size(), 2);

    Reader.DelayMs = 60'000;  // stops only on the cancel
    TModalDriver driver;
    driver.Then([viaServer](QWidget* modal) {
      auto* dialog = qobject_cast<QProgressDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      // "Отмена" clicked, or Esc pressed.
      if (viaServer) QTest::keyClick(dialog, Qt::Key_Escape);
      else dialog->findChild<QPushButton*>()->click();
    });
    driver.Answer(QMessageBox::Ok);  // a message after the cancel would be a fault
    if (viaServer) {
      Frame->ReceivedData(second);
    } else {
      EXPECT_FALSE(Frame->OpenFile(second));
    }
    QTest::qWait(50);
    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join('|').toStdString();
    EXPECT_EQ(Frame->Doc->Data(), data);
    EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 3);
    EXPECT_EQ(Frame->Doc->FileName(), first);
    EXPECT_EQ(Frame->PlotLine->GetText(), status);
    EXPECT_EQ(Frame->ChildWindows(), windows);
    EXPECT_EQ(Frame->GetTableHandle()->findChild<QAbstractItemView*>("TableBox")->model()->rowCount(), 3);
    Frame->ClientWnd->closeAllSubWindows();
  }
}

TEST_F(FrameLoadTest, RequestsDuringAReadWaitForItAndOnlyTheNewestOfEachKindFollows) {
  const QString first = Write("first.dev", TwoPort(50.0f, 3));
  const QString older = Write("older.dev", TwoPort(60.0f, 4));
  const QString newest = Write("newest.dev", TwoPort(70.0f, 5));
  const QString dropped = Write("dropped.dev", TwoPort(80.0f, 6));
  const QString later = Write("later.dev", TwoPort(90.0f, 8));

  // Two server announcements: the read goes on, then the newest one is applied.
  Reader.DelayMs = 300;
  bool secondOpenRefused = false;
  During(50, [&] {
    Frame->ReceivedData(older);
    Frame->ReceivedData(newest);
  });
  ASSERT_TRUE(Frame->OpenFile(first));
  EXPECT_EQ(Frame->Doc->FileName(), first);
  Reader.DelayMs = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->FileName() == newest; }));
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 5);

  // Opens asked for during a read (a drop, a recent file): the newest one
  // is opened after it.
  Reader.DelayMs = 300;
  During(50, [&] {
    secondOpenRefused = !Frame->OpenFile(dropped) && !Frame->OpenFile(later);
  });
  ASSERT_TRUE(Frame->OpenFile(older));
  EXPECT_TRUE(secondOpenRefused);
  EXPECT_EQ(Frame->Doc->FileName(), older);
  Reader.DelayMs = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->FileName() == later; }));
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 8);
  QTest::qWait(150);
  // Never two reads at once, and nothing read twice or superseded.
  EXPECT_EQ(Reader.Read(), (std::vector<std::string>{first.toStdString(), newest.toStdString(),
                                                     older.toStdString(), later.toStdString()}));
}

TEST_F(FrameLoadTest, ClicksDuringAReadAreDroppedAndACloseCancelsItThenAsks) {
  const QString first = Write("first.dev", TwoPort(50.0f, 3));
  const QString second = Write("second.dev", TwoPort(75.0f, 9));
  auto* table = qobject_cast<TChildTable*>(OpenNow(first));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->SelectedRow(), 0);

  Reader.DelayMs = 300;
  int selectedAfterClick = -1, selectedAfterKeys = -1;
  qsizetype windowsAfterKeys = -1;
  During(50, [&] {
    const QRect row2 = table->PTableBox->visualRect(table->PTableBox->model()->index(2, 0));
    QTest::mouseClick(table->PTableBox->viewport(), Qt::LeftButton, {}, row2.center());
    selectedAfterClick = table->SelectedRow();
    QTest::keyClick(table->PTableBox, Qt::Key_F1, Qt::ShiftModifier);  // "Модуль S"
    QTest::keyClick(table->PTableBox, Qt::Key_End);
    windowsAfterKeys = Frame->ChildWindows().size();
    selectedAfterKeys = table->SelectedRow();
  });
  ASSERT_TRUE(Frame->OpenFile(second));
  // The click, the menu shortcut and the key during the read did nothing.
  EXPECT_EQ(selectedAfterClick, 0);
  EXPECT_EQ(windowsAfterKeys, 1);
  EXPECT_EQ(selectedAfterKeys, 0);

  // Closing the frame during a read: the read stops, then the close goes on
  // as usual (its question, answered No here).
  Reader.DelayMs = 60'000;
  TModalDriver driver;
  driver.Answer(QMessageBox::No);
  During(50, [&] { Frame->close(); });
  EXPECT_FALSE(Frame->OpenFile(first));
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
  EXPECT_EQ(driver.Texts, QStringList{"Вы хотите закончить \n    работу ?"});
  EXPECT_TRUE(Frame->isVisible());
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 9);
}

}  // namespace
