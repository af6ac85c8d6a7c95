// A workspace: what the frame shows, kept in a JSON file (".kws") so that a
// set-up of windows, scales, markers and references can be opened again.
// This file holds the record and its file format only; the frame fills a
// record from its windows and puts one in force (FrameWorkspace.cpp).
//
// Reading is strict: the whole file is checked before anything is used, a
// newer format version is refused, every fault is one message naming the
// field; keys the reader does not know are passed over.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "calc/LimitLines.h"

// The format's name and the newest version this program reads and writes.
inline constexpr char kWorkspaceFormat[] = "koldran-workspace";
inline constexpr int kWorkspaceVersion = 1;
// The extension of workspace files, without the dot.
inline constexpr char kWorkspaceSuffix[] = "kws";

// True when `path` names a workspace file (by its extension, any case).
bool IsWorkspacePath(const QString& path);

// A file the workspace refers to: its absolute path and the path relative to
// the workspace file's folder (empty when there is none, e.g. another drive).
struct TWorkspaceFile {
  QString Path;
  QString Relative;
  int DataSet = 0;  // "dataset": the set shown of a file of several (CITI, MDIF), from 1; 0 none
};

// One marker of a plot: number 1 (the window's own) or 2 … 8, the series it
// stands on and its horizontal value (MHz on plots against frequency, the
// axis value on the time-domain plot); marker 1 in level mode (a crosshair
// on no data point) has its value on the vertical axis as well.
struct TWorkspaceMarker {
  int Number = 2;
  int Series = 0;
  double X = 0.0;
  bool Delta = false;
  std::optional<double> Y;
};

// One curve of a plot: its element, whether it is drawn, its colour 0x00BBGGRR.
struct TWorkspaceSeries {
  int Koeff1 = 1;
  int Koeff2 = 1;
  bool Shown = true;
  std::uint32_t Colour = 0;
};

// The time-domain plot's settings (seconds for the gate, as the plot keeps them).
struct TWorkspaceTime {
  QString Mode;          // "lowpass-step", "lowpass-impulse", "bandpass-impulse"
  QString Window;        // "rect", "hann", "hamming", "blackman", "kaiser"
  double Beta = 6.0;
  int Pad = 1;
  double VelocityFactor = 0.66;
  int Element = 0;       // 0 S11, 1 S12, 2 S21, 3 S22
  bool Distance = false;
  bool Impedance = false;
  bool GateOn = false;
  double GateStart = 1e-9, GateStop = 3e-9;
  QString GateWindow;
  double GateBeta = 6.0;
};

// The Smith chart's switches and magnification.
struct TWorkspaceSmith {
  bool AdmittanceGrid = false, Numbers = false, Polar = false, Vswr = false;
  bool StabilityCircles = false, GainCircles = false;
  double GainCircleStep = 1.0;  // dB
  double Zoom = 1.0, Re = 0.0, Im = 0.0;
};

// One window of the frame's MDI area.
struct TWorkspaceWindow {
  QString Kind;            // "table" or the workspace name of a plot kind (TPlotKind::Name)
  QRect Geometry;          // of its MDI sub-window, pixels in the MDI area
  QString State = QStringLiteral("normal");  // "normal", "maximized", "minimized"
  // The table.
  QString View = QStringLiteral("s");        // "s", "z", "y", "a"
  // Plots.
  QString Title;           // as shown (informative)
  std::optional<double> FMin, FMax, VMin, VMax;  // the scale: horizontal and value range
  int ValueDivisions = 0;                         // 0: as the window chooses
  std::optional<std::uint32_t> Background, Axes;  // 0x00BBGGRR
  std::optional<bool> Grid, Labels;
  int MarkerMode = 0;      // 1 label, 2 level, 0 as the window starts
  QString Trace;           // "difference", "ratio" against the first reference; empty: the plain curves
  std::vector<TWorkspaceSeries> Series;
  std::vector<TWorkspaceMarker> Markers;  // marker 1 first when it is kept
  int ActiveMarker = 1;
  std::optional<TWorkspaceSmith> Smith;
  std::optional<TWorkspaceTime> Time;
  TLimitLines Limits;      // the plot's limit lines
};

// The marker table: shown or not, its screen geometry and the window (an
// index into Windows) whose markers it lists.
struct TWorkspaceMarkerTable {
  bool Shown = false;
  QRect Geometry;
  int Window = -1;
};

struct TWorkspace {
  TWorkspaceFile Data;
  qint64 DataSize = -1;            // bytes, when saved
  qint64 DataModified = -1;        // ms since 1970 UTC, when saved
  std::optional<double> Rg;        // ohms the data set was shown at
  QRect Frame;                     // the frame's normal geometry (empty: left as it is)
  bool FrameMaximized = false;
  std::vector<TWorkspaceFile> References;
  std::vector<TWorkspaceWindow> Windows;  // bottom of the stack first; the last is the active one
  TWorkspaceMarkerTable MarkerTable;
};

// The file's text (UTF-8 JSON, indented). `workspacePath` gives the folder
// the relative paths are taken from.
QByteArray WorkspaceJson(const TWorkspace& workspace, const QString& workspacePath);

// The workspace in `bytes` read from `workspacePath`, or a message saying
// what is wrong (nothing of a faulty file is returned).
struct TWorkspaceRead {
  std::optional<TWorkspace> Workspace;
  QString Error;
};
TWorkspaceRead ParseWorkspace(const QByteArray& bytes, const QString& workspacePath);

// The path of a file the workspace refers to: the relative one (from the
// workspace's folder) when that file exists, else the absolute one.
QString ResolveWorkspaceFile(const TWorkspaceFile& file, const QString& workspacePath);
// The absolute path and the path relative to the workspace's folder.
TWorkspaceFile WorkspaceFileFor(const QString& path, const QString& workspacePath);
