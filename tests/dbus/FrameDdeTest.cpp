// The main frame receiving data files from a calculation server on a private
// bus: start-up, later announcements with windows open, bad files, the
// server's end and return.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CommandTable.h"
#include "FakeServer.h"
#include "PrivateBus.h"
#include "Strings.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "plots/BasePlot.h"
#include "shell/ServerClient.h"
#include "shell/Frame.h"
#include "table/ChildTable.h"
#include "shell/StatusLine.h"
#include "text/Format.h"
#include "ui/Commands.h"

namespace {

const bool gBusStarted = (PrivateBus(), true);

// A two-port with `lines` lines normalised to `rg` ohms; its S11 depends on
// `rg`, so that two such data sets give different curves.
TData TwoPort(float rg, int lines) {
  TData data(4, rg);
  for (int i = 0; i < lines; ++i)
    data.AddFrequency(10.0f * (i + 1), {rg / 150.0, 0.01 * i}, {0.1, 0.0}, {0.1, 0.0}, {0.3, -0.2});
  data.CountFrequency = static_cast<std::int32_t>(lines);
  return data;
}

// Answers every modal message box that opens and keeps its text.
class TBoxAnswerer {
 public:
  TBoxAnswerer() {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        box->done(QMessageBox::Ok);
      }
    });
    Timer.start();
  }
  QStringList Texts;

 private:
  QTimer Timer;
};

// String 25 for `path` and `rg`, as the status line shows it.
QString Status25(const QString& path, float rg) {
  return QString::fromStdString(Sprintf(LoadString(kStatusServerFileAndRg), path.toUtf8().constData(), double(rg)));
}

int TableRows(QWidget* table) {
  int rows = -1;
  for (auto* view : table->findChildren<QAbstractItemView*>())
    if (view->model()) rows = std::max(rows, view->model()->rowCount());
  return rows;
}

// Every point of every curve of the open plot windows.
std::vector<TPoint> Curves(const TMainFrame& frame) {
  std::vector<TPoint> points;
  for (QWidget* window : frame.ChildWindows())
    if (auto* plot = dynamic_cast<TBasePlot*>(window))
      for (const TPlot& series : plot->Plots)
        points.insert(points.end(), series.UniquePoints.begin(), series.UniquePoints.end());
  return points;
}

int TableCount(const TMainFrame& frame) {
  int tables = 0;
  for (QWidget* window : frame.ChildWindows())
    if (qobject_cast<TChildTable*>(window)) ++tables;
  return tables;
}

class FrameServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gBusStarted && !PrivateBus().Address.empty());
    ASSERT_TRUE(Dir.isValid());
    // Deep enough that every path is longer than 127 characters.
    Deep = Dir.filePath(QString("расчёт-%1/").repeated(4).arg("длинное-имя-каталога"));
    ASSERT_TRUE(QDir().mkpath(Deep));
    First = Deep + "first.dev";
    Second = Deep + "second.dev";
    ASSERT_GT(First.size(), 127);
    ASSERT_TRUE(WriteDataFile(TwoPort(50.0f, 5), First.toStdString()));
    ASSERT_TRUE(WriteDataFile(TwoPort(75.0f, 8), Second.toStdString()));
  }

  // Starts the frame as the program does and waits for the first table.
  void StartWithData() {
    Frame.show();
    Frame.SetupWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.GetTableHandle() != nullptr; }, 5000));
  }

  QTemporaryDir Dir;
  QString Deep, First, Second;
  TBoxAnswerer Boxes;
  TMainFrame Frame;
};

TEST_F(FrameServer, StartUpWithTheServerRunningOpensTheTableOnItsFile) {
  TFakeServer server("frame-server-a", First);
  ASSERT_TRUE(server.Open());
  StartWithData();
  EXPECT_TRUE(Frame.IsFull);
  ASSERT_TRUE(Frame.Doc->Data());
  EXPECT_EQ(Frame.Doc->Data()->CountFrequency, 5);
  EXPECT_EQ(Frame.PlotLine->GetText(), Status25(First, 50.0f));
  EXPECT_EQ(TableRows(Frame.GetTableHandle()), 5);
  EXPECT_TRUE(Commands().IsEnabled(CM_SMODULUS));  // data commands enabled
  EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(FrameServer, ALaterAnnouncementRefreshesTheOpenWindows) {
  TFakeServer server("frame-server-b", First);
  ASSERT_TRUE(server.Open());
  StartWithData();
  QWidget* table = Frame.GetTableHandle();
  Frame.Command(CM_SMODULUS);
  Frame.Command(CM_ZMODULUS);
  const QList<QWidget*> windows = Frame.ChildWindows();
  ASSERT_EQ(windows.size(), 3);
  const std::vector<TPoint> curves = Curves(Frame);
  ASSERT_FALSE(curves.empty());

  server.Announce(Second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.Doc->Data() && Frame.Doc->Data()->Rg == 75.0f; }, 5000));
  // Deliver what the receipt posted: a second table window would open now.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Frame.GetTableHandle(), table);
  EXPECT_EQ(TableCount(Frame), 1);
  const QList<QWidget*> now = Frame.ChildWindows();
  EXPECT_EQ(QSet<QWidget*>(now.begin(), now.end()), QSet<QWidget*>(windows.begin(), windows.end()));
  EXPECT_EQ(TableRows(table), 8);
  EXPECT_NE(Curves(Frame), curves);  // the plots show the new data set
  EXPECT_EQ(Frame.PlotLine->GetText(), Status25(Second, 75.0f));
  EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(FrameServer, AMissingOrMalformedFileKeepsTheDataAndWindows) {
  TFakeServer server("frame-server-c", First);
  ASSERT_TRUE(server.Open());
  StartWithData();
  const TData* before = Frame.Doc->Data();
  const QString status = Frame.PlotLine->GetText();
  const QString malformed = Deep + "broken.dev";
  {
    QFile file(malformed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x02[\x05TData\x00\x00", 10);
  }
  const QStringList bad = {Deep + "absent.dev", malformed};
  for (const QString& path : bad) {
    const qsizetype boxes = Boxes.Texts.size();
    server.Announce(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Boxes.Texts.size() > boxes; }, 5000)) << path.toStdString();
    EXPECT_EQ(Frame.Doc->Data(), before);
    EXPECT_EQ(Frame.Doc->Data()->CountFrequency, 5);
    EXPECT_EQ(Frame.PlotLine->GetText(), status);
    EXPECT_EQ(Frame.ChildWindows().size(), 1);
  }
  // Good data still arrives afterwards.
  server.Announce(Second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.Doc->Data() && Frame.Doc->Data()->Rg == 75.0f; }, 5000));
}

TEST_F(FrameServer, ABurstOfAnnouncementsLoadsOnlyTheNewestFileOnce) {
  TFakeServer server("frame-server-e", First);
  ASSERT_TRUE(server.Open());
  StartWithData();
  Frame.Command(CM_SMODULUS);
  auto* client = Frame.findChild<TServerClient*>();
  ASSERT_NE(client, nullptr);
  QSignalSpy loads(client, &TServerClient::DataReceived);  // each one is a load of the frame

  // 2000 announcements, the last one of the second file, all waiting at once.
  for (int i = 0; i < 2000; ++i) server.Announce(i % 2 ? Second : First);
  server.Flush();
  DrainClientConnection();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.Doc->Data() && Frame.Doc->Data()->Rg == 75.0f; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(loads.count(), 1);
  EXPECT_EQ(Frame.PlotLine->GetText(), Status25(Second, 75.0f));
  EXPECT_EQ(TableRows(Frame.GetTableHandle()), 8);
  EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(FrameServer, TheServerQuittingIsToldOnceAndItsReturnConnectsAgain) {
  auto first = std::make_unique<TFakeServer>("frame-server-d1", First);
  ASSERT_TRUE(first->Open());
  StartWithData();
  first->Quit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes.Texts.isEmpty(); }, 5000));
  EXPECT_EQ(Boxes.Texts, QStringList{"Disconnected."});
  EXPECT_EQ(Frame.Doc->Data()->CountFrequency, 5);  // the data set and the table stay
  EXPECT_NE(Frame.GetTableHandle(), nullptr);

  TFakeServer second("frame-server-d2", Second);
  ASSERT_TRUE(second.Open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame.Doc->Data() && Frame.Doc->Data()->Rg == 75.0f; }, 5000));
  EXPECT_EQ(Boxes.Texts, QStringList{"Disconnected."});
  EXPECT_EQ(TableCount(Frame), 1);
  EXPECT_EQ(Frame.PlotLine->GetText(), Status25(Second, 75.0f));
}

}  // namespace
