// What a plot window keeps in a workspace: the base plot's scale, colours,
// switches, series, markers, trace mode and limit lines; the Smith chart's
// switches and magnification; the time-domain plot's settings.
#include <algorithm>
#include <cmath>

#include "Strings.h"
#include "calc/Markers.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/PlotGeometry.h"
#include "plots/PlotKinds.h"
#include "plots/PlotLimits.h"
#include "plots/SmithChart.h"
#include "plots/TimePlot.h"
#include "plots/TracePlot.h"

namespace {

QString Text(unsigned id) { return QString::fromUtf8(LoadString(id)); }

const std::pair<TTimeMode, const char*> kModes[] = {{TTimeMode::LowPassStep, "lowpass-step"},
                                                    {TTimeMode::LowPassImpulse, "lowpass-impulse"},
                                                    {TTimeMode::BandPassImpulse, "bandpass-impulse"}};
const std::pair<TWindowKind, const char*> kKinds[] = {{TWindowKind::Rectangular, "rect"},
                                                      {TWindowKind::Hann, "hann"},
                                                      {TWindowKind::Hamming, "hamming"},
                                                      {TWindowKind::Blackman, "blackman"},
                                                      {TWindowKind::Kaiser, "kaiser"}};

QString WindowName(TWindowKind kind) {
  for (const auto& [k, name] : kKinds)
    if (k == kind) return QString::fromLatin1(name);
  return QStringLiteral("kaiser");
}
TWindowKind WindowKindOf(const QString& name) {
  for (const auto& [k, n] : kKinds)
    if (name == QLatin1String(n)) return k;
  return TWindowKind::Kaiser;
}

TWorkspaceTime TimeRecord(const TTimePlotOptions& o) {
  TWorkspaceTime t;
  for (const auto& [mode, name] : kModes)
    if (mode == o.Transform.Mode) t.Mode = QString::fromLatin1(name);
  t.Window = WindowName(o.Transform.Window.Kind);
  t.Beta = o.Transform.Window.Beta;
  t.Pad = o.Transform.Pad;
  t.VelocityFactor = o.Transform.VelocityFactor;
  t.Element = int(o.Element);
  t.Distance = o.Distance;
  t.Impedance = o.Impedance;
  t.GateOn = o.GateOn;
  t.GateStart = o.Gate.Start;
  t.GateStop = o.Gate.Stop;
  t.GateWindow = WindowName(o.Gate.Window.Kind);
  t.GateBeta = o.Gate.Window.Beta;
  t.GateNotch = o.Gate.Notch;
  return t;
}

TTimePlotOptions TimeOptions(const TWorkspaceTime& t) {
  TTimePlotOptions o;
  for (const auto& [mode, name] : kModes)
    if (t.Mode == QLatin1String(name)) o.Transform.Mode = mode;
  o.Transform.Window = {WindowKindOf(t.Window), t.Beta};
  o.Transform.Pad = t.Pad;
  o.Transform.VelocityFactor = t.VelocityFactor;
  o.Element = unsigned(t.Element);
  o.Distance = t.Distance;
  o.Impedance = t.Impedance;
  o.GateOn = t.GateOn;
  o.Gate = {t.GateStart, t.GateStop, {WindowKindOf(t.GateWindow), t.GateBeta}, t.GateNotch};
  return o;
}

// The data point of `plot` whose horizontal value is nearest to `x`; −1 without points.
int NearestPoint(const TBasePlot& plot, double x) {
  const int points = plot.Plots.empty() ? 0 : int(plot.Plots.front().UniquePoints.size());
  int best = -1;
  double distance = 0.0;
  for (int i = 0; i < points; ++i) {
    const double d = std::abs(plot.PointX(i) - x);
    if (best < 0 || d < distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// A plot window's limit lines set from the workspace: those in the plot's
// own quantity; returns how many were left out (another quantity, or a plot
// without limit lines).
int SetWindowLimits(TBasePlot& plot, const TLimitLines& lines) {
  const std::optional<TLimitQuantity> quantity = PlotLimitQuantity(plot);
  TLimitLines kept;
  for (const TLimitSegment& s : lines)
    if (quantity && s.Quantity == *quantity) kept.push_back(s);
  const int dropped = int(lines.size() - kept.size());
  if (!kept.empty()) SetPlotLimits(plot, std::move(kept));
  return dropped;
}

}  // namespace

// ---- the base plot ----

void TBasePlot::SaveState(TWorkspaceWindow& w) const {
  const TPlotKind* kind = PlotKindOfWindow(this);
  w.Kind = kind ? QString::fromLatin1(kind->Name) : QString();
  w.Title = windowTitle();
  w.FMin = fFmin;
  w.FMax = fFmax;
  w.VMin = fSmin;
  w.VMax = fSmax;
  w.ValueDivisions = ValueDivisions;
  if (AxisZoomed()) {
    w.ZoomMin = fFmin;
    w.ZoomMax = fFmax;
  }
  w.Background = BackGroundBrush;
  w.Axes = AxesPen;
  w.Grid = GridShown;
  w.Labels = NamesShown;
  w.MarkerMode = ModeView == 1 ? 1 : 2;
  switch (TraceModeOf(*this)) {
    case TTraceMode::Difference: w.Trace = QStringLiteral("difference"); break;
    case TTraceMode::Ratio: w.Trace = QStringLiteral("ratio"); break;
    case TTraceMode::Plain: break;
  }
  for (const TPlot& p : Plots) w.Series.push_back({p.RowIndex, p.ColumnIndex, p.IsShow, p.PlotColor});
  const int points = Plots.empty() ? 0 : int(Plots.front().UniquePoints.size());
  double levelX = 0.0, levelY = 0.0;
  if (ModeView == 1 && MarkerOnePlaced && ActiveFrequency >= 0 && ActiveFrequency < points)
    w.Markers.push_back({1, ActivePlot, PointX(ActiveFrequency), false, std::nullopt});
  else if (LevelMarker(levelX, levelY))
    w.Markers.push_back({1, 0, levelX, false, levelY});
  std::vector<TMarker> further = Markers;
  std::sort(further.begin(), further.end(), [](const auto& a, const auto& b) { return a.Number < b.Number; });
  for (const TMarker& m : further) w.Markers.push_back({m.Number, m.Plot, PointX(m.Frequencies), m.Delta, std::nullopt});
  w.ActiveMarker = ActiveMarker;
  w.Limits = Limits;
  SaveOverlays(Overlays, w);
}

QStringList TBasePlot::RestoreState(const TWorkspaceWindow& w) {
  QStringList notes;
  if (!w.Trace.isEmpty()) {
    QString reason;
    if (!SetTraceMode(*this, w.Trace == QLatin1String("ratio") ? TTraceMode::Ratio : TTraceMode::Difference, reason))
      notes << Text(kWorkspaceNoReference).arg(windowTitle(), reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
  }
  for (const TWorkspaceSeries& s : w.Series)
    for (TPlot& p : Plots)
      if (p.RowIndex == s.RowIndex && p.ColumnIndex == s.ColumnIndex) {
        p.IsShow = s.Shown;
        p.PlotColor = s.Colour;
      }
  if (w.Background) SetBackgroundColour(*w.Background);
  if (w.Axes) SetAxesColour(*w.Axes);
  if (w.Grid) SetGrid(*w.Grid);
  if (w.Labels) SetNames(*w.Labels);
  if (w.MarkerMode == 1)
    SetLabelMode();
  else if (w.MarkerMode)
    SetLevelMode();
  if (w.FMin && w.FMax && w.VMin && w.VMax) {
    // The scale goes in as the scale dialog puts it (which also chooses the
    // frequency window), then the exact values replace the dialog's texts.
    SetScaleField(ScaleTexts.fFmin, ScaleText(float(*w.FMin)));
    SetScaleField(ScaleTexts.fFmax, ScaleText(float(*w.FMax)));
    SetScaleField(ScaleTexts.fSmin, ScaleText(float(*w.VMin)));
    SetScaleField(ScaleTexts.fSmax, ScaleText(float(*w.VMax)));
    if (w.ValueDivisions > 0) KeepValueDivisions(w.ValueDivisions);
    TakeScale();
    fFmin = *w.FMin;
    fFmax = *w.FMax;
    fSmin = float(*w.VMin);
    fSmax = float(*w.VMax);
    if (w.ValueDivisions > 0) ValueDivisions = std::uint16_t(w.ValueDivisions);
    PublishScale();
  }
  // A zoomed axis: the range exactly, with the points that reach the frame.
  if (w.ZoomMin && w.ZoomMax && ZoomsAxis()) ShowAxisRange(*w.ZoomMin, *w.ZoomMax);
  // Markers: the further ones first (by number), then marker 1, then the active one.
  const int series = int(Plots.size());
  for (const TWorkspaceMarker& m : w.Markers) {
    if (m.Number == 1 || series == 0 || int(Markers.size()) + 1 >= kMaxMarkers) continue;
    const int i = NearestPoint(*this, m.X);
    if (i < 0) continue;
    TMarker marker;
    marker.Number = m.Number;
    marker.Plot = std::clamp(m.Series, 0, series - 1);
    marker.Frequencies = i;
    marker.At = (PointX(i));
    marker.Delta = m.Delta;
    Markers.push_back(marker);
  }
  for (const TWorkspaceMarker& m : w.Markers) {
    if (m.Number != 1 || series == 0) continue;
    if (m.Y) {
      // The level-mode crosshair where it stood on the axes.
      if (ModeView == 2) PlaceLevelMarker(m.X, *m.Y);
      continue;
    }
    const int i = NearestPoint(*this, m.X);
    if (i < 0) continue;
    ActiveMarker = 1;
    PutMarker(1, std::clamp(m.Series, 0, series - 1), i);
    MarkerOneAt = (PointX(i));
  }
  const int dropped = SetWindowLimits(*this, w.Limits);
  if (!SetActiveMarker(w.ActiveMarker)) SetActiveMarker(1);
  RestoreOverlays(Overlays, w);
  emit MarkersChanged();
  update();
  if (dropped) notes << Text(kWorkspaceLimitsDropped).arg(windowTitle()).arg(dropped);
  return notes;
}

// ---- the complex plane and the Smith chart ----

void TComplexPlanePlot::SaveState(TWorkspaceWindow& w) const {
  TBasePlot::SaveState(w);
  TWorkspaceSmith s;
  s.Zoom = View.Zoom;
  s.Re = View.Re;
  s.Im = View.Im;
  w.Smith = s;
}

QStringList TComplexPlanePlot::RestoreState(const TWorkspaceWindow& w) {
  // The magnification goes in before the scale and the markers, which read it.
  if (w.Smith) View = {w.Smith->Zoom, w.Smith->Re, w.Smith->Im};
  return TBasePlot::RestoreState(w);
}

void TSmithChart::SaveState(TWorkspaceWindow& w) const {
  TComplexPlanePlot::SaveState(w);
  TWorkspaceSmith& s = *w.Smith;
  s.AdmittanceGrid = IsGridY;
  s.Numbers = IsCaption;
  s.Polar = IsPolar;
  s.Vswr = IsVswr;
  s.StabilityCircles = IsStabilityCircles;
  s.GainCircles = IsGainCircles;
  s.GainCircleStep = GainCircleStep;
}

QStringList TSmithChart::RestoreState(const TWorkspaceWindow& w) {
  // The chart's switches draw only: they go in first.
  if (w.Smith) {
    const TWorkspaceSmith& s = *w.Smith;
    using O = TSmithChart::TChartOption;
    const std::pair<O, bool> switches[] = {{O::AdmittanceGrid, s.AdmittanceGrid}, {O::Numbers, s.Numbers},
                                           {O::PolarGrid, s.Polar}, {O::Vswr, s.Vswr},
                                           {O::StabilityCircles, s.StabilityCircles},
                                           {O::GainCircles, s.GainCircles}};
    for (const auto& [option, on] : switches) SetChartOption(option, on);
    SetGainCircleStep(int(std::lround(s.GainCircleStep * 10.0)));
  }
  return TComplexPlanePlot::RestoreState(w);
}

// ---- the time-domain plot ----

void TTimePlot::SaveState(TWorkspaceWindow& w) const {
  TBasePlot::SaveState(w);
  w.Time = TimeRecord(Options());
}

QStringList TTimePlot::RestoreState(const TWorkspaceWindow& w) {
  // The settings first: they make the curves the rest of the record is about
  // (a window opened with them already shows them: no second transform).
  if (w.Time && !Shows(TimeOptions(*w.Time))) SetOptions(TimeOptions(*w.Time));
  return TBasePlot::RestoreState(w);
}

std::optional<TTimePlotOptions> TimePlotOptionsOf(const TWorkspaceWindow& record) {
  if (!record.Time) return std::nullopt;
  return TimeOptions(*record.Time);
}
