// Prints a sample report on the default printer. Run by tests/e2e/print_cups.sh
// against a private CUPS scheduler (KOLDRAN_PRINT_CUPS=1, KOLDRAN_PRINT_MODE =
// report kind; 5 prints the report "График" of a |S| dB plot with two markers);
// skipped in ordinary test runs, which must not print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <memory>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotFactory.h"
#include "plots/PlotSettings.h"
#include "shell/PlotReport.h"
#include "dialogs/PrintDialog.h"
#include "shell/Printing.h"
#include "support/TestScope.h"
#include "text/Translate.h"

TEST(PrintOnDefaultPrinter, SampleTwoPortReport) {
  TDocument Doc;
  if (qEnvironmentVariableIsEmpty("KOLDRAN_PRINT_CUPS")) GTEST_SKIP() << "prints only under tests/e2e/print_cups.sh";
  Doc.SetData(std::make_unique<TData>(4, 50.0f));
  Doc.Data()->AddFrequency(1.0f, 0.0, 0.0, 0.0, 0.0);
  Doc.Data()->AddFrequency(2.0f, 0.0, 0.5, 0.5, 0.0);
  Doc.Data()->AddFrequency(3.0f, 0.5, {0.0005, 0.5}, -1.0, {0.3, 0.4});
  Doc.Data()->CountFrequency = 3;
  unsigned ReportMode = unsigned(qEnvironmentVariableIntValue("KOLDRAN_PRINT_MODE"));
  // The report in English when the script asks for it; Russian again afterwards.
  const bool english = qEnvironmentVariable("KOLDRAN_PRINT_LANGUAGE") == QLatin1String("en");
  if (english) SetLanguage(TLanguage::English);
  const std::unique_ptr<void, void (*)(void*)> russianAgain(nullptr, [](void*) { SetLanguage(TLanguage::Russian); });

  const QString expected = qEnvironmentVariable("KOLDRAN_PRINT_QUEUE");
  ASSERT_EQ(QPrinterInfo::defaultPrinterName(), expected);
  std::unique_ptr<QPrinter> printer = GetPrinterDC();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->printerName(), expected);
  QString why;
  bool printed = false;
  if (ReportMode == 5) {
    SetFrequencyUnitSetting(TFrequencyUnit::MHz);
    std::unique_ptr<TBasePlot> plot(qobject_cast<TBasePlot*>(CreatePlotWindow(CM_SDECIBEL, Doc, PlotKindTitle(*PlotKindOf(CM_SDECIBEL)))));
    ASSERT_NE(plot, nullptr);
    plot->resize(800, 500);
    plot->SetLabelMode();
    plot->ActivePlot = 2;
    plot->MarkerAtFrequency(2.0);
    plot->AddMarker();
    plot->MarkerAtFrequency(3.0);
    printed = PrintPlotReport(*printer, PlotReportContent(*plot, CurrentReportHeader(Doc.Data(), QStringLiteral("sample.dev"), plot->Shown())),
                              &why);
  } else {
    printed = PrintReport(*printer, Doc.Data(), ReportMode, QStringLiteral("sample.dev"), &why);
  }
  if (qEnvironmentVariableIsSet("KOLDRAN_PRINT_EXPECT_REFUSAL")) {
    // The queue rejects jobs: the failure is reported, not passed off as printed.
    EXPECT_FALSE(printed);
    EXPECT_TRUE(why.contains(QStringLiteral("не приняла"))) << why.toStdString();
  } else {
    EXPECT_TRUE(printed) << why.toStdString();
  }
  Doc.SetData(nullptr);
}

// The print command ("Печать" in the window) on the default printer: the
// pages are made on a worker thread into a spool file, which goes to the
// scheduler once complete. Run by tests/e2e/print_cups.sh with
// KOLDRAN_PRINT_COMMAND=1.
TEST(PrintOnDefaultPrinter, PrintCommandSendsTheFinishedReport) {
  TDocument Doc;
  if (qEnvironmentVariableIsEmpty("KOLDRAN_PRINT_COMMAND")) GTEST_SKIP() << "prints only under tests/e2e/print_cups.sh";
  Doc.SetData(std::make_unique<TData>(4, 50.0f));
  Doc.Data()->AddFrequency(1.0f, 0.0, 0.0, 0.0, 0.0);
  Doc.Data()->AddFrequency(2.0f, 0.0, 0.5, 0.5, 0.0);
  Doc.Data()->AddFrequency(3.0f, 0.5, {0.0005, 0.5}, -1.0, {0.3, 0.4});
  Doc.Data()->CountFrequency = 3;
  unsigned ReportMode = 1;
  bool other = false;
  std::function<void()> answer = [&] {
    if (auto* dialog = qobject_cast<TPrint*>(QApplication::activeModalWidget())) {
      dialog->OkButton->click();
      // Anything modal after the print dialog (a failure, an offer of a PDF file) is a fault.
      QTimer::singleShot(2000, TestScope(), [&] {
        if (auto* w = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          other = true;
          ADD_FAILURE() << w->text().toStdString();
          w->reject();
        }
      });
    } else {
      QTimer::singleShot(10, TestScope(), answer);
    }
  };
  QTimer::singleShot(10, TestScope(), answer);
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("sample.dev"), ReportMode);
  EXPECT_FALSE(other);
  Doc.SetData(nullptr);
}

// The print command with a plot window open and "График" chosen: the plot
// report, made on the worker thread, reaches the printer whole.
TEST(PrintOnDefaultPrinter, PlotReportThroughThePrintCommand) {
  unsigned ReportMode = 0;  // the report kind chosen last
  TDocument Doc;
  if (qEnvironmentVariableIsEmpty("KOLDRAN_PRINT_COMMAND_PLOT")) GTEST_SKIP() << "prints only under tests/e2e/print_cups.sh";
  Doc.SetData(std::make_unique<TData>(4, 50.0f));
  Doc.Data()->AddFrequency(1.0f, 0.0, 0.0, 0.0, 0.0);
  Doc.Data()->AddFrequency(2.0f, 0.0, 0.5, 0.5, 0.0);
  Doc.Data()->AddFrequency(3.0f, 0.5, {0.0005, 0.5}, -1.0, {0.3, 0.4});
  Doc.Data()->CountFrequency = 3;
  SetFrequencyUnitSetting(TFrequencyUnit::MHz);
  std::unique_ptr<TBasePlot> plot(qobject_cast<TBasePlot*>(CreatePlotWindow(CM_POLARPLOT, Doc, PlotKindTitle(*PlotKindOf(CM_POLARPLOT)))));
  ASSERT_NE(plot, nullptr);
  plot->resize(600, 600);
  plot->SetLabelMode();
  plot->MarkerAtFrequency(3.0);
  bool other = false;
  std::function<void()> answer = [&] {
    if (auto* dialog = qobject_cast<TPrint*>(QApplication::activeModalWidget())) {
      ASSERT_NE(dialog->PTButton5, nullptr);
      dialog->PTButton5->click();
      dialog->OkButton->click();
      QTimer::singleShot(2000, TestScope(), [&] {
        if (auto* w = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          other = true;
          ADD_FAILURE() << w->text().toStdString();
          w->reject();
        }
      });
    } else {
      QTimer::singleShot(10, TestScope(), answer);
    }
  };
  QTimer::singleShot(10, TestScope(), answer);
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("sample.dev"), ReportMode, plot.get());
  EXPECT_FALSE(other);
  EXPECT_EQ(ReportMode, 5u);
  plot.reset();
  Doc.SetData(nullptr);
}
