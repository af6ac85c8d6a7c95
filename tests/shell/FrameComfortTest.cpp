// Undo and redo of the data commands, the unsaved-changes question before the
// data set is given up, remembered settings and recent files.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <cstring>

#include "CommandTable.h"
#include "Strings.h"
#include "calc/Renorm.h"
#include "data/Data.h"
#include "dialogs/EditLine.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "shell/Frame.h"
#include "shell/FrameFixture.h"
#include "shell/FrameGeometry.h"
#include "shell/ModalDriver.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace {

// The data set's every stored bit.
std::string Bits(const TData& d) {
  // Bits compares raw bytes, not values, so undo and redo must restore each bit. For example, 0.0
  // and -0.0 compare equal with == but give different strings here. Rg and CountFrequency come
  // first, then the frequencies read as doubles, then each matrix list.
  std::string bits(reinterpret_cast<const char*>(&d.Rg), sizeof d.Rg);
  bits.append(reinterpret_cast<const char*>(&d.CountFrequency), sizeof d.CountFrequency);
  bits.append(reinterpret_cast<const char*>(d.Frequencies.data()), d.Frequencies.size() * sizeof(double));
  for (const auto& list : d.Matrix)
    bits.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(TComplexPoint)) += '|';
  return bits;
}

QString ConfigFile() {
  // This is the native user-scope settings file the program reads. Tests remove it or write into
  // it to control what the next frame restores.
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "koldran", "koldran").fileName();
}

class FrameComfortTest : public TFrameFixture {
 protected:
  void SetUp() override {
    // The settings file is removed before the base SetUp builds the frame, so each test starts
    // with nothing remembered.
    QFile::remove(ConfigFile());
    TFrameFixture::SetUp();
  }
  // The program started again with the settings as they are.
  void Restart() {
    // The old frame is destroyed first. Then a new frame restores settings before it is shown, so
    // its first geometry is already the restored one.
    TearDown();
    Frame = std::make_unique<TMainFrame>();
    Frame->RestoreSettings();
    Frame->show();
  }
  TChildTable* Open(const QString& path) {
    // A file may finish loading after OpenFile returns, so the helper waits until the table
    // exists. The result is null if the handle is not a TChildTable.
    EXPECT_TRUE(Frame->OpenFile(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    return qobject_cast<TChildTable*>(Frame->GetTableHandle());
  }
  // A change of the data set with no dialog: line 0 deleted.
  void Change() {
    auto* table = qobject_cast<TChildTable*>(Frame->GetTableHandle());
    ASSERT_NE(table, nullptr);
    table->SetFrequency(0);
    table->WMKeyDown(Qt::Key_Delete);
    ASSERT_TRUE(Frame->IsModified());
  }
  // The next file dialog takes `path` and is confirmed.
  static void ChooseFile(TModalDriver& driver, const QString& path) {
    // The handler is queued before the modal dialog opens. It types into the file dialog's
    // "fileNameEdit" child and invokes accept through the meta-object, as pressing the button
    // would. It asserts that the modal is a QFileDialog.
    driver.Then([path](QWidget* m) {
      auto* dialog = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
  static QString ActionText(int id) { return Commands().Action(id)->text(); }
};

}  // namespace

TEST_F(FrameComfortTest, UndoAndRedoGiveBackEveryBit) {
  TChildTable* table = Open(Write("a.dev", TwoPort(50.0f, 3)));
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(Commands().IsEnabled(CM_UNDO));
  EXPECT_FALSE(Commands().IsEnabled(CM_REDO));
  // states[k] holds the bits after k steps. Each undo and redo below must land exactly on one of
  // these entries.
  std::vector<std::string> states = {Bits(*Frame->Doc->Data())};

  // 1. Line 1 edited in the line editor.
  TModalDriver driver;
  // The handler is queued first because EditLine blocks in the editor's modal loop, and the driver
  // answers it there.
  driver.Then([](QWidget* m) {
    auto* editor = qobject_cast<TLineEditor*>(m);
    ASSERT_NE(editor, nullptr);
    editor->Inputs[0]->setText("0.4321");
    editor->OkButton->click();
  });
  table->EditLine(1);
  states.push_back(Bits(*Frame->Doc->Data()));
  // An editor cancelled, or confirmed without a change of any bit, is no step.
  driver.Then([](QWidget* m) { qobject_cast<TLineEditor*>(m)->CancelButton->click(); });
  table->EditLine(2);
  EXPECT_EQ(Frame->Doc->Undo()->count(), 1);
  // 2. A line inserted at 125 MHz (placed second).
  driver.Then([](QWidget* m) {
    auto* editor = qobject_cast<TLineEditor*>(m);
    editor->PInputFrequency->setText("125");
    editor->Inputs[0]->setText("0.25");
    editor->OkButton->click();
  });
  // The line editor takes 125 MHz, and Mhz(1) checks that the new line was placed second, after
  // the first line, not appended.
  table->WMKeyDown(Qt::Key_Insert);
  EXPECT_EQ(Frame->Doc->Data()->Mhz(1), 125.0f);
  states.push_back(Bits(*Frame->Doc->Data()));
  // 3. Line 0 deleted.
  table->SetFrequency(0);
  table->WMKeyDown(Qt::Key_Delete);
  states.push_back(Bits(*Frame->Doc->Data()));
  // 4. Renormalised to 75 ohms.
  driver.Then([](QWidget* m) {
    m->findChild<QLineEdit*>("id6823")->setText("75");
    m->findChild<QPushButton*>("id1")->click();
  });
  // driver.Done confirms that the renormalisation dialog appeared and the queued handler was used
  // up.
  Frame->Command(CM_CHANGEBASE);
  EXPECT_TRUE(driver.Done());
  states.push_back(Bits(*Frame->Doc->Data()));
  ASSERT_EQ(Frame->Doc->Undo()->count(), 4);
  // The undo text names the step on top of the stack. The redo text carries no name while there is
  // nothing to redo.
  EXPECT_EQ(ActionText(CM_UNDO), "&Отменить «Перенормировка»");
  EXPECT_EQ(ActionText(CM_REDO), "Повто&рить");
  EXPECT_TRUE(Frame->PlotLine->GetText().contains("75.00"));

  const char* names[] = {"Правка строки", "Вставка строки", "Удаление строки", "Перенормировка"};
  // The loop runs from i = 4 down to 1. Each undo must give back states[i-1] exactly, the table's
  // row count must follow the data, and the redo text must name the step just undone.
  for (int i = 4; i > 0; --i) {
    EXPECT_EQ(ActionText(CM_UNDO), QStringLiteral("&Отменить «%1»").arg(names[i - 1]));
    Frame->Command(CM_UNDO);
    EXPECT_EQ(Bits(*Frame->Doc->Data()), states[i - 1]) << "undo to state " << i - 1;
    EXPECT_EQ(table->PTableBox->model()->rowCount(), Frame->Doc->Data()->CountFrequency);
    EXPECT_EQ(ActionText(CM_REDO), QStringLiteral("Повто&рить «%1»").arg(names[i - 1]));
  }
  EXPECT_FALSE(Commands().IsEnabled(CM_UNDO));
  // After all four undos the stack is back at the point where the file was loaded, so the frame no
  // longer counts as modified.
  EXPECT_FALSE(Frame->IsModified());  // back where the file was loaded
  EXPECT_TRUE(Frame->PlotLine->GetText().contains("50.00"));
  // The table shows the restored rows: the undone edit's line is selected.
  EXPECT_EQ(table->SelectedRow(), 1);
  EXPECT_TRUE(table->FrequencyRow(1).startsWith("150.00 "));
  for (int i = 1; i <= 4; ++i) {
    // Triggering the action follows the same path as the menu item or shortcut, not
    // Frame->Command.
    Commands().Action(CM_REDO)->trigger();  // as the menu item or a key does
    EXPECT_EQ(Bits(*Frame->Doc->Data()), states[i]) << "redo to state " << i;
  }
  EXPECT_FALSE(Commands().IsEnabled(CM_REDO));
  // One undo after all four redos must land on states[3], the state before renormalisation.
  Commands().Action(CM_UNDO)->trigger();
  EXPECT_EQ(Bits(*Frame->Doc->Data()), states[3]);
  EXPECT_EQ(Commands().Action(CM_UNDO)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
  EXPECT_EQ(Commands().Action(CM_REDO)->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

  // New data clears the steps.
  driver.Answer(QMessageBox::Discard);
  driver.Then([](QWidget* m) { m->findChild<QPushButton*>("id1")->click(); });
  Frame->IDNew();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(Frame->Doc->Undo()->count(), 0);
  EXPECT_FALSE(Commands().IsEnabled(CM_UNDO));
  EXPECT_EQ(ActionText(CM_UNDO), "&Отменить");
}

TEST_F(FrameComfortTest, OnLongSweepsTheUndoStepsAreFewerSoTheirCopiesStayBounded) {
  // A renormalisation step keeps one copy of the samples: 400001 two-port
  // lines make 12.8 MB a copy, so about 40 steps fit in 512 MB.
  const QString path = Dir.filePath("long.s2p");
  ASSERT_TRUE(SaveDataFile(TwoPort(50.0f, 400001), path.toStdString()));
  Open(path);
  ASSERT_EQ(Frame->Doc->Data()->CountFrequency, 400001);
  const std::size_t copy = 400001u * 4u * sizeof(TComplexPoint);
  EXPECT_LT(Frame->Doc->Undo()->undoLimit(), 100);
  EXPECT_GE(Frame->Doc->Undo()->undoLimit(), 4);
  EXPECT_LE(static_cast<std::size_t>(Frame->Doc->Undo()->undoLimit()) * copy, std::size_t{512} << 20);
  // A short data set gets every step back.
  Open(Write("short.dev", TwoPort(50.0f, 3)));
  EXPECT_EQ(Frame->Doc->Undo()->undoLimit(), 100);
}

TEST_F(FrameComfortTest, UnsavedChangesAskBeforeEveryWayOfGivingThemUp) {
  enum TTrigger { Quit, NewData, OpenOther, Announced };
  const char* triggerNames[] = {"quit", "new data", "open", "announcement"};
  const QString other = Write("other.dev", TwoPort(75.0f, 5, 1000.0f));
  const QString newest = Write("newest.dev", TwoPort(60.0f, 7, 2000.0f));
  // Four triggers times three answers make 12 runs. Each run rebuilds the fixture and starts from
  // a freshly changed a.dev.
  for (TTrigger trigger : {Quit, NewData, OpenOther, Announced}) {
    for (QMessageBox::StandardButton answer : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
      SCOPED_TRACE(std::string(triggerNames[trigger]) + " answered " + std::to_string(answer));
      TearDown();
      SetUp();
      Open(Write("a.dev", TwoPort(50.0f, 3)));
      Change();
      const std::string changed = Bits(*Frame->Doc->Data());
      // The file name contains the trigger and answer numbers, so one run's saved file cannot
      // satisfy another run's existence check.
      const QString saved = Dir.filePath(QStringLiteral("saved%1%2.dev").arg(trigger).arg(answer));

      TModalDriver driver;
      // Besides recording the question text and button captions, the Announced case sends a second
      // announcement while the box is still open. That announcement must wait until the question
      // is answered.
      driver.Then([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(box, nullptr);
        driver.Texts << box->text();
        driver.Captions << box->button(QMessageBox::Save)->text() + "|" + box->button(QMessageBox::Discard)->text() +
                               "|" + box->button(QMessageBox::Cancel)->text();
        // An announcement while the question is open waits for it.
        if (trigger == Announced) Frame->ReceivedData(newest);
        box->button(answer)->click();
      });
      // A Save answer opens a file dialog after the question box. Its handler is queued second so
      // the handlers run in that order.
      if (answer == QMessageBox::Save) ChooseFile(driver, saved);
      // New data is confirmed by a second dialog after the question, which appears only when the
      // question was not cancelled.
      if (trigger == NewData && answer != QMessageBox::Cancel)
        driver.Then([](QWidget* m) { m->findChild<QPushButton*>("id1")->click(); });

      bool closed = false;
      switch (trigger) {
        // Only close reports its outcome as a bool. The other triggers are checked through the
        // document's state afterwards.
        case Quit: closed = Frame->close(); break;
        case NewData: Frame->IDNew(); break;
        case OpenOther: Frame->OpenFile(other); break;
        case Announced: Frame->ReceivedData(other); break;
      }
      EXPECT_TRUE(driver.Done());
      ASSERT_EQ(driver.Texts.size(), 1);
      EXPECT_EQ(driver.Texts[0], "Данные изменены. Записать их?");
      EXPECT_EQ(driver.Captions[0], "&Записать|&Не записывать|&Отказ");

      if (answer == QMessageBox::Save) {
        // The saved file is read back and must hold exactly the changed bits.
        TLoadResult back = ReadDataFile(saved.toStdString());
        ASSERT_TRUE(back);
        EXPECT_EQ(Bits(*back.Data), changed);
      } else {
        EXPECT_FALSE(QFile::exists(saved));
      }
      if (answer == QMessageBox::Cancel) {
        // Nothing given up: the changed data set stays, still unsaved.
        EXPECT_FALSE(closed);
        EXPECT_EQ(Bits(*Frame->Doc->Data()), changed);
        EXPECT_TRUE(Frame->IsModified());
        // With Cancel, the announcement that waited during the question asks again. Answering
        // Discard then loads "newest", which has 7 lines.
        if (trigger == Announced) {
          // The waiting announcement asks again once the first question is answered.
          TModalDriver again;
          again.Answer(QMessageBox::Discard);
          EXPECT_TRUE(QTest::qWaitFor([&] { return again.Done(); }, 3000));
          EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->Data()->CountFrequency == 7; }, 3000));
        }
        continue;
      }
      // After Quit the frame is closed, so the modified flag is checked only for the other
      // triggers.
      if (trigger != Quit) {
        EXPECT_FALSE(Frame->IsModified());
      }
      switch (trigger) {
        case Quit: EXPECT_TRUE(closed); break;
        case NewData: EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 0); break;
        case OpenOther: EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 5); break;
        // "other" was announced first, but "newest" arrived while the question was open. The
        // newest announcement wins, so its 7 lines and file name are expected.
        case Announced:
          // The newest announcement follows once the question has closed.
          EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->Data()->CountFrequency == 7; }, 3000));
          EXPECT_EQ(Frame->Doc->FileName(), newest);
          break;
      }
    }
  }
}

TEST_F(FrameComfortTest, SaveDialogCancelledKeepsTheChangedData) {
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  Change();
  TModalDriver driver;
  // Save is answered, and the save dialog that follows is rejected. Close must then refuse, and
  // the data stay unsaved.
  driver.Answer(QMessageBox::Save);
  driver.Then([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
  EXPECT_FALSE(Frame->close());
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(Frame->IsModified());
  // Saved once: the close question of unchanged data is back.
  ASSERT_TRUE(Frame->SaveFile(Dir.filePath("b.dev")));
  EXPECT_FALSE(Frame->IsModified());
  // Once the data are saved, closing asks the plain quit question. Answering No keeps the frame
  // open, so driver.Texts now holds two entries.
  driver.Answer(QMessageBox::No);
  EXPECT_FALSE(Frame->close());
  ASSERT_EQ(driver.Texts.size(), 2);
  EXPECT_EQ(driver.Texts[1], "Вы хотите закончить \n    работу ?");
}

TEST_F(FrameComfortTest, PlotSettingsAreRememberedForTheNextWindow) {
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  Frame->Command(CM_SMODULUS);
  ASSERT_NE(qobject_cast<TBasePlot*>(Frame->ActiveChild()), nullptr);
  // Both commands turn their setting off from its default. CM_LABEL must leave the marker mode at
  // 1, and the remembered values must reach a different plot type after a restart.
  Frame->Command(CM_LINES);  // grid off
  Frame->Command(CM_NAMES);  // labels off
  Frame->Command(CM_LABEL);
  EXPECT_EQ(Settings::Flag(SettingKey::PlotGrid), false);
  EXPECT_EQ(Settings::Flag(SettingKey::PlotLabels), false);
  EXPECT_EQ(Settings::Number(SettingKey::PlotMarker, 1, 2), 1);
  Settings::SetColour(SettingKey::PlotBackground, QColor(0x12, 0x34, 0x56));

  Restart();
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  Frame->Command(CM_ZPHASE);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  EXPECT_FALSE(plot->GridShown);
  EXPECT_FALSE(plot->NamesShown);
  EXPECT_EQ(plot->ModeView, 1);
  // The colour set as red 0x12, green 0x34, blue 0x56 is stored with red in the low byte. That
  // gives 0x563412.
  EXPECT_EQ(plot->BackGroundBrush, 0x563412u);
  EXPECT_FALSE(Commands().IsChecked(CM_LINES));
  EXPECT_TRUE(Commands().IsChecked(CM_LABEL));
}

TEST_F(FrameComfortTest, TheClassicLookIsOneRememberedSettingForEveryPlot) {
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  Frame->Command(CM_SMODULUS);
  auto* open = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(open, nullptr);
  // The classic setting starts off. Toggling it must switch the already open plot and every plot
  // opened afterwards.
  EXPECT_FALSE(open->Classic);  // the new look until asked for the old one
  EXPECT_FALSE(Commands().IsChecked(CM_CLASSICLOOK));
  Frame->Command(CM_CLASSICLOOK);
  EXPECT_TRUE(open->Classic);  // the open window follows
  EXPECT_TRUE(Commands().IsChecked(CM_CLASSICLOOK));
  EXPECT_EQ(Settings::Flag(SettingKey::PlotClassic), true);
  Frame->Command(CM_ZPHASE);
  auto* next = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Classic);  // and so does a new one
  Frame->Command(CM_CLASSICLOOK);
  EXPECT_FALSE(open->Classic);
  EXPECT_FALSE(next->Classic);
  EXPECT_EQ(Settings::Flag(SettingKey::PlotClassic), false);
}

TEST_F(FrameComfortTest, DamagedOrForeignSettingsFallBackToTheDefaults) {
  // The defaults are taken from this clean start, before any settings file is damaged, and joined
  // into one string.
  const std::string defaults = [&] {
    Open(Write("a.dev", TwoPort(50.0f, 3)));
    Frame->Command(CM_SMODULUS);
    auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
    return std::to_string(plot->GridShown) + std::to_string(plot->NamesShown) + std::to_string(plot->ModeView) + "/" +
           std::to_string(plot->BackGroundBrush) + "/" + std::to_string(plot->AxesPen);
  }();
  const QByteArray files[] = {
      // Binary noise.
      QByteArray("\x00\xff\xfe[[[\n=\n\x01@Variant(\x00\x00\x00\x7f\x00\x00\x00\x05", 27),
      // Plain text of someone else's making, with every key of ours of the wrong kind.
      "[plots]\nbackgroundColour=red\naxisColour=#12345\ngrid=maybe\nlabels=1\nmarkerMode=7\n"
      "[frame]\ngeometry=hello\n[print]\nreportType=-3\n[files]\nrecent=@ByteArray(\n",
  };
  // Each damaged file replaces the settings before a restart. The report mode and the plot's grid,
  // labels, marker, background and axes must all equal the clean defaults.
  for (const QByteArray& contents : files) {
    TearDown();
    // The settings folder may not exist yet, so it is created before the file is written.
    QDir().mkpath(QFileInfo(ConfigFile()).path());
    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    Restart();
    // The text file holds reportType=-3, and the frame must still fall back to mode 0.
    EXPECT_EQ(Frame->ReportMode, 0u);
    Open(Write("a.dev", TwoPort(50.0f, 3)));
    Frame->Command(CM_SMODULUS);
    auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(std::to_string(plot->GridShown) + std::to_string(plot->NamesShown) + std::to_string(plot->ModeView) + "/" +
                  std::to_string(plot->BackGroundBrush) + "/" + std::to_string(plot->AxesPen),
              defaults);
  }
}

TEST_F(FrameComfortTest, FirstStartTakesMostOfTheScreen) {
  // No settings yet, then a damaged geometry: 80 % of each side, centred.
  for (const char* contents : {"", "[frame]\ngeometry=hello\n"}) {
    TearDown();
    QDir().mkpath(QFileInfo(ConfigFile()).path());
    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    Restart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    const QRect screen = Frame->screen()->availableGeometry();
    const QRect at = Frame->geometry();
    EXPECT_EQ(at, FirstStartFrame(screen)) << contents;
    EXPECT_NEAR(at.width(), screen.width() * 0.8, 1.0);
    EXPECT_NEAR(at.height(), screen.height() * 0.8, 1.0);
    EXPECT_NEAR(at.center().x(), screen.center().x(), 1.0);
    EXPECT_NEAR(at.center().y(), screen.center().y(), 1.0);
  }
}

TEST_F(FrameComfortTest, GeometryAndReportTypeComeBackAtTheNextStart) {
  // Only the size is compared after the restart. Yes answers the quit question so that close
  // succeeds.
  Frame->setGeometry(40, 50, 600, 400);  // not the first start's size
  Frame->ReportMode = 3;
  Settings::SetNumber(SettingKey::PrintReport, int(Frame->ReportMode));
  TModalDriver driver;
  driver.Answer(QMessageBox::Yes);
  ASSERT_TRUE(Frame->close());
  const QRect closedAt = Frame->geometry();
  Restart();
  EXPECT_EQ(Frame->geometry().size(), closedAt.size());
  EXPECT_EQ(Frame->ReportMode, 3u);
}

TEST_F(FrameComfortTest, RecentFilesAtTheEndOfTheDataMenu) {
  // Ten files are opened, then paths[3] again. The list keeps 8 entries: 3, 9, 8, 7, 6, 5, 4, 2.
  // Files 1 and 0 drop off, and 3 appears once.
  QStringList paths;
  for (int i = 0; i < 10; ++i) paths << Write(QStringLiteral("f%1.dev").arg(i), TwoPort(50.0f, 2));
  for (const QString& path : paths) ASSERT_TRUE(Frame->OpenFile(path));
  ASSERT_TRUE(Frame->OpenFile(paths[3]));  // again: moves to the top, no repeat
  QMenu* data = Frame->menuBar()->findChild<QMenu*>("popup0");
  ASSERT_NE(data, nullptr);
  QStringList shown;
  for (QAction* a : data->actions())
    if (a->objectName().startsWith("recent")) shown << a->text();
  ASSERT_EQ(shown.size(), 8);
  EXPECT_EQ(shown[0], "&1 " + paths[3]);
  EXPECT_EQ(shown[1], "&2 " + paths[9]);
  EXPECT_EQ(shown[7], "&8 " + paths[2]);
  // The recent files come after the data popup's own items, undo and redo last of those.
  const QList<QAction*> all = data->actions();
  // Redo directly follows undo in the data menu, and the first recent entry comes after redo.
  EXPECT_EQ(all.indexOf(Commands().Action(CM_REDO)), all.indexOf(Commands().Action(CM_UNDO)) + 1);
  EXPECT_LT(all.indexOf(Commands().Action(CM_REDO)), all.indexOf(data->findChild<QAction*>("recent1")));

  // A recent file that is gone: a message, and it leaves the list.
  QFile::remove(paths[9]);
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  // The file at paths[9] was removed. A message is shown, the list shrinks from 8 to 7, and the
  // current document stays paths[3].
  Frame->OpenRecentFile(paths[9]);
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_TRUE(driver.Texts[0].startsWith("Файла \"" + paths[9] + "\" больше нет."));
  EXPECT_FALSE(Settings::Texts(SettingKey::RecentFiles).contains(paths[9]));
  EXPECT_EQ(Settings::Texts(SettingKey::RecentFiles).size(), 7);
  EXPECT_EQ(Frame->Doc->FileName(), paths[3]);
  // One that exists opens.
  Frame->OpenRecentFile(paths[5]);
  EXPECT_EQ(Frame->Doc->FileName(), paths[5]);
}

TEST_F(FrameComfortTest, DroppedDataFilesOpenAfterTheQuestion) {
  Open(Write("a.dev", TwoPort(50.0f, 3)));
  Change();
  const QString dropped = Write("dropped.dev", TwoPort(75.0f, 4));
  struct TCase {
    QStringList Files;
    bool Taken;
  } cases[] = {
      {{Dir.filePath("notes.txt")}, false},
      {{Dir.filePath("notes.txt"), dropped}, true},  // the first data file of the drag
  };
  for (const TCase& c : cases) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : c.Files) urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    // A drag is accepted only when at least one URL names a data file. notes.txt alone is refused,
    // and it need not exist.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.Taken);
    if (!c.Taken) continue;
    TModalDriver driver;
    driver.Answer(QMessageBox::Discard);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drop asks about the unsaved changes first. After Discard the load may finish later, so
    // the test waits for the file name.
    QApplication::sendEvent(Frame.get(), &drop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->FileName() == dropped; }, 3000));
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_EQ(driver.Texts[0], "Данные изменены. Записать их?");
    EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 4);
  }
}

TEST_F(FrameComfortTest, SaveDialogOfNewDataStartsInTheLastFolder) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir("out"));
  // The folder's canonical path is used so it compares equal to the remembered folder and the
  // dialog's directory.
  const QString out = QFileInfo(Dir.filePath("out")).canonicalFilePath();
  TModalDriver driver;
  QString startedIn;
  auto newData = [&] {
    driver.Then([](QWidget* m) { m->findChild<QPushButton*>("id1")->click(); });
    Frame->IDNew();
  };
  newData();
  ChooseFile(driver, out + "/first.dev");
  // New data has no file name, so saving opens the dialog. The chosen file's folder becomes the
  // remembered save folder.
  Frame->Command(CM_FILESAVE);
  EXPECT_TRUE(QFile::exists(out + "/first.dev"));
  EXPECT_EQ(Settings::Folder(SettingKey::FolderSave), out);
  newData();
  driver.Then([&](QWidget* m) {
    auto* dialog = qobject_cast<QFileDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    startedIn = dialog->directory().canonicalPath();
    dialog->reject();
  });
  // The second new data set has no file either. Its save dialog must open in the folder used last
  // and is then rejected.
  Frame->Command(CM_FILESAVE);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(startedIn, out);
}
