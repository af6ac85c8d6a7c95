/*
 * Turns one S-parameter element of the document's data into a time-domain curve (impulse or step
 * response, or impedance along the line) and shows it as a frequency-style plot whose X axis is
 * time or distance. Rebuild builds the curve through TimeCurveInput, MakeCurve and TimeCurve, runs
 * large transforms in the background, and hands the result to AddSeries through Prepared.
 * Afterwards it fixes the axis unit, the names, the range and the markers. Settings persist across
 * windows through LastOptions. Alive and Running connect the window to a running transform, so
 * closing the window or asking again stops it safely.
 */
#include "plots/TimePlot.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>

#include "calc/Conversions.h"
#include "calc/Markers.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "plots/PlotGeometry.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "ui/BackgroundWork.h"
#include "ui/Translated.h"

namespace {
// The element colours of the frequency plots.
const std::uint32_t kElementColours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
const QColor kGateColour(0, 200, 255);
// The share of a curve's work that is its transform; the points made from it are the rest.
constexpr double kTransformShare = 0.9;
// How many points are made between two reports of the progress.
constexpr std::size_t kPointsPerTick = 32768;

// Any mode not listed in the switch falls through to an empty string.
const char* ModeText(TTimeMode mode) {
  switch (mode) {
    case TTimeMode::LowPassImpulse: return Tr("нижние частоты, импульсная");
    case TTimeMode::LowPassStep: return Tr("нижние частоты, переходная");
    case TTimeMode::BandPassImpulse: return Tr("полосовой, импульсная");
  }
  return "";
}
}  // namespace

// The unit depends on half the period 1/Δf. A step of 1 GHz gives half of 1 ns, which is under
// 1e-9, so picoseconds are used. A step of 10 MHz gives 50 ns, so nanoseconds are used.
TTimeAxisUnit TimeAxisUnit(bool distance, double period) {
  if (distance) return TTimeAxisUnit::Metres;
  return 0.5 * period < 1e-9 ? TTimeAxisUnit::Picoseconds : TTimeAxisUnit::Nanoseconds;
}

// t is in seconds. For metres, the reflection flag and the velocity factor decide the distance.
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
  return TimeCurve(TimeCurveInput(data, options, unit), response);
}

// Collects everything the transform needs into one value, so that the background work never reads
// the document.
TTimeCurveInput TimeCurveInput(const TData& data, const TTimePlotOptions& options, TTimeAxisUnit unit) {
  TTimeCurveInput input;
  input.Samples = ElementSamples(data, options.Element);
  input.Reflection = IsReflectionElement(data, options.Element);
  input.Rg = data.Rg;
  input.Options = options;
  input.Unit = unit;
  return input;
}

// The transform reports on the first 90 % of the progress scale and the point loop on the rest.
// When a progress callback returns false, the response is reset and marked cancelled, and an empty
// curve is returned. Impedance values are used only for a low-pass step response on a reflection
// element.
TPointArray TimeCurve(const TTimeCurveInput& input, TTimeResponse& response, const TTimeProgress& progress) {
  TTimeProgress transform;
  if (progress) transform = [&progress](double done) { return progress(kTransformShare * done); };
  response = TimeResponse(input.Samples.F, input.Samples.S, input.Options.Transform, transform);
  TPointArray points;
  if (!response.Fault.empty()) return points;
  const TTimePlotOptions& options = input.Options;
  const bool impedance = options.Impedance && input.Reflection && options.Transform.Mode == TTimeMode::LowPassStep;
  const std::size_t n = response.Time.size();
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The loop reports every 32768 points, skipping i = 0. For i = 32768 of n = 65536 it reports
    // 0.9 + 0.1·0.5 = 0.95.
    if (progress && i % kPointsPerTick == 0 && i > 0 &&
        !progress(kTransformShare + (1.0 - kTransformShare) * double(i) / double(n))) {
      response = TTimeResponse{};
      response.Cancelled = true;
      response.Fault = TimeCancelFault();
      return {};
    }
    const double v = response.Value[i];
    points.push_back({float(TimeAxisValue(response.Time[i], input.Unit, input.Reflection, options.Transform.VelocityFactor)),
                      float(impedance ? ImpedanceOf(v, input.Rg) : v)});
  }
  if (progress) progress(1.0);
  return points;
}

// One set of options is shared by every time plot, so a new window opens with the last options
// used.
TTimePlotOptions& TTimePlot::LastOptions() {
  static TTimePlotOptions options;
  return options;
}

// While Opening is set, AddSeries does nothing. SetupWindow therefore builds no curve, and the one
// Rebuild at the end makes it.
TTimePlot::TTimePlot(QWidget* AParent, TDocument& document, const QString& cName)
    : TBasePlot(AParent, document, cName), Settings(LastOptions()) {
  if (Data() && Settings.Element >= Data()->ElementLists()) Settings.Element = 0;
  Opening = true;
  SetupWindow();
  Opening = false;
  Rebuild(true, TOnCancel::Clear);
}

// Alive tells a running MakeCurve that the window is gone. Through Running the destructor also
// raises that transform's cancel flag.
TTimePlot::~TTimePlot() {
  *Alive = false;
  if (Running) *Running = true;
}

bool TTimePlot::IsReflection() const { return Data() && IsReflectionElement(*Data(), Settings.Element); }

// The element is clamped the same way Shows clamps it, so that Shows can recognise these options.
void TTimePlot::SetOptions(const TTimePlotOptions& options) {
  const TTimePlotOptions old = Settings;
  const TTimePlotOptions oldLast = LastOptions();
  Settings = options;
  if (Data() && Settings.Element >= Data()->ElementLists()) Settings.Element = 0;
  LastOptions() = Settings;
  // A new mode keeps a scale set by hand; without one it is fitted as after
  // a change of element or axis.
  const bool whole = (old.Transform.Mode != Settings.Transform.Mode && !ScaleByHand) ||
                     old.Element != Settings.Element || old.Distance != Settings.Distance ||
                     old.Impedance != Settings.Impedance || old.Transform.Pad != Settings.Transform.Pad ||
                     old.Transform.VelocityFactor != Settings.Transform.VelocityFactor;
  // A cancelled rebuild restores both the window's and the shared options. A window closed during
  // the run restores only the shared ones. A deferred rebuild repaints later, when the one it
  // waits for finishes.
  switch (Rebuild(whole, TOnCancel::Keep)) {
    case TBuilt::Made: RepaintWithoutReadout(); return;
    case TBuilt::Cancelled:
      Settings = old;
      LastOptions() = oldLast;
      return;
    case TBuilt::Gone:
      // Closed before the curve was there: the settings were never shown.
      LastOptions() = oldLast;
      return;
    case TBuilt::Deferred: return;
  }
}

// The tail bound of 10·Rg applies only when impedance is shown, for a low-pass step response on a
// reflection element.
std::optional<double> TTimePlot::AutoScaleTailBound() const {
  if (Settings.Transform.Mode != TTimeMode::LowPassStep || !Settings.Impedance || !IsReflection()) return std::nullopt;
  return 10.0 * double(Data()->Rg);
}

bool TTimePlot::Shows(const TTimePlotOptions& options) const {
  TTimePlotOptions taken = options;
  if (Data() && taken.Element >= Data()->ElementLists()) taken.Element = 0;
  return taken == Settings;
}

// Row and column follow the element index: j = 0, 1, 2, 3 give (1,1), (1,2), (2,1), (2,2). The
// colour table has four entries, one per element.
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
  // A curve prepared by Rebuild is moved in and not computed again. Prepared is emptied after the
  // move.
  if (Prepared) {
    // The data set's curve, made by Rebuild.
    plot.UniquePoints = std::move(Prepared->Points);
    Built = std::move(Prepared->Response);
    Prepared.reset();
  } else {
    plot.UniquePoints = TimeCurve(data, options, AxisUnit, Built);
  }
  // Only the flags are kept; the curve holds the numbers.
  Built.Time = {Built.Time.empty() ? 0.0 : Built.Time.front(), Built.Time.empty() ? 0.0 : Built.Time.back()};
  Built.Value.clear();
  series.push_back(std::move(plot));
}

// A Rebuild can arrive while a background transform runs, for instance when the data change. That
// call only marks Again and cancels the transform. The loop below then starts over with the newest
// data, and the range is reset if either call asked for it.
TTimePlot::TBuilt TTimePlot::Rebuild(bool wholeRange, TOnCancel onCancel) {
  if (Running) {
    // Asked again while a transform runs (the data set changed meanwhile):
    // that one stops, and the rebuild waiting for it starts over.
    Again = true;
    AgainWhole = AgainWhole || wholeRange;
    *Running = true;
    return TBuilt::Deferred;
  }
  // The curve first: until it is there (or cancelled) the window stays as it was.
  std::optional<TMadeCurve> made;
  TTimeAxisUnit unit = AxisUnit;
  bool cancelled = false;
  while (const TData* data = Data()) {
    TTimePlotOptions options = Settings;
    options.Element = std::min(Settings.Element, data->ElementLists() - 1);
    TTimeCurveInput input = TimeCurveInput(*data, options, unit);
    // The axis unit follows the period of the response (1/Δf).
    const std::vector<double>& f = input.Samples.F;
    const double step = f.size() > 1 ? (f.back() - f.front()) / double(f.size() - 1) : 0.0;
    unit = input.Unit = TimeAxisUnit(Settings.Distance, step > 0 ? 1.0 / step : 1.0);
    made.emplace();
    const TBuilt built = MakeCurve(input, *made);
    // Gone means the window was destroyed during the transform, so no member may be touched after
    // this.
    if (built == TBuilt::Gone) return built;
    if (!Again) {
      cancelled = built == TBuilt::Cancelled;
      break;
    }
    Again = false;
    wholeRange = wholeRange || AgainWhole;
    AgainWhole = false;
    made.reset();
  }
  // With Keep, a cancelled transform leaves the window exactly as it was.
  if (cancelled && onCancel == TOnCancel::Keep) return TBuilt::Cancelled;
  // After a cancelled transform the range is the new curve's whole one.
  wholeRange = wholeRange || Current.Cancelled;
  ForgetReferenceSeries();
  const bool shown = Plots.empty() || Plots.front().IsShow;
  // Axis units per second before the change: markers keep their time.
  const double before = TimeAxisValue(1.0, AxisUnit, AxisReflection, AxisVelocity);
  AxisUnit = unit;
  Plots.clear();
  ++SeriesGeneration;
  // AddSeries takes the curve from Prepared. The reset afterwards drops it if AddSeries did not
  // take it.
  Prepared = std::move(made);
  AddPlot();
  Prepared.reset();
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
  // AddSeries leaves Built.Time holding just the first and last time. The range therefore runs
  // from t = 0 to the negated first time.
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
    // Each marker snaps to the nearest curve point. Its index is stored in Frequencies, and its
    // position becomes that point's exact X.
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
  if (wholeRange) AutoScale();
  return cancelled ? TBuilt::Cancelled : TBuilt::Made;
}

// Transforms no larger than kBackgroundTimeSamples run at once in the caller's thread. Larger ones
// run in the background with a progress dialog that can be cancelled.
TTimePlot::TBuilt TTimePlot::MakeCurve(const TTimeCurveInput& input, TMadeCurve& made) {
  if (TransformSamples(input.Samples.F, input.Options.Transform) <= kBackgroundTimeSamples) {
    made.Points = TimeCurve(input, made.Response);
    return TBuilt::Made;
  }
  // The local copy of the shared flag outlives the window, so the check after the run is still
  // valid if the window was closed meanwhile.
  const std::shared_ptr<bool> alive = Alive;
  std::atomic<float> done{0.0f};
  std::atomic<bool> cancel{false};
  const TTimeProgress progress = [&](double share) {
    done.store(float(share), std::memory_order_relaxed);
    return !cancel.load();
  };
  // The dialog belongs to the frame (a window still being made has none yet).
  QWidget* owner = parentWidget() ? window() : QApplication::activeWindow();
  const TWorkTexts texts{QStringLiteral("TimeProgress"), TrQ("Временная область"),
                         TrQ("Преобразование во временную область …"), TrQ("Преобразование во временную область")};
  // Through Running, a nested Rebuild or the destructor can set this cancel flag during the run.
  Running = &cancel;
  const TWorkEnd end = RunInBackground(owner ? owner : this, texts, 0, done, cancel, [&] {
    try {
      made.Points = TimeCurve(input, made.Response, progress);
    } catch (const std::bad_alloc&) {
      made.Points = TPointArray{};
      made.Response = TTimeResponse{};
      made.Response.Fault = TimeMemoryFault();
    }
  });
  // Alive is checked before Running is cleared. If the window is gone, its members must not be
  // written.
  if (!*alive) return TBuilt::Gone;
  Running = nullptr;
  if (!end.Cancelled) return TBuilt::Made;
  // A transform that happened to end as "Отмена" came is not used either.
  made.Points = TPointArray{};
  made.Response = TTimeResponse{};
  made.Response.Cancelled = true;
  made.Response.Fault = TimeCancelFault();
  return TBuilt::Cancelled;
}

// The curve's X values must be ascending for the binary searches. For X = 0, 1, 2, 3 with range
// 1.5 … 1.7, both searches land on index 2. The empty result then becomes one point at index 2.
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

// Computes the point window for the limits typed into the scale fields, then restores fFmin and
// fFmax, so the shown range itself does not change.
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
  // If the window was destroyed during the rebuild, it must not repaint.
  if (Rebuild(false, TOnCancel::Clear) == TBuilt::Gone) return;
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

// An index outside the curve gives 0 rather than failing.
double TTimePlot::PointX(int i) const {
  if (Plots.empty() || i < 0 || std::size_t(i) >= Plots.front().UniquePoints.size()) return 0.0;
  return Plots.front().UniquePoints[i].X;
}

QString TTimePlot::PlotNote() const {
  // The element index is clamped to 3 so that it stays inside the four names.
  const char* names[] = {"S11", "S12", "S21", "S22"};
  std::string text = Sprintf(Tr("%s: %s, окно %s, дополнение ×%d"), names[std::min(Settings.Element, 3u)],
                             ModeText(Settings.Transform.Mode), WindowName(Settings.Transform.Window).c_str(),
                             Settings.Transform.Pad);
  if (AxisUnit == TTimeAxisUnit::Metres) text += Sprintf(", vf = %.3g", Settings.Transform.VelocityFactor);
  // A fault replaces the response note and the gate text.
  if (!Current.Fault.empty()) return QString::fromStdString(text + "; " + Current.Fault);
  text += ResponseNote(Current);
  if (Settings.GateOn)
    text += Sprintf(Settings.Gate.Notch ? Tr("; режекторный строб %s … %s нс") : Tr("; строб %s … %s нс"),
                    Gcvt(Settings.Gate.Start * 1e9, 5).c_str(), Gcvt(Settings.Gate.Stop * 1e9, 5).c_str());
  return QString::fromStdString(text);
}

void TTimePlot::Paint(QPainter& dc, int w, int h) {
  TBasePlot::Paint(dc, w, h);
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  dc.save();
  // The gate and the note are drawn in device pixels. The plot coordinates go through c, and the
  // painter's transform is restored at the end.
  dc.resetTransform();
  if (Settings.GateOn) {
    // The gate: its two edges and a bar along the top between them.
    const bool reflection = IsReflection();
    const double vf = Settings.Transform.VelocityFactor;
    const int x0 = LtoF(float(TimeAxisValue(Settings.Gate.Start, AxisUnit, reflection, vf)));
    const int x1 = LtoF(float(TimeAxisValue(Settings.Gate.Stop, AxisUnit, reflection, vf)));
    // If either edge has no place on the axis, no part of the gate is drawn.
    if (x0 != kNoPlace && x1 != kNoPlace) {
      QPen pen(kGateColour, 1, Qt::DashLine);
      pen.setCosmetic(true);
      dc.setPen(pen);
      // Each edge line is drawn only when it falls inside the frame. The bar, 12 logical units
      // deep under the top, is clamped to the frame and drawn only when some width remains.
      const int a = std::clamp(x0, 0, int(xWidth)), b = std::clamp(x1, 0, int(xWidth));
      if (x0 >= 0 && x0 <= xWidth) dc.drawLine(c.ToDevice(x0, 0), c.ToDevice(x0, yHeight));
      if (x1 >= 0 && x1 <= xWidth) dc.drawLine(c.ToDevice(x1, 0), c.ToDevice(x1, yHeight));
      if (b > a) dc.fillRect(QRect(c.ToDevice(a, yHeight), c.ToDevice(b, yHeight - 12)).normalized(), kGateColour);
    }
  }
  // What is shown, and whether the data were resampled, under the frame's top edge.
  QFont small = font();
  // The note's font follows the window height within 9 … 14 pixels; for example, a height of 900
  // gives 20, which is held at 14.
  small.setPixelSize(std::clamp(h / 45, 9, 14));
  dc.setFont(small);
  // The note turns orange when the samples were resampled or a fault occurred.
  dc.setPen(Current.Resampled || !Current.Fault.empty() ? QColor(255, 160, 0) : QColor(200, 200, 200));
  const QPoint at = c.ToDevice(0, yHeight + 90);  // between the readout and the frame
  // A narrow window ends the note with "…" at its right edge rather than
  // cutting it off; the whole note is in the accessible description.
  const QFontMetrics metrics(small);
  const int room = std::max(0, w - at.x() - metrics.averageCharWidth());
  const QString note = metrics.elidedText(PlotNote(), Qt::ElideRight, room);
  // The user may have moved it elsewhere.
  const QPoint place =
      Overlays.Lay(TOverlay::Note, QRect(at, QSize(metrics.horizontalAdvance(note), metrics.height())), w, h).topLeft();
  dc.drawText(QPoint(place.x(), place.y() + metrics.ascent()), note);
  dc.restore();
}
