// The frame and the files the user names: names that are not UTF-8 through
// open, save and the recent files; read-only files replaced only when the
// user says so; the reasons of failed reads (server paths, recent files that
// became folders); the PDF dialog as the program's other file dialogs; and
// settings files that are pipes.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "CommandTable.h"
#include "ModalDriver.h"
#include "Strings.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/FrameFixture.h"
#include "shell/Printing.h"
#include "shell/StatusLine.h"
#include "ui/FileNames.h"
#include "ui/Settings.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadBytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameFiles : public TFrameFixture {
 protected:
  std::string Local(const char* name) const { return Dir.path().toStdString() + "/" + name; }
  static QString Name(const std::string& bytes) { return FileNameFromBytes(QByteArray::fromStdString(bytes)); }
  // Opens a two-port of 5 lines written to `name` (bytes) and waits for its table.
  void OpenData(const char* name) {
    ASSERT_TRUE(SaveDataFile(TwoPort(50.0f, 5), Local(name)));
    ASSERT_TRUE(Frame->OpenFile(Name(Local(name))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  }
};

}  // namespace

TEST_F(FrameFiles, NamesThatAreNotUtf8OpenSaveAndStayInTheRecentFiles) {
  OpenData("in\xff.s2p");
  EXPECT_EQ(FileNameBytes(Settings::Texts(SettingKey::RecentFiles).value(0)).toStdString(), Local("in\xff.s2p"));
  ASSERT_TRUE(Frame->SaveFile(Name(Local("out\xfe\x80.dev"))));
  EXPECT_TRUE(LoadDataFile(Local("out\xfe\x80.dev")));
  // The recent files keep the bytes through the settings file.
  const QStringList recent = Settings::Texts(SettingKey::RecentFiles);
  ASSERT_GE(recent.size(), 2);
  EXPECT_EQ(FileNameBytes(recent.at(0)).toStdString(), Local("out\xfe\x80.dev"));
  EXPECT_EQ(FileNameBytes(recent.at(1)).toStdString(), Local("in\xff.s2p"));
  Frame->Doc->Data()->Rg = 42.0f;
  Frame->OpenRecentFile(recent.at(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->Doc->Data() && Frame->Doc->Data()->Rg == 50.0f; }));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir.path().toStdString())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in\xff.s2p", "out\xfe\x80.dev"}));
}

TEST_F(FrameFiles, AReadOnlyFileIsReplacedOnlyWhenTheUserSaysSo) {
  OpenData("data.dev");
  for (const char* name : {"ro.dev", "ro.csv"}) {
    SCOPED_TRACE(name);
    const std::string path = Local(name);
    std::ofstream(path) << "keep";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    auto write = [&] {
      return std::string(name).ends_with(".csv") ? Frame->ExportCsvFile(Name(path)) : Frame->SaveFile(Name(path));
    };
    {
      TModalDriver driver;
      driver.Answer(QMessageBox::No);
      EXPECT_FALSE(write());
      EXPECT_TRUE(driver.Done());
      ASSERT_EQ(driver.Texts.size(), 1);
      EXPECT_EQ(driver.Texts[0], QString("Файл \"%1\" только для чтения.\nЗаменить его?").arg(Name(path)));
      EXPECT_EQ(ReadBytes(path), "keep");
    }
    TModalDriver driver;
    driver.Answer(QMessageBox::Yes);
    EXPECT_TRUE(write());
    EXPECT_TRUE(driver.Done());
    EXPECT_NE(ReadBytes(path), "keep");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}

TEST_F(FrameFiles, FailedReadsGiveTheirOwnReason) {
  OpenData("data.dev");
  const TData* before = Frame->Doc->Data();
  const QString status = Frame->PlotLine->GetText();
  const QString missingText = QString::fromUtf8(LoadString(kNoSuchFile));
  struct TCase {
    QString Path;
    const char* Reason;  // part of the message; the missing-file text is never it
  } cases[] = {
      {"/" + QString(5000, 'a') + ".dev", "слишком длинное имя"},
      {Dir.filePath("two\nlines.dev"), "[символ U+000A]"},
      {"data.dev", "путь не от корня"},  // relative, though the program's folder may hold such a file
  };
  const QString previous = QDir::currentPath();
  QDir::setCurrent(Dir.path());
  for (const TCase& c : cases) {
    TModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    Frame->ReceivedData(c.Path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_NE(driver.Texts[0], missingText);
    EXPECT_THAT(driver.Texts[0].toStdString(), HasSubstr(c.Reason));
    EXPECT_LT(driver.Texts[0].size(), 400);
    EXPECT_EQ(Frame->Doc->Data(), before);
    EXPECT_EQ(Frame->PlotLine->GetText(), status);
  }
  QDir::setCurrent(previous);
  // A missing file still gets the program's own text.
  TModalDriver driver;
  driver.Answer(QMessageBox::Ok);
  Frame->ReceivedData(Dir.filePath("absent.dev"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
  EXPECT_EQ(driver.Texts.value(0), missingText);
  // A recent file that has become a folder is not reported as gone, and stays in the list.
  const QString folder = Dir.filePath("old.dev");
  Frame->AddRecentFile(folder);
  ASSERT_TRUE(QDir().mkdir(folder));
  TModalDriver recent;
  recent.Answer(QMessageBox::Ok);
  Frame->OpenRecentFile(folder);
  ASSERT_TRUE(QTest::qWaitFor([&] { return recent.Done(); }));
  EXPECT_EQ(recent.Texts.value(0), QString("Файл \"%1\" не прочитан: это каталог.").arg(folder));
  EXPECT_TRUE(Settings::Texts(SettingKey::RecentFiles).contains(folder));
  EXPECT_EQ(Frame->Doc->Data(), before);
}

TEST_F(FrameFiles, ThePdfDialogIsTheProgramsOwnSaveDialog) {
  OpenData("data.dev");
  struct TLook {
    QStringList Labels, Buttons;
    bool Native = true;
    int Mode = -1, Accept = -1;
  };
  auto look = [](QWidget* modal, TLook& out) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                       QFileDialog::Reject})
      out.Labels << dialog->labelText(label);
    for (auto* button : dialog->findChildren<QPushButton*>())
      if (button->isVisible()) out.Buttons << button->text();
    out.Native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
    out.Mode = dialog->fileMode();
    out.Accept = dialog->acceptMode();
    dialog->reject();
  };
  // The data, CSV and PDF save dialogs.
  TLook data, csv, pdf;
  for (auto [command, into] : {std::pair{CM_FILESAVE, &data}, std::pair{CM_EXPORTCSV, &csv}}) {
    TModalDriver driver;
    driver.Then([&, into = into](QWidget* m) { look(m, *into); });
    Frame->Command(command);
    ASSERT_TRUE(driver.Done());
  }
  // No printer (no scheduler at this address): the report is offered as a PDF file.
  const QByteArray cups = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", Dir.filePath("no-such.sock").toLocal8Bit());
  {
    TModalDriver driver;
    driver.Then([](QWidget* m) { QMetaObject::invokeMethod(m, "accept", Qt::QueuedConnection); });  // the report kind
    driver.Answer(QMessageBox::Yes);
    driver.Then([&](QWidget* m) { look(m, pdf); });
    CMFilePrint(Frame.get(), Frame->Doc->Data(), Dir.filePath("data.dev"), Frame->ReportMode);
    EXPECT_TRUE(driver.Done());
  }
  qputenv("CUPS_SERVER", cups);
  for (const TLook* other : {&data, &csv}) {
    EXPECT_EQ(pdf.Labels, other->Labels);
    EXPECT_EQ(pdf.Buttons, other->Buttons);
    EXPECT_EQ(pdf.Mode, other->Mode);
    EXPECT_EQ(pdf.Accept, other->Accept);
  }
  EXPECT_EQ(pdf.Buttons, QStringList({"&Записать", "&Отказ"}));
  EXPECT_FALSE(pdf.Native);
}

TEST(SettingsFile, APipeOrADeviceGivesTheDefaultsAndAMessage) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.filePath("koldran")));
  const std::string fifo = config.filePath("koldran/koldran.conf").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  testing::internal::CaptureStderr();
  // Read on a thread of its own: a reader that waits for the pipe's writer is
  // released below, so that the failure does not hang the test.
  auto read = std::async(std::launch::async, [] {
    Settings::SetFlag(SettingKey::PlotGrid, true);
    return std::make_pair(Settings::Flag(SettingKey::PlotGrid), Settings::Texts(SettingKey::RecentFiles));
  });
  const bool answered = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!answered) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  const auto [flag, recent] = read.get();
  const std::string err = testing::internal::GetCapturedStderr();
  qputenv("XDG_CONFIG_HOME", saved);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(flag.has_value());
  EXPECT_TRUE(recent.isEmpty());
  EXPECT_THAT(err, HasSubstr("koldran: файл настроек \"" + fifo + "\" не обычный файл"));
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // not replaced by a regular file
}
