// Prints a sample report on the default printer. Run by tests/e2e/print_cups.sh
// against a private CUPS scheduler (KOLDRAN_PRINT_CUPS=1, KOLDRAN_PRINT_MODE =
// report kind; 5 prints the report "График" of a |S| dB plot with two markers);
// skipped in ordinary test runs, which must not print.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include "CommandTable.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/PlotFactory.h"
#include "plots/PlotSettings.h"
#include "shell/PlotReport.h"
#include "shell/Printing.h"
#include "ui/Messages.h"

TEST(PrintOnDefaultPrinter, SampleTwoPortReport) {
  if (qEnvironmentVariableIsEmpty("KOLDRAN_PRINT_CUPS")) GTEST_SKIP() << "prints only under tests/e2e/print_cups.sh";
  MainData = std::make_unique<TData>(4, 50.0f);
  MainData->AddFrequence(1.0f, 0.0, 0.0, 0.0, 0.0);
  MainData->AddFrequence(2.0f, 0.0, 0.5, 0.5, 0.0);
  MainData->AddFrequence(3.0f, 0.5, {0.0005, 0.5}, -1.0, {0.3, 0.4});
  MainData->CountFrequence = 3;
  ModePrint = static_cast<std::uint16_t>(qEnvironmentVariableIntValue("KOLDRAN_PRINT_MODE"));

  const QString expected = qEnvironmentVariable("KOLDRAN_PRINT_QUEUE");
  ASSERT_EQ(QPrinterInfo::defaultPrinterName(), expected);
  std::unique_ptr<QPrinter> printer = GetPrinterDC();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->printerName(), expected);
  QString why;
  bool printed = false;
  if (ModePrint == 5) {
    SetFrequencyUnitSetting(TFrequencyUnit::MHz);
    std::unique_ptr<TBasePlot> plot(qobject_cast<TBasePlot*>(CreatePlotWindow(CM_SDECIBEL, PlotReportTitle(CM_SDECIBEL))));
    ASSERT_NE(plot, nullptr);
    plot->resize(800, 500);
    plot->Message(UM_SETLABEL, 0, 0);
    plot->ActivePlot = 2;
    plot->MarkerAtFrequence(2.0);
    plot->AddMarker();
    plot->MarkerAtFrequence(3.0);
    printed = PrintPlotReport(*printer, *plot, CurrentReportHeader(QStringLiteral("sample.dev"), plot->Shown()), &why);
  } else {
    printed = PrintReport(*printer, ModePrint, QStringLiteral("sample.dev"), &why);
  }
  if (qEnvironmentVariableIsSet("KOLDRAN_PRINT_EXPECT_REFUSAL")) {
    // The queue rejects jobs: the failure is reported, not passed off as printed.
    EXPECT_FALSE(printed);
    EXPECT_TRUE(why.contains(QStringLiteral("не приняла"))) << why.toStdString();
  } else {
    EXPECT_TRUE(printed) << why.toStdString();
  }
  MainData.reset();
}
