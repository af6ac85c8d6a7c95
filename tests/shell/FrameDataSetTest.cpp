// A file from a parameter sweep in the window: "Выбор набора данных" lists
// its sets and the one chosen is opened; a cancel changes nothing; a number
// given (--dataset) opens without asking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "document/Document.h"
#include "files/Loader.h"
#include "shell/FrameFixture.h"
#include "shell/StatusLine.h"

namespace {

const QString kSets = QStringLiteral(KOLDRAN_SOURCE_DIR "/tests/data/fixtures/sets/");

// Answers the data set dialog once it shows: row `row` and "&Ввод", or "&Отказ" for row < 0.
struct TAnswer {
  QTimer Timer;
  bool Asked = false;
  explicit TAnswer(int row) {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this, row] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != QStringLiteral("DataSetDialog")) return;
      Asked = true;
      if (row >= 0) dialog->findChild<QListWidget*>(QStringLiteral("Sets"))->setCurrentRow(row);
      dialog->findChild<QPushButton*>(row >= 0 ? QStringLiteral("id1") : QStringLiteral("id2"))->click();
    });
    Timer.start();
  }
};

}  // namespace

class FrameDataSetTest : public TFrameFixture {};

TEST_F(FrameDataSetTest, TheSetChosenIsOpened) {
  const QString sweep = kSets + QStringLiteral("swept.mdf");
  {
    TAnswer answer(1);
    ASSERT_TRUE(Frame->OpenFile(sweep));
    EXPECT_TRUE(answer.Asked);
  }
  EXPECT_EQ(Frame->DataSetNumber, 2);
  // The noise block passed over is named in the status line.
  EXPECT_TRUE(Frame->PlotLine->GetText().contains(QStringLiteral("BEGIN NDATA"))) << Frame->PlotLine->GetText().toStdString();
  const QString saved = Dir.filePath(QStringLiteral("saved.s2p"));
  ASSERT_TRUE(Frame->SaveFile(saved));
  const TLoadResult shown = LoadDataFile(saved.toStdString());
  const TLoadResult second = LoadDataSet(sweep.toStdString(), 2);
  ASSERT_TRUE(shown && second);
  EXPECT_EQ(shown.Data->Frequencies, second.Data->Frequencies);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shown.Data->Matrix[k], second.Data->Matrix[k]) << k;

  // "&Отказ": the data set shown stays.
  {
    TAnswer answer(-1);
    EXPECT_FALSE(Frame->OpenFile(kSets + QStringLiteral("swept.cti")));
    EXPECT_TRUE(answer.Asked);
  }
  EXPECT_EQ(Frame->DataSetNumber, 2);
  EXPECT_TRUE(Frame->Doc->FileName().endsWith(QStringLiteral("swept.mdf")));

  // A number given opens that set without asking.
  {
    TAnswer answer(0);
    ASSERT_TRUE(Frame->OpenFile(kSets + QStringLiteral("swept.cti"), 3));
    EXPECT_FALSE(answer.Asked);
  }
  EXPECT_EQ(Frame->DataSetNumber, 3);
}
