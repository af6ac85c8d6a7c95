// The frame's own texts in English: the report header and page number, the
// plot and table reports read back from their PDF, the workspace's faults,
// the print command's questions and progress dialog, and message boxes of
// the main frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "NoPrinter.h"
#include "ModalDriver.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "dialogs/PrintDialog.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/PlotFactory.h"
#include "plots/PlotSettings.h"
#include "shell/PlotReport.h"
#include "shell/Printing.h"
#include "shell/StatusLine.h"
#include "shell/Workspace.h"
#include "text/Translate.h"
#include "support/TestScope.h"
#include "table/ChildTable.h"
#include "table/Modal.h"

namespace {

// Folder of the sample data files in the source tree; the plot report test loads its two-port from
// here.
const QString Samples = QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/");

// Turns every run of white space, line breaks included, into one space, so texts laid out in
// columns by pdftotext compare against single-spaced strings: "Rg = 50 Ohm   f" becomes "Rg = 50
// Ohm f".
QString Squeeze(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }
// Text of one PDF page: -f and -l both name that page, "-" sends it to standard output, and an
// empty string comes back if pdftotext has not finished within 30 s, so the checks that follow
// fail instead of hanging.
QString PdfPageText(const QString& pdf, int page) {
  QProcess process;
  const QString p = QString::number(page);
  process.start(QStringLiteral("pdftotext"), {"-layout", "-f", p, "-l", p, pdf, "-"});
  if (!process.waitForFinished(30000)) return {};
  return Squeeze(QString::fromUtf8(process.readAllStandardOutput()));
}

// One-port data on 1, 2 … `lines` MHz with S11 = 0.5·cos(0.01·i) + 0.1j; CountFrequency is set to
// the number added. OnePort(100, 75) thus heads its report "Rg = 75 Ohm f = 1 … 100 MHz".
TData OnePort(int lines, float rg = 50.0f) {
  TData d(1, rg);
  for (int i = 0; i < lines; ++i) d.AddFrequency(1.0f + i, {0.5 * std::cos(0.01 * i), 0.1}, 0.0, 0.0, 0.0);
  d.CountFrequency = lines;
  return d;
}


// Each test runs in English; TearDown brings back Russian for the tests that follow in the same
// process and leaves the document empty.
class ShellEnglish : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override {
    SetLanguage(TLanguage::Russian);
    Doc.SetData(nullptr);
  }
  // Temporary folder for the PDF files written by the tests.
  QTemporaryDir Dir;
};

TEST_F(ShellEnglish, ReportHeaderAndPageNumber) {
  TReportHeader withFile;
  withFile.File = QStringLiteral("filter.s2p");
  withFile.Rg = 75;
  withFile.FirstMHz = 500;
  withFile.LastMHz = 1500;
  // The unit is shown in GHz, so 500 and 1500 MHz read "0.5 … 1.5 GHz" in the header.
  withFile.Unit = ShownFrequency(TFrequencyUnit::GHz, 1500);
  withFile.When = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
  // No file and no time are set: the header then has neither, and an Rg of 50.5 keeps its
  // fraction.
  TReportHeader bare;
  bare.Rg = 50.5;
  bare.FirstMHz = 500;
  bare.LastMHz = 1500;
  bare.Unit = ShownFrequency(TFrequencyUnit::MHz, 1500);
  const struct {
    QString Made;
    const char* Expected;
  } cases[] = {
      {ReportHeaderText(withFile), "File: filter.s2p   Rg = 75 Ohm   f = 0.5 … 1.5 GHz   07.03.2026 09:05"},
      {ReportHeaderText(bare), "Rg = 50.5 Ohm   f = 500 … 1500 MHz"},
      {ReportPageText(3, 12), "page 3 of 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Made, QString::fromUtf8(c.Expected));
}

TEST_F(ShellEnglish, PlotAndTableReportsReadBackInEnglish) {
  // The plot report of a Smith chart without markers.
  SetFrequencyUnitSetting(TFrequencyUnit::MHz);
  TLoadResult loaded = LoadDataFile((Samples + "twoport.s2p").toStdString());
  ASSERT_TRUE(loaded) << loaded.Message;
  Doc.SetData(std::move(loaded.Data));
  // The Smith chart of the loaded document, titled by its plot kind; the unique_ptr owns the
  // window.
  std::unique_ptr<TBasePlot> plot(qobject_cast<TBasePlot*>(CreatePlotWindow(CM_SMITH, Doc, PlotKindTitle(*PlotKindOf(CM_SMITH)))));
  ASSERT_NE(plot, nullptr);
  plot->resize(800, 500);
  TReportHeader header = CurrentReportHeader(Doc.Data(), QStringLiteral("twoport.s2p"), ShownFrequency(TFrequencyUnit::MHz, 1));
  // A fixed time, so the header date and time on the page can be matched exactly.
  header.When = QDateTime(QDate(2026, 12, 13), QTime(16, 55));
  const QString plotPdf = Dir.filePath(QStringLiteral("plot.pdf"));
  QString why;
  ASSERT_TRUE(PlotReportToPdf(plotPdf, *plot, header, &why)) << why.toStdString();
  const QString plotPage = PdfPageText(plotPdf, 1);
  for (const char* want : {"File: twoport.s2p Rg = 50 Ohm f = 500 … 1500 MHz 13.12.2026 16:55", "page 1 of 1",
                           "No markers."})
    EXPECT_TRUE(plotPage.contains(QString::fromUtf8(want))) << want << "\n" << plotPage.toStdString();
  EXPECT_TRUE(plotPage.contains(QStringLiteral("Smith Chart S"))) << plotPage.toStdString();
  // Not one Cyrillic letter may appear anywhere on the page.
  EXPECT_FALSE(plotPage.contains(QRegularExpression(QStringLiteral("[А-Яа-я]")))) << plotPage.toStdString();

  // The VSWR table report over two pages: the header and number on each.
  Doc.SetData(std::make_unique<TData>(OnePort(100, 75.0f)));
  const QString tablePdf = Dir.filePath(QStringLiteral("vswr.pdf"));
  // A hundred lines fill two pages, and each page must carry the header and its own number.
  ASSERT_TRUE(PrintReportToPdf(tablePdf, Doc.Data(), 4, QStringLiteral("long.dev"), &why)) << why.toStdString();
  // The table report dates its header with today, so the expected text is built from the current
  // date.
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  for (int page : {1, 2}) {
    const QString text = PdfPageText(tablePdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("File: long.dev Rg = 75 Ohm f = 1 … 100 MHz ") + today))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 of 2").arg(page))) << text.toStdString();
  }

  // Without data: the file named and why.
  Doc.SetData(nullptr);
  // With the document empty both writers fail, and `why` names the file that was not written.
  EXPECT_FALSE(PlotReportToPdf(plotPdf, *plot, header, &why));
  EXPECT_EQ(why, QStringLiteral("File \"%1\" was not written: No data to print.").arg(plotPdf));
  EXPECT_FALSE(PrintReportToPdf(tablePdf, Doc.Data(), 1, QStringLiteral("x.dev"), &why));
  EXPECT_EQ(why, QStringLiteral("File \"%1\" was not written: No data to print.").arg(tablePdf));
}

// A workspace with a valid format, version and data around one window object, so each case fails
// only on a field of that window.
QByteArray WindowsWith(const char* window) {
  return QByteArray(R"({"format": "koldran-workspace", "version": 1, "data": {"path": "/tmp/x.s2p"}, "windows": [)") +
         window + "]}";
}

TEST_F(ShellEnglish, WorkspaceFaultsNameTheFieldInEnglish) {
  const struct {
    QByteArray Text;
    const char* Expected;
  } cases[] = {
      {R"({"format": "koldran-workspace", "version": 1,)",
       "File “w.kws” is not a workspace: JSON error in line 1 (unterminated object)."},
      {R"({"format": "other", "version": 1})",
       "File “w.kws” is not a KOLDRAN workspace (no \"format\": \"koldran-workspace\")."},
      {R"({"format": "koldran-workspace", "version": 3})",
       "Workspace “w.kws” was written by a newer version of the program (format 3); this version reads formats up "
       "to 1. Nothing was changed."},
      {R"({"format": "koldran-workspace", "version": 1, "windows": []})",
       "Workspace “w.kws” was not read: field “data” is missing. Nothing was changed."},
      {WindowsWith(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                       "markers": [{"number": 9, "x": 100}]})"),
       "Workspace “w.kws” was not read: field “windows[0].markers[0].number” must be a whole number from 1 to 8. "
       "Nothing was changed."},
      {WindowsWith(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                       "colours": {"axes": "red"}})"),
       "Workspace “w.kws” was not read: field “windows[0].colours.axes” must be a colour of the form \"#rrggbb\". "
       "Nothing was changed."},
  };
  for (const auto& c : cases) {
    // The error names the workspace by its file name alone, "w.kws", not the full path.
    const TWorkspaceRead read = ParseWorkspace(c.Text, QStringLiteral("/tmp/w.kws"));
    EXPECT_FALSE(read.Workspace) << c.Text.constData();
    EXPECT_EQ(read.Error.toStdString(), c.Expected) << c.Text.constData();
  }
}

TEST_F(ShellEnglish, PrintingAsksAndCountsPagesInEnglish) {
  unsigned ReportMode = 0;  // the report kind chosen last
  // The offer of a PDF file, its save dialog and the long report's question.
  TNoPrinter noPrinter;
  // Forty thousand lines make the report longer than ReportPagesToAsk pages, so the question about
  // a long report is asked.
  Doc.SetData(std::make_unique<TData>(OnePort(40000)));
  const int pages = ReportPageCount(*Doc.Data(), PdfReportPageHeight());
  ASSERT_GT(pages, ReportPagesToAsk);
  QString offerCaption, offer, saveCaption, question;
  // Modal dialogs block, so each handler arms the next one before the click that opens it: OK in
  // the print dialog, Yes to the PDF offer, a file chosen in the save dialog, then No to the page
  // count question.
  WhenModal<TPrint>([&](TPrint* print) {
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      offerCaption = box->windowTitle();
      offer = box->text();
      WhenModal<QFileDialog>([&](QFileDialog* files) {
        saveCaption = files->windowTitle();
        files->setDirectory(noPrinter.dir.path());
        files->selectFile(QStringLiteral("report.pdf"));
        WhenModal<QMessageBox>([&](QMessageBox* ask) {
          question = ask->text();
          ask->button(QMessageBox::No)->click();
        });
        // Queued, so accept runs from the file dialog's own event loop after this handler returns;
        // the page count question armed just above then comes up.
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      });
      box->button(QMessageBox::Yes)->click();
    });
    print->OkButton->click();
  });
  CMFilePrint(nullptr, Doc.Data(), QStringLiteral("long.s1p"), ReportMode);
  EXPECT_EQ(offerCaption, QStringLiteral("Print"));
  EXPECT_EQ(offer, QStringLiteral("No default printer is set, or it is not available.\nSave the report to a PDF file?"));
  EXPECT_EQ(saveCaption, QStringLiteral("Save Report to PDF File"));
  EXPECT_EQ(question, QStringLiteral("The report will take %1 pages. Continue?").arg(pages));

  // The progress dialog while page 2 of 3 is made, and after "Cancel".
  std::atomic<bool> stop{false};
  QString title, label, button, cancelling;
  // Every 20 ms the handler looks at the dialog. Once its value reaches 1, one page is done and
  // the label should read "Page 2 of 3". The handler then takes the label, clicks each push
  // button, takes the label again and lets the worker stop.
  WhenModal<QProgressDialog>([&](QProgressDialog* dialog) {
    title = dialog->windowTitle();
    // Parented to the dialog, so the timer goes away with it.
    QTimer* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, [&, dialog, poll] {
      if (dialog->value() < 1) return;
      poll->stop();
      label = dialog->labelText();
      for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        button = b->text();
        b->click();
      }
      cancelling = dialog->labelText();
      stop = true;
    });
    poll->start(20);
  });
  // The worker reports one page made and waits for the test or for Cancel. It returns true, yet
  // `made` must come back false, since the run was cancelled.
  const bool made = RunReportWithProgress(nullptr, 3, [&](TReportProgress& progress) {
    progress.Pages.store(1);
    while (!stop.load() && !progress.Cancel.load()) QThread::msleep(5);
    return true;
  });
  EXPECT_FALSE(made);
  EXPECT_EQ(title, QStringLiteral("Print"));
  EXPECT_EQ(label, QStringLiteral("Page 2 of 3"));
  EXPECT_EQ(button, QStringLiteral("Cancel"));
  EXPECT_EQ(cancelling, QStringLiteral("Cancelling printing..."));
}

// The language is set before the frame fixture builds the frame, so its texts are English from the
// start; it goes back to Russian only after the frame is torn down.
class ShellEnglishFrame : public TFrameFixture {
 protected:
  void SetUp() override {
    SetLanguage(TLanguage::English);
    TFrameFixture::SetUp();
  }
  void TearDown() override {
    TFrameFixture::TearDown();
    SetLanguage(TLanguage::Russian);
  }
};

TEST_F(ShellEnglishFrame, MessageBoxesOfTheFrame) {
  EXPECT_EQ(Frame->windowTitle(), QStringLiteral("Circuit Matrix Coefficients Viewer"));
  const QString broken = Dir.filePath(QStringLiteral("new.kws"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Format 7 is beyond the highest version read, 1, so opening the file must be refused with
  // nothing changed.
  file.write(R"({"format": "koldran-workspace", "version": 7})");
  file.close();
  const QString garbage = Dir.filePath(QStringLiteral("garbage.dev"));
  QFile bad(garbage);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a data file");
  bad.close();
  QStringList refs;
  // One name more than kMaxReferences, so AddReferences must refuse the whole set; the expected
  // text counts 5 being added and none chosen yet.
  for (size_t k = 0; k <= kMaxReferences; ++k) refs << Dir.filePath(QStringLiteral("r%1.dev").arg(k));

  const struct {
    std::function<void()> Act;
    const char* Caption;  // nullptr: a caption of the string table
    const char* Text;     // nullptr: the reader's own text, naming the file
  } cases[] = {
      {[&] { Frame->OpenWorkspaceFile(broken); }, nullptr,
       "Workspace “new.kws” was written by a newer version of the program (format 7); this version reads formats "
       "up to 1. Nothing was changed."},
      {[&] { Frame->OpenFile(garbage); }, "Load Data", nullptr},
      {[&] { Frame->AddReferences(refs); }, "Compare With",
       "At most 4 files can be compared at once;\n0 already chosen, 5 being added."},
      {[&] { Frame->close(); }, "", "Do you want to quit\nthe program?"},
  };
  // Each action must raise exactly one message box, which the driver answers. The caption and text
  // are checked only where the case gives them.
  for (const auto& c : cases) {
    TModalDriver driver;
    driver.Answer(QMessageBox::No);  // or Ok where there is no "No"
    c.Act();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    ASSERT_EQ(driver.Texts.size(), 1);
    if (c.Caption) {
      EXPECT_EQ(driver.Captions[0], QString::fromUtf8(c.Caption));
    }
    if (c.Text) {
      EXPECT_EQ(driver.Texts[0], QString::fromUtf8(c.Text));
    } else {
      // The loader's text is not fixed here; it only has to name the file.
      EXPECT_TRUE(driver.Texts[0].contains(QStringLiteral("garbage.dev"))) << driver.Texts[0].toStdString();
    }
  }
  EXPECT_TRUE(Frame->isVisible());  // "No" to the close question
}

// The frame finds its table (for tiling, the workspace, refreshes) by the
// title the table shows, in English as in Russian.
// The status line names the open file and its reference impedance.
TEST_F(ShellEnglishFrame, TheTableIsFoundByItsEnglishTitleAndTheStatusLineNamesTheFile) {
  const QString path = Write(QStringLiteral("filter.dev"), TwoPort(75.0f, 5));
  ASSERT_TRUE(Frame->OpenFile(path));
  // The table window is looked for by its title, and the test waits until the frame finds it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  // The title must hold no Russian text at all.
  EXPECT_FALSE(Frame->GetTableHandle()->windowTitle().contains(QStringLiteral("матрица")));
  // The status line gives the full path and Rg with two decimals, so 75.0f reads "75.00 Ohm".
  EXPECT_EQ(Frame->PlotLine->GetText().toStdString(),
            QStringLiteral("File : %1         Ref. impedance: 75.00 Ohm").arg(path).toStdString());
}

}  // namespace
