// Workspaces that ask too much or say too little: a file with thousands of
// windows or references, or texts of megabytes, is refused at once with the
// limit named and nothing changed; notes of any length fit the screen; and
// the cases that used to get the wrong words (more references than can be
// compared, a pipe, a version of ten digits, a frame barely on the screen, a
// data file whose name is not UTF-8, a path climbing above the root).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/LimitFile.h"
#include "shell/FrameGeometry.h"
#include "shell/ModalDriver.h"
#include "shell/Workspace.h"
#include "ui/FileNames.h"

namespace {

QJsonObject Geometry(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"width", w}, {"height", h}}; }

// A workspace of `data` with one table window, as JSON to be spoilt.
QJsonObject Workspace(const QString& data) {
  return {{"format", "koldran-workspace"},
          {"version", 1},
          {"data", QJsonObject{{"path", data}}},
          {"windows", QJsonArray{QJsonObject{{"kind", "table"}, {"geometry", Geometry(0, 0, 300, 200)}}}}};
}

QJsonArray Repeated(const QJsonValue& value, int count) {
  QJsonArray a;
  for (int k = 0; k < count; ++k) a.append(value);
  return a;
}

QJsonObject Plot(const QJsonObject& extra = {}) {
  QJsonObject o{{"kind", "s-modulus"}, {"geometry", Geometry(10, 10, 300, 200)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
  return o;
}

// A workspace asking beyond a bound, and the words that must name it.
struct THostile {
  const char* Name;
  QJsonObject Root;
  QString Expected;
};

std::vector<THostile> HostileWorkspaces(const QString& data) {
  std::vector<THostile> cases;
  const auto with = [&](const char* key, const QJsonValue& value) {
    QJsonObject o = Workspace(data);
    o.insert(QLatin1String(key), value);
    return o;
  };
  const QJsonObject reference{{"path", QStringLiteral("/nonexistent-koldran/ref.s2p")}};
  const QJsonObject segment{{"element", "S21"}, {"kind", "upper"}, {"quantity", "db"},
                            {"f1", 100}, {"y1", 0}, {"f2", 200}, {"y2", 0}};
  cases.push_back({"2000 windows", with("windows", Repeated(Plot(), 2000)),
                   QStringLiteral("поле «windows» должно быть списком не длиннее 64 элементов")});
  cases.push_back({"10000 references", with("references", Repeated(reference, 10000)),
                   QStringLiteral("поле «references» должно быть списком не длиннее 64 элементов")});
  cases.push_back({"15 MB title",
                   with("windows", QJsonArray{Plot({{"title", QString(15 << 20, QLatin1Char('x'))}})}),
                   QStringLiteral("поле «windows[0].title» должно быть строкой не длиннее 4096 знаков")});
  QJsonObject longPath = Workspace(data);
  longPath.insert("data", QJsonObject{{"path", QLatin1Char('/') + QString(5000, QLatin1Char('d'))}});
  cases.push_back({"5000-character path", longPath,
                   QStringLiteral("поле «data.path» должно быть строкой не длиннее 4096 знаков")});
  cases.push_back({"series", with("windows", QJsonArray{Plot({{"series", Repeated(QJsonObject{{"element", "1.1"}}, 101)}})}),
                   QStringLiteral("поле «windows[0].series» должно быть списком не длиннее 100 элементов")});
  cases.push_back({"limit lines",
                   with("windows", QJsonArray{Plot({{"limits", Repeated(segment, int(kMaxLimitSegments) + 1)}})}),
                   QStringLiteral("поле «windows[0].limits» должно быть списком не длиннее 10000 элементов")});
  cases.push_back({"markers", with("windows", QJsonArray{Plot({{"markers", Repeated(QJsonObject{{"x", 1}}, 9)}})}),
                   QStringLiteral("поле «windows[0].markers» должно быть списком не длиннее 8 элементов")});
  // A version beyond any int is a newer version all the same.
  cases.push_back({"version 3e9", with("version", 3e9),
                   QStringLiteral("записан более новой версией программы (формат 3000000000)")});
  return cases;
}

TEST(WorkspaceBounds, AHostileWorkspaceIsRefusedNamingTheLimit) {
  for (const THostile& c : HostileWorkspaces(QStringLiteral("/tmp/x.s2p"))) {
    const TWorkspaceRead read = ParseWorkspace(QJsonDocument(c.Root).toJson(QJsonDocument::Compact),
                                               QStringLiteral("/tmp/w.kws"));
    EXPECT_FALSE(read.Workspace) << c.Name;
    EXPECT_TRUE(read.Error.contains(c.Expected)) << c.Name << ": " << read.Error.left(300).toStdString();
    EXPECT_LT(read.Error.size(), 300) << c.Name;
  }
  // Right at the bounds a workspace is read.
  QJsonObject most = Workspace(QStringLiteral("/tmp/x.s2p"));
  most.insert("windows", Repeated(Plot({{"title", QString(kMaxWorkspaceText, QLatin1Char('t'))}}), kMaxWorkspaceWindows));
  most.insert("references", Repeated(QJsonObject{{"path", QStringLiteral("/r.s2p")}}, kMaxWorkspaceReferences));
  const TWorkspaceRead read = ParseWorkspace(QJsonDocument(most).toJson(), QStringLiteral("/tmp/w.kws"));
  ASSERT_TRUE(read.Workspace) << read.Error.toStdString();
  EXPECT_EQ(read.Workspace->Windows.size(), std::size_t(kMaxWorkspaceWindows));
  EXPECT_EQ(read.Workspace->References.size(), std::size_t(kMaxWorkspaceReferences));
}

TEST(WorkspaceBounds, PathsAreShownAsTheSystemResolvesThem) {
  // "/tmp/a/../../../../etc" climbs above the root, which the system takes as the root.
  const struct {
    TWorkspaceFile File;
    QString Expected;
  } cases[] = {
      {{QStringLiteral("/x.s2p"), QStringLiteral("../../../../../../../../etc/passwd")}, QStringLiteral("/etc/passwd")},
      {{QStringLiteral("/a/../../../b/./c.s2p"), QString()}, QStringLiteral("/b/c.s2p")},
      {{QString(), QStringLiteral("../../../../../../../..")}, QStringLiteral("/")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveWorkspaceFile(c.File, QStringLiteral("/tmp/a/w.kws")), c.Expected) << c.Expected.toStdString();
}

TEST(WorkspaceBounds, ARestoredFrameShowsItsTitleBar) {
  const QRect area(0, 0, 800, 800);
  const QMargins frame(2, 24, 2, 2);
  const QSize least(300, 200);
  const struct {
    QRect Wanted;
    QRect Expected;
  } cases[] = {
      // Where it was: wholly on the screen.
      {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
      // Within the slack at the sides and bottom: where it was.
      {QRect(-10, 100, 400, 300), QRect(-10, 100, 400, 300)},
      // A 17-pixel window a pixel of which would show: grown to its least size, moved on.
      {QRect(-16, -16, 17, 17), QRect(0, 24, 300, 200)},
      {QRect(799, 799, 17, 17), QRect(500, 598, 300, 200)},
      // The title bar above the screen: moved down.
      {QRect(100, 0, 400, 300), QRect(100, 24, 400, 300)},
      // Larger than the screen: cut to its width, and to its height with the title bar.
      {QRect(-5000, -5000, 90000, 90000), QRect(0, 24, 800, 774)},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameOnScreen(c.Wanted, area, frame, least), c.Expected) << c.Wanted.x();
}

class WorkspaceHostileTest : public TFrameFixture {
 protected:
  QString Save(const QString& name, const QJsonObject& root) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return path;
  }
  // Opens the data file `path`, its table shown.
  void OpenData(const QString& path) {
    ASSERT_TRUE(Frame->OpenFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  }
  // Opens the workspace `path` answering every box with OK; their texts.
  QStringList OpenWorkspace(const QString& path, bool opened, int boxes = 1) {
    TModalDriver driver;
    for (int k = 0; k < boxes; ++k) driver.Answer(QMessageBox::Ok);
    EXPECT_EQ(Frame->OpenWorkspaceFile(path), opened) << path.toStdString();
    EXPECT_TRUE(driver.Done());
    return driver.Texts;
  }
};

TEST_F(WorkspaceHostileTest, AHostileWorkspaceChangesNothing) {
  const QString data = Write(QStringLiteral("a.dev"), TwoPort(50.0f, 5));
  OpenData(Write(QStringLiteral("b.dev"), TwoPort(75.0f, 7)));
  Frame->Command(CM_SMODULUS);
  const TData* shown = Frame->Doc->Data();
  const QString file = Frame->Doc->FileName();
  const int windows = int(Frame->ChildWindows().size());
  for (const THostile& c : HostileWorkspaces(data)) {
    const QStringList texts = OpenWorkspace(Save(QStringLiteral("hostile.kws"), c.Root), false);
    ASSERT_EQ(texts.size(), 1) << c.Name;
    EXPECT_TRUE(texts[0].contains(c.Expected)) << c.Name << ": " << texts[0].left(300).toStdString();
    EXPECT_EQ(Frame->Doc->Data(), shown) << c.Name;
    EXPECT_EQ(Frame->Doc->FileName(), file) << c.Name;
    EXPECT_EQ(int(Frame->ChildWindows().size()), windows) << c.Name;
  }
}

TEST_F(WorkspaceHostileTest, ReferencesBeyondFourAreNamedAndLongNotesFitTheScreen) {
  const QString data = Write(QStringLiteral("a.dev"), TwoPort(50.0f, 5));
  QJsonArray references;
  QStringList paths;
  for (int k = 0; k < 6; ++k) {
    paths << Write(QStringLiteral("r%1.dev").arg(k), TwoPort(50.0f, 5));
    references.append(QJsonObject{{"path", paths.last()}});
  }
  // Dozens of missing references of long names make a note far taller than the screen.
  const QString missing = Dir.filePath(QString(200, QLatin1Char('m')));
  for (int k = 0; k < 58; ++k) references.prepend(QJsonObject{{"path", QStringLiteral("%1%2.dev").arg(missing).arg(k)}});
  QJsonObject root = Workspace(data);
  root.insert("references", references);
  const QString path = Save(QStringLiteral("w.kws"), root);

  TModalDriver driver;
  QRect box, button;
  bool scrolls = false;
  driver.Then([&](QWidget* modal) {
    auto* message = qobject_cast<QMessageBox*>(modal);
    if (!message) {
      modal->close();
      return;
    }
    driver.Texts << message->text();
    box = message->frameGeometry();
    QAbstractButton* ok = message->button(QMessageBox::Ok);
    button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    if (auto* text = message->findChild<QPlainTextEdit*>()) scrolls = text->verticalScrollBar()->maximum() > 0;
    ok->click();
  });
  ASSERT_TRUE(Frame->OpenWorkspaceFile(path));
  ASSERT_TRUE(driver.Done());
  ASSERT_EQ(driver.Texts.size(), 1);
  const QString& notes = driver.Texts[0];
  // The first four that can be read are compared; the two after them are named.
  ASSERT_EQ(Frame->Doc->References().size(), kMaxReferences);
  EXPECT_EQ(Frame->Doc->References().back().Path, paths[3].toStdString());
  EXPECT_TRUE(notes.endsWith(QStringLiteral("не больше чем с 4 файлами сразу; не открыты файлы сравнения:\n%1\n%2")
                                 .arg(paths[4], paths[5])))
      << notes.right(400).toStdString();
  EXPECT_EQ(notes.count(QStringLiteral("Файла сравнения")), 58);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(box)) << box.width() << "×" << box.height();
  EXPECT_TRUE(screen.contains(button));
  EXPECT_TRUE(scrolls);
}

TEST_F(WorkspaceHostileTest, APipeIsNamedAsNoRegularFile) {
  const QString pipe = Dir.filePath(QStringLiteral("pipe.kws"));
  ASSERT_EQ(::mkfifo(FileNameBytes(pipe).constData(), 0600), 0);
  const QStringList texts = OpenWorkspace(pipe, false);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], QStringLiteral("Рабочий вид «%1» не прочитан: это не обычный файл.").arg(pipe));
}

TEST_F(WorkspaceHostileTest, AFrameBarelyOnTheScreenIsBroughtOntoIt) {
  const QString data = Write(QStringLiteral("a.dev"), TwoPort(50.0f, 5));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const QJsonObject& frame : {Geometry(-16, -16, 17, 17), Geometry(screen.right(), screen.bottom(), 17, 17),
                                   Geometry(0, -16, 400, 300)}) {
    QJsonObject root = Workspace(data);
    root.insert("frame", frame);
    OpenWorkspace(Save(QStringLiteral("w.kws"), root), true, 0);
    const QRect outer = Frame->frameGeometry();
    const QString at = QStringLiteral("%1,%2 %3×%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
    // Its title bar on the screen, and all of it give or take the slack.
    EXPECT_GE(outer.top(), screen.top()) << at.toStdString();
    EXPECT_TRUE(screen.adjusted(-kFrameSlack, 0, kFrameSlack, kFrameSlack).contains(outer)) << at.toStdString();
    EXPECT_GE(Frame->width(), Frame->minimumSizeHint().width()) << at.toStdString();
  }
}

TEST_F(WorkspaceHostileTest, ADataFileWhoseNameIsNotUtf8IsSavedAndOpenedAgain) {
  // "filtr\xe9.dev": Latin-1, not UTF-8.
  const QByteArray bytes = FileNameBytes(Dir.path()) + "/filtr\xe9.dev";
  ASSERT_TRUE(WriteDataFile(TwoPort(50.0f, 5), bytes.toStdString()));
  const QString data = FileNameFromBytes(bytes);
  OpenData(data);
  const QString path = Dir.filePath(QStringLiteral("w.kws"));
  TModalDriver driver;
  driver.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) driver.Texts << box->text();
      modal->close();
      return;
    }
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Frame->Command(CM_SAVEWORKSPACE);
  EXPECT_TRUE(driver.Done());
  ASSERT_TRUE(driver.Texts.isEmpty()) << driver.Texts[0].toStdString();
  ASSERT_TRUE(QFile::exists(path));
  // The name comes back byte for byte, the file unchanged (no note).
  OpenData(Write(QStringLiteral("other.dev"), TwoPort(75.0f, 7)));
  EXPECT_TRUE(OpenWorkspace(path, true, 0).isEmpty());
  EXPECT_EQ(FileNameBytes(Frame->Doc->FileName()), bytes);
  EXPECT_EQ(Frame->Doc->Data()->Rg, 50.0f);
}

TEST_F(WorkspaceHostileTest, ARelativePathAboveTheRootIsShownResolved) {
  QString up;
  for (int k = 0; k < 40; ++k) up += QStringLiteral("../");
  QJsonObject root = Workspace(QString());
  root.insert("data", QJsonObject{{"path", QString()}, {"relative", up + QStringLiteral("nonexistent-koldran/y.s2p")}});
  const QStringList texts = OpenWorkspace(Save(QStringLiteral("w.kws"), root), false);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], QStringLiteral("Файла данных «/nonexistent-koldran/y.s2p» нет. Рабочий вид не открыт."));

  // The data file found by its relative path is opened under its resolved name.
  const QString data = Write(QStringLiteral("a.dev"), TwoPort(50.0f, 5));
  root.insert("data", QJsonObject{{"path", QStringLiteral("/nonexistent-koldran/x.s2p")}, {"relative", up + data.mid(1)}});
  OpenWorkspace(Save(QStringLiteral("w.kws"), root), true, 0);
  EXPECT_EQ(Frame->Doc->FileName(), data);
}

}  // namespace
