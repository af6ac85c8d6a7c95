// A window's record in a workspace (see shell/Workspace.h for the file):
// what each kind of window writes of itself and reads back, so that a
// window saved and opened again shows the same. Each window fills its own
// record and puts one in force (TWorkspaceState); the frame adds where the
// window stands.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "calc/LimitLines.h"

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
  int RowIndex = 1;
  int ColumnIndex = 1;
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
  bool GateNotch = false;  // band-stop: the gate removes its span (written only when set)
};

// The Smith chart's switches and magnification.
struct TWorkspaceSmith {
  bool AdmittanceGrid = false, Numbers = false, Polar = false, Vswr = false;
  bool StabilityCircles = false, GainCircles = false;
  double GainCircleStep = 1.0;  // dB
  double Zoom = 1.0, Re = 0.0, Im = 0.0;
};

// A box of text of a plot (readout, legend) the user dragged away from its
// default place: its name and its place as parts 0 … 1 of the room beside it
// (plots/PlotOverlays.h).
struct TWorkspaceOverlay {
  QString Name;
  double X = 0.0;
  double Y = 0.0;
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
  // The part of the band a plot against frequency was zoomed or panned to
  // (MHz); none while it shows the whole band.
  std::optional<double> ZoomMin, ZoomMax;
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
  std::vector<TWorkspaceOverlay> Overlays;  // the moved boxes of text; none: all at their default places
};

// The marker table: shown or not, its screen geometry and the window (an
// index into Windows) whose markers it lists.
struct TWorkspaceMarkerTable {
  bool Shown = false;
  QRect Geometry;
  int Window = -1;
};

// A window that keeps itself in a workspace.
class TWorkspaceState {
 public:
  virtual ~TWorkspaceState() = default;
  // Fills the window's own part of `record`: its kind and what it shows (not
  // its geometry and state, which its frame knows). An empty kind: the window
  // is not kept.
  virtual void SaveState(TWorkspaceWindow& record) const = 0;
  // Shows what `record` holds, in a window of its kind just made; returns a
  // note for each thing that could not be put back (for the user).
  virtual QStringList RestoreState(const TWorkspaceWindow& record) = 0;
};
