// The main frame: menu and its states, data commands, routing of commands and
// messages to the child windows, server data receipt, layout arithmetic.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include <sys/stat.h>

#include "CommandTable.h"
#include "support/PrivateDevices.h"
#include "Strings.h"
#include "calc/Renorm.h"
#include "data/Data.h"
#include "dialogs/ChangeBase.h"
#include "dialogs/PlotsDialog.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "shell/ServerClient.h"
#include "shell/Frame.h"
#include "shell/FrameFixture.h"
#include "shell/FrameGeometry.h"
#include "shell/ModalDriver.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "text/Format.h"
#include "ui/Commands.h"

namespace {

// A plain child window with a title (neither table nor plot).
class TPlainWindow : public QWidget {
 public:
  // Gives a sub-window that carries only a title, so tests can fill the "&Окна" list and the
  // standard layout without opening a table or a plot.
  explicit TPlainWindow(const QString& title) { setWindowTitle(title); }
};

// The twelve plot commands plus save, print, renormalisation and refresh: greyed while no data set
// exists, and enabled after new data, an open, or data from the server, as the tests below check.
const std::vector<int> DataCommands = {CM_SMODULUS, CM_SPHASE, CM_SREAL,  CM_SIMAGINARY, CM_ZMODULUS, CM_ZPHASE,
                                       CM_ZREAL,  CM_ZIMAGINARY, CM_YMODULUS, CM_YPHASE, CM_YREAL,  CM_YIMAGINARY,
                                       CM_FILESAVE, CM_FILEPRINT, CM_CHANGEBASE, CM_REFRESH};

// Dir, Write, TwoPort, Frame, SetUp and TearDown come from TFrameFixture; a test calls TearDown
// then SetUp to get a fresh frame partway through.
class FrameTest : public TFrameFixture {
 protected:
  // Writes raw bytes for files that TwoPort cannot make. The stream is a temporary, so it is
  // flushed and closed at the end of the statement and the file is complete before the path is
  // returned.
  QString WriteBytes(const QString& name, const std::string& bytes) {
    const QString path = Dir.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
  }
  // The status line's text as the frame last set it, read directly rather than from the screen.
  QString StatusText() const { return Frame->PlotLine->GetText(); }
  // Builds the status text the frame should show: string id from the string table, formatted with
  // the path as UTF-8 and the generator resistance; the tests use 12 after an open through the
  // frame's command and 25 after server data or renormalisation.
  static QString Expected(unsigned id, const QString& path, double rg) {
    return QString::fromStdString(Sprintf(LoadString(id), path.toUtf8().constData(), rg));
  }
  // Opens a file and waits for the table window that the posted 7932 opens.
  QWidget* Open(const QString& path) {
    EXPECT_TRUE(Frame->OpenFile(path));
    // OpenFile returns before the table exists, so the test waits for the event loop; if qWaitFor
    // times out, the null handle is returned and the callers' checks fail.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    return Frame->GetTableHandle();
  }
  // Adds a widget straight to the MDI area, bypassing the frame's commands; show is called because
  // a sub-window added to a visible area is not shown by itself.
  QMdiSubWindow* AddWindow(QWidget* window) {
    QMdiSubWindow* sub = Frame->ClientWnd->addSubWindow(window);
    sub->show();
    return sub;
  }
  // Rows of every list of a window, keyed by the list's object name.
  static std::map<QString, QStringList> Rows(QWidget* window) {
    // A list with no rows never touches the map, so a window whose lists are all empty gives an
    // empty map; lists that share an object name are merged under one key.
    std::map<QString, QStringList> rows;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
      for (int r = 0; r < view->model()->rowCount(); ++r)
        rows[view->objectName()] << view->model()->index(r, 0).data().toString();
    return rows;
  }
  static QString Labels(QWidget* window) {
    // Each label text is followed by '|', so a match such as "|S1.1|" only hits a label whose
    // whole text is S1.1 and which is not the first label.
    QString all;
    for (QLabel* label : window->findChildren<QLabel*>()) all += label->text() + QLatin1Char('|');
    return all;
  }

};

// The titles are compared in order, so adding or moving a popup in the command table changes the
// expected list and the popup indices used here and in the chart test.
TEST_F(FrameTest, MenuBarFollowsTheCommandTable) {
  QStringList titles;
  for (QAction* a : Frame->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&Данные", "&Графики", "&Таблица", "М&етки", "&Установки", "&Окна", "&Выход!"}));
  // "&Окна" is popup 5 and lists the open windows, the active one ticked.
  QMenu* windows = Frame->menuBar()->actions().at(5)->menu();
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->objectName(), "popup5");
  AddWindow(new TPlainWindow("Модуль S"));
  QMdiSubWindow* second = AddWindow(new TPlainWindow("S - матрица"));
  Frame->ClientWnd->setActiveSubWindow(second);
  // Emitting aboutToShow makes the popup rebuild its window entries without opening the menu.
  emit windows->aboutToShow();
  QStringList entries;
  // Only checkable actions are counted as window entries, and the ticked one gets "*"; with two
  // windows and the second active, this gives "&1 Модуль S" and "&2 S - матрица*".
  for (QAction* a : windows->actions())
    if (a->isCheckable()) entries << a->text() + (a->isChecked() ? "*" : "");
  EXPECT_EQ(entries, QStringList({"&1 Модуль S", "&2 S - матрица*"}));
}

TEST_F(FrameTest, MenuStatesBeforeDataAfterNewDataAndAfterOpen) {
  EXPECT_EQ(StatusText(), "Файл: Untitled");
  EXPECT_EQ(Frame->PlotLine->accessibleDescription(), "Файл: Untitled");
  // At start every command's enabled and checked state must equal the Enabled and Checked defaults
  // of its command-table entry.
  for (const TCommandDef& def : CommandTable()) {
    EXPECT_EQ(Commands().IsEnabled(def.Id), def.Enabled) << def.Id;
    EXPECT_EQ(Commands().IsChecked(def.Id), def.Checked) << def.Id;
  }
  const std::vector<int> enabledAtStart = {CM_NEWDATA, CM_FILEOPEN, CM_EXIT,  CM_ABOUT,   CM_SMITH,
                                           CM_CASCADE, CM_TILE,     CM_STANDARD, CM_CLOSEALL};
  for (int id : enabledAtStart) EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  for (int id : DataCommands) EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  EXPECT_TRUE(Commands().IsChecked(CM_LINES));
  // Standard layout and refresh with no child window do nothing.
  Frame->Command(CM_STANDARD);
  Frame->Command(CM_REFRESH);
  // With no sub-window open the frame's count is already 1; later tests see 2 with the table and 3
  // with a plot added.
  EXPECT_EQ(Frame->GetChildCount(), 1u);

  TModalDriver driver;
  // The driver's handler runs on the next modal widget, here the new-data dialog, and "id1"
  // accepts it with its default choices.
  driver.Then([](QWidget* m) { m->findChild<QPushButton*>("id1")->click(); });
  Frame->IDNew();
  for (int id : DataCommands) EXPECT_TRUE(Commands().IsEnabled(id)) << "after new data " << id;

  // Rebuilds the frame, so the open below is checked on a frame that has never had new data.
  TearDown();
  SetUp();
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  for (int id : DataCommands) EXPECT_TRUE(Commands().IsEnabled(id)) << "after open " << id;
  for (int id : enabledAtStart) EXPECT_TRUE(Commands().IsEnabled(id)) << id;
}

TEST_F(FrameTest, NewDataGivesAnEmptyTableWithTheFullHeader) {
  struct {
    const char* Click;  // radio button clicked before "&Ввод", or none
    const char* Close;  // "id1" accept, "id2" cancel
    unsigned CountPlots;
    const char* LastHeader;
  } cases[] = {
      {"id4200", "id1", 1, "arg(S1.1)"},
      {nullptr, "id1", 4, "arg(S2.2)"},
      {"id4200", "id2", 0, nullptr},
  };
  // A fresh frame for each case, so a data set from the previous case cannot satisfy the checks.
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    TModalDriver driver;
    driver.Then([&c](QWidget* m) {
      // Clicking "id4200" yields one plot, whose last header is arg(S1.1); leaving the default
      // yields four plots, ending with arg(S2.2).
      if (c.Click) m->findChild<QRadioButton*>(c.Click)->click();
      m->findChild<QPushButton*>(c.Close)->click();
    });
    Frame->IDNew();
    // The cancelled case has no header: no data set, no table, and save still greyed.
    if (!c.LastHeader) {
      EXPECT_EQ(Frame->Doc->Data(), nullptr);
      EXPECT_EQ(Frame->GetChildCount(), 1u);
      EXPECT_FALSE(Commands().IsEnabled(CM_FILESAVE));
      continue;
    }
    ASSERT_NE(Frame->Doc->Data(), nullptr);
    EXPECT_EQ(Frame->Doc->Data()->CountPlots, c.CountPlots);
    EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 0);
    // The new data set starts with 75 Ω and no frequency lines, whatever button was clicked.
    EXPECT_EQ(Frame->Doc->Data()->Rg, 75.0f);
    EXPECT_EQ(Frame->Doc->FileName(), "untitled.dev");
    // The status line names the new data set's file.
    EXPECT_EQ(StatusText(), "Файл : untitled.dev         Норм. сопротивление: 75.00 Ом");
    QWidget* table = Frame->GetTableHandle();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->windowTitle(), "S - матрица");
    // Since Rows leaves out lists without rows, this holds both for empty lists and for a window
    // with no lists at all.
    for (const auto& [name, rows] : Rows(table)) EXPECT_TRUE(rows.isEmpty()) << name.toStdString();
    const QString labels = Labels(table);
    EXPECT_TRUE(labels.contains("|S1.1|")) << labels.toStdString();
    EXPECT_TRUE(labels.contains(c.LastHeader)) << labels.toStdString();
    // "S2.2" appears among the headers only for the four-plot data set.
    EXPECT_EQ(labels.contains("S2.2"), c.CountPlots == 4) << labels.toStdString();
  }
}

TEST_F(FrameTest, OpenThroughTheDialogShowsRowsAndStatus) {
  const QString path = Write("two port.dev", TwoPort(50.0f, 3));
  TModalDriver driver;
  QString caption;
  // The handler runs inside the modal loop of the file dialog, so the caption is read before it
  // closes.
  driver.Then([&](QWidget* m) {
    auto* dialog = qobject_cast<QFileDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    // The path typed into the name field, as a user would.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // The dialog's accept slot acts as pressing Open with the typed name.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Frame->Command(CM_FILEOPEN);
  EXPECT_EQ(caption, "Загрузка данных");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  // String 12 is the status text after an open through the frame's command; the resistance appears
  // as "50.00 Ом".
  EXPECT_EQ(StatusText(), Expected(12, path, 50.0));
  EXPECT_TRUE(StatusText().contains("50.00 Ом"));
  EXPECT_EQ(Frame->GetChildCount(), 2u);
  ASSERT_NE(Frame->Doc->Data(), nullptr);
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 3);
  auto rows = Rows(Frame->GetTableHandle());
  ASSERT_EQ(rows["FrequenceBox"].size(), 3);
  ASSERT_EQ(rows["TableBox"].size(), 3);
  // Line 0: 100 MHz; S11 = −0.2j, so |S11| = 0.2.
  EXPECT_TRUE(rows["FrequenceBox"][0].startsWith("100.00")) << rows["FrequenceBox"][0].toStdString();
  EXPECT_TRUE(rows["TableBox"][0].startsWith(" 0.200")) << rows["TableBox"][0].toStdString();
}

TEST_F(FrameTest, MissingOrMalformedFileLeavesEverythingAsItWas) {
  const QString good = Write("good.dev", TwoPort(50.0f, 3));
  // A good file is opened first, so each failure below can be checked against a state that has a
  // data set and a table.
  QWidget* table = Open(good);
  ASSERT_NE(table, nullptr);
  const TData* data = Frame->Doc->Data();
  const QString status = StatusText();

  const QString missing = Dir.filePath("missing.dev");
  const QString malformed = WriteBytes("bad.dev", std::string("\x02[\x05TData garbage", 15));
  // Names of things that exist but are no data files: the reader's reason is shown.
  const QString folder = Dir.filePath("folder.dev");
  // A folder exists but holds no data; the reader's refusal text must name it as a directory.
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString pipe = Dir.filePath("pipe.s2p");
  // A named pipe exists but is not a regular file, and the expected message is the reader's reason
  // for refusing it.
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // The whole text expected for a missing file; other cases must show a different text that names
  // the path and the reader's reason.
  const QString eleven = QString::fromUtf8(LoadString(kNoSuchFile));
  struct {
    QString Path;
    QString Shown;  // the whole text for a missing file, else a part of the reader's message
  } cases[] = {{missing, eleven},
               {malformed, "не прочитан"},
               {folder, "это каталог"},
               {pipe, "это не обычный файл"},
               {QString(), "это не обычный файл"}};
  // The character device is one of the test's own, where device nodes can be made.
  const TPrivateDevices devices(Dir.path().toStdString());
  // Where device nodes cannot be made, the fifth case falls back to the pipe and repeats the
  // fourth.
  cases[4].Path = devices.Made() ? QString::fromStdString(devices.Null) : pipe;
  for (const auto& c : cases) {
    // Each bad path is tried both by a direct open and as data from the server, and both must
    // report the same way.
    for (bool viaServer : {false, true}) {
      SCOPED_TRACE(c.Path.toStdString() + (viaServer ? " from the server" : " opened"));
      TModalDriver driver;
      driver.Answer(QMessageBox::Ok);
      // ReceivedData returns no result, so only the message box and the unchanged state show that
      // the path was refused.
      if (viaServer) Frame->ReceivedData(c.Path);
      else EXPECT_FALSE(Frame->OpenFile(c.Path));
      // The short wait lets posted server-data handling run and show its box before the boxes are
      // counted.
      QTest::qWait(20);
      ASSERT_EQ(driver.Texts.size(), 1);
      EXPECT_EQ(driver.Captions[0], "Загрузка данных");
      EXPECT_EQ(driver.Icons[0], QMessageBox::Critical);
      if (c.Shown == eleven) {
        EXPECT_EQ(driver.Texts[0], eleven);
      } else {
        EXPECT_NE(driver.Texts[0], eleven);
        EXPECT_TRUE(driver.Texts[0].contains(c.Path) && driver.Texts[0].contains(c.Shown)) << driver.Texts[0].toStdString();
      }
      // Nothing changes on failure: the same data set object, table window, child count, status
      // text and file name remain.
      EXPECT_EQ(Frame->Doc->Data(), data);
      EXPECT_EQ(Frame->GetTableHandle(), table);
      EXPECT_EQ(Frame->GetChildCount(), 2u);
      EXPECT_EQ(StatusText(), status);
      EXPECT_EQ(Frame->Doc->FileName(), good);
    }
  }
}

TEST_F(FrameTest, ViewCommandsSwitchTheTableWithCrossedMessages) {
  QWidget* table = Open(Write("a.dev", TwoPort(50.0f, 3)));
  ASSERT_NE(table, nullptr);
  struct {
    int Command;
    const char* Title;
    const char* Header;
  } cases[] = {{CM_ZVIEW, "Z - матрица", "Re[Z1.1]"},
               {CM_YVIEW, "Y - матрица", "Im[Y2.2]"},
               {CM_SVIEW, "S - матрица", "arg(S1.2)"}};
  for (const auto& c : cases) {
    // A view command retitles and refills the same table window rather than opening another; every
    // list keeps its three rows.
    Frame->Command(c.Command);
    EXPECT_EQ(table->windowTitle(), c.Title);
    EXPECT_EQ(Frame->GetTableHandle(), table);
    EXPECT_TRUE(Labels(table).contains(c.Header)) << c.Title;
    for (const auto& [name, list] : Rows(table)) EXPECT_EQ(list.size(), 3) << c.Title;
  }
}

TEST_F(FrameTest, CommandsReachTheActiveChild) {
  auto* table = qobject_cast<TChildTable*>(Open(Write("a.dev", TwoPort(50.0f, 11))));
  ASSERT_NE(table, nullptr);
  Frame->Command(CM_SMODULUS);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(Frame->ActivePlot(), plot);
  EXPECT_EQ(Frame->ActiveTable(), nullptr);
  EXPECT_EQ(Frame->ActiveChart(), nullptr);
  EXPECT_EQ(Frame->GetTableHandle(), table);
  EXPECT_EQ(Frame->GetChildCount(), 3u);

  // The toggles chosen from the menu flip the plot's switch with the tick
  // (the plot with the focus ticked them from its own state).
  Commands().Enable(CM_LINES, true);
  Commands().Enable(CM_NAMES, true);
  for (int id : {CM_LINES, CM_NAMES}) {
    // A reference, so each check below reads the plot's current field after the trigger flips it.
    const bool& state = id == CM_LINES ? plot->GridShown : plot->NamesShown;
    ASSERT_TRUE(Commands().IsChecked(id)) << id;
    ASSERT_EQ(state, 1) << id;
    Commands().Action(id)->trigger();  // off
    EXPECT_FALSE(Commands().IsChecked(id)) << id;
    EXPECT_EQ(state, 0) << id;
    Commands().Action(id)->trigger();  // on again
    EXPECT_TRUE(Commands().IsChecked(id)) << id;
    EXPECT_EQ(state, 1) << id;
  }
  // The table's views are the table's: with a plot active they change nothing.
  Frame->Command(CM_ZVIEW);
  // With a plot active, the table's view commands leave its ModeView at the value it had.
  Frame->Command(CM_YVIEW);
  EXPECT_EQ(table->ModeView, 1u);
  // Marker mode sets the plot's ModeView to 1 and level mode to 2.
  Frame->Command(CM_LABEL);
  EXPECT_EQ(plot->ModeView, 1);
  Frame->Command(CM_LEVEL);
  EXPECT_EQ(plot->ModeView, 2);
  TModalDriver driver;
  // Three handlers are queued in the order the commands open their dialogs: the plots dialog, the
  // axis colour, then the background colour.
  driver.Then([](QWidget* m) {
    ASSERT_NE(qobject_cast<TPlotsDlg*>(m), nullptr);
    qobject_cast<QDialog*>(m)->reject();
  });
  driver.Then([](QWidget* m) {
    auto* dialog = qobject_cast<QColorDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
    EXPECT_EQ(QColorDialog::customColor(7), QColor(Qt::white));
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    // Accepting red 1, green 2, blue 3 is stored as 0x030201 in AxesPen: red in the low byte and
    // blue in the high byte.
    dialog->setCurrentColor(QColor(1, 2, 3));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  driver.Then([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });  // cancelled: nothing changes
  Frame->Command(CM_PLOTS);
  // Read before the cancelled colour dialog so the check below can prove the cancel left it
  // unchanged.
  const std::uint32_t background = plot->BackGroundBrush;
  Frame->Command(CM_AXISCOLOR);
  Frame->Command(CM_BACKCOLOR);
  // Done shows every queued handler ran, so none of the three commands skipped its dialog.
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(plot->AxesPen, 0x030201u);
  EXPECT_EQ(plot->BackGroundBrush, background);
  // A plot's marker step goes to the table window, wherever the focus is.
  Frame->Command(CM_LABEL);
  // From frequency 6, one step right selects row 7 in the table window, which is not the active
  // window.
  plot->ActiveFrequency = 6;
  plot->MoveHandling(TBasePlot::TMove::Right);
  EXPECT_EQ(table->SelectedRow(), 7);
  // Refreshed: the plot makes its series again, the table refills at row 0.
  const std::uint64_t generation = plot->SeriesGeneration;
  Frame->Command(CM_REFRESH);
  EXPECT_GT(plot->SeriesGeneration, generation);
  EXPECT_EQ(table->SelectedRow(), 0);
  // With the table active, the views reach it and the plot's commands nothing.
  Frame->ClientWnd->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
  ASSERT_EQ(Frame->ActiveTable(), table);
  Frame->Command(CM_ZVIEW);
  EXPECT_EQ(table->ModeView, 2u);
  Frame->Command(CM_LEVEL);
  // The plot's ModeView stays at the 1 set by the marker command above.
  EXPECT_EQ(plot->ModeView, 1);
}

TEST_F(FrameTest, StandardLayoutOfAn800By600Client) {
  // For an 800 × 600 client, the table is 150 high at y 400 and the plot runs from y 1 to 395;
  // both are 794 wide.
  const TStandardLayout layout = StandardLayout(800, 600);
  EXPECT_EQ(layout.Table, QRect(0, 400, 794, 150));
  EXPECT_EQ(layout.Plot, QRect(0, 1, 794, 394));
  const TFrameLayout frame = FrameLayout(800, 600);
  // The status line takes the bottom 27 pixels: 600 − 27 = 573 is both the MDI height and the
  // status line's top.
  EXPECT_EQ(frame.MdiClient, QRect(0, 0, 800, 573));
  EXPECT_EQ(frame.StatusLine, QRect(0, 573, 800, 27));

  // The same on the widgets: the frame's client area made 800 × 600.
  // The table is found by its type, the other windows take the plots' place.
  auto* table = qobject_cast<QMdiSubWindow*>(Open(Write("a.dev", TwoPort(50.0f, 3)))->parentWidget());
  ASSERT_NE(table, nullptr);
  QMdiSubWindow* plot1 = AddWindow(new TPlainWindow("Модуль S"));
  QMdiSubWindow* plot2 = AddWindow(new TPlainWindow("S - матрица"));
  // The menu bar's height is added so the central widget, not the whole frame, comes out at 800 ×
  // 600.
  Frame->resize(800, 600 + Frame->menuBar()->height());
  // The new size reaches the widgets only through later events, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->centralWidget()->size() == QSize(800, 600); }));
  EXPECT_EQ(Frame->PlotLine->geometry(), QRect(0, 573, 800, 27));
  Frame->Command(CM_STANDARD);
  EXPECT_EQ(table->geometry(), QRect(0, 400, 794, 150));
  EXPECT_EQ(plot1->geometry(), QRect(0, 1, 794, 394));
  // Both plain windows get the same plot rectangle, one on top of the other.
  EXPECT_EQ(plot2->geometry(), QRect(0, 1, 794, 394));
}

TEST_F(FrameTest, PlotCommandsNeedTwoLines) {
  // -1 means no file is opened at all, while 0 and 1 open files with too few frequency lines;
  // every case must refuse with the same box.
  for (int lines : {-1, 0, 1}) {
    TearDown();
    SetUp();
    if (lines >= 0) Open(Write("a.dev", TwoPort(50.0f, lines)));
    for (int id : {CM_SMITH, CM_SMODULUS, CM_YIMAGINARY}) {
      TModalDriver driver;
      driver.Answer(QMessageBox::Ok);
      const unsigned before = Frame->GetChildCount();
      Frame->Command(id);
      ASSERT_EQ(driver.Texts.size(), 1) << id;
      EXPECT_EQ(driver.Texts[0], QString::fromUtf8(LoadString(kNoFrequencyLines)));
      EXPECT_EQ(driver.Captions[0], "Koldran");
      EXPECT_EQ(driver.Icons[0], QMessageBox::Information);
      // A refused command opens no window.
      EXPECT_EQ(Frame->GetChildCount(), before);
    }
  }
  // Two lines are the least that opens a plot, titled from the string table.
  TearDown();
  SetUp();
  Open(Write("two.dev", TwoPort(50.0f, 2)));
  // Each plot window's title comes from the string table and must match the command.
  for (auto [id, title] : {std::pair{CM_SMODULUS, "Модуль S"}, {CM_YIMAGINARY, "Мнимая часть Y"}, {CM_SMITH, "Годограф S"}}) {
    const unsigned before = Frame->GetChildCount();
    Frame->Command(id);
    EXPECT_EQ(Frame->GetChildCount(), before + 1) << title;
    ASSERT_NE(Frame->ActiveChild(), nullptr);
    EXPECT_EQ(Frame->ActiveChild()->windowTitle(), title);
  }
}

TEST_F(FrameTest, RenormalisationRefusesBadValuesAndReadsUpToTheComma) {
  Open(Write("a.dev", TwoPort(75.0f, 3)));
  // A copy of the data set, so a refused value can be shown to change neither Rg nor the first
  // matrix entry.
  const TData before = *Frame->Doc->Data();
  // Zero, negative, non-numeric and empty inputs are refused with the same warning, as is 1e39,
  // which is beyond the range of float.
  for (const char* typed : {"0", "-50", "abc", "", "1e39"}) {
    TModalDriver driver;
    QString shown;
    // The handlers run in order: the value is typed and OK is clicked, the warning is answered,
    // then the dialog, still open, is cancelled.
    driver.Then([&](QWidget* m) {
      auto* edit = m->findChild<QLineEdit*>("id6823");
      shown = edit->text();
      edit->setText(typed);
      m->findChild<QPushButton*>("id1")->click();
    });
    driver.Answer(QMessageBox::Ok);
    driver.Then([](QWidget* m) {
      EXPECT_NE(qobject_cast<TChangeBase*>(m), nullptr);  // still open after the refusal
      m->findChild<QPushButton*>("id2")->click();
    });
    Frame->Command(CM_CHANGEBASE);
    EXPECT_TRUE(driver.Done()) << typed;
    // The dialog shows the current resistance with three decimals after a leading space.
    EXPECT_EQ(shown, " 75.000");
    ASSERT_EQ(driver.Texts.size(), 1) << typed;
    EXPECT_EQ(driver.Texts[0], "Сопротивление генератора \n должно быть > 0");
    EXPECT_EQ(driver.Captions[0], "Перенормировка");
    EXPECT_EQ(driver.Icons[0], QMessageBox::Warning);
    EXPECT_EQ(Frame->Doc->Data()->Rg, before.Rg);
    EXPECT_EQ(Frame->Doc->Data()->Matrix[0], before.Matrix[0]) << typed;
    // Cancelled: the status line is rebuilt all the same, with string 25.
    EXPECT_EQ(StatusText(), Expected(25, Frame->Doc->FileName(), 75.0));
  }

  TModalDriver driver;
  driver.Then([](QWidget* m) {
    // Only the part before the comma is read, so "50,5" renormalises to 50 Ω.
    m->findChild<QLineEdit*>("id6823")->setText("50,5");
    m->findChild<QPushButton*>("id1")->click();
  });
  Frame->Command(CM_CHANGEBASE);
  EXPECT_TRUE(driver.Texts.isEmpty());
  TData expected = before;
  expected.Rg = 50.0f;
  // The expected matrix comes from recalculating the copy from the old 75 Ω to the new 50 Ω, the
  // same result the frame must reach.
  FullRecalc(expected, 75.0f);
  EXPECT_EQ(Frame->Doc->Data()->Rg, 50.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Frame->Doc->Data()->Matrix[k], expected.Matrix[k]) << k;
  EXPECT_EQ(StatusText(), Expected(25, Frame->Doc->FileName(), 50.0));
}

TEST_F(FrameTest, CloseQuestionAnsweredNoKeepsTheProgramRunning) {
  QWidget* table = Open(Write("a.dev", TwoPort(50.0f, 3)));
  ASSERT_NE(table, nullptr);
  Frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  // Esc reaches the frame also while the table's list has the focus.
  QWidget* list = table->findChildren<QAbstractItemView*>().value(0, nullptr);
  QWidget* target = list ? list : table;
  target->setFocus();
  TModalDriver driver;
  driver.Answer(QMessageBox::No);
  // Esc, the exit command and close() each ask the same question, and each No is queued just
  // before its trigger.
  QTest::keyClick(target, Qt::Key_Escape);
  driver.Answer(QMessageBox::No);
  Frame->Command(CM_EXIT);
  driver.Answer(QMessageBox::No);
  // close() returns false because the frame ignores the close event after a No.
  EXPECT_FALSE(Frame->close());
  ASSERT_EQ(driver.Texts.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(driver.Texts[i], "Вы хотите закончить \n    работу ?");
    // The question box has an empty caption, unlike the frame's other messages.
    EXPECT_EQ(driver.Captions[i], "");
    EXPECT_EQ(driver.Icons[i], QMessageBox::Information);
  }
  EXPECT_TRUE(Frame->isVisible());
  EXPECT_EQ(Frame->GetTableHandle(), table);
  EXPECT_NE(Frame->Doc->Data(), nullptr);

  // F3 from the list runs the open command.
  QString caption;
  driver.Then([&](QWidget* m) {
    caption = m->windowTitle();
    qobject_cast<QDialog*>(m)->reject();
  });
  Frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  // F3 pressed in the list must reach the frame's open command; the handler rejects the file
  // dialog so nothing is loaded.
  QTest::keyClick(target, Qt::Key_F3);
  EXPECT_EQ(caption, "Загрузка данных");
}

TEST_F(FrameTest, SaveWritesTheDataSetAndReportsAFailure) {
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  const QString copy = Dir.filePath("copy.dev");
  // SaveFile writes to the given path directly, with no dialog; reading it back checks the last
  // matrix entry.
  ASSERT_TRUE(Frame->SaveFile(copy));
  TLoadResult back = ReadDataFile(copy.toStdString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Data->Matrix[3], Frame->Doc->Data()->Matrix[3]);

  // Through the dialog: the file is written and becomes the current file name.
  const QString named = Dir.filePath("named.dev");
  const QString status = StatusText();
  {
    TModalDriver driver;
    QString caption;
    driver.Then([&](QWidget* m) {
      auto* dialog = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(dialog, nullptr);
      caption = dialog->windowTitle();
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(named);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    Frame->Command(CM_FILESAVE);
    EXPECT_EQ(caption, "Запись данных");
  }
  EXPECT_TRUE(ReadDataFile(named.toStdString()));
  EXPECT_EQ(Frame->Doc->FileName(), named);
  // The status line names the file just written.
  EXPECT_NE(StatusText(), status);
  EXPECT_TRUE(StatusText().contains(named)) << StatusText().toStdString();

  // The path runs under a plain file, so the folder can never be created and the save must fail.
  const QString impossible = Dir.filePath("a.dev/inside.dev");  // below a plain file
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  EXPECT_FALSE(Frame->SaveFile(impossible));
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_EQ(driver.Captions[0], "Запись данных");
  // Which file and why, once.
  EXPECT_TRUE(driver.Texts[0].contains(impossible)) << driver.Texts[0].toStdString();
  EXPECT_TRUE(driver.Texts[0].contains("в пути есть не каталог")) << driver.Texts[0].toStdString();
  // Path and reason appear once each, so the reader's message and the frame's text do not repeat
  // each other.
  EXPECT_EQ(driver.Texts[0].count("не записан"), 1) << driver.Texts[0].toStdString();
  EXPECT_EQ(driver.Texts[0].count(impossible), 1) << driver.Texts[0].toStdString();
  // A failed save keeps the file name from the last good save.
  EXPECT_EQ(Frame->Doc->FileName(), named);
}

// The save dialog offers the current file by its absolute name, whatever
// the current folder: a file opened as "sub/x.dev" is saved back there, not
// over "x.dev" of the current folder; when the file's folder has gone, the
// nearest existing folder above it is offered with the file's name.
TEST_F(FrameTest, SaveOffersTheOpenedFileItselfAfterARelativeOpen) {
  // Canonical, so the expected paths match the absolute names the frame stores even when the
  // temporary folder's path passes through links.
  const QString root = QDir(Dir.path()).canonicalPath();
  ASSERT_TRUE(QDir(root).mkpath("sub"));
  ASSERT_TRUE(QDir(root).mkpath("gone/deeper"));
  const QString inSub = Write("sub/x.dev", TwoPort(50.0f, 3));
  const QString unrelated = WriteBytes("x.dev", "an unrelated file of the same name\n");
  const QString previous = QDir::currentPath();
  // Restores the current folder when the test ends, including an early return from a failed
  // ASSERT, so later tests see the folder they started in.
  struct TRestoreFolder {
    QString Path;
    ~TRestoreFolder() { QDir::setCurrent(Path); }
  } restore{previous};
  ASSERT_TRUE(QDir::setCurrent(root));

  // Saves through the dialog, accepting what it offers (and confirming the
  // replacement of an existing file); returns where it started.
  auto saveAsOffered = [&](bool replaces) {
    QString folder, name;
    TModalDriver driver;
    driver.Then([&](QWidget* m) {
      auto* dialog = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(dialog, nullptr);
      folder = dialog->directory().absolutePath();
      name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      // Queued, so accept runs after this handler returns, and a replace question that accept
      // raises reaches the driver as the next modal widget.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    if (replaces) driver.Answer(QMessageBox::Yes);
    Frame->Command(CM_FILESAVE);
    EXPECT_TRUE(driver.Done());
    // Unexpected holds modal widgets the driver had no handler for; an empty list means no other
    // question was asked.
    EXPECT_TRUE(driver.Unexpected.isEmpty());
    return std::pair{folder, name};
  };

  // A relative path, resolved against the current folder, root.
  ASSERT_NE(Open("sub/x.dev"), nullptr);
  EXPECT_EQ(Frame->Doc->FileName(), root + "/sub/x.dev");
  EXPECT_EQ(StatusText(), Expected(12, root + "/sub/x.dev", 50.0));
  // Changed in memory only, so the saved file can be told apart from the one opened.
  Frame->Doc->Data()->Rg = 75.0f;
  ASSERT_TRUE(QDir::setCurrent(root + "/gone"));  // the current folder no longer matters
  EXPECT_EQ(saveAsOffered(true), std::pair(root + "/sub", QString("x.dev")));
  TLoadResult back = ReadDataFile(inSub.toStdString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Data->Rg, 75.0f);
  // The file of the same name in the current folder at open time keeps its text.
  std::ifstream in(unrelated.toStdString());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an unrelated file of the same name\n");

  // The file's folder is removed: its nearest existing parent is offered.
  Write("gone/deeper/y.dev", TwoPort(60.0f, 2));
  // Opened relative to "gone", then the current folder moves to "sub" and "gone" with its
  // subfolder is removed.
  ASSERT_TRUE(QDir::setCurrent(root + "/gone"));
  ASSERT_NE(Open("deeper/y.dev"), nullptr);
  ASSERT_TRUE(QDir::setCurrent(root + "/sub"));
  ASSERT_TRUE(QDir(root + "/gone").removeRecursively());
  EXPECT_EQ(saveAsOffered(false), std::pair(root, QString("y.dev")));
  EXPECT_TRUE(ReadDataFile((root + "/y.dev").toStdString()));
  // The file goes to root, the nearest folder still there, and not to the current folder "sub".
  EXPECT_FALSE(QFileInfo::exists(root + "/sub/y.dev"));
  EXPECT_EQ(Frame->Doc->FileName(), root + "/y.dev");
}


// The save dialog offers Touchstone 2.0: its filter adds ".ts" to a bare name,
// and the file written is a version 2 file.
TEST_F(FrameTest, ServerDataOpensTheTableThenReplacesTheDataSetInPlace) {
  const QString first = Write("first.dev", TwoPort(50.0f, 3));
  // 150 letters plus ".dev" make a name longer than 127 characters.
  const QString second = Write(QString(150, QLatin1Char('x')) + ".dev", TwoPort(75.0f, 5));
  Frame->ReceivedData(first);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  // Server data sets the status with string 25, not the 12 of an open through the command.
  EXPECT_EQ(StatusText(), Expected(25, first, 50.0));
  for (int id : DataCommands) EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  QWidget* table = Frame->GetTableHandle();
  Frame->Command(CM_SMODULUS);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  // The plot has one point for each of the three frequency lines.
  ASSERT_EQ(plot->Plots.front().UniquePoints.size(), 3u);

  Frame->ReceivedData(second);  // a path longer than 127 characters is taken whole
  // No window to wait for here, since the table already exists, so a fixed wait lets the posted
  // load run.
  QTest::qWait(50);
  EXPECT_EQ(Frame->GetTableHandle(), table);
  // The table and plot are kept and no window is added; only the data set they show is replaced.
  EXPECT_EQ(Frame->GetChildCount(), 3u);
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 5);
  EXPECT_EQ(Frame->Doc->FileName(), second);
  EXPECT_EQ(StatusText(), Expected(25, second, 75.0));
  // The plot shows the new data set.
  EXPECT_EQ(plot->Plots.front().UniquePoints.size(), 5u);
  for (const auto& [name, list] : Rows(table)) EXPECT_EQ(list.size(), 5) << name.toStdString();
}

TEST_F(FrameTest, ServerDataWaitsForAnOpenDialogAndKeepsOnlyTheNewest) {
  const QString first = Write("first.dev", TwoPort(50.0f, 3));
  const QString older = Write("older.dev", TwoPort(60.0f, 4));
  const QString newest = Write("newest.dev", TwoPort(75.0f, 5));
  Open(first);
  const TData* data = Frame->Doc->Data();
  TModalDriver driver;
  driver.Then([&](QWidget* m) {
    // Both arrive while the renormalisation dialog is modal; neither is loaded yet.
    Frame->ReceivedData(older);
    Frame->ReceivedData(newest);
    EXPECT_EQ(Frame->Doc->Data(), data);  // the dialog works on the data set it was opened on
    m->findChild<QPushButton*>("id2")->click();
  });
  Frame->Command(CM_CHANGEBASE);
  EXPECT_EQ(Frame->Doc->Data(), data);
  // After the dialog closes, only the newest path is loaded; the older one is dropped without a
  // window or a message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->FileName() == newest; }));
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 5);
  EXPECT_EQ(StatusText(), Expected(25, newest, 75.0));
}

TEST_F(FrameTest, ServerClientStartAndItsSignalsReachTheUser) {
  // A session bus that cannot be reached: string 9, and the program runs on.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/koldran-test-bus");
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  // The start failure gives a Critical box with kStartFailed, yet ServerClient is still created
  // and the frame stays visible.
  Frame->SetupWindow();
  ASSERT_NE(Frame->ServerClient, nullptr);
  driver.Answer(QMessageBox::Ok);
  // Disconnected and Error each give an Information box with the application title as caption.
  emit Frame->ServerClient->Disconnected();
  driver.Answer(QMessageBox::Ok);
  emit Frame->ServerClient->Error();
  ASSERT_EQ(driver.Texts, QStringList({QString::fromUtf8(LoadString(kStartFailed)), "Disconnected.", "DDE error"}));
  EXPECT_EQ(driver.Captions, QStringList(3, AppTitle()));
  EXPECT_EQ(driver.Icons, QList<QMessageBox::Icon>({QMessageBox::Critical, QMessageBox::Information,
                                                    QMessageBox::Information}));
  EXPECT_TRUE(Frame->isVisible());

  const QString path = Write("served.dev", TwoPort(50.0f, 3));
  // A path sent through the client's signal is loaded like ReceivedData, with status string 25.
  emit Frame->ServerClient->DataReceived(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  EXPECT_EQ(StatusText(), Expected(25, path, 50.0));
}

TEST(StatusLine, PaintsTheBevelOfA600PixelPanel) {
  TStatusLine line;
  line.resize(600, 27);
  QImage image(600, 27, QImage::Format_RGB32);
  // Magenta is a colour the panel never paints, so any pixel left untouched would fail its check.
  image.fill(Qt::magenta);
  line.render(&image);
  // The probes sample each bevel line: the panel is 600 × 27, so the right edges lie at x 596 to
  // 599 and the bottom ones at y 23 to 25.
  const QRgb white = qRgb(255, 255, 255), dark = qRgb(128, 128, 128), grey = qRgb(192, 192, 192);
  struct {
    int X, Y;
    QRgb Colour;
  } pixels[] = {
      {596, 12, white}, {598, 12, dark}, {597, 12, grey}, {599, 12, grey},  // right edges
      {0, 12, white},   {3, 12, dark},   {300, 0, white}, {300, 3, dark},   // left and top
      {300, 23, white}, {300, 25, dark}, {300, 24, grey}, {2, 12, grey},    // bottom
      // End points are left out: each corner keeps the colour of the line drawn first.
      {596, 3, white},  {3, 23, white},  {598, 0, white}, {596, 2, grey},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(image.pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

  line.SetText("Файл : /tmp/x.dev");
  // The text is mirrored into the accessible description.
  EXPECT_EQ(line.accessibleDescription(), "Файл : /tmp/x.dev");
  QImage text(600, 27, QImage::Format_RGB32);
  line.render(&text);
  int textPixels = 0;  // text pixels inside the sunken field
  // Counts pixels darker than grey 100 inside the sunken field; more than 40 shows that text was
  // drawn there.
  for (int x = 4; x < 200; ++x)
    for (int y = 5; y < 22; ++y) textPixels += qGray(text.pixel(x, y)) < 100;
  EXPECT_GT(textPixels, 40);
}

}  // namespace
