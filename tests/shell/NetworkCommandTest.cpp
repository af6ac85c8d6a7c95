// Network arithmetic from the command line (run without a display, as the
// program) and from the frame's "&Данные" commands: the same results as the
// core functions, one undo step each, refusals that change nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cstring>

#include "CommandTable.h"
#include "calc/Cascade.h"
#include "calc/ViewValues.h"
#include "data/Data.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/FrameFixture.h"
#include "shell/ModalDriver.h"
#include "shell/RunProgram.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "table/FontMeasure.h"
#include "table/TableRows.h"
#include "ui/Commands.h"

namespace {

const QString Fixtures = QStringLiteral(KOLDRAN_SOURCE_DIR "/tests/calc/fixtures/");

// Reads a data file and hands over its data set. A failed read is recorded through EXPECT_TRUE
// with the loader's own message, so the test keeps running.
std::unique_ptr<TData> Load(const QString& path) {
  TLoadResult r = LoadDataFile(path.toStdString());
  EXPECT_TRUE(r) << r.Message;
  return std::move(r.Data);
}

// Every bit of the data set as a ".dev" file holds it (the inputs are of
// that precision): Rg, the line count, float MHz, float samples.
std::string Bits(const TData& d) {
  // The comparison is on exact bit patterns, not on near values. The raw bytes of Rg come first,
  // then both counts as decimal text with "/" after each, so two sets whose counts differ can
  // never give the same string.
  std::string bits(reinterpret_cast<const char*>(&d.Rg), sizeof d.Rg);
  bits += std::to_string(d.CountPlots) + "/" + std::to_string(d.CountFrequency) + "/";
  const auto put = [&bits](double v) {
    // Narrowing each value to float makes a result computed in memory equal the same result
    // written to a file and read back, as long as they agree at the precision the file keeps.
    const float f = static_cast<float>(v);
    bits.append(reinterpret_cast<const char*>(&f), sizeof f);
  };
  // Frequencies are taken through Mhz(i) rather than from the raw Frequencies entries, so both
  // sides are compared in the same unit.
  for (std::size_t i = 0; i < d.Frequencies.size(); ++i) put(d.Mhz(i));
  for (const auto& list : d.Matrix)
    for (const TComplexPoint& s : list) {
      put(s.real());
      put(s.imag());
    }
  return bits;
}

}  // namespace

// Each case is one argument list with the mode, operation and three file names that parsing must
// give, plus a fragment the message must contain.
TEST(NetworkCommandLine, ArgumentsGiveTheOperationAndItsFiles) {
  struct TCase {
    QStringList Args;
    TRunMode Mode;
    TNetworkOperation Operation;
    const char *In, *Operand, *Out, *Message;
  };
  using Op = TNetworkOperation;
  // The de-embedding rows show that the fixture comes first on the command line, yet parsing puts
  // the measured file in In and the fixture in Operand. The Operation of a row whose mode is not
  // Network is never compared, because the loop skips those checks.
  const TCase cases[] = {
      {{"koldran", "--cascade", "a.s2p", "b.s2p", "c.s2p"}, TRunMode::Network, Op::Cascade, "a.s2p", "b.s2p", "c.s2p", ""},
      {{"koldran", "--deembed-in", "fix.s2p", "m.s2p", "d.dev"}, TRunMode::Network, Op::DeembedIn, "m.s2p", "fix.s2p", "d.dev", ""},
      {{"koldran", "--deembed-out", "fix.s2p", "m.s2p", "d.ts"}, TRunMode::Network, Op::DeembedOut, "m.s2p", "fix.s2p", "d.ts", ""},
      {{"koldran", "--flip", "m.s2p", "f.s2p"}, TRunMode::Network, Op::Flip, "m.s2p", "", "f.s2p", ""},
      {{"koldran", "--resample", "m.s2p", "g.s1p", "r.s2p"}, TRunMode::Network, Op::Resample, "m.s2p", "g.s1p", "r.s2p", ""},
      {{"koldran", "--cascade", "a.s2p", "b.s2p"}, TRunMode::Error, Op::Cascade, "", "", "", "--cascade ждёт три имени"},
      {{"koldran", "--flip", "a.s2p", "b.s2p", "c.s2p"}, TRunMode::Error, Op::Cascade, "", "", "", "--flip ждёт два имени"},
      {{"koldran", "--flip", "a.s2p", "b.s2p", "--csv", "x.csv"}, TRunMode::Error, Op::Cascade, "", "", "", "не применяется вместе с --csv"},
      {{"koldran", "--flip", "a.s2p", "--cascade", "b.s2p", "c.s2p"}, TRunMode::Error, Op::Cascade, "", "", "", "не применяется вместе"},
      {{"koldran", "--csv", "x.csv", "--view", "a", "a.s2p"}, TRunMode::Csv, Op::Cascade, "", "", "", ""},
  };
  for (const TCase& c : cases) {
    const TCommandLine line = ParseCommandLine(c.Args);
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    EXPECT_EQ(line.Mode, c.Mode);
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
    if (c.Mode != TRunMode::Network) continue;
    EXPECT_EQ(line.Operation, c.Operation);
    EXPECT_EQ(line.In, c.In);
    EXPECT_EQ(line.Operand, c.Operand);
    EXPECT_EQ(line.Out, c.Out);
  }
  // The view name is accepted in upper case too: "A" gives ViewA.
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv", "x.csv", "--view", "A", "a.s2p"}).View, unsigned(ViewA));
  EXPECT_TRUE(HelpText().contains("--deembed-out ОСНАСТКА ВХОД ВЫХОД"));
}

// Each case runs the program in a temporary directory and compares the file it writes with what
// the core function returns in process.
TEST(NetworkCommandLine, WritesWhatTheCoreComputes) {
  QTemporaryDir dir;
  const QString dut = Fixtures + "dut.s2p", fixture = Fixtures + "fixture.s2p", wide = Fixtures + "fixture_wide.s2p";
  const auto d = Load(dut), f = Load(fixture), w = Load(wide);
  struct TCase {
    QStringList Args;
    TNetworkResult Expected;
  };
  // The core calls take the measured data first and the fixture second, the reverse of the command
  // line. Resampling maps the wide fixture onto the frequency grid of the measured file.
  TCase cases[] = {
      {{"--cascade", dut, wide, "c.s2p"}, CascadeData(*d, *w, "w")},
      {{"--deembed-in", fixture, dut, "i.dev"}, DeembedInData(*d, *f, "f")},
      {{"--deembed-out", fixture, dut, "o.s2p"}, DeembedOutData(*d, *f, "f")},
      {{"--flip", dut, "p.s2p"}, FlipData(*d)},
      {{"--resample", wide, dut, "r.s2p"}, ResampleData(*w, FrequencyGrid(*d), "w")},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    // A core refusal would leave no data to compare, so the case stops here with the core's
    // reason.
    ASSERT_TRUE(c.Expected) << c.Expected.Reason;
    const TRun run = RunKoldran(c.Args, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // The output is read back through the loader, so the comparison also covers writing and
    // reading the output format.
    EXPECT_EQ(Bits(*Load(dir.filePath(c.Args.last()))), Bits(*c.Expected.Data));
  }
  // The chain matrix as CSV; a line without one reads "inf".
  TData open(4, 50.0f);
  // With the values on this first line there is no chain matrix, so the expected CSV reads "inf"
  // in every cell. The second line gives A = D = 1 and B = C = 0.
  open.AddFrequency(100.0f, 1.0, 0.0, 0.0, 1.0);
  open.AddFrequency(200.0f, 0.0, 1.0, 1.0, 0.0);
  open.CountFrequency = 2;
  ASSERT_TRUE(SaveDataFile(open, dir.filePath("open.s2p").toStdString()));
  // Relative names resolve against the temporary directory, the directory RunKoldran is given.
  const TRun csv = RunKoldran({"--csv", "a.csv", "--view", "a", "open.s2p"}, dir.path());
  ASSERT_EQ(csv.Status, 0) << csv.Err.toStdString();
  QFile file(dir.filePath("a.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            "f [MHz],Re A,Im A,Re B [Ohm],Im B [Ohm],Re C [S],Im C [S],Re D,Im D\n"
            "100,inf,inf,inf,inf,inf,inf,inf,inf\n"
            "200,1,0,0,0,0,0,1,0\n");
}

TEST(NetworkCommandLine, RefusalsExitWithOneAndWriteNothing) {
  QTemporaryDir dir;
  const QString dut = Fixtures + "dut.s2p", wide = Fixtures + "fixture_wide.s2p";
  TData blocked = *Load(Fixtures + "fixture.s2p");
  // Zeroing this one sample produces the refusal the first case expects: S21 = 0 at 1400 MHz.
  blocked.Matrix[2][4] = {0.0f, 0.0f};
  ASSERT_TRUE(SaveDataFile(blocked, dir.filePath("blocked.s2p").toStdString()));
  struct TCase {
    QStringList Args;
    const char* Reason;
  };
  const TCase cases[] = {
      {{"--deembed-in", "blocked.s2p", dut, "x.s2p"}, "S21 = 0 на частоте 1400 МГц"},
      {{"--cascade", wide, dut, "x.s2p"}, "выходит за пределы частот"},
      {{"--resample", dut, wide, "x.s2p"}, "сетка 905…2095 МГц"},
      {{"--flip", Fixtures + "../../../resources/samples/oneport.s1p", "x.s1p"}, "двухполюсник"},
      {{"--flip", dut, "x.txt"}, "формат не виден"},
      {{"--cascade", dut, "missing.s2p", "x.s2p"}, "missing.s2p"},
      {{"--csv", "x.csv", "--view", "a", Fixtures + "../../../resources/samples/oneport.s1p"}, "только у четырехполюсника"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = RunKoldran(c.Args, dir.path());
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Reason))) << run.Err.toStdString();
    // Only "x.csv" or "x.s2p" is looked for in the directory, depending on whether the last
    // argument is "x.csv".
    EXPECT_FALSE(QFile::exists(dir.filePath(c.Args.last() == QStringLiteral("x.csv") ? "x.csv" : "x.s2p")));
  }
}

// ---------------------------------------------------------------- window

namespace {

class FrameNetworkTest : public TFrameFixture {
 protected:
  TChildTable* Open(const QString& path) {
    EXPECT_TRUE(Frame->OpenFile(path));
    // The table window appears after OpenFile returns, so its handle is polled for until it is
    // set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    return qobject_cast<TChildTable*>(Frame->GetTableHandle());
  }
};

}  // namespace

TEST_F(FrameNetworkTest, EachOperationIsOneUndoStepAndEveryWindowShowsIt) {
  TChildTable* table = Open(Fixtures + "dut.s2p");
  ASSERT_NE(table, nullptr);
  const std::string original = Bits(*Frame->Doc->Data());
  const auto dut = Load(Fixtures + "dut.s2p"), fixture = Load(Fixtures + "fixture.s2p");
  for (int id : {CM_NETCASCADE, CM_NETDEEMBEDIN, CM_NETDEEMBEDOUT, CM_NETFLIP, CM_NETRESAMPLE})
    EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  // The items come after the popup's own items, together, in this order.
  const QList<QAction*> actions = Frame->menuBar()->actions().at(0)->menu()->actions();
  // If the cascade action is missing, first is -1, the loop below reads nothing, and the
  // comparison of texts fails instead of indexing out of range.
  const qsizetype first = actions.indexOf(Commands().Action(CM_NETCASCADE));
  EXPECT_GT(first, actions.indexOf(Commands().Action(CM_REDO)));
  QStringList texts;
  for (qsizetype i = first; i >= 0 && i < actions.size() && texts.size() < 5; ++i)
    texts << actions[i]->text();
  EXPECT_EQ(texts,
            QStringList({"Каскад с ...", "Исключить на входе ...", "Исключить на выходе ...",
                         "Поменять порты местами", "Привести к сетке ..."}));

  // The fixture file is passed in directly, so the operation runs with no file dialog.
  ASSERT_TRUE(Frame->NetworkWithFile(CM_NETDEEMBEDIN, Fixtures + "fixture.s2p"));
  const std::string deembedded = Bits(*Frame->Doc->Data());
  EXPECT_EQ(deembedded, Bits(*DeembedInData(*dut, *fixture, "f").Data));
  // A single de-embedding adds exactly one undo step and marks the frame modified.
  EXPECT_EQ(Frame->Doc->Undo()->count(), 1);
  EXPECT_TRUE(Frame->IsModified());
  EXPECT_TRUE(Frame->PlotLine->GetText().endsWith("Выполнено: Исключение «fixture.s2p» на входе."))
      << Frame->PlotLine->GetText().toStdString();
  EXPECT_EQ(Commands().Action(CM_UNDO)->text(), "&Отменить «Исключение «fixture.s2p» на входе»");
  // The table shows the new rows.
  const TData& now = *Frame->Doc->Data();
  // The first table row must match the row text built from the new data, measured with the table's
  // own font.
  EXPECT_EQ(table->TableRow(0).toStdString(), TableRowText(now, 0, 1, TFontMeasure(table->PTableBox->font())));

  ASSERT_TRUE(Frame->FlipPorts());
  // The grid is given in Hz: three points give three rows. "сетка" names the step, and the status
  // line repeats that name on undo and redo.
  ASSERT_TRUE(Frame->ResampleTo({1000e6, 1250e6, 1500e6}, "сетка"));
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 3);
  EXPECT_EQ(table->PTableBox->model()->rowCount(), 3);
  EXPECT_EQ(Frame->Doc->Undo()->count(), 3);

  Frame->Command(CM_UNDO);
  // Undoing the resampling brings back the 11 rows the table had before it.
  EXPECT_EQ(table->PTableBox->model()->rowCount(), 11);
  // The status line says what was undone, and then what was done again.
  EXPECT_TRUE(Frame->PlotLine->GetText().endsWith("Отменено: сетка.")) << Frame->PlotLine->GetText().toStdString();
  Frame->Command(CM_REDO);
  EXPECT_TRUE(Frame->PlotLine->GetText().endsWith("Выполнено: сетка."));
  Frame->Command(CM_UNDO);
  // Two undos take back the resampling and the port swap, which leaves the de-embedded data. A
  // third undo returns to the data as read and clears the modified flag.
  Frame->Command(CM_UNDO);
  EXPECT_EQ(Bits(*Frame->Doc->Data()), deembedded);
  Frame->Command(CM_UNDO);
  EXPECT_EQ(Bits(*Frame->Doc->Data()), original);
  EXPECT_FALSE(Frame->IsModified());
  // Redo after going back to the start reapplies the first step, the de-embedding.
  Frame->Command(CM_REDO);
  EXPECT_EQ(Bits(*Frame->Doc->Data()), deembedded);
}

TEST_F(FrameNetworkTest, RefusedOperationChangesNothingAndNamesTheFrequency) {
  TChildTable* table = Open(Fixtures + "dut.s2p");
  ASSERT_NE(table, nullptr);
  const std::string original = Bits(*Frame->Doc->Data());
  TData blocked = *Load(Fixtures + "fixture.s2p");
  blocked.Matrix[2][4] = {0.0f, 0.0f};
  const QString path = Write("blocked.dev", blocked);
  const QString wide = Fixtures + "fixture_wide.s2p";
  // Each refusal opens a modal message box that blocks its call, so all three answers are queued
  // beforehand. The driver's timer keeps firing inside the modal loop and presses OK on each box
  // in turn.
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  driver.Answer(QMessageBox::Ok);
  driver.Answer(QMessageBox::Ok);
  // The three causes are a zero S21 in the fixture, a grid outside the data's frequencies, and a
  // file that does not exist.
  EXPECT_FALSE(Frame->NetworkWithFile(CM_NETDEEMBEDOUT, path));
  EXPECT_FALSE(Frame->NetworkWithFile(CM_NETRESAMPLE, wide));
  EXPECT_FALSE(Frame->NetworkWithFile(CM_NETCASCADE, Dir.filePath("missing.s2p")));
  ASSERT_EQ(driver.Texts.size(), 3);
  // The first box names the file and the blocked frequency, and its caption is the name of the
  // command.
  EXPECT_TRUE(driver.Texts[0].contains("«blocked.dev» S21 = 0 на частоте 1400 МГц")) << driver.Texts[0].toStdString();
  EXPECT_EQ(driver.Captions[0], "Исключить на выходе");
  EXPECT_TRUE(driver.Texts[1].contains("905…2095 МГц")) << driver.Texts[1].toStdString();
  EXPECT_EQ(Bits(*Frame->Doc->Data()), original);
  EXPECT_EQ(Frame->Doc->Undo()->count(), 0);
  EXPECT_FALSE(Frame->IsModified());
}

TEST_F(FrameNetworkTest, ChainMatrixViewIsATableViewForTwoPortsOnly) {
  TChildTable* table = Open(Fixtures + "dut.s2p");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Commands().IsEnabled(CM_AVIEW));
  Frame->Command(CM_AVIEW);
  EXPECT_EQ(table->windowTitle(), "A - матрица");
  EXPECT_EQ(table->ModeView, 4u);
  // While the table is in the A view, the A view command is grey and the S view command is
  // available.
  EXPECT_FALSE(Commands().IsEnabled(CM_AVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_SVIEW));
  // The frame still finds the table by its title.
  EXPECT_EQ(Frame->GetTableHandle(), table);
  EXPECT_TRUE(table->PText2->BaseString.starts_with("Re[A]"));
  const std::vector<float> abcd = ViewValues(*Frame->Doc->Data(), 0, ViewA, 4);
  EXPECT_TRUE(table->TableRow(0).startsWith(
      QString::fromStdString(" " + FormatNumber(abcd[0], TFontMeasure(table->PTableBox->font())))));

  // A one-port arrives while the windows stay (as from the calculation
  // server): the table leaves the A view for S; the two-port operations and
  // the view are grey, resampling is not.
  *Frame->Doc->Data() = (*Load(QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/oneport.s1p")));
  // Refreshing makes the table and the command states follow the one-port: the A view falls back
  // to S, and only resampling stays enabled.
  Frame->RefreshAll();
  EXPECT_EQ(table->windowTitle(), "S - матрица");
  for (int id : {CM_NETCASCADE, CM_NETDEEMBEDIN, CM_NETDEEMBEDOUT, CM_NETFLIP, CM_AVIEW})
    EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  EXPECT_TRUE(Commands().IsEnabled(CM_NETRESAMPLE));
}
