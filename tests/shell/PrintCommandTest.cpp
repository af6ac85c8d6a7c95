// The print command: nothing to print, and no default printer → the offer to
// save the report as a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "data/Data.h"
#include "dialogs/PrintDialog.h"
#include "document/Document.h"
#include "shell/Printing.h"
#include "support/TestScope.h"
#include "table/Modal.h"

namespace {


}  // namespace

TEST(CMFilePrint, EmptyDataSetSaysThereIsNothingToPrint) {
  unsigned ReportMode = 0;  // the report kind chosen last
  TDocument Doc;
  Doc.SetData(std::make_unique<TData>(4, 50.0f));
  QString shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("empty.dev"), ReportMode);
  EXPECT_TRUE(shown.contains(QStringLiteral("Нечего печатать"))) << shown.toStdString();
  Doc.SetData(nullptr);
}

TEST(CMFilePrint, CancelPrintsNothingAndNoPrinterOffersPdf) {
  unsigned ReportMode = 0;  // the report kind chosen last
  TDocument Doc;
  // No CUPS scheduler at this address: there is no default printer.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-such.sock")).toLocal8Bit());
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
  ASSERT_EQ(GetPrinterDC(), nullptr);

  Doc.SetData(std::make_unique<TData>(1, 50.0f));
  Doc.Data()->Frequencies = {double(5.0f) * 1e6, double(6.0f) * 1e6};
  Doc.Data()->Matrix[0] = {{0.5f, 0.0f}, {0.0f, 0.0f}};
  Doc.Data()->CountFrequency = 2;

  // Cancel in the dialog: no message follows.
  bool otherModal = false;
  WhenModal<TPrint>([&](TPrint* d) {
    d->CancelButton->click();
    QTimer::singleShot(50, TestScope(), [&] { otherModal = QApplication::activeModalWidget() != nullptr; });
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("probe.dev"), ReportMode);
  QTest::qWait(100);
  EXPECT_FALSE(otherModal);

  // OK with КСВ chosen: the message names the missing printer and the file
  // dialog saves the report.
  const QString pdf = dir.filePath(QStringLiteral("probe.pdf"));
  QString question;
  WhenModal<TPrint>([&](TPrint* d) {
    d->PTButton4->click();
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      WhenModal<QFileDialog>([&](QFileDialog* files) {
        // The proposed name is the data file's with ".pdf"; save it in the test folder.
        files->setDirectory(dir.path());
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      });
      box->button(QMessageBox::Yes)->click();
    });
    d->OkButton->click();
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("probe.dev"), ReportMode);
  EXPECT_TRUE(question.contains(QStringLiteral("Принтер по умолчанию"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("PDF")));
  ASSERT_TRUE(QFileInfo::exists(pdf));
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(out.contains(QStringLiteral("КСВ в полосе частот от 5.000 до 6.000 МГц. Файл probe.dev."))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("5.000 3.000"))) << out.toStdString();
  Doc.SetData(nullptr);
}
