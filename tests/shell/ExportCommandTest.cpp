// The frame's export and comparison commands: CSV of the table's view,
// pictures of the active plot through the file and size dialogs, Ctrl+C on
// the table and on a plot, reference data sets added and removed, and the
// menu states of the new commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "CommandTable.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "dialogs/PictureDialog.h"
#include "document/Document.h"
#include "files/CsvExport.h"
#include "files/DataFile.h"
#include "plots/BasePlot.h"
#include "shell/Frame.h"
#include "shell/ModalDriver.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"

namespace {

// The lines are at 100, 150, 200 … MHz. S11's real part and S22's imaginary part grow with i, so
// every row differs and a copied row can be told apart.
TData TwoPort(int lines) {
  TData data(4, 50.0f);
  for (int i = 0; i < lines; ++i)
    data.AddFrequency(100.0f + 50.0f * i, {0.1 * i, -0.2}, {0.5, 0.1}, {0.5, -0.1}, {0.3, 0.05 * i});
  data.CountFrequency = static_cast<std::int32_t>(lines);
  return data;
}

// An unreadable file gives an empty array, which the callers treat as "not written".
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportCommandTest : public ::testing::Test {
 protected:
  // The frame is shown and exposed before the file opens. The test then waits until the table
  // child exists, because the cast and every test that follows use it.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Frame = std::make_unique<TMainFrame>();
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    const QString path = Dir.filePath("data.dev");
    ASSERT_TRUE(WriteDataFile(TwoPort(5), path.toStdString()));
    ASSERT_TRUE(Frame->OpenFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    Table = qobject_cast<TChildTable*>(Frame->GetTableHandle());
    ASSERT_NE(Table, nullptr);
  }
  // The frame is destroyed before the temporary folder it has files open from.
  void TearDown() override { Frame.reset(); }
  // This returns null when the active child is not a plot; callers assert on that.
  TBasePlot* OpenPlot(int id) {
    Frame->OpenPlot(id);
    return qobject_cast<TBasePlot*>(Frame->ActiveChild());
  }
  // Answers the file dialog with `name` typed and `filter` chosen.
  static void AnswerFileDialog(QWidget* m, const QString& name, const QString& filter, QString* caption) {
    auto* dialog = qobject_cast<QFileDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    *caption = dialog->windowTitle();
    if (!filter.isEmpty()) dialog->selectNameFilter(filter);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
  }

  QTemporaryDir Dir;
  std::unique_ptr<TMainFrame> Frame;
  TChildTable* Table = nullptr;
};

}  // namespace

TEST_F(ExportCommandTest, NewCommandsComeLastInTheirPopupAndClashWithNoKey) {
  QMenu* data = Frame->menuBar()->actions().at(0)->menu();
  // The commands of the popup (the recent files follow them).
  QStringList texts;
  // Only actions whose object name starts with "cmd" are collected, which leaves out the
  // recent-file entries that follow.
  for (QAction* a : data->actions())
    if (a->objectName().startsWith("cmd")) texts << a->text();
  // The three new commands must come right after "Информация", in this order.
  EXPECT_EQ(texts.mid(texts.indexOf("Информация") + 1, 3),
            QStringList({"Сохранить рисунок ...", "Экспорт в CSV ...", "Копировать"}));
  // Every accelerator belongs to one command only.
  QMap<QString, int> owner;
  for (const TCommandDef& def : CommandTable())
    for (const char* key : def.Keys)
      if (key) {
        // QKeySequence normalises the written key, so two spellings of the same key count as one
        // owner.
        const QString k = QKeySequence(QString::fromLatin1(key)).toString();
        EXPECT_TRUE(!owner.contains(k) || owner[k] == def.Id) << k.toStdString();
        owner[k] = def.Id;
      }
  EXPECT_EQ(owner.value("Ctrl+C"), CM_COPY);
  // With the table active the picture command is grey; CSV and copy are enabled.
  EXPECT_FALSE(Commands().IsEnabled(CM_SAVEPICTURE));
  EXPECT_TRUE(Commands().IsEnabled(CM_EXPORTCSV));
  EXPECT_TRUE(Commands().IsEnabled(CM_COPY));
  ASSERT_NE(OpenPlot(CM_SMODULUS), nullptr);
  EXPECT_TRUE(Commands().IsEnabled(CM_SAVEPICTURE));
  // Activating the first sub-window, the table, disables the picture command again.
  Frame->ClientWnd->setActiveSubWindow(Frame->ClientWnd->subWindowList().first());
  EXPECT_FALSE(Commands().IsEnabled(CM_SAVEPICTURE));
}

TEST_F(ExportCommandTest, CsvOfTheTablesViewAndAFailureNamesTheFile) {
  Frame->Command(CM_ZVIEW);
  ASSERT_EQ(Table->ModeView, 2u);
  // The name is typed without an extension, so the ".csv" read back below shows that the command
  // appends it.
  const QString path = Dir.filePath("z");
  TModalDriver driver;
  QString caption;
  driver.Then([&](QWidget* m) { AnswerFileDialog(m, path, {}, &caption); });
  Frame->Command(CM_EXPORTCSV);
  EXPECT_EQ(caption, "Экспорт в CSV");
  EXPECT_EQ(ReadAll(path + ".csv").toStdString(), CsvText(*Frame->Doc->Data(), 2));

  // The target sits inside the data file, so its folder cannot be made and the export must fail.
  const QString blocked = Dir.filePath("data.dev/out.csv");
  // The driver answers the error box with Ok and records its text and caption.
  driver.Answer(QMessageBox::Ok);
  EXPECT_FALSE(Frame->ExportCsvFile(blocked));
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_TRUE(driver.Texts[0].contains(blocked)) << driver.Texts[0].toStdString();
  EXPECT_EQ(driver.Captions[0], "Экспорт в CSV");
  // The failed export must leave the opened data file readable.
  EXPECT_TRUE(ReadDataFile(Dir.filePath("data.dev").toStdString()));
}

TEST_F(ExportCommandTest, PictureThroughTheFileAndSizeDialogs) {
  TBasePlot* plot = OpenPlot(CM_SMODULUS);
  ASSERT_NE(plot, nullptr);
  struct {
    const char* Filter;
    const char* Typed;
    bool WindowSize;
    const char* Written;
  } cases[] = {
      {"SVG (*.svg)", "chart", false, "chart.svg"},  // extension from the filter
      {"PNG (*.png)", "shot.png", true, "shot.png"},
      {"PNG (*.png)", "doc.pdf", false, "doc.pdf"},  // a typed picture extension wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Written);
    TModalDriver driver;
    QString caption;
    QSize offered;
    // The two handlers run in order on the two modal dialogs: first the file dialog, then the size
    // dialog.
    driver.Then([&](QWidget* m) { AnswerFileDialog(m, Dir.filePath(c.Typed), c.Filter, &caption); });
    driver.Then([&](QWidget* m) {
      auto* size = qobject_cast<TPictureSizeDlg*>(m);
      ASSERT_NE(size, nullptr);
      offered = {size->WidthBox->value(), size->HeightBox->value()};
      // One case takes the plot window's size; the other types 320 × 200.
      if (c.WindowSize) size->WindowButton->click();
      else {
        size->WidthBox->setValue(320);
        size->HeightBox->setValue(200);
      }
      size->findChild<QPushButton*>("id1")->click();
    });
    Frame->Command(CM_SAVEPICTURE);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(caption, "Сохранить рисунок");
    // The size dialog always offers 1600 × 1000, whatever the window size.
    EXPECT_EQ(offered, QSize(1600, 1000));
    const QByteArray bytes = ReadAll(Dir.filePath(c.Written));
    ASSERT_FALSE(bytes.isEmpty());
    if (QString(c.Written).endsWith(".png")) {
      QImage image;
      ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
      // The window-size PNG must have exactly the plot widget's pixel size.
      EXPECT_EQ(image.size(), plot->size());
    } else if (QString(c.Written).endsWith(".svg")) {
      // The typed 320 × 200 reaches the SVG as its viewBox.
      EXPECT_TRUE(bytes.contains("viewBox=\"0 0 320 200\""));
    } else {
      EXPECT_TRUE(bytes.startsWith("%PDF"));
    }
  }
}

TEST_F(ExportCommandTest, CtrlCCopiesTableRowsAsTextAndAPlotAsAPicture) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  Frame->Command(CM_YVIEW);
  // Row 3 is selected, and the copy must be that single row with the header, tab-separated, in the
  // Y view.
  Table->SetFrequency(3);
  Table->PTableBox->setFocus();
  QTest::keyClick(Table->PTableBox, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), DelimitedText(*Frame->Doc->Data(), 3, {3}, '\t'));
  EXPECT_TRUE(clipboard->text().startsWith("f [MHz]\tRe Y11 [S]\tIm Y11 [S]"));

  TBasePlot* plot = OpenPlot(CM_SMITH);
  ASSERT_NE(plot, nullptr);
  QTest::keyClick(plot, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = clipboard->image();
  ASSERT_FALSE(copied.isNull());
  // Both sides are converted to RGB32 so the clipboard's pixel format does not affect the
  // comparison.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), plot->Render(plot->width(), plot->height()));
}

TEST_F(ExportCommandTest, CtrlCInAnEditFieldCopiesTheField) {
  // The command's key must not take Ctrl+C from the edit fields of a dialog.
  QApplication::clipboard()->setText("before");
  QDialog dialog(Frame.get());
  // The field belongs to a modal dialog whose exec loop the driver's handler runs inside.
  auto* edit = new QLineEdit("0.2500", &dialog);
  (new QVBoxLayout(&dialog))->addWidget(edit);
  TModalDriver driver;
  driver.Then([&](QWidget*) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    dialog.accept();
  });
  dialog.exec();
  // The clipboard must hold the field's selected text, not table rows.
  EXPECT_EQ(QApplication::clipboard()->text(), "0.2500");
}

TEST_F(ExportCommandTest, ComparisonAddsReadableFilesOnlyAndIsRemovedAgain) {
  QStringList plots;  // "&Графики", where the two items follow each other (later plot kinds come after them)
  // The menu at index 1 is the plot menu, where the two comparison items sit next to each other.
  for (QAction* action : Frame->menuBar()->actions().at(1)->menu()->actions()) plots << action->text();
  ASSERT_TRUE(plots.contains("Убрать сравнение"));
  EXPECT_EQ(plots.indexOf("Убрать сравнение"), plots.indexOf("Сравнить с ...") + 1);
  EXPECT_TRUE(Commands().IsEnabled(CM_COMPARE));
  EXPECT_FALSE(Commands().IsEnabled(CM_UNCOMPARE));
  TBasePlot* plot = OpenPlot(CM_SMODULUS);
  ASSERT_NE(plot, nullptr);
  TData other = TwoPort(7);
  other.Rg = 75.0f;
  const QString good = Dir.filePath("other.dev");
  ASSERT_TRUE(WriteDataFile(other, good.toStdString()));
  const QString bad = Dir.filePath("bad.s2p");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# MHz S RI R 50\n100 nonsense\n");
  }
  // One file that cannot be read: the reader's message, nothing added.
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  // The list is added as a whole: one unreadable file means none of them are added, and the
  // reader's message names the bad file.
  EXPECT_FALSE(Frame->AddReferences({good, bad}));
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_TRUE(driver.Texts[0].contains("bad.s2p")) << driver.Texts[0].toStdString();
  EXPECT_TRUE(Frame->Doc->References().empty());

  // Through the dialog: the file becomes a reference, drawn in the open plot.
  const QImage before = plot->Render(600, 400);
  QString caption;
  driver.Then([&](QWidget* m) { AnswerFileDialog(m, good, {}, &caption); });
  Frame->Command(CM_COMPARE);
  EXPECT_EQ(caption, "Сравнить с");
  ASSERT_EQ(Frame->Doc->References().size(), 1u);
  EXPECT_EQ(Frame->Doc->References()[0].Name, "other.dev");
  EXPECT_EQ(Frame->Doc->References()[0].Data->Rg, 75.0f);
  EXPECT_TRUE(Commands().IsEnabled(CM_UNCOMPARE));
  EXPECT_NE(plot->Render(600, 400), before);
  EXPECT_TRUE(plot->accessibleDescription().contains("Сравнение: other.dev")) << plot->accessibleDescription().toStdString();
  // The table, saving and the CSV concern the current data set only.
  EXPECT_EQ(Frame->Doc->Data()->Frequencies.size(), 5u);
  EXPECT_EQ(Table->PTableBox->model()->rowCount(), 5);

  // More than four references in all: a message, no change.
  driver.Answer(QMessageBox::Ok);
  // Four more would make five references, which is over the limit, so nothing is added. Three more
  // reach exactly four and are accepted.
  EXPECT_FALSE(Frame->AddReferences({good, good, good, good}));
  EXPECT_EQ(Frame->Doc->References().size(), 1u);
  EXPECT_TRUE(Frame->AddReferences({good, good, good}));
  EXPECT_EQ(Frame->Doc->References().size(), 4u);

  Frame->Command(CM_UNCOMPARE);
  EXPECT_TRUE(Frame->Doc->References().empty());
  EXPECT_FALSE(Commands().IsEnabled(CM_UNCOMPARE));
  // Once the references are removed, the plot must draw exactly as before the comparison.
  EXPECT_EQ(plot->Render(600, 400), before);
}
