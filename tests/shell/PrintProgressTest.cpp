// Long reports: the page count asked before a long report starts, the pages
// made on a worker thread under a progress dialog, and "Отмена" leaving no
// file behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

#include "NoPrinter.h"
#include "data/Data.h"
#include "dialogs/PrintDialog.h"
#include "document/Document.h"
#include "shell/Printing.h"
#include "support/TestScope.h"
#include "table/Modal.h"

namespace {


TData OnePort(int lines) {
  TData d(1, 50.0f);
  for (int i = 0; i < lines; ++i) d.AddFrequency(1.0f + i, {0.5 * std::cos(0.01 * i), 0.1}, 0.0, 0.0, 0.0);
  d.CountFrequency = lines;
  return d;
}

int PdfPages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  if (!info.waitForFinished(60000)) return -1;
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// Answers the print dialog, the offer of a PDF file (saved as report.pdf in
// `folder`) and the page count question (its text into `asked`, answered
// `yes`), then hands the progress dialog to `progress`.
void AnswerUpToProgress(const QString& folder, QString& asked, bool yes,
                        std::function<void(QProgressDialog*)> progress) {
  WhenModal<TPrint>([=, &asked](TPrint* d) {
    WhenModal<QMessageBox>([=, &asked](QMessageBox* offer) {
      WhenModal<QFileDialog>([=, &asked](QFileDialog* files) {
        files->setDirectory(folder);
        files->selectFile(QStringLiteral("report.pdf"));
        WhenModal<QMessageBox>([=, &asked](QMessageBox* question) {
          asked = question->text();
          if (yes && progress) WhenModal<QProgressDialog>(progress);
          question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      });
      offer->button(QMessageBox::Yes)->click();
    });
    d->OkButton->click();
  });
}

}  // namespace

TEST(PrintProgress, TheReportMakesThePagesItCountsAndCountsThemDone) {
  const TData data = OnePort(2000);
  const int pages = ReportPageCount(data, PdfReportPageHeight());
  EXPECT_EQ(pages, static_cast<int>(ReportPages(2000, PdfReportPageHeight()).size()));
  EXPECT_GT(pages, 10);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("count.pdf"));
  TReportProgress progress;
  QString why;
  ASSERT_TRUE(PrintReportToPdf(pdf, data, 1, QStringLiteral("count.s1p"), &why, false, &progress))
      << why.toStdString();
  EXPECT_EQ(progress.Pages.load(), pages);
  EXPECT_EQ(PdfPages(pdf), pages);
}

TEST(PrintProgress, ALongReportAsksFirstAndCancelLeavesNoFile) {
  unsigned ReportMode = 0;  // the report kind chosen last
  TDocument Doc;
  TNoPrinter noPrinter;
  Doc.SetData(std::make_unique<TData>(OnePort(40000)));
  const int pages = ReportPageCount(*Doc.Data(), PdfReportPageHeight());
  ASSERT_GT(pages, ReportPagesToAsk);

  // "No" to the page count: nothing is made.
  QString asked;
  AnswerUpToProgress(noPrinter.dir.path(), asked, false, nullptr);
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("long.s1p"), ReportMode);
  EXPECT_TRUE(asked.startsWith(QStringLiteral("Отчёт займёт %1 страниц").arg(pages)) &&
              asked.endsWith(QStringLiteral(". Продолжить?")))
      << asked.toStdString();
  EXPECT_TRUE(noPrinter.Files().isEmpty()) << noPrinter.Files().join(' ').toStdString();

  // "Yes", then "Отмена" once some pages are made: the window stays live
  // meanwhile, and no file is left, not even a temporary one.
  int seenPages = 0, maximum = 0;
  AnswerUpToProgress(noPrinter.dir.path(), asked, true, [&](QProgressDialog* dialog) {
    maximum = dialog->maximum();
    auto* poll = new QTimer(dialog);  // goes with the dialog
    QObject::connect(poll, &QTimer::timeout, [&, dialog, poll] {
      seenPages = dialog->value();
      if (seenPages < 2) return;
      poll->stop();
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Отмена")) button->click();
    });
    poll->start(20);
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("long.s1p"), ReportMode);
  EXPECT_EQ(maximum, pages);
  EXPECT_GE(seenPages, 2);
  EXPECT_TRUE(noPrinter.Files().isEmpty()) << noPrinter.Files().join(' ').toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Doc.SetData(nullptr);
}

TEST(PrintProgress, AShortReportIsSavedWithoutAQuestion) {
  unsigned ReportMode = 0;  // the report kind chosen last
  TDocument Doc;
  TNoPrinter noPrinter;
  Doc.SetData(std::make_unique<TData>(OnePort(500)));
  bool asked = false;
  WhenModal<TPrint>([&](TPrint* d) {
    WhenModal<QMessageBox>([&](QMessageBox* offer) {
      WhenModal<QFileDialog>([&](QFileDialog* files) {
        files->setDirectory(noPrinter.dir.path());
        files->selectFile(QStringLiteral("short.pdf"));
        QTimer::singleShot(300, TestScope(), [&] { asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      });
      offer->button(QMessageBox::Yes)->click();
    });
    d->OkButton->click();
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("short.s1p"), ReportMode);
  EXPECT_FALSE(asked);
  EXPECT_EQ(noPrinter.Files(), QStringList{QStringLiteral("short.pdf")});
  EXPECT_EQ(PdfPages(noPrinter.dir.filePath(QStringLiteral("short.pdf"))),
            ReportPageCount(*Doc.Data(), PdfReportPageHeight()));
  Doc.SetData(nullptr);
}
