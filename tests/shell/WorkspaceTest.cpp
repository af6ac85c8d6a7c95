// Workspaces: the file format read strictly (a newer version, a wrong field,
// broken JSON each refused with a message naming it), and a frame's windows,
// scales, markers and references saved and shown again by a new frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/PlotKinds.h"
#include "plots/PlotLimits.h"
#include "plots/SmithChart.h"
#include "plots/TimePlot.h"
#include "plots/TracePlot.h"
#include "shell/ModalDriver.h"
#include "shell/Workspace.h"

namespace {

// Builds the smallest version-1 workspace text: a data path and a windows array. `extra` is
// spliced into that array as raw JSON by QString::arg, so callers pass one or more window objects
// as text. With the default empty `extra` the array is empty, which is still a valid workspace.
QByteArray Minimal(const QString& extra = {}) {
  return QStringLiteral(R"({"format": "koldran-workspace", "version": 1,
    "data": {"path": "/tmp/x.s2p"}, "windows": [%1]})")
      .arg(extra)
      .toUtf8();
}

// Each case is a workspace text the reader must refuse. It must return no workspace, and its error
// must hold both the expected fragment and the workspace's file name. Nested fields are named by a
// dotted, indexed path such as windows[0].scale.xMax, so a message points at the exact place in
// the file.
TEST(WorkspaceFormat, FaultsAreRefusedWithTheirField) {
  // One refused text and a fragment its message must contain; matching a fragment leaves the
  // surrounding wording free to change.
  struct TCase {
    QByteArray Text;
    QString Expected;  // part of the message
  } cases[] = {
      {"{\"format\": \"koldran-workspace\", \"version\": 2, \"data\": {\"path\": \"/x\"}, \"windows\": []}",
       QStringLiteral("более новой версией программы (формат 2)")},
      {"{\"format\": \"koldran-workspace\", \"version\": 1,", QStringLiteral("ошибка JSON в строке 1")},
      {"{\"format\": \"other\", \"version\": 1}", QStringLiteral("не является рабочим видом KOLDRAN")},
      {"[1, 2]", QStringLiteral("не является рабочим видом KOLDRAN")},
      {"{\"format\": \"koldran-workspace\", \"version\": 1, \"windows\": []}", QStringLiteral("поле «data» отсутствует")},
      {"{\"format\": \"koldran-workspace\", \"version\": \"1\"}", QStringLiteral("поле «version» должно быть числом")},
      {Minimal(R"({"kind": "smith"})"), QStringLiteral("поле «windows[0].geometry» отсутствует")},
      {Minimal(R"({"kind": "radar", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1}})"),
       QStringLiteral("поле «windows[0].kind» должно быть одним из")},
      {Minimal(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                   "scale": {"xMin": 1, "xMax": "2", "valueMin": 0, "valueMax": 1}})"),
       QStringLiteral("поле «windows[0].scale.xMax» должно быть числом")},
      {Minimal(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                   "markers": [{"number": 9, "x": 100}]})"),
       QStringLiteral("поле «windows[0].markers[0].number» должно быть целым числом от 1 до 8")},
      {Minimal(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                   "colours": {"axes": "red"}})"),
       QStringLiteral("поле «windows[0].colours.axes» должно быть цветом")},
      {Minimal(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                   "limits": [{"element": "S21", "kind": "middle", "quantity": "db", "f1": 1, "y1": 0, "f2": 2, "y2": 0}]})"),
       QStringLiteral("поле «windows[0].limits[0].kind» должно быть одним из: upper, lower")},
      {Minimal(R"({"kind": "vswr", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1},
                   "limits": [{"element": "S11", "kind": "upper", "quantity": "vswr", "f1": 900, "y1": 2, "f2": 800, "y2": 2}]})"),
       QStringLiteral("поле «windows[0].limits[0]»")},
  };
  // Every case goes through the same three checks, so a new faulty input needs only a new entry in
  // the table.
  for (const TCase& c : cases) {
    const TWorkspaceRead read = ParseWorkspace(c.Text, QStringLiteral("/tmp/w.kws"));
    EXPECT_FALSE(read.Workspace) << c.Text.constData();
    EXPECT_TRUE(read.Error.contains(c.Expected)) << read.Error.toStdString() << "\n" << c.Text.constData();
    // The path given is "/tmp/w.kws", so this checks that the workspace's own name appears in
    // every message. That includes text that is not even JSON (the truncated second case) and JSON
    // of the wrong shape.
    EXPECT_TRUE(read.Error.contains(QStringLiteral("w.kws"))) << read.Error.toStdString();
  }
}

// The Smith chart's view centre must lie within -1000 … 1000. 1e300 and -1001 are both refused,
// while -1000 itself is read, so the bound is inclusive.
TEST(WorkspaceFormat, TheSmithViewIsBoundedAsTheWindowHoldsIt) {
  // Wraps the given view keys in a smith window of a Minimal workspace. The keys are ASCII, so
  // fromLatin1 keeps them unchanged.
  const auto smith = [](const char* view) {
    return Minimal(QStringLiteral(R"({"kind": "smith", "geometry": {"x": 0, "y": 0, "width": 400, "height": 400},
                                      "smith": {%1}})")
                       .arg(QString::fromLatin1(view)));
  };
  // The first view breaks the bound on centreRe and the second on centreIm. Both messages share
  // the fragment checked below, so either coordinate is covered by the same words.
  for (const char* view : {R"("zoom": 1000, "centreRe": 1e300, "centreIm": 0)", R"("zoom": 10, "centreRe": 0, "centreIm": -1001)"}) {
    const TWorkspaceRead read = ParseWorkspace(smith(view), QStringLiteral("/tmp/w.kws"));
    EXPECT_FALSE(read.Workspace) << view;
    EXPECT_TRUE(read.Error.contains(QStringLiteral("вне -1000 … 1000"))) << read.Error.toStdString();
  }
  // Zoom 1000 with centreRe exactly -1000 is accepted. So neither zoom 1000 nor a centre on the
  // bound caused the first refusal above; only the centre of 1e300 did.
  const TWorkspaceRead near = ParseWorkspace(smith(R"("zoom": 1000, "centreRe": -1000, "centreIm": 2.5)"), QStringLiteral("/tmp/w.kws"));
  ASSERT_TRUE(near.Workspace) << near.Error.toStdString();
}

// Scale and resistance values out of range are refused by the reader, with the field named in the
// message.
TEST(WorkspaceFormat, ValuesTheDialogsRefuseAreRefused) {
  const auto plot = [](const char* scale) {
    return Minimal(QStringLiteral(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 400, "height": 300},
                                      "scale": {%1}})")
                       .arg(QString::fromLatin1(scale)));
  };
  // Puts `value` as data.rg with no windows. Minimal cannot be used here, because rg sits inside
  // the data object and not in the windows array.
  const auto rg = [](const char* value) {
    return QStringLiteral(R"({"format": "koldran-workspace", "version": 1,
      "data": {"path": "/tmp/x.s2p", "rg": %1}, "windows": []})")
        .arg(QString::fromLatin1(value))
        .toUtf8();
  };
  // Expected is a UTF-8 literal holding Cyrillic, turned into a QString with fromUtf8 before
  // matching.
  struct TCase {
    QByteArray Text;
    const char* Expected;
  } cases[] = {
      {rg("1e-50"), "поле «data.rg» вне пределов"},
      {rg("1e300"), "поле «data.rg» вне пределов"},
      {plot(R"("xMin": 200, "xMax": 100, "valueMin": 0, "valueMax": 1)"), "поле «windows[0].scale.xMax» не может быть меньше xMin"},
      {plot(R"("xMin": 100, "xMax": 200, "valueMin": 1, "valueMax": 1)"), "поле «windows[0].scale.valueMax» должно быть больше valueMin"},
      {plot(R"("xMin": -1e308, "xMax": 200, "valueMin": 0, "valueMax": 1)"), "поле «windows[0].scale.xMin» вне пределов"},
      {plot(R"("xMin": 100, "xMax": 200, "valueMin": 0, "valueMax": 1e308)"), "поле «windows[0].scale.valueMax» вне пределов"},
  };
  // Both ends of each range are covered: rg both too small (1e-50) and too large (1e300), and
  // finite but huge scale values (±1e308). The order rules are checked too: xMax below xMin is
  // refused, and valueMax equal to valueMin is refused.
  for (const TCase& c : cases) {
    const TWorkspaceRead read = ParseWorkspace(c.Text, QStringLiteral("/tmp/w.kws"));
    EXPECT_FALSE(read.Workspace) << c.Text.constData();
    EXPECT_TRUE(read.Error.contains(QString::fromUtf8(c.Expected))) << read.Error.toStdString();
  }
  // Equal frequency limits: a plot of a one-line data set saves them so.
  for (const char* scale : {R"("xMin": 100, "xMax": 200, "valueMin": -1, "valueMax": 1)",
                            R"("xMin": 100, "xMax": 100, "valueMin": -1, "valueMax": 1)"}) {
    // With xMax equal to xMin (100) the text is still read, though equal value limits were refused
    // above. So the frequency rule allows equality, while the value rule asks for valueMax
    // strictly greater than valueMin.
    const TWorkspaceRead good = ParseWorkspace(plot(scale), QStringLiteral("/tmp/w.kws"));
    EXPECT_TRUE(good.Workspace) << scale << ": " << good.Error.toStdString();
  }
}

// Keys the reader does not know are accepted at the root, inside data and inside a window. A
// relative data path that names an existing file beside the workspace wins over the absolute one.
TEST(WorkspaceFormat, UnknownKeysArePassedOverAndPathsPreferTheRelativeOne) {
  // QTemporaryDir removes its tree when the test ends; isValid guards against a directory that
  // could not be made.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The workspace sits in the subdirectory "a". So "data/x.s2p" must be resolved against a/, the
  // workspace's own folder, not the temporary root. The workspace file itself is never written,
  // because ParseWorkspace is given the text directly.
  const QString ws = dir.filePath(QStringLiteral("a/w.kws"));
  // mkpath makes both a/ and a/data, so the file below can be created.
  QDir().mkpath(dir.filePath(QStringLiteral("a/data")));
  // An empty file is enough: resolution only asks whether a file is there, and it is closed before
  // the path is resolved.
  QFile near(dir.filePath(QStringLiteral("a/data/x.s2p")));
  ASSERT_TRUE(near.open(QIODevice::WriteOnly));
  near.close();
  const TWorkspaceRead read = ParseWorkspace(
      R"({"format": "koldran-workspace", "version": 1, "comment": "kept by hand",
          "data": {"path": "/gone/x.s2p", "relative": "data/x.s2p", "owner": "bench 3"},
          "windows": [{"kind": "table", "geometry": {"x": 1, "y": 2, "width": 3, "height": 4}, "future": [1]}]})",
      ws);
  ASSERT_TRUE(read.Workspace) << read.Error.toStdString();
  // The result is near.fileName(), the absolute path under a/data, and not "/gone/x.s2p", which
  // does not exist.
  EXPECT_EQ(ResolveWorkspaceFile(read.Workspace->Data, ws), near.fileName());
  ASSERT_EQ(read.Workspace->Windows.size(), 1u);
  // Geometry reads as QRect(x, y, width, height). Here that is 1, 2, 3, 4, despite the unknown
  // "future" key beside it.
  EXPECT_EQ(read.Workspace->Windows[0].Geometry, QRect(1, 2, 3, 4));
  // Without the file beside the workspace, the absolute path.
  EXPECT_EQ(ResolveWorkspaceFile({QStringLiteral("/gone/x.s2p"), QStringLiteral("elsewhere/x.s2p")}, ws),
            QStringLiteral("/gone/x.s2p"));
}

// Every field is set to a value other than its default. The record is written, read, and written
// again, and the two texts must be identical. So any field lost or changed either way shows up as
// a text difference.
TEST(WorkspaceFormat, EveryFieldReadsBackAsWritten) {
  TWorkspace ws;
  // The relative path is left empty. The writer fills it from the workspace path: /bench/w.kws
  // gives "dut.s2p", as checked further down.
  ws.Data = {QStringLiteral("/bench/dut.s2p"), {}};
  ws.DataSize = 123456;
  // The modification time is far beyond 32 bits. It still reads back exactly, because it lies
  // below 2^53, where JSON numbers as doubles stay whole.
  ws.DataModified = 1797178954920;
  ws.Rg = 75.0;
  ws.Frame = {10, 20, 900, 700};
  // The second reference carries data set 2. The first leaves its set at the default, which reads
  // back as 0.
  ws.References = {{QStringLiteral("/bench/golden.s2p"), {}}, {QStringLiteral("/bench/sweep.mdf"), {}, 2}};
  TWorkspaceWindow table;
  table.Kind = QStringLiteral("table");
  table.Geometry = {0, 0, 400, 300};
  table.View = QStringLiteral("a");
  TWorkspaceWindow plot;
  plot.Kind = QStringLiteral("s-db");
  plot.Geometry = {400, 0, 500, 300};
  plot.State = QStringLiteral("maximized");
  plot.FMin = 950.25;
  plot.FMax = 1050.0;
  plot.VMin = -3.1;
  plot.VMax = 0.5;
  plot.ValueDivisions = 7;
  plot.Background = RGB(1, 2, 3);
  plot.Axes = RGB(250, 128, 0);
  plot.Grid = false;
  plot.Labels = true;
  plot.MarkerMode = 1;
  plot.Series = {{1, 1, true, RGB(0, 0, 255)}, {2, 1, false, RGB(255, 0, 0)}};
  // The fifth member is left empty for both markers. Only the time window's marker below carries a
  // level, and the checks after reading expect exactly that split.
  plot.Markers = {{1, 1, 1000.125, false, std::nullopt}, {3, 0, 980.0, true, std::nullopt}};
  plot.ActiveMarker = 3;
  plot.Limits = {{2, TLimitQuantity::Decibel, TLimitKind::Lower, 950.0, -1.0, 1050.0, -1.25},
                 {0, TLimitQuantity::Vswr, TLimitKind::Upper, 900.0, 1.5, 1100.0, 2.0}};
  // Overlay positions lie within 0 … 1. The Smith window has none and must read back with an empty
  // list.
  plot.Overlays = {{QStringLiteral("readout"), 0.25, 1.0}, {QStringLiteral("references"), 0.0, 0.625}};
  TWorkspaceWindow time;
  time.Kind = QStringLiteral("time-domain");
  time.Geometry = {5, 6, 7, 8};
  time.MarkerMode = 2;
  time.Markers = {{1, 0, 2.75, false, -0.125}};  // the level-mode crosshair
  time.Time = TWorkspaceTime{QStringLiteral("bandpass-impulse"), QStringLiteral("hann"), 3.5, 4, 0.7, 3, true,
                             false, true, 1e-9, 2e-9, QStringLiteral("blackman"), 0.0};
  TWorkspaceWindow smith;
  smith.Kind = QStringLiteral("smith");
  smith.Geometry = {1, 1, 300, 300};
  smith.Smith = TWorkspaceSmith{true, true, false, true, false, true, 2.5, 12.0, 0.25, -0.5};
  ws.Windows = {table, plot, time, smith};
  // The last member, 1, is the marker table's window: index 1 of ws.Windows, the s-db plot.
  ws.MarkerTable = {true, {100, 600, 700, 200}, 1};

  const QString path = QStringLiteral("/bench/w.kws");
  const QByteArray text = WorkspaceJson(ws, path);
  const TWorkspaceRead read = ParseWorkspace(text, path);
  ASSERT_TRUE(read.Workspace) << read.Error.toStdString();
  // Written again, the text is the same: nothing was lost or changed on the way.
  EXPECT_EQ(WorkspaceJson(*read.Workspace, path).toStdString(), text.toStdString());
  // Windows[1] is the s-db plot, whose lists are compared member by member below.
  const TWorkspaceWindow& back = read.Workspace->Windows[1];
  ASSERT_EQ(read.Workspace->Windows[2].Markers.size(), 1u);
  EXPECT_EQ(read.Workspace->Windows[2].Markers[0].Y, -0.125);
  // The plot's marker was written without a level, so its optional Y reads back empty.
  EXPECT_FALSE(back.Markers[0].Y);
  EXPECT_EQ(back.Limits, plot.Limits);
  ASSERT_EQ(back.Overlays.size(), 2u);
  EXPECT_EQ(back.Overlays[1].Name, QStringLiteral("references"));
  EXPECT_EQ(back.Overlays[1].Y, 0.625);
  EXPECT_TRUE(read.Workspace->Windows[3].Overlays.empty());
  EXPECT_EQ(back.Axes, plot.Axes);
  EXPECT_EQ(*back.FMin, 950.25);
  EXPECT_EQ(read.Workspace->Data.Relative, QStringLiteral("dut.s2p"));
  EXPECT_EQ(*read.Workspace->Rg, 75.0);
  EXPECT_EQ(read.Workspace->DataModified, 1797178954920);
  ASSERT_EQ(read.Workspace->References.size(), 2u);
  EXPECT_EQ(read.Workspace->References[0].DataSet, 0);
  EXPECT_EQ(read.Workspace->References[1].DataSet, 2);
}

// The notch flag of a time window's gate is optional. It is written only when true, and a text
// without it reads as a band-pass gate.
TEST(WorkspaceFormat, TheNotchGateIsAnOptionalKeyAndOldFilesReadAsBandPass) {
  TWorkspace ws;
  ws.Data = {QStringLiteral("/bench/dut.s1p"), {}};
  TWorkspaceWindow time;
  time.Kind = QStringLiteral("time-domain");
  time.Geometry = {5, 6, 300, 200};
  time.Time = TWorkspaceTime{QStringLiteral("lowpass-step"), QStringLiteral("kaiser"), 6.0, 1, 0.66, 0, false,
                             false, true, 1e-9, 3e-9, QStringLiteral("hann"), 6.0};
  ws.Windows = {time};
  const QString path = QStringLiteral("/bench/w.kws");
  // Band-pass: written as before, without the key.
  const QByteArray plain = WorkspaceJson(ws, path);
  // With the gate not a notch, the writer leaves the key out. Reading that text back gives
  // GateNotch false.
  EXPECT_FALSE(plain.contains("notch"));
  const TWorkspaceRead old = ParseWorkspace(plain, path);
  ASSERT_TRUE(old.Workspace) << old.Error.toStdString();
  EXPECT_FALSE(old.Workspace->Windows[0].Time->GateNotch);
  // A notch: the key is written and read back.
  ws.Windows[0].Time->GateNotch = true;
  QByteArray notch = WorkspaceJson(ws, path);
  // The match depends on the writer's indented output, with one space after the colon. The replace
  // below relies on the same spelling.
  EXPECT_TRUE(notch.contains("\"notch\": true"));
  const TWorkspaceRead back = ParseWorkspace(notch, path);
  ASSERT_TRUE(back.Workspace) << back.Error.toStdString();
  EXPECT_TRUE(back.Workspace->Windows[0].Time->GateNotch);
  // Not a flag: refused, naming the field.
  notch.replace("\"notch\": true", "\"notch\": \"yes\"");
  const TWorkspaceRead bad = ParseWorkspace(notch, path);
  EXPECT_FALSE(bad.Workspace);
  EXPECT_TRUE(bad.Error.contains(QStringLiteral("notch"))) << bad.Error.toStdString();
}

// Overlay boxes are an object keyed by box name. Each box needs x and y within 0 … 1, and a box
// the program does not draw is skipped.
TEST(WorkspaceFormat, MovedBoxesOfTextAreAnOptionalKeyHeldInsideTheWindow) {
  const auto plot = [](const char* overlays) {
    return Minimal(QStringLiteral(R"({"kind": "s-db", "geometry": {"x": 0, "y": 0, "width": 400, "height": 300},
                                      "overlays": %1})")
                       .arg(QString::fromLatin1(overlays)));
  };
  const QString path = QStringLiteral("/tmp/w.kws");
  // Each entry is an overlays value and its message. The entries cover x above 1, y below 0, y
  // absent, a box given as an array, and overlays itself given as an array.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"readout": {"x": 1.5, "y": 0}})", "поле «windows[0].overlays.readout.x» вне 0 … 1"},
      {R"({"markers": {"x": 0, "y": -0.01}})", "поле «windows[0].overlays.markers.y» вне 0 … 1"},
      {R"({"verdict": {"x": 0.5}})", "поле «windows[0].overlays.verdict.y» отсутствует"},
      {R"({"note": [0.5, 0.5]})", "поле «windows[0].overlays.note» должно быть объектом"},
      {R"([1])", "поле «windows[0].overlays» должно быть объектом"},
  };
  for (const auto& [overlays, expected] : faults) {
    const TWorkspaceRead read = ParseWorkspace(plot(overlays), path);
    EXPECT_FALSE(read.Workspace) << overlays;
    EXPECT_TRUE(read.Error.contains(QString::fromUtf8(expected))) << read.Error.toStdString();
  }
  // A box this program does not draw is passed over, as any unknown key.
  const TWorkspaceRead read = ParseWorkspace(plot(R"({"compass": 3, "circles": {"x": 1, "y": 0}})"), path);
  ASSERT_TRUE(read.Workspace) << read.Error.toStdString();
  ASSERT_EQ(read.Workspace->Windows[0].Overlays.size(), 1u);
  EXPECT_EQ(read.Workspace->Windows[0].Overlays[0].Name, QStringLiteral("circles"));
  // Nothing moved: nothing written, as before there were movable boxes.
  TWorkspace ws;
  ws.Data = {QStringLiteral("/bench/dut.s2p"), {}};
  TWorkspaceWindow window;
  window.Kind = QStringLiteral("s-db");
  window.Geometry = {0, 0, 400, 300};
  ws.Windows = {window};
  EXPECT_FALSE(WorkspaceJson(ws, path).contains("overlays"));
}

// A zoomed frequency range is optional. Without it nothing is written and ZoomMin reads back
// empty; with it the range goes round the write and read exactly.
TEST(WorkspaceFormat, TheZoomedRangeIsAnOptionalKeyAndOldFilesShowTheScale) {
  TWorkspace ws;
  ws.Data = {QStringLiteral("/bench/dut.s2p"), {}};
  TWorkspaceWindow plot;
  plot.Kind = QStringLiteral("s-db");
  plot.Geometry = {0, 0, 500, 300};
  plot.FMin = 100.0;
  plot.FMax = 3000.0;
  plot.VMin = -40.0;
  plot.VMax = 0.0;
  ws.Windows = {plot};
  const QString path = QStringLiteral("/bench/w.kws");
  // The whole band: written as before, without the key.
  const QByteArray plain = WorkspaceJson(ws, path);
  EXPECT_FALSE(plain.contains("zoom"));
  const TWorkspaceRead old = ParseWorkspace(plain, path);
  ASSERT_TRUE(old.Workspace) << old.Error.toStdString();
  EXPECT_FALSE(old.Workspace->Windows[0].ZoomMin);
  // Zoomed: the range is written and read back exactly.
  ws.Windows[0].ZoomMin = 987.625;
  ws.Windows[0].ZoomMax = 1012.5;
  QByteArray zoomed = WorkspaceJson(ws, path);
  const TWorkspaceRead back = ParseWorkspace(zoomed, path);
  ASSERT_TRUE(back.Workspace) << back.Error.toStdString();
  EXPECT_EQ(back.Workspace->Windows[0].ZoomMin, 987.625);
  EXPECT_EQ(back.Workspace->Windows[0].ZoomMax, 1012.5);
  EXPECT_EQ(WorkspaceJson(*back.Workspace, path).toStdString(), zoomed.toStdString());
  // An empty or reversed range is refused, naming the field.
  zoomed.replace("1012.5", "900");
  const TWorkspaceRead bad = ParseWorkspace(zoomed, path);
  EXPECT_FALSE(bad.Workspace);
  EXPECT_TRUE(bad.Error.contains(QStringLiteral("zoom.xMax"))) << bad.Error.toStdString();
}

// Each pair is a kind as it may appear in a file and the workspace name it must become. Short
// names such as "sdb" are read but always written by their long name; long names pass through
// unchanged.
TEST(WorkspaceFormat, PlotKindsReadByEitherNameAndAreWrittenByTheirWorkspaceName) {
  const std::pair<const char*, const char*> names[] = {
      {"sdb", "s-db"}, {"s", "s-modulus"}, {"gd", "group-delay"}, {"unwrapped", "s-phase-unwrapped"},
      {"s-db", "s-db"}, {"polar", "polar"}, {"time-domain", "time-domain"}, {"table", "table"}};
  for (const auto& [read, written] : names) {
    const QString path = QStringLiteral("/bench/w.kws");
    const TWorkspaceRead in = ParseWorkspace(
        Minimal(QStringLiteral(R"({"kind": "%1", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1}})")
                    .arg(QLatin1String(read))),
        path);
    ASSERT_TRUE(in.Workspace) << read << ": " << in.Error.toStdString();
    ASSERT_EQ(in.Workspace->Windows.size(), 1u);
    EXPECT_EQ(in.Workspace->Windows[0].Kind, QLatin1String(written)) << read;
    // The writer's own output is parsed back, to check the kind field it actually wrote and not
    // just the record in memory.
    const QJsonObject out = QJsonDocument::fromJson(WorkspaceJson(*in.Workspace, path)).object();
    EXPECT_EQ(out["windows"].toArray()[0].toObject()["kind"].toString(), QLatin1String(written)) << read;
  }
  // An unknown kind is refused with the workspace names of every kind.
  const TWorkspaceRead bad =
      ParseWorkspace(Minimal(R"({"kind": "bode", "geometry": {"x": 0, "y": 0, "width": 1, "height": 1}})"), {});
  ASSERT_FALSE(bad.Workspace);
  EXPECT_TRUE(bad.Error.contains(QStringLiteral(
      "поле «windows[0].kind» должно быть одним из: table, s-modulus, s-phase, s-real, s-imaginary, z-modulus, "
      "z-phase, z-real, z-imaginary, y-modulus, y-phase, y-real, y-imaginary, smith, s-db, vswr, "
      "s-phase-unwrapped, group-delay, time-domain, stability, gain, polar")))
      << bad.Error.toStdString();
}

// Drives a real main frame. It saves its state as a workspace, destroys the frame, and opens the
// file in a fresh one, then compares what comes back.
class WorkspaceFrameTest : public TFrameFixture {
 protected:
  // Returns the frame's active child after the command, which is the window the command has just
  // opened.
  QWidget* Open(int command) {
    Frame->Command(command);
    return Frame->ActiveChild();
  }
  // A two-port of `lines` lines written as `name` and opened, its table shown.
  void OpenTwoPort(const QString& name, int lines) {
    // TwoPort's first argument is the data's resistance, which the non-UTF-8 test reads back as
    // Rg. The table appears after the file is opened, so qWaitFor polls the event loop until its
    // handle is set.
    ASSERT_TRUE(Frame->OpenFile(Write(name, TwoPort(50.0f, lines))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  }
  // The program ends; a new one opens the workspace `path`.
  void Reopen(const QString& path) {
    // The old frame is destroyed before the new one is made, so no state of the old frame can
    // reach the new one. OpenFile is then handed the .kws path itself, the same way as any file.
    Frame.reset();
    Frame = std::make_unique<TMainFrame>();
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    ASSERT_TRUE(Frame->OpenFile(path));
  }
  // What must come back the same: the window records, references, marker table.
  static QJsonObject Shown(const TWorkspace& ws, const QString& path) {
    // The "data" record is dropped from the comparison. What is left (windows, references, marker
    // table) is what a reopened frame must reproduce exactly.
    QJsonObject o = QJsonDocument::fromJson(WorkspaceJson(ws, path)).object();
    o.remove(QStringLiteral("data"));
    return o;
  }
};

// Four plots with markers, scales, colours, limits, a Smith view, time-domain options and a
// difference trace are set up. The workspace is saved and reopened, and the new frame's workspace
// must match the old one apart from data.
TEST_F(WorkspaceFrameTest, FourWindowsMarkersAndAReferenceComeBackInANewFrame) {
  const QString data = Write(QStringLiteral("filter.dev"), TwoPort(50.0f, 21));
  const QString reference = Write(QStringLiteral("shifted.dev"), TwoPort(50.0f, 21, 110.0f));
  ASSERT_TRUE(Frame->OpenFile(data));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  ASSERT_TRUE(Frame->AddReferences({reference}));

  // Two markers: the first is moved to the maximum, the second is made a delta marker. After
  // reopening, the first must stand on point 20 and the second must still be a delta.
  auto* db = qobject_cast<TBasePlot*>(Open(CM_SDECIBEL));
  ASSERT_NE(db, nullptr);
  Frame->Command(CM_ADDMARKER);
  Frame->Command(CM_PEAKMAX);
  Frame->Command(CM_ADDMARKER);
  Frame->Command(CM_DELTA);
  // Scale and trace settings are written straight into the plot, so the workspace must pick up
  // whatever the plot holds, not only values set through dialogs.
  db->fSmin = -42.5f;
  db->fSmax = 7.5f;
  db->ValueDivisions = 5;
  db->Plots[1].IsShow = false;
  db->Plots[2].PlotColor = RGB(10, 200, 30);
  // The geometry is set on the QMdiSubWindow around the plot, the frame the workspace records.
  qobject_cast<QMdiSubWindow*>(db->parentWidget())->setGeometry(40, 30, 410, 290);
  SetPlotLimits(*db, {{2, TLimitQuantity::Decibel, TLimitKind::Lower, 200.0, -8.0, 900.0, -7.0},
                      {0, TLimitQuantity::Decibel, TLimitKind::Upper, 100.0, 0.0, 1100.0, 5.0}});

  auto* smith = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(smith, nullptr);
  Frame->Command(CM_POLAR);
  Frame->Command(CM_ADDMARKER);
  smith->View = {2.5, 0.25, -0.125};
  Frame->Command(CM_MARKERTABLE);
  ASSERT_TRUE(Frame->MarkerTable()->isVisible());

  auto* time = qobject_cast<TTimePlot*>(Open(CM_TIMEDOMAIN));
  ASSERT_NE(time, nullptr);
  // Options are copied out, changed and set back whole, so the time plot sees a single consistent
  // change.
  TTimePlotOptions options = time->Options();
  options.Element = 2;
  options.Transform.Mode = TTimeMode::LowPassImpulse;
  options.Transform.Window = {TWindowKind::Hann, 6.0};
  options.GateOn = true;
  options.Gate = {0.5e-9, 2.5e-9, {TWindowKind::Kaiser, 4.0}};
  time->SetOptions(options);
  Frame->Command(CM_ADDMARKER);

  auto* phase = qobject_cast<TBasePlot*>(Open(CM_SPHASE));
  ASSERT_NE(phase, nullptr);
  phase->MarkerAtFrequency(300.0);  // marker 1 in label mode
  phase->BackGroundBrush = RGB(250, 250, 210);
  QString reason;
  // SetTraceMode can refuse and gives its reason, which is printed if the assertion fails.
  ASSERT_TRUE(SetTraceMode(*phase, TTraceMode::Difference, reason)) << reason.toStdString();

  // The title is kept to find the same plot in the new frame, where the widget pointers are all
  // new.
  const QString dbTitle = db->windowTitle();
  const QString path = Dir.filePath(QStringLiteral("bench.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  const TWorkspace before = Frame->CaptureWorkspace();
  // Five windows: the table and the four plots, recorded in the order they were opened.
  ASSERT_EQ(before.Windows.size(), 5u);
  EXPECT_EQ(before.Windows[0].Kind, QStringLiteral("table"));
  EXPECT_EQ(before.Windows[3].Kind, QStringLiteral("time-domain"));
  ASSERT_TRUE(before.Windows[3].Time);
  EXPECT_EQ(before.Windows[3].Time->Mode, QStringLiteral("lowpass-impulse"));
  EXPECT_EQ(before.Windows[4].Kind, QStringLiteral("s-phase"));
  EXPECT_EQ(before.Windows[4].Trace, QStringLiteral("difference"));
  EXPECT_EQ(before.MarkerTable.Window, 4);  // it follows the active plot
  // Taken before Reopen, because that destroys the frame this workspace describes.
  const QJsonObject shownBefore = Shown(before, path);

  ASSERT_NO_FATAL_FAILURE(Reopen(path));
  ASSERT_NE(Frame->Doc->Data(), nullptr);
  EXPECT_EQ(Frame->Doc->FileName(), data);
  ASSERT_EQ(Frame->Doc->References().size(), 1u);
  EXPECT_EQ(Frame->Doc->References()[0].Path, reference.toStdString());
  const TWorkspace after = Frame->CaptureWorkspace();
  // Compared as indented JSON text so that any difference is printed in full.
  EXPECT_EQ(QJsonDocument(Shown(after, path)).toJson().toStdString(), QJsonDocument(shownBefore).toJson().toStdString());

  // Read off the windows themselves too: the markers stand on the same points.
  int found = 0;
  for (QWidget* w : Frame->ChildWindows()) {
    auto* plot = qobject_cast<TBasePlot*>(w);
    // Only the s-dB plot is checked here; the others were covered by the JSON comparison.
    if (!plot || plot->windowTitle() != dbTitle) continue;
    ++found;
    ASSERT_EQ(plot->Markers.size(), 2u);
    EXPECT_EQ(plot->Markers[0].Frequencies, 20);
    EXPECT_TRUE(plot->Markers[1].Delta);
    EXPECT_EQ(plot->fSmin, -42.5f);
    EXPECT_EQ(plot->ValueDivisions, 5);
    EXPECT_EQ(plot->Limits.size(), 2u);
    EXPECT_FALSE(PlotLimitText(*plot).isEmpty());  // judged on the new frame's data
  }
  // Exactly one window must bear the old title, so the plot was neither lost nor doubled.
  EXPECT_EQ(found, 1);
}

// A window is opened for every entry of PlotKinds(). Each must be recognised as its own kind
// before saving, and appear in the same order after reopening.
TEST_F(WorkspaceFrameTest, AWindowOfEveryPlotKindComesBackAsItsKind) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoPort(QStringLiteral("k.dev"), 11));
  QStringList kinds{QStringLiteral("table")};
  for (const TPlotKind& kind : PlotKinds()) {
    QWidget* window = Open(kind.Command);
    // PlotKindOfWindow returns a pointer into the PlotKinds() table, so the comparison is by
    // address.
    ASSERT_EQ(PlotKindOfWindow(window), &kind) << kind.Name;
    kinds << QString::fromLatin1(kind.Name);
  }
  const auto kindsOf = [](const TWorkspace& ws) {
    QStringList list;
    for (const TWorkspaceWindow& w : ws.Windows) list << w.Kind;
    return list;
  };
  const QString path = Dir.filePath(QStringLiteral("kinds.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  // The expected list starts with "table" because the data's table window is opened first.
  EXPECT_EQ(kindsOf(Frame->CaptureWorkspace()), kinds);

  ASSERT_NO_FATAL_FAILURE(Reopen(path));
  EXPECT_EQ(kindsOf(Frame->CaptureWorkspace()), kinds);
  QSet<const TPlotKind*> shown;
  for (QWidget* window : Frame->ChildWindows())
    if (const TPlotKind* kind = PlotKindOfWindow(window)) shown.insert(kind);
  // The set of recognised kinds in the new frame must be as large as the table, so each kind came
  // back at least once.
  EXPECT_EQ(shown.size(), qsizetype(PlotKinds().size()));
}

TEST_F(WorkspaceFrameTest, APolarPlotComesBackAsAPolarPlot) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoPort(QStringLiteral("p.dev"), 11));
  // CM_POLARPLOT must give a TComplexPlanePlot whose workspace kind is "polar", with its view and
  // marker coming back unchanged.
  auto* polar = qobject_cast<TComplexPlanePlot*>(Open(CM_POLARPLOT));
  ASSERT_NE(polar, nullptr);
  Frame->Command(CM_ADDMARKER);
  polar->View = {2.0, 0.125, 0.25};
  const QString path = Dir.filePath(QStringLiteral("polar.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  const TWorkspace before = Frame->CaptureWorkspace();
  ASSERT_EQ(before.Windows.size(), 2u);
  EXPECT_EQ(before.Windows[1].Kind, QStringLiteral("polar"));

  ASSERT_NO_FATAL_FAILURE(Reopen(path));
  const TWorkspace after = Frame->CaptureWorkspace();
  EXPECT_EQ(QJsonDocument(Shown(after, path)).toJson().toStdString(),
            QJsonDocument(Shown(before, path)).toJson().toStdString());
}

// In level mode, the crosshair placed at a point must come back at the same pixel with the same
// readout.
TEST_F(WorkspaceFrameTest, TheLevelModeCrosshairComesBackWhereItStood) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoPort(QStringLiteral("l.dev"), 21));
  auto* db = qobject_cast<TBasePlot*>(Open(CM_SDECIBEL));
  ASSERT_NE(db, nullptr);
  db->fSmin = -30.0f;
  db->fSmax = 5.0f;
  // CM_LEVEL puts the plot in view mode 2, which the reopened plot must show again.
  Frame->Command(CM_LEVEL);
  ASSERT_EQ(db->ModeView, 2);
  // MoveHandling with Stay recomputes the crosshair and its readout at this point without moving
  // it.
  db->ActivePointLabel = QPoint(437, 612);
  db->MoveHandling(TBasePlot::TMove::Stay);
  ASSERT_TRUE(db->MarkerShown);
  const QStringList readout = db->Readout;
  ASSERT_FALSE(readout.isEmpty());
  const QString path = Dir.filePath(QStringLiteral("level.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  const TWorkspace before = Frame->CaptureWorkspace();
  ASSERT_EQ(before.Windows.size(), 2u);
  ASSERT_EQ(before.Windows[1].Markers.size(), 1u);
  // A level-mode marker is recorded with its level Y, unlike the ordinary markers of the
  // round-trip test.
  EXPECT_TRUE(before.Windows[1].Markers[0].Y);

  ASSERT_NO_FATAL_FAILURE(Reopen(path));
  TBasePlot* back = nullptr;
  for (QWidget* w : Frame->ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(w)) back = plot;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ModeView, 2);
  EXPECT_TRUE(back->MarkerShown);
  EXPECT_EQ(back->ActivePointLabel, QPoint(437, 612));
  EXPECT_EQ(back->Readout, readout);
  EXPECT_EQ(QJsonDocument(Shown(Frame->CaptureWorkspace(), path)).toJson().toStdString(),
            QJsonDocument(Shown(before, path)).toJson().toStdString());
}

// Marker 1 of a Smith chart, put at a typed frequency, is still drawn with
// its readout after the windows are tiled, and again when the workspace is
// opened in a new frame (whose windows are sized after their records are read).
TEST_F(WorkspaceFrameTest, AChartMarkerStaysDrawnThroughTilingAndReopening) {
  // The chart is opened on 21-point data, and the marker is put at 610, a typed frequency.
  ASSERT_NO_FATAL_FAILURE(OpenTwoPort(QStringLiteral("m.dev"), 21));
  auto* chart = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->MarkerAtFrequency(610.0));
  ASSERT_TRUE(chart->MarkerShown);
  const QStringList readout = chart->Readout;
  ASSERT_FALSE(readout.isEmpty());
  // The size is kept so the test can insist that tiling really resized the chart; without a change
  // the checks after it would prove nothing.
  const QSize before = chart->size();
  Frame->Command(CM_TILE);
  // Tiling resizes through events, so they are handled before the marker is looked at.
  QCoreApplication::processEvents();
  ASSERT_NE(chart->size(), before);
  EXPECT_TRUE(chart->MarkerShown);
  EXPECT_EQ(chart->Readout, readout);
  // The accessible description must begin with the readout lines joined by newlines, so it follows
  // the readout through the resize.
  EXPECT_TRUE(chart->accessibleDescription().startsWith(readout.join('\n'))) << chart->accessibleDescription().toStdString();

  const QString path = Dir.filePath(QStringLiteral("chart.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  ASSERT_NO_FATAL_FAILURE(Reopen(path));
  // The new frame's windows are sized from events after their records are read, so those events
  // are handled before the chart is inspected.
  QCoreApplication::processEvents();
  TSmithChart* back = nullptr;
  for (QWidget* w : Frame->ChildWindows())
    if (auto* found = qobject_cast<TSmithChart*>(w)) back = found;
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->MarkerShown);
  // On its data point: the line of the typed frequency is not kept.
  const QStringList onPoint = readout.mid(0, readout.size() - 1);
  EXPECT_EQ(back->Readout, onPoint);
  EXPECT_TRUE(back->accessibleDescription().startsWith(onPoint.join('\n'))) << back->accessibleDescription().toStdString();
}

// A saved workspace is edited to put a plot and the marker table a million pixels wide, far off
// the screen. The reopened windows must be cut to the screen and placed on it.
TEST_F(WorkspaceFrameTest, GeometryFromAnotherScreenIsHeldOnThisOne) {
  OpenTwoPort(QStringLiteral("a.dev"), 5);
  Open(CM_SMODULUS);
  const QString path = Dir.filePath(QStringLiteral("w.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  // A plot window and the marker table a million pixels wide, far off to the right.
  const QJsonObject huge{{"x", 1048576}, {"y", -1048576}, {"width", 1048576}, {"height", 1048576}};
  QJsonArray windows = root.value(QStringLiteral("windows")).toArray();
  ASSERT_FALSE(windows.isEmpty());
  // The last window is the modulus plot, the table being first.
  QJsonObject plot = windows.last().toObject();
  plot.insert(QStringLiteral("geometry"), huge);
  windows.replace(windows.size() - 1, plot);
  root.insert(QStringLiteral("windows"), windows);
  // The marker table is pointed at that last window and given the same huge geometry.
  root.insert(QStringLiteral("markerTable"), QJsonObject{{"geometry", huge}, {"window", int(windows.size()) - 1}});
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(root).toJson());
  file.close();
  Reopen(path);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QMdiSubWindow* sub = nullptr;
  for (QWidget* window : Frame->ChildWindows())
    if (qobject_cast<TBasePlot*>(window)) sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  // The plot's sub-window must be no larger than the screen and start at or beyond its top-left
  // corner.
  EXPECT_LE(sub->width(), screen.width());
  EXPECT_LE(sub->height(), screen.height());
  EXPECT_GE(sub->x(), 0);
  EXPECT_GE(sub->y(), 0);
  TMarkerTable* table = Frame->MarkerTable();
  ASSERT_TRUE(table->isVisible());
  // On the screen, give or take the window frame the platform adds.
  EXPECT_LE(table->width(), screen.width());
  EXPECT_LE(table->height(), screen.height());
  // The marker table is a top-level window, so 16 pixels are allowed on each side for the frame
  // the platform draws.
  EXPECT_TRUE(screen.adjusted(-16, -16, 16, 16).contains(table->geometry()))
      << table->geometry().x() << "," << table->geometry().y() << " " << table->geometry().width() << "×"
      << table->geometry().height() << " on " << screen.width() << "×" << screen.height();
}

// A missing reference lets the rest open, with a note naming the file. A newer version or a
// missing data file opens nothing, and the frame stays exactly as it was.
TEST_F(WorkspaceFrameTest, MissingPiecesAreNamedAndNothingIsHalfApplied) {
  const QString data = Write(QStringLiteral("a.dev"), TwoPort(50.0f, 5));
  const QString reference = Write(QStringLiteral("r.dev"), TwoPort(50.0f, 5));
  ASSERT_TRUE(Frame->OpenFile(data));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  ASSERT_TRUE(Frame->AddReferences({reference}));
  Open(CM_SMODULUS);
  const QString path = Dir.filePath(QStringLiteral("w.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  const QString other = Write(QStringLiteral("b.dev"), TwoPort(75.0f, 7));

  // The reference has gone: the rest is opened and the note names it.
  ASSERT_TRUE(QFile::remove(reference));
  ASSERT_TRUE(Frame->OpenFile(other));
  {
    TModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    // The open succeeds, with exactly one message box naming the missing reference.
    ASSERT_TRUE(Frame->OpenWorkspaceFile(path));
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].contains(QStringLiteral("Файла сравнения"))) << driver.Texts[0].toStdString();
    EXPECT_TRUE(driver.Texts[0].contains(reference));
  }
  // The workspace's data is shown again, no reference remains, and its two windows (table and
  // plot) are present.
  EXPECT_EQ(Frame->Doc->FileName(), data);
  EXPECT_TRUE(Frame->Doc->References().empty());
  EXPECT_EQ(Frame->ChildWindows().size(), 2);

  // A newer version, and a missing data file: a message and nothing changes.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  file.close();
  struct TCase {
    QByteArray Text;
    bool RemoveData;
    QString Expected;
  } cases[] = {
      {QByteArray(text).replace("\"version\": 1", "\"version\": 7"), false, QStringLiteral("формат 7")},
      {text, true, QStringLiteral("Рабочий вид не открыт")},
  };
  for (const TCase& c : cases) {
    // Each case starts from the other data with its table shown, so any change the failed open
    // made would show against `shown` and `windows`.
    ASSERT_TRUE(Frame->OpenFile(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    const TData* shown = Frame->Doc->Data();
    const int windows = int(Frame->ChildWindows().size());
    const QString broken = Dir.filePath(QStringLiteral("broken.kws"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.Text);
    out.close();
    if (c.RemoveData) {
      // The data file is moved away only for this case, and put back at the end of the loop.
      ASSERT_TRUE(QFile::rename(data, data + QStringLiteral(".away")));
    }
    TModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    // The open fails, and the checks after it confirm that data, file name and window count are
    // all untouched.
    EXPECT_FALSE(Frame->OpenWorkspaceFile(broken));
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].contains(c.Expected)) << driver.Texts[0].toStdString();
    EXPECT_EQ(Frame->Doc->Data(), shown);
    EXPECT_EQ(Frame->Doc->FileName(), other);
    EXPECT_EQ(int(Frame->ChildWindows().size()), windows);
    if (c.RemoveData) QFile::rename(data + QStringLiteral(".away"), data);
  }
}

// A reference taken from one data set of a file with several is saved with its set. On reopening
// it comes back without a dialog; an older workspace without the set asks, as before.
TEST_F(WorkspaceFrameTest, AReferenceFromAFileOfSeveralDataSetsComesBackWithItsSetWithoutAsking) {
  // A sweep of three sets, S11 = 0.1·k on both lines of set k.
  const QString sweep = Dir.filePath(QStringLiteral("sweep.mdf"));
  {
    QFile out(sweep);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each of the three sets holds two lines, with S11 and S22 equal to 0.k, so every set can be
    // told apart by S11.
    for (int k = 1; k <= 3; ++k)
      out.write(QStringLiteral("VAR C(real) = %1e-12\nBEGIN ACDATA\n# GHz S RI R 50\n"
                               "% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                               "1 0.%1 0 0.9 0 0.9 0 0.%1 0\n2 0.%1 0 0.9 0 0.9 0 0.%1 0\nEND\n")
                    .arg(k)
                    .toUtf8());
  }
  const QString data = Write(QStringLiteral("dut.dev"), TwoPort(50.0f, 21));
  ASSERT_TRUE(Frame->OpenFile(data));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  // "Выбор набора данных": row `row` (or "&Отказ" for −1), each time it is asked.
  int asked = 0;
  // Installs a handler that closes any modal except the data-set dialog. In that dialog it selects
  // row `row` and presses the id1 button, counting each time the dialog appears.
  const auto choose = [&](TModalDriver& driver, int row) {
    // `row` is captured by value because the handler runs later, after choose has returned;
    // `asked` lives in the test and is captured by reference.
    driver.Then([&asked, row](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("DataSetDialog")) {
        modal->close();
        return;
      }
      ++asked;
      modal->findChild<QListWidget*>(QStringLiteral("Sets"))->setCurrentRow(row);
      modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
  };
  {
    TModalDriver driver;
    choose(driver, 1);
    ASSERT_TRUE(Frame->AddReferences({sweep}));
  }
  // Adding the sweep asked once. Row 1 gave set 2, so rows are counted from 0 and sets from 1.
  ASSERT_EQ(asked, 1);
  ASSERT_EQ(Frame->Doc->References().size(), 1u);
  EXPECT_EQ(Frame->Doc->References()[0].DataSet, 2);
  Open(CM_SMODULUS);
  const QString path = Dir.filePath(QStringLiteral("sweep.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QJsonObject root = QJsonDocument::fromJson(saved.readAll()).object();
  // The saved reference records "dataset": 2.
  EXPECT_EQ(root[QStringLiteral("references")][0][QStringLiteral("dataset")].toInt(), 2);

  // Opened again: set 2 without asking, as the file holds it.
  const TLoadResult second = LoadDataSet(sweep.toStdString(), 2);
  ASSERT_TRUE(second);
  {
    TModalDriver driver;
    // Row 0 is armed so that any dialog would choose set 1. asked staying at 1 and the set staying
    // 2 both show that no dialog appeared.
    choose(driver, 0);
    ASSERT_NO_FATAL_FAILURE(Reopen(path));
  }
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(Frame->Doc->References().size(), 1u);
  const TReferenceSet& back = Frame->Doc->References()[0];
  EXPECT_EQ(back.DataSet, 2);
  EXPECT_EQ(back.Data->Frequencies, second.Data->Frequencies);
  EXPECT_EQ(back.Data->Matrix[0], second.Data->Matrix[0]);

  // A workspace written before references kept their set asks, as it did.
  QJsonObject old = root;
  QJsonArray references = old[QStringLiteral("references")].toArray();
  QJsonObject first = references[0].toObject();
  // Removing "dataset" gives the form written before references kept their set.
  first.remove(QStringLiteral("dataset"));
  references[0] = first;
  old[QStringLiteral("references")] = references;
  const QString oldPath = Dir.filePath(QStringLiteral("old.kws"));
  QFile out(oldPath);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(old).toJson());
  out.close();
  {
    TModalDriver driver;
    // This time the dialog appears and row 2 is chosen, so the reference is set 3 with S11 equal
    // to 0.3.
    choose(driver, 2);
    ASSERT_NO_FATAL_FAILURE(Reopen(oldPath));
  }
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(Frame->Doc->References().size(), 1u);
  EXPECT_EQ(Frame->Doc->References()[0].DataSet, 3);
  EXPECT_EQ(Frame->Doc->References()[0].Data->S(0, 0), std::complex<double>(0.3, 0.0));
}

}  // namespace
