// The further markers of a plot window: adding, removing and choosing the
// active one, the measuring commands, the flags and legend in the picture,
// and following a new data set.
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "document/Document.h"
#include "calc/Markers.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/References.h"
#include "plots/TextColour.h"
#include "text/Format.h"
#include "ui/Commands.h"

namespace {
// The data set's frequencies as the X of a curve (the search runs on X).
TPointArray FrequencyPoints(const TData* data) {
  TPointArray points;
  if (!data) return points;
  points.reserve(data->Frequencies.size());
  // Hz to MHz; Y stays zero because only X is searched.
  for (const double f : data->Frequencies) points.push_back({f / 1e6, 0.0f});
  return points;
}

double FrequencyOf(const TData* data, int i) {
  // No data or an out-of-range index reads as 0.0.
  return data && i >= 0 && size_t(i) < data->Frequencies.size() ? data->Mhz(i) : 0.0;
}

}  // namespace

// ---- what the markers read ----

std::string TBasePlot::MarkerQuantity(int plot) const {
  // An out-of-range index gives the bare name; otherwise row and column are appended, so NamePlots
  // "S" with row 2 and column 1 reads "S[2.1]".
  if (plot < 0 || size_t(plot) >= Plots.size()) return NamePlots;
  return Sprintf("%s[%d.%d]", NamePlots.c_str(), Plots[plot].RowIndex, Plots[plot].ColumnIndex);
}

double TBasePlot::SeriesValue(const TData*, const std::vector<TPlot>& series, int plot, int i) const {
  // NaN for any out-of-range series or point index.
  if (plot < 0 || size_t(plot) >= series.size() || i < 0 || size_t(i) >= series[plot].UniquePoints.size())
    return std::nan("");
  return series[plot].UniquePoints[i].Y;
}

// The returned reference points either into Plots or into the caller's scratch, which must outlive
// its use; scratch supplies an empty array for a bad index.
const TPointArray& TBasePlot::MarkerPoints(int plot, TPointArray& scratch) const {
  if (plot >= 0 && size_t(plot) < Plots.size()) return Plots[plot].UniquePoints;
  scratch.clear();
  return scratch;
}

double TBasePlot::PointX(int i) const { return FrequencyOf(Data(), i); }

void TBasePlot::FollowMarkerOne(int i) {
  // ActiveFrequency is set even for an invalid point; the level position moves only for a valid
  // one.
  ActiveFrequency = static_cast<std::int32_t>(i);
  if (ActivePlot < 0 || size_t(ActivePlot) >= Plots.size() || size_t(i) >= Plots[ActivePlot].UniquePoints.size()) return;
  const TPoint& point = Plots[ActivePlot].UniquePoints[i];
  // The point's logical coordinates, held within 0..1000 so an off-axis point pins to the frame
  // edge.
  ActivePointLevel = QPoint(std::clamp(LtoF(point.X), 0, 1000), std::clamp(LtoS(point.Y), 0, 1000));
}

bool TBasePlot::LevelReading(double& f, double& v) const {
  // Maps the 0..1000 label position into the axis ranges: label x 500 with fFmin 100 and fFmax 300
  // gives 200. It always succeeds.
  f = fFmin + (float(ActivePointLabel.x()) / 1000.0f) * (fFmax - fFmin);
  v = fSmin + (float(ActivePointLabel.y()) / 1000.0f) * (fSmax - fSmin);
  return true;
}

bool TBasePlot::ActivePoint(int& plot, int& i) const {
  // Marker 1 stands on a data point only in label mode (ModeView 1); in level mode it has none.
  if (ActiveMarker == 1) {
    if (ModeView != 1) return false;
    plot = ActivePlot;
    i = ActiveFrequency;
  } else {
    auto found = std::find_if(Markers.begin(), Markers.end(), [&](const TMarker& m) { return m.Number == ActiveMarker; });
    if (found == Markers.end()) return false;
    plot = found->Plot;
    i = found->Frequencies;
  }
  // True only when both the plot and the point index are in range.
  return plot >= 0 && size_t(plot) < Plots.size() && i >= 0 && size_t(i) < Plots[plot].UniquePoints.size();
}

TBasePlot::TMarker* TBasePlot::FindMarker(int number) {
  for (TMarker& m : Markers)
    if (m.Number == number) return &m;
  return nullptr;
}

void TBasePlot::WindowPoints(int& first, int& last) const {
  const int points = Plots.empty() ? 0 : int(Plots.front().UniquePoints.size());
  // last is the window end clipped to the point count, never below 0, and first never exceeds it:
  // Begin 10, Count 0 and 100 points give 10..10; Begin 120, Count 50 give 99..99.
  last = std::max(0, std::min<int>(BeginFrequency + std::max<int>(CountFrequency, 1), points) - 1);
  first = std::min<int>(BeginFrequency, last);
}

std::vector<TBasePlot::TMarkerReading> TBasePlot::MarkerReadings() const {
  std::vector<TMarkerReading> out;
  // Marker 1, also the reference of the delta markers.
  TMarkerReading one;
  one.Active = ActiveMarker == 1;
  bool oneReads = false;
  // In label mode marker 1 reads a data point; otherwise it reads its level position, which has no
  // point index.
  if (ModeView == 1) {
    if (ActivePlot >= 0 && size_t(ActivePlot) < Plots.size() && ActiveFrequency >= 0 &&
        size_t(ActiveFrequency) < Plots[ActivePlot].UniquePoints.size()) {
      one.Plot = ActivePlot;
      one.Frequencies = ActiveFrequency;
      one.F = PointX(ActiveFrequency);
      one.Value = MarkerValue(ActivePlot, ActiveFrequency);
      oneReads = true;
    }
  } else {
    oneReads = LevelReading(one.F, one.Value);
  }
  // Marker 1 is listed only when placed, but it still serves as the delta reference whenever it
  // reads.
  if (oneReads && MarkerOnePlaced) out.push_back(one);
  std::vector<TMarker> sorted = Markers;
  // Sorted on a copy, so the order of Markers itself is untouched.
  std::sort(sorted.begin(), sorted.end(), [](const TMarker& a, const TMarker& b) { return a.Number < b.Number; });
  for (const TMarker& m : sorted) {
    TMarkerReading r;
    r.Number = m.Number;
    r.Active = ActiveMarker == m.Number;
    r.Plot = m.Plot;
    r.Frequencies = m.Frequencies;
    r.F = PointX(m.Frequencies);
    r.Value = MarkerValue(m.Plot, m.Frequencies);
    r.Delta = m.Delta;
    if (m.Delta) {
      // A delta needs a reading of marker 1; without one both differences are NaN.
      const TDelta d = oneReads ? DeltaOf({r.F, float(r.Value)}, {one.F, float(one.Value)})
                                : TDelta{std::nan(""), std::nan("")};
      r.DeltaF = d.Frequencies;
      r.DeltaValue = d.Value;
    }
    out.push_back(r);
  }
  return out;
}

QStringList TBasePlot::MarkerLegend() const {
  QStringList lines;
  // The measuring functions' lines follow the markers'.
  if (Markers.empty()) return MarkerFunctionLines(*this);
  const TShownFrequency shown = Shown();
  for (const TMarkerReading& r : MarkerReadings()) {
    // A reading without a point index (level mode) uses the bare quantity name.
    const std::string quantity = r.Frequencies >= 0 ? MarkerQuantity(r.Plot) : NamePlots;
    std::string text;
    if (r.Delta)
      text = Sprintf("Δ%d: Δ%s = %s %s  Δ%s = ", r.Number, XName().c_str(), FrequencyNumber(r.DeltaF, shown).c_str(),
                     shown.Latin, quantity.c_str()) + ValueWithUnit(r.DeltaValue);
    else
      text = Sprintf("%d: %s = %s %s  %s = ", r.Number, XName().c_str(), MarkerFrequencyText(r, shown).c_str(),
                     shown.Latin, quantity.c_str()) + ValueWithUnit(r.Value);
    lines << QString::fromStdString(text + MarkerLegendTail(r));
  }
  // The measuring lines come last; PaintMarkers strips them off by their count.
  return lines + MarkerFunctionLines(*this);
}

// ---- commands ----

bool TBasePlot::AddMarker() {
  // Marker 1 counts towards kMaxMarkers, so at most kMaxMarkers − 1 further markers exist; plots
  // and data are also needed.
  if (Markers.size() + 1 >= size_t(kMaxMarkers) || Plots.empty() || !Data()) return false;
  int number = 2;
  while (FindMarker(number)) ++number;
  int plot = ActivePlot, i = 0;
  // Without an active point the new marker goes on the active plot, clamped and moved past hidden
  // plots below.
  if (!ActivePoint(plot, i)) plot = ActivePlot;
  plot = std::clamp(plot, 0, int(Plots.size()) - 1);
  if (!Plots[plot].IsShow) plot = NextShownPlot(Plots, plot, +1);
  // Spread over the frequency window by number, so that new markers do not cover each other.
  int first = 0, last = 0;
  WindowPoints(first, last);
  TMarker marker;
  marker.Number = number;
  marker.Plot = plot;
  Markers.push_back(marker);
  ActiveMarker = number;
  // Number n lands at fraction (n − 1)/kMaxMarkers of the window, in integer arithmetic; the
  // marker is pushed first because PlaceMarker finds it by number.
  PlaceMarker(number, plot, first + (last - first) * (number - 1) / kMaxMarkers);
  return true;
}

bool TBasePlot::RemoveMarker() {
  if (Markers.empty()) return false;
  int number = ActiveMarker;
  // With marker 1 active, the highest-numbered further marker is the one removed.
  if (number == 1)
    number = std::max_element(Markers.begin(), Markers.end(), [](const TMarker& a, const TMarker& b) {
               return a.Number < b.Number;
             })->Number;
  Markers.erase(std::remove_if(Markers.begin(), Markers.end(), [&](const TMarker& m) { return m.Number == number; }),
                Markers.end());
  // Activity returns to marker 1, and the typed frequency belongs to no marker any more.
  ActiveMarker = 1;
  TypedFrequency = std::nan("");
  RepaintWithoutReadout();
  return true;
}

bool TBasePlot::SetActiveMarker(int number) {
  // Marker 1 is always accepted; any other number must exist.
  if (number != 1 && !FindMarker(number)) return false;
  ActiveMarker = number;
  TypedFrequency = std::nan("");
  if (number != 1) {
    SetOtherReadout();
    if (StepsTable()) emit LineChosen(FindMarker(number)->Frequencies);
    ShowMarker();
  } else if (MarkerOnePlaced) {
    MoveHandling(TMove::Stay);
  } else {
    RepaintWithoutReadout();
  }
  return true;
}

bool TBasePlot::NextMarker() {
  if (Markers.empty()) return false;
  // Marker 1 is included so cycling passes through it; after the highest number it wraps to the
  // front, which is 1.
  std::vector<int> numbers{1};
  for (const TMarker& m : Markers) numbers.push_back(m.Number);
  std::sort(numbers.begin(), numbers.end());
  auto at = std::find(numbers.begin(), numbers.end(), ActiveMarker);
  // An active number not in the list restarts at the front.
  const int next = at == numbers.end() || at + 1 == numbers.end() ? numbers.front() : *(at + 1);
  return SetActiveMarker(next);
}

bool TBasePlot::ToggleDelta() {
  // Marker 1 is not in Markers, so it cannot become a delta marker.
  TMarker* marker = FindMarker(ActiveMarker);
  if (!marker) return false;
  marker->Delta = !marker->Delta;
  SetOtherReadout();
  ShowMarker();
  return true;
}

bool TBasePlot::MarkerAtFrequency(double f) {
  if (!std::isfinite(f) || Plots.empty()) return false;
  int plot = ActivePlot, i = 0;
  if (!ActivePoint(plot, i)) plot = std::clamp<int>(ActivePlot, 0, int(Plots.size()) - 1);
  // The nearest point in the data set's frequencies, not in the series' X values.
  const int nearest = NearestPoint(FrequencyPoints(Data()), f);
  if (nearest < 0) return false;
  PlaceMarker(ActiveMarker, plot, nearest);
  // Set after PlaceMarker, which clears it for further markers; AppendTypedReadout then adds the
  // interpolated value line.
  TypedFrequency = f;
  AppendTypedReadout(plot);
  ShowMarker();
  return true;
}

bool TBasePlot::MarkerToPeak(bool maximum) {
  if (Plots.empty()) return false;
  int plot = ActivePlot, i = 0;
  if (!ActivePoint(plot, i)) plot = std::clamp<int>(ActivePlot, 0, int(Plots.size()) - 1);
  TPointArray scratch;
  // The peak is searched only within the frequency window.
  const int peak = PeakIndex(MarkerPoints(plot, scratch), {BeginFrequency, CountFrequency}, maximum);
  if (peak < 0) return false;
  PlaceMarker(ActiveMarker, plot, peak);
  return true;
}

bool TBasePlot::MarkerToNextPeak(bool maximum) {
  int plot = 0, i = 0;
  // Needs an active point; the search starts from its index.
  if (!ActivePoint(plot, i)) return false;
  TPointArray scratch;
  const int peak = NextPeakIndex(MarkerPoints(plot, scratch), {BeginFrequency, CountFrequency}, i, maximum);
  if (peak < 0) return false;
  PlaceMarker(ActiveMarker, plot, peak);
  return true;
}

void TBasePlot::PlaceLevelMarker(double f, double v) {
  // The inverse of LevelReading, rounded to the logical unit it came from.
  const double x = (f - fFmin) / (double(fFmax) - fFmin) * 1000.0;
  const double y = (v - fSmin) / (double(fSmax) - fSmin) * 1000.0;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  ActiveMarker = 1;
  // Clamped, then rounded to the nearest unit: 499.6 becomes 500.
  const auto unit = [](double u) { return int(std::lround(std::clamp(u, 0.0, 1000.0))); };
  ActivePointLabel = QPoint(unit(x), unit(y));
  MoveHandling(TMove::Stay);
}

void TBasePlot::PlaceMarker(int number, int plot, int i) {
  if (number == 1) {
    // On a data point: marker 1 goes to label mode.
    if (ModeView != 1) {
      // Switching into label mode also moves the checks of the label and level commands so the
      // menus agree.
      ModeView = 1;
      Commands().Check(CM_LABEL, true);
      Commands().Check(CM_LEVEL, false);
    }
    ActivePlot = plot;
    ActiveFrequency = static_cast<std::int32_t>(i);
    MoveHandling(TMove::Stay);
    return;
  }
  TMarker* marker = FindMarker(number);
  if (!marker) return;
  marker->Plot = plot;
  marker->Frequencies = i;
  // At keeps the frequency so FollowMarkers can find the point again in a new data set.
  marker->At = (PointX(i));
  TypedFrequency = std::nan("");
  SetOtherReadout();
  if (StepsTable()) emit LineChosen(i);
  ShowMarker();
}

// ---- keys and pointer on a further marker ----

int TBasePlot::PointAtDevice(QPoint device, int&) const {
  const TPlotCoordinates c = TPlotCoordinates::Make(width(), height());
  // Maps the pointer's logical x to a point index; the plot argument is left as it is.
  return int(PointerPoint(c.ToLogical(device).x()));
}

void TBasePlot::MoveOtherMarker(TMove move, QPoint device) {
  TMarker* marker = FindMarker(ActiveMarker);
  if (!marker) {
    // A vanished active marker falls back to marker 1's handling.
    ActiveMarker = 1;
    return MoveHandling(move, device);
  }
  // Any key move ends a drag.
  if (move != TMove::Pointer && move != TMove::Stay) DraggingMarker = false;
  int first = 0, last = 0;
  WindowPoints(first, last);
  // A marker outside the window is first brought into it.
  int active = std::clamp(marker->Frequencies, first, last);
  switch (move) {
    case TMove::Pointer: {
      int plot = marker->Plot;
      const int at = PointAtDevice(device, plot);
      if (at >= 0) {
        active = at;
        marker->Plot = plot;
      }
      break;
    }
    // Left wraps from the first point to the last and Right from the last to the first, judged on
    // the unclamped position.
    case TMove::Left: active = marker->Frequencies <= first ? last : active - 1; break;
    case TMove::Right: active = marker->Frequencies >= last ? first : active + 1; break;
    case TMove::Up: marker->Plot = NextShownPlot(Plots, marker->Plot, +1); break;
    case TMove::Down: marker->Plot = NextShownPlot(Plots, marker->Plot, -1); break;
    case TMove::Stay: break;
  }
  // The final clamp keeps a pointer result inside the window.
  PlaceMarker(marker->Number, marker->Plot, std::clamp(active, first, last));
}

std::string TBasePlot::MarkerFrequencyText(const TMarkerReading& r, const TShownFrequency& shown) const {
  double below = NAN, above = NAN;
  if (r.Frequencies >= 0 && !Plots.empty()) {
    const int count = int(Plots.front().UniquePoints.size());
    // The neighbouring frequencies go to FrequencyNumberApart, NaN where the marker stands at
    // either end.
    if (r.Frequencies > 0 && r.Frequencies - 1 < count) below = PointX(r.Frequencies - 1);
    if (r.Frequencies + 1 < count) above = PointX(r.Frequencies + 1);
  }
  return FrequencyNumberApart(r.F, below, above, shown);
}

void TBasePlot::SetOtherReadout() {
  for (const TMarkerReading& r : MarkerReadings()) {
    if (r.Number != ActiveMarker) continue;
    const std::string quantity = MarkerQuantity(r.Plot);
    const TShownFrequency shown = Shown();
    const std::string text =
        r.Delta ? Sprintf(" Δ%d: Δ%s = %s  %s   Δ%s = ", r.Number, XName().c_str(),
                          FrequencyNumber(r.DeltaF, shown).c_str(), shown.Latin, quantity.c_str()) +
                      ValueWithUnit(r.DeltaValue)
                : Sprintf(" %d: %s = %s  %s   %s = ", r.Number, XName().c_str(), MarkerFrequencyText(r, shown).c_str(),
                          shown.Latin, quantity.c_str()) +
                      ValueWithUnit(r.Value);
    // The active marker's reading replaces the whole readout with one line.
    Readout = QStringList{QString::fromStdString(text + "  ")};
    return;
  }
  // No reading for the active marker leaves the readout empty.
  Readout.clear();
}

void TBasePlot::AppendTypedReadout(int plot) {
  if (!std::isfinite(TypedFrequency)) return;
  TPointArray scratch;
  // The value is interpolated at the typed frequency, not taken from the nearest point.
  const double v = InterpolateAt(MarkerPoints(plot, scratch), TypedFrequency);
  const TShownFrequency shown = Shown();
  Readout << QString::fromStdString(Sprintf(" %s = %s  %s   %s ≈ ", XName().c_str(),
                                            FrequencyNumber(TypedFrequency, shown).c_str(), shown.Latin,
                                            MarkerQuantity(plot).c_str()) +
                                    ValueWithUnit(v) + "  ");
}

// ---- a new data set ----

void TBasePlot::FollowMarkers() {
  if (!Data() || Plots.empty()) return;
  // Marker 1 follows only in label mode, when placed, with a finite remembered frequency.
  const bool levelOne = ModeView == 1 && MarkerOnePlaced && std::isfinite(MarkerOneAt);
  if (Markers.empty() && !levelOne) return;
  const TPointArray frequencies = FrequencyPoints(Data());
  for (TMarker& m : Markers) {
    m.Plot = std::clamp(m.Plot, 0, int(Plots.size()) - 1);
    // max guards against −1 from an empty search; At is snapped to the point found, so repeated
    // follows do not drift.
    m.Frequencies = std::max(0, NearestPoint(frequencies, m.At));
    m.At = (PointX(m.Frequencies));
  }
  if (levelOne) {
    const int i = NearestPoint(frequencies, MarkerOneAt);
    if (i >= 0) {
      FollowMarkerOne(i);
      MarkerOneAt = (PointX(i));
    }
  }
}

// ---- painting ----

bool TBasePlot::MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const {
  // Only points inside the frequency window [Begin, Begin+Count) get a place.
  if (i < int(BeginFrequency) || i >= int(BeginFrequency) + int(CountFrequency)) return false;
  if (plot < 0 || size_t(plot) >= Plots.size() || size_t(i) >= Plots[plot].UniquePoints.size()) return false;
  const TPoint& point = Plots[plot].UniquePoints[i];
  // A zoomed axis holds a point beyond each edge in its window: not drawn.
  if (const double at = MapToLogicalF(point.X, fFmin, fFmax); AxisZoomed() && !(at >= 0.0 && at <= 1000.0))
    return false;
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  if (IsSmooth) {
    // On the smooth curve: the exact position's pixel.
    const double x = MapToLogicalF(point.X, fFmin, fFmax), y = MapToLogicalF(point.Y, fSmin, fSmax);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // Held within 0..1000, then rounded to the nearest pixel.
    const QPointF d = c.Transform.map(QPointF(std::clamp(x, 0.0, 1000.0), std::clamp(y, 0.0, 1000.0)));
    device = QPoint(int(std::floor(d.x() + 0.5)), int(std::floor(d.y() + 0.5)));
    return true;
  }
  const int x = LtoF(point.X), y = LtoS(point.Y);
  // kNoPlace marks a value with no place on the axis.
  if (x == kNoPlace || y == kNoPlace) return false;
  device = c.ToDevice(std::clamp(x, 0, 1000), std::clamp(y, 0, 1000));
  return true;
}

QRect TBasePlot::LegendArea(int w, int h) const {
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  // Normalized so the rectangle has positive size whichever device corner each logical corner maps
  // to.
  return QRect(c.ToDevice(0, 1000), c.ToDevice(1000, 0)).normalized();
}

void TBasePlot::PaintMarkers(QPainter& dc, int w, int h) {
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  // Grows with the picture, as the axis numbers do.
  const QFont small = TextFont(w, h, kLegendScale);
  dc.setFont(small);
  const QFontMetrics fm(small);
  const QColor background = ToQColor(BackGroundBrush), axes = ToQColor(AxesPen);
  // The active marker in yellow, the others in white, each only where it
  // stands out from the background.
  const QColor yellow = ReadableColour(QColor(255, 255, 0), background, axes);
  QColor plain = ReadableColour(Qt::white, background, axes);
  // Where both fell back to the axis colour: black or white for the others.
  if (plain == yellow) plain = ReadableColour(Qt::white, background, Qt::white);
  PaintMarkerFunctions(*this, dc, w, h);
  const std::vector<TMarkerReading> readings = MarkerReadings();
  // Legend in the top-right corner of the legend area; the measuring
  // functions' lines at its end have a box of their own.
  QStringList lines = MarkerLegend();
  // The measuring lines are dropped here because they are drawn in their own box.
  lines = lines.mid(0, lines.size() - MarkerFunctionLines(*this).size());
  const int pad = 3;
  QRect box;
  if (!lines.isEmpty()) {
    int textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, fm.horizontalAdvance(line));
    const QRect area = LegendArea(w, h);
    box = QRect(0, 0, textWidth + 2 * pad, int(lines.size()) * fm.height() + 2 * pad);
    if (LegendAtBottom())
      box.moveBottomRight(area.bottomRight() + QPoint(-2, -2));
    else
      box.moveTopRight(area.topRight() + QPoint(-2, 2));
    // Kept at least one pixel from the left edge.
    if (box.left() < 1) box.moveLeft(1);
    // Never over the legend of the compared data sets: below it.
    QRect references = ReferenceLegendBox(Document().References(), w, h);
    references = Overlays.Placed(TOverlay::References, references, w, h);
    // A 2-pixel margin counts as touching; the marker legend moves below the reference legend.
    if (!references.isNull() && box.intersects(references.adjusted(-2, -2, 2, 2)))
      box.moveTop(references.bottom() + 4);
    box = Overlays.Lay(TOverlay::Markers, box, w, h);
  }
  // The boxes of text over the picture: a flag's number goes where none of
  // them hides it, above its point or else below it.
  std::vector<QRect> boxes{Overlays.Placed(TOverlay::Readout, ReadoutBox(w, h), w, h), box};
  for (TOverlay other : {TOverlay::References, TOverlay::Functions, TOverlay::Verdict, TOverlay::Circles})
    boxes.push_back(Overlays.Laid(other));
  const auto hidden = [&](const QRect& r) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) { return !b.isNull() && b.intersects(r); });
  };
  // Flags: a triangle pointing at the data point, its number above it (or
  // below it, where a box hides the place above and not the one below).
  const int half = std::max(4, fm.height() / 3);
  for (const TMarkerReading& r : readings) {
    QPoint d;
    if (r.Frequencies < 0 || !MarkerDevicePoint(r.Plot, r.Frequencies, w, h, d)) continue;
    const QColor colour = r.Plot >= 0 && size_t(r.Plot) < Plots.size() ? ToQColor(Plots[r.Plot].PlotColor) : Qt::white;
    const QColor edge = r.Active ? yellow : plain;
    const QString label = (r.Delta ? QStringLiteral("Δ") : QString()) + QString::number(r.Number);
    const int width = fm.horizontalAdvance(label) + 4;
    const QRect flag(d.x() - width / 2, d.y() - 2 * half - fm.height() - 1, width, fm.height() + 2 * half + 1);
    const QRect below(d.x() - width / 2, d.y(), width, fm.height() + 2 * half + 1);
    // Above unless that place is hidden and the place below is free.
    const bool up = !hidden(flag) || hidden(below);
    const int tip = up ? -2 * half : 2 * half;
    dc.setPen(edge);
    dc.setBrush(colour);
    dc.drawPolygon(QPolygon({d, d + QPoint(-half, tip), d + QPoint(half, tip)}));
    const QRect number = up ? QRect(flag.topLeft(), QSize(width, fm.height()))
                            : QRect(d.x() - width / 2, d.y() + 2 * half + 1, width, fm.height());
    // Filled with the background so the number reads over curves.
    dc.fillRect(number, background);
    dc.setPen(edge);
    dc.drawText(number, Qt::AlignCenter, label);
  }
  if (lines.isEmpty()) return;
  dc.setPen(QColor(128, 128, 128));
  dc.setBrush(background);
  dc.drawRect(box);
  for (int k = 0; k < lines.size(); ++k) {
    // Line k matches readings[k], since MarkerLegend builds its lines from MarkerReadings in the
    // same order.
    dc.setPen(!Markers.empty() && size_t(k) < readings.size() && readings[k].Active ? yellow : plain);
    dc.drawText(QPoint(box.left() + pad, box.top() + pad + k * fm.height() + fm.ascent()), lines[k]);
  }
}
