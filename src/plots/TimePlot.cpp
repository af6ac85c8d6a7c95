#include "plots/TimePlot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "calc/Conversions.h"
#include "calc/Markers.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "plots/PlotGeometry.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {
// The element colours of the frequency plots.
const std::uint32_t kElementColours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
const QColor kGateColour(0, 200, 255);

const char* ModeText(TTimeMode mode) {
  switch (mode) {
    case TTimeMode::LowPassImpulse: return Tr("нижние частоты, импульсная");
    case TTimeMode::LowPassStep: return Tr("нижние частоты, переходная");
    case TTimeMode::BandPassImpulse: return Tr("полосовой, импульсная");
  }
  return "";
}
}  // namespace

TTimeAxisUnit TimeAxisUnit(bool distance, double period) {
  if (distance) return TTimeAxisUnit::Metres;
  return 0.5 * period < 1e-9 ? TTimeAxisUnit::Picoseconds : TTimeAxisUnit::Nanoseconds;
}

double TimeAxisValue(double t, TTimeAxisUnit unit, bool reflection, double velocityFactor) {
  switch (unit) {
    case TTimeAxisUnit::Nanoseconds: return t * 1e9;
    case TTimeAxisUnit::Picoseconds: return t * 1e12;
    case TTimeAxisUnit::Metres: return DistanceOf(t, reflection, velocityFactor);
  }
  return t;
}

TPointArray TimeCurve(const TData& data, const TTimePlotOptions& options, TTimeAxisUnit unit,
                      TTimeResponse& response) {
  response = ElementResponse(data, options.Element, options.Transform);
  TPointArray points;
  if (!response.Fault.empty()) return points;
  const bool reflection = IsReflectionElement(data, options.Element);
  const bool impedance = options.Impedance && reflection && options.Transform.Mode == TTimeMode::LowPassStep;
  points.reserve(response.Time.size());
  for (std::size_t i = 0; i < response.Time.size(); ++i) {
    const double v = response.Value[i];
    points.push_back({float(TimeAxisValue(response.Time[i], unit, reflection, options.Transform.VelocityFactor)),
                      float(impedance ? ImpedanceOf(v, data.Rg) : v)});
  }
  return points;
}

TTimePlotOptions& TTimePlot::LastOptions() {
  static TTimePlotOptions options;
  return options;
}

TTimePlot::TTimePlot(QWidget* AParent, TDocument& document, const QString& cName)
    : TBasePlot(AParent, document, cName), Settings(LastOptions()) {
  if (Data() && Settings.Element >= Data()->ElementLists()) Settings.Element = 0;
  Opening = true;
  SetupWindow();
  Opening = false;
  Rebuild(true);
  AutoScale();
}

bool TTimePlot::IsReflection() const { return Data() && IsReflectionElement(*Data(), Settings.Element); }

void TTimePlot::SetOptions(const TTimePlotOptions& options) {
  const TTimePlotOptions old = Settings;
  Settings = options;
  if (Data() && Settings.Element >= Data()->ElementLists()) Settings.Element = 0;
  LastOptions() = Settings;
  const bool whole = old.Transform.Mode != Settings.Transform.Mode || old.Element != Settings.Element ||
                     old.Distance != Settings.Distance || old.Impedance != Settings.Impedance ||
                     old.Transform.Pad != Settings.Transform.Pad ||
                     old.Transform.VelocityFactor != Settings.Transform.VelocityFactor;
  Rebuild(whole);
  if (whole) AutoScale();
  RepaintWithoutReadout();
}

void TTimePlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  if (Opening) return;
  const unsigned j = std::min(Settings.Element, data.ElementLists() - 1);
  TTimePlotOptions options = Settings;
  options.Element = j;
  TPlot plot;
  plot.IsShow = true;
  plot.RowIndex = static_cast<std::uint16_t>(j / 2 + 1);
  plot.ColumnIndex = static_cast<std::uint16_t>(j % 2 + 1);
  plot.PlotColor = kElementColours[j];
  plot.UniquePoints = TimeCurve(data, options, AxisUnit, Built);
  // Only the flags are kept; the curve holds the numbers.
  Built.Time = {Built.Time.empty() ? 0.0 : Built.Time.front(), Built.Time.empty() ? 0.0 : Built.Time.back()};
  Built.Value.clear();
  series.push_back(std::move(plot));
}

void TTimePlot::Rebuild(bool wholeRange) {
  ForgetReferenceSeries();
  const bool shown = Plots.empty() || Plots.front().IsShow;
  // Axis units per second before the change: markers keep their time.
  const double before = TimeAxisValue(1.0, AxisUnit, AxisReflection, AxisVelocity);
  // The axis unit follows the period of the response (1/Δf).
  if (Data()) {
    const TElementSamples samples = ElementSamples(*Data(), std::min(Settings.Element, Data()->ElementLists() - 1));
    const double span = samples.F.size() > 1 ? samples.F.back() - samples.F.front() : 0.0;
    const double step = samples.F.size() > 1 ? span / double(samples.F.size() - 1) : 0.0;
    AxisUnit = TimeAxisUnit(Settings.Distance, step > 0 ? 1.0 / step : 1.0);
  }
  Plots.clear();
  ++SeriesGeneration;
  AddPlot();
  Current = Built;
  if (!Plots.empty()) Plots.front().IsShow = shown;
  const bool step = Settings.Transform.Mode == TTimeMode::LowPassStep;
  const bool reflection = IsReflection();
  AxisReflection = reflection;
  AxisVelocity = Settings.Transform.VelocityFactor;
  const double rescale = TimeAxisValue(1.0, AxisUnit, AxisReflection, AxisVelocity) / before;
  if (step && reflection && Settings.Impedance) {
    NamePlots = "Z";
    Unit = N_("Ом");
  } else {
    NamePlots = step ? (reflection ? "ρ" : "g") : Settings.Transform.Mode == TTimeMode::BandPassImpulse ? "|h|" : "h";
    Unit.clear();
  }
  CountPlot = Data() ? int(Data()->CountPlots) : 0;
  ActivePlot = 0;
  if (wholeRange && Current.Time.size() == 2) {
    const double vf = Settings.Transform.VelocityFactor;
    fFmin = float(TimeAxisValue(0.0, AxisUnit, reflection, vf));
    // Half the period 1/Δf: the response's own end, a round number of ns for a round Δf.
    fFmax = float(TimeAxisValue(-Current.Time.front(), AxisUnit, reflection, vf));
  }
  WindowFromRange();
  // Markers stay at their times (or distances).
  if (!Plots.empty() && !Plots.front().UniquePoints.empty()) {
    const TPointArray& points = Plots.front().UniquePoints;
    if (rescale != 1.0) {
      for (TMarker& m : Markers) m.At = float(m.At * rescale);
      MarkerOneAt = float(MarkerOneAt * rescale);
    }
    for (TMarker& m : Markers) {
      m.Plot = 0;
      m.Frequencies = std::max(0, NearestPoint(points, m.At));
      m.At = points[m.Frequencies].X;
    }
    if (ModeView == 1 && MarkerOnePlaced && std::isfinite(MarkerOneAt)) {
      const int i = NearestPoint(points, MarkerOneAt);
      if (i >= 0) FollowMarkerOne(i);
    }
  }
  MarkerShown = false;
  PublishScale();
}

void TTimePlot::WindowFromRange() {
  if (Plots.empty() || Plots.front().UniquePoints.empty()) {
    BeginFrequency = CountFrequency = 0;
    return;
  }
  const TPointArray& points = Plots.front().UniquePoints;
  const float lo = std::min(fFmin, fFmax), hi = std::max(fFmin, fFmax);
  const auto begin = std::lower_bound(points.begin(), points.end(), lo, [](const TPoint& p, float x) { return p.X < x; });
  const auto end = std::upper_bound(points.begin(), points.end(), hi, [](float x, const TPoint& p) { return x < p.X; });
  BeginFrequency = std::uint32_t(begin - points.begin());
  CountFrequency = end > begin ? std::uint32_t(end - begin) : 0;
  if (CountFrequency == 0) {
    BeginFrequency = std::uint32_t(std::min<std::size_t>(BeginFrequency, points.size() - 1));
    CountFrequency = 1;
  }
}

void TTimePlot::CalculationWindow() {
  const float lo = float(ReadNumber(ScaleTexts.fFmin)), hi = float(ReadNumber(ScaleTexts.fFmax));
  const float oldMin = fFmin, oldMax = fFmax;
  fFmin = lo;
  fFmax = hi;
  WindowFromRange();
  fFmin = oldMin;
  fFmax = oldMax;
}

void TTimePlot::RefreshData() {
  Rebuild(false);
  RepaintWithoutReadout();
}

std::string TTimePlot::XName() const { return AxisUnit == TTimeAxisUnit::Metres ? "l" : "t"; }

TShownFrequency TTimePlot::Shown() const {
  switch (AxisUnit) {
    case TTimeAxisUnit::Nanoseconds: return {1.0, "ns", N_("нс")};
    case TTimeAxisUnit::Picoseconds: return {1.0, "ps", N_("пс")};
    case TTimeAxisUnit::Metres: return {1.0, "m", N_("м")};
  }
  return {};
}

double TTimePlot::PointX(int i) const {
  if (Plots.empty() || i < 0 || std::size_t(i) >= Plots.front().UniquePoints.size()) return 0.0;
  return Plots.front().UniquePoints[i].X;
}

QString TTimePlot::PlotNote() const {
  const char* names[] = {"S11", "S12", "S21", "S22"};
  std::string text = Sprintf(Tr("%s: %s, окно %s, дополнение ×%d"), names[std::min(Settings.Element, 3u)],
                             ModeText(Settings.Transform.Mode), WindowName(Settings.Transform.Window).c_str(),
                             Settings.Transform.Pad);
  if (AxisUnit == TTimeAxisUnit::Metres) text += Sprintf(", vf = %.3g", Settings.Transform.VelocityFactor);
  if (!Current.Fault.empty()) return QString::fromStdString(text + "; " + Current.Fault);
  text += ResponseNote(Current);
  if (Settings.GateOn)
    text += Sprintf(Tr("; строб %s … %s нс"), Gcvt(Settings.Gate.Start * 1e9, 5).c_str(), Gcvt(Settings.Gate.Stop * 1e9, 5).c_str());
  return QString::fromStdString(text);
}

void TTimePlot::Paint(QPainter& dc, int w, int h) {
  TBasePlot::Paint(dc, w, h);
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  dc.save();
  dc.resetTransform();
  if (Settings.GateOn) {
    // The gate: its two edges and a bar along the top between them.
    const bool reflection = IsReflection();
    const double vf = Settings.Transform.VelocityFactor;
    const int x0 = LtoF(float(TimeAxisValue(Settings.Gate.Start, AxisUnit, reflection, vf)));
    const int x1 = LtoF(float(TimeAxisValue(Settings.Gate.Stop, AxisUnit, reflection, vf)));
    if (x0 != kNoPlace && x1 != kNoPlace) {
      QPen pen(kGateColour, 1, Qt::DashLine);
      pen.setCosmetic(true);
      dc.setPen(pen);
      const int a = std::clamp(x0, 0, int(xWidth)), b = std::clamp(x1, 0, int(xWidth));
      if (x0 >= 0 && x0 <= xWidth) dc.drawLine(c.ToDevice(x0, 0), c.ToDevice(x0, yHeight));
      if (x1 >= 0 && x1 <= xWidth) dc.drawLine(c.ToDevice(x1, 0), c.ToDevice(x1, yHeight));
      if (b > a) dc.fillRect(QRect(c.ToDevice(a, yHeight), c.ToDevice(b, yHeight - 12)).normalized(), kGateColour);
    }
  }
  // What is shown, and whether the data were resampled, under the frame's top edge.
  QFont small = font();
  small.setPixelSize(std::clamp(h / 45, 9, 14));
  dc.setFont(small);
  dc.setPen(Current.Resampled || !Current.Fault.empty() ? QColor(255, 160, 0) : QColor(200, 200, 200));
  const QPoint at = c.ToDevice(0, yHeight + 90);  // between the readout and the frame
  // A narrow window ends the note with "…" at its right edge rather than
  // cutting it off; the whole note is in the accessible description.
  const QFontMetrics metrics(small);
  const int room = std::max(0, w - at.x() - metrics.averageCharWidth());
  dc.drawText(QPoint(at.x(), at.y() + metrics.ascent()), metrics.elidedText(PlotNote(), Qt::ElideRight, room));
  dc.restore();
}
