/*
 * Works out a plot window's band and ripple marker functions, turns them into table items and
 * readout lines, and paints their flags, level lines and readout box. BandReading and
 * RippleReading find their markers among the plot's marker readings and read the curve through the
 * plot's own sample readers. Each result is kept in the plot's TKeptFunctions under a key of
 * figures, so the repaint, the legend and the marker table reuse it until the curve, the markers
 * or the level change. MarkerFunctionItems words both readings, MarkerFunctionLines packs them
 * into lines, and PaintMarkerFunctions draws them.
 */
#include "plots/MarkerFunctions.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "CommandTable.h"
#include "plots/BasePlot.h"
#include "plots/TextColour.h"
#include "plots/TracePlot.h"
#include "data/Data.h"
#include "text/Format.h"
#include "text/FrequencyUnits.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {

// The active marker's reading, when it stands on a data point.
const TBasePlot::TMarkerReading* ActiveOnCurve(const std::vector<TBasePlot::TMarkerReading>& readings) {
  // Only the first active reading counts: if it stands off the curve (Frequencies < 0), the result
  // is null and later readings are not looked at.
  for (const TBasePlot::TMarkerReading& r : readings)
    if (r.Active) return r.Frequencies >= 0 ? &r : nullptr;
  return nullptr;
}

// Number of unique points of the element's series, or 0 for an element index outside the plot's
// series, so callers can use it as a loop bound without checking the index.
std::size_t CurveLines(const TBasePlot& plot, int element) {
  return element >= 0 && std::size_t(element) < plot.Plots.size() ? plot.Plots[element].UniquePoints.size() : 0;
}

QString Frequency(const TBasePlot& plot, double mhz) {
  // Non-finite frequencies, such as a missing edge or an undefined centre, show as a dash rather
  // than a number.
  if (!std::isfinite(mhz)) return QStringLiteral("—");
  const TShownFrequency shown = plot.Shown();
  return QString::fromStdString(FrequencyNumber(mhz, shown) + " " + shown.Latin);
}

QString Decibels(double v) {
  return std::isfinite(v) ? QString::fromStdString(Gcvt(v, 5)) + TrQ(" дБ") : QStringLiteral("—");
}

// Why a side of the band has no crossing.
QString Missing(TEdge edge) {
  // Any edge value other than Gap, including ones that are neither Gap nor Found, reads as "no
  // crossing"; callers only call this when the edge is not Found.
  return edge == TEdge::Gap ? TrQ("нет (разрыв кривой)") : TrQ("нет пересечения");
}

// "[2.1]" of an element.
QString ElementTag(const TBasePlot& plot, int element) {
  if (element < 0 || std::size_t(element) >= plot.Plots.size()) return {};
  // The element's row and column indices as the plot stores them; an out-of-range element gives an
  // empty tag.
  return QStringLiteral("[%1.%2]").arg(plot.Plots[element].RowIndex).arg(plot.Plots[element].ColumnIndex);
}

QString BandTitle(const TBasePlot& plot, const TBandReading& band) {
  const QString n = QString::fromStdString(Gcvt(plot.Functions.BandLevel, 4));
  // A notch searches upwards from the minimum, so its title says "+N dB above the minimum" while a
  // peak says "−N dB"; N is BandLevel to four significant digits.
  const QString title = band.Result.Notch ? TrQ("Полоса +%1 дБ над минимумом от метки %2").arg(n).arg(band.Marker)
                                          : TrQ("Полоса −%1 дБ от метки %2").arg(n).arg(band.Marker);
  return title + QLatin1Char(' ') + ElementTag(plot, band.Plot);
}

// Device point of (frequency MHz, value) on the plot; false where it has none.
bool DevicePoint(const TBasePlot& plot, double f, double v, int w, int h, QPointF& device) {
  // The logical square is 0…1000 on both axes; a point beyond the axis range is clamped onto its
  // edge rather than dropped, so lines still reach the frame.
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const double x = MapToLogicalF(f, plot.fFmin, plot.fFmax), y = MapToLogicalF(v, plot.fSmin, plot.fSmax);
  // Only non-finite logical coordinates reject a point.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  device = c.Transform.map(QPointF(std::clamp(x, 0.0, 1000.0), std::clamp(y, 0.0, 1000.0)));
  return true;
}

// Adds a 64-bit figure to a key as two exact halves.
void AddWide(std::vector<double>& key, std::uint64_t v) {
  // Each half fits in 32 bits and so is held exactly by a double's 53-bit mantissa, which keeps
  // the key comparison exact; for example 2^32 + 5 becomes {1, 5}.
  key.push_back(double(v >> 32));
  key.push_back(double(v & 0xffffffffu));
}

// What the values of `element` read by the markers come from: the window's
// series (their rebuild count, storage, length and a sample of their values),
// the data set and its Rg, and the trace mode. A data change rebuilds the
// series, so it changes this.
std::vector<double> CurveIdentity(const TBasePlot& plot, int element) {
  std::vector<double> key;
  AddWide(key, plot.SeriesGeneration);
  // An element outside the plot gives a default stamp, so the key still differs from that of a
  // real series.
  const TSeriesStamp stamp = element >= 0 && std::size_t(element) < plot.Plots.size()
                                 ? TSeriesStamp::Of(plot.Plots[element].UniquePoints, plot.SeriesGeneration)
                                 : TSeriesStamp{};
  AddWide(key, std::uint64_t(reinterpret_cast<std::uintptr_t>(stamp.Data)));
  AddWide(key, stamp.Size);
  AddWide(key, stamp.Sample);
  const TData* data = plot.Data();
  AddWide(key, std::uint64_t(reinterpret_cast<std::uintptr_t>(data)));
  key.push_back(data ? double(data->Rg) : 0.0);
  key.push_back(data ? double(data->Frequencies.size()) : 0.0);
  key.push_back(double(int(TraceModeOf(plot))));
  key.push_back(double(element));
  return key;
}

TKeptFunctions& Kept(const TBasePlot& plot) {
  // Created on first use; the plot is const here, so KeptFunctions has to be a mutable member.
  if (!plot.KeptFunctions) plot.KeptFunctions = std::make_unique<TKeptFunctions>();
  return *plot.KeptFunctions;
}

}  // namespace

// The band needs a dB axis and an auto-scalable plot; whether it is painted also depends on
// RippleApplies, checked in PaintMarkerFunctions.
bool BandApplies(const TBasePlot& plot) { return plot.DecibelAxis() && plot.CanAutoScale(); }
// Plots against the frequencies of the data lines (not time, not the chart).
bool RippleApplies(const TBasePlot& plot) { return plot.CanAutoScale() && plot.StepsTable(); }

TBandReading BandReading(const TBasePlot& plot) {
  TBandReading out;
  out.Applies = BandApplies(plot);
  if (!out.Applies) return out;
  // The marker named when the band was asked for, whichever is active now.
  out.Marker = plot.Functions.BandMarker;
  const std::vector<TBasePlot::TMarkerReading> readings = plot.MarkerReadings();
  const auto at = std::find_if(readings.begin(), readings.end(),
                               [&](const TBasePlot::TMarkerReading& r) { return r.Number == out.Marker; });
  // A removed marker other than 1 leaves Exists false, which MarkerFunctionItems reports as
  // "removed"; marker 1 missing from the readings counts as existing but off the curve.
  out.Exists = at != readings.end() || out.Marker == 1;  // marker 1 is there before it is first placed
  // Frequencies < 0 marks a reading not on a data point (a crosshair), so there is no line to
  // start the search from.
  if (at == readings.end() || at->Frequencies < 0) return out;
  out.OnCurve = true;
  out.Plot = at->Plot;
  const int element = at->Plot;
  const std::size_t count = CurveLines(plot, element);
  // Values in double from the stored samples, as the markers read them.
  const TLineReader frequency = [&](std::size_t i) { return plot.PointX(int(i)); };
  // `element` is captured by reference; the readers are only called inside BandSearch and
  // IsNotchAt below, while it is alive.
  const TLineReader value = [&](std::size_t i) { return plot.MarkerValue(element, int(i)); };
  const std::size_t start = std::size_t(at->Frequencies);
  // Worked out once for a curve, start line and level: a repaint, the legend
  // and the marker table read the kept result.
  std::vector<double> from = CurveIdentity(plot, element);
  // The key also holds the start line, the curve length and the level, so moving the marker or
  // changing N forces a new search.
  from.insert(from.end(), {double(start), double(count), plot.Functions.BandLevel});
  TKeptReading<TBandReading>& kept = Kept(plot).Band;
  if (!kept.Made || kept.From != from) {
    // IsNotchAt decides from the values around the start line whether to search above or below it;
    // that choice is part of the kept result.
    kept.Reading.Result =
        BandSearch(count, frequency, value, start, plot.Functions.BandLevel, IsNotchAt(count, value, start));
    kept.From = std::move(from);
    kept.Made = true;
  }
  // Only Result comes from the kept reading; the marker, element and flags are filled afresh on
  // every call.
  out.Result = kept.Reading.Result;
  return out;
}

TRippleReading RippleReading(const TBasePlot& plot) {
  TRippleReading out;
  const std::vector<TBasePlot::TMarkerReading> readings = plot.MarkerReadings();
  const TBasePlot::TMarkerReading* active = ActiveOnCurve(readings);
  if (!active) return out;
  // The other marker: marker 1, or for marker 1 the highest further one.
  const TBasePlot::TMarkerReading* other = nullptr;
  for (const TBasePlot::TMarkerReading& r : readings) {
    if (&r == active || r.Frequencies < 0) continue;
    // With marker 2 or higher active the partner is marker 1; with marker 1 active it is the
    // highest-numbered other marker on the curve. Markers 1, 2 and 4 on the curve: 1 active gives
    // 4, 2 active gives 1.
    if (active->Number != 1 ? r.Number == 1 : (!other || r.Number > other->Number)) other = &r;
  }
  if (!other) return out;
  out.Markers = true;
  out.Plot = active->Plot;
  // From and To are ordered by marker number, and FromF and ToF follow that same order, not which
  // marker is active.
  out.From = std::min(active->Number, other->Number);
  out.To = std::max(active->Number, other->Number);
  const bool activeFirst = active->Number < other->Number;
  out.FromF = activeFirst ? active->F : other->F;
  out.ToF = activeFirst ? other->F : active->F;
  const int element = active->Plot;
  const std::size_t count = CurveLines(plot, element);
  // Line indices are clamped to the last point so a marker left past a shortened curve still reads
  // its end; with an empty curve they are 0, and the return below stops there.
  const std::size_t a = std::min<std::size_t>(std::size_t(active->Frequencies), count ? count - 1 : 0);
  const std::size_t b = std::min<std::size_t>(std::size_t(other->Frequencies), count ? count - 1 : 0);
  // With no points Markers stays true but Result keeps its default values.
  if (count == 0) return out;
  std::vector<double> from = CurveIdentity(plot, element);
  from.insert(from.end(), {double(a), double(b), double(count)});
  TKeptReading<TRippleReading>& kept = Kept(plot).Ripple;
  if (!kept.Made || kept.From != from) {
    // `a` is the active marker's line and `b` the other's, so either may be the larger one.
    kept.Reading.Result = Ripple(a, b, [&](std::size_t i) { return plot.MarkerValue(element, int(i)); });
    kept.From = std::move(from);
    kept.Made = true;
  }
  out.Result = kept.Reading.Result;
  return out;
}

std::vector<TFunctionItem> MarkerFunctionItems(const TBasePlot& plot) {
  std::vector<TFunctionItem> items;
  if (plot.Functions.Band) {
    const TBandReading band = BandReading(plot);
    if (!band.Applies) {
      // Heading items (third field true) start a new line in MarkerFunctionLines; the plain
      // figures below it are paired two to a line.
      items.push_back({TrQ("Полоса"), TrQ("только на графике в дБ"), true});
    } else if (!band.Exists) {
      items.push_back({TrQ("Полоса"), TrQ("метка %1 снята").arg(band.Marker), true});
    } else if (!band.OnCurve) {
      items.push_back({TrQ("Полоса"), TrQ("метка %1 не стоит на кривой").arg(band.Marker), true});
    } else if (!band.Result.Valid) {
      items.push_back({BandTitle(plot, band), TrQ("у метки %1 нет значения").arg(band.Marker), true});
    } else {
      const TBandResult& r = band.Result;
      items.push_back({BandTitle(plot, band), TrQ("уровень ") + Decibels(r.Target), true});
      // Each side is reported on its own: one edge may be found while the other is missing or lies
      // past a gap.
      items.push_back({TrQ("fн"), r.LowerEdge == TEdge::Found ? Frequency(plot, r.Lower)
                                                                         : Missing(r.LowerEdge)});
      items.push_back({TrQ("fв"), r.UpperEdge == TEdge::Found ? Frequency(plot, r.Upper)
                                                                         : Missing(r.UpperEdge)});
      // Bandwidth, centres, Q and the centre loss need both edges, so they are given only when the
      // band is closed.
      if (r.LowerEdge == TEdge::Found && r.UpperEdge == TEdge::Found) {
        items.push_back({QStringLiteral("Δf"), Frequency(plot, r.Bandwidth)});
        items.push_back({TrQ("f0 геом."), Frequency(plot, r.CentreGeometric)});
        items.push_back({TrQ("f0 ариф."), Frequency(plot, r.CentreArithmetic)});
        items.push_back({TrQ("Q (f0 геом. / Δf)"),
                         std::isfinite(r.Q) ? QString::fromStdString(Gcvt(r.Q, 5)) : QStringLiteral("—")});
        items.push_back({TrQ("потери на f0 геом."), Decibels(r.CentreLoss)});
      } else {
        items.push_back({QStringLiteral("Δf, f0, Q"), TrQ("нет: полоса не замкнута")});
      }
    }
  }
  if (plot.Functions.Ripple) {
    const TRippleReading ripple = RippleReading(plot);
    // The reading is taken before this check, but the message for a plot not against frequency
    // wins over any result.
    if (!RippleApplies(plot)) {
      items.push_back({TrQ("Неравномерность"), TrQ("только на графике по частоте"), true});
    } else if (!ripple.Markers) {
      items.push_back({TrQ("Неравномерность"), TrQ("нужны две метки на кривой"), true});
    } else {
      const QString name = TrQ("Неравномерность %1–%2 %3")
                               .arg(ripple.From)
                               .arg(ripple.To)
                               .arg(ElementTag(plot, ripple.Plot));
      const TRippleResult& r = ripple.Result;
      QString value = QString::fromStdString(plot.ValueWithUnit(r.PeakToPeak));
      // The min…max range is added only when the peak-to-peak is finite; Skipped counts lines
      // without a value that the ripple passed over.
      if (std::isfinite(r.PeakToPeak))
        value += QStringLiteral(" (%1 … %2)")
                     .arg(QString::fromStdString(Gcvt(r.Min, 5)), QString::fromStdString(Gcvt(r.Max, 5)));
      if (r.Skipped) value += TrQ(", пропущено строк без значения: %1").arg(r.Skipped);
      items.push_back({name, value, true});
    }
  }
  return items;
}

QStringList MarkerFunctionLines(const TBasePlot& plot) {
  QStringList lines;
  // A heading on a line of its own ("name: value"), the figures after it two to a line.
  QString pending;
  const auto flush = [&] {
    // Sends out a figure left waiting for a partner, so that a heading or the end of the list
    // never joins it onto the line.
    if (!pending.isEmpty()) lines << pending;
    pending.clear();
  };
  // Headings H1 and H2 around figures A, B and C give "H1: …", "A = …   B = …", "C = …" and "H2:
  // …".
  for (const TFunctionItem& item : MarkerFunctionItems(plot)) {
    if (item.Heading) {
      flush();
      lines << item.Name + QStringLiteral(": ") + item.Value;
      continue;
    }
    const QString text = item.Name + QStringLiteral(" = ") + item.Value;
    if (pending.isEmpty()) {
      pending = text;
    } else {
      lines << pending + QStringLiteral("   ") + text;
      pending.clear();
    }
  }
  flush();
  return lines;
}

void PaintMarkerFunctions(const TBasePlot& plot, QPainter& dc, int w, int h) {
  // Both functions draw only on plots against frequency, so band flags on a dB plot against time
  // are not painted.
  if (!plot.Functions.Any() || !RippleApplies(plot)) return;
  dc.save();
  // Drawing is in device pixels; DevicePoint and TPlotCoordinates do the mapping from logical
  // coordinates.
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  const QColor background = ToQColor(plot.BackGroundBrush), axes = ToQColor(plot.AxesPen);
  const QColor colour = ReadableColour(QColor(0, 255, 255), background, axes);
  const QFont small = TextFont(w, h, kLegendScale);
  dc.setFont(small);
  const QFontMetrics fm(small);
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const QRect square = QRect(c.ToDevice(0, 1000), c.ToDevice(1000, 0)).normalized();
  // The one extra pixel keeps the square's right and bottom edge lines inside the clip.
  dc.setClipRect(square.adjusted(0, 0, 1, 1));
  QPen dashed(colour, 1, Qt::DashLine);
  // A cosmetic pen stays one pixel wide whatever the painter's transform.
  dashed.setCosmetic(true);
  // Flag tips kept in device pixels so the readout can be moved off them later.
  std::vector<QPoint> flags;
  if (plot.Functions.Band) {
    const TBandReading band = BandReading(plot);
    const TBandResult& r = band.Result;
    if (band.OnCurve && r.Valid) {
      QPointF lo, hi;
      const bool hasLo = r.LowerEdge == TEdge::Found && DevicePoint(plot, r.Lower, r.Target, w, h, lo);
      const bool hasHi = r.UpperEdge == TEdge::Found && DevicePoint(plot, r.Upper, r.Target, w, h, hi);
      if (hasLo && hasHi) {
        dc.setPen(dashed);
        dc.drawLine(lo, hi);
      }
      // A flag from below pointing up at each crossing, its name under it.
      const int half = std::max(4, fm.height() / 3);
      for (const auto& [has, at, name] :
           {std::tuple{hasLo, lo, TrQ("fн")}, std::tuple{hasHi, hi, TrQ("fв")}}) {
        if (!has) continue;
        // Rounded to the nearest pixel (floor of x + 0.5) so the tip sits on the crossing.
        const QPoint d(int(std::floor(at.x() + 0.5)), int(std::floor(at.y() + 0.5)));
        flags.push_back(d);
        dc.setPen(colour);
        dc.setBrush(background);
        // The tip is at the crossing and the base 2·half below it, so the flag points up at the
        // level; its label box starts one pixel under the base.
        dc.drawPolygon(QPolygon({d, d + QPoint(-half, 2 * half), d + QPoint(half, 2 * half)}));
        const int width = fm.horizontalAdvance(name) + 4;
        const QRect box(d.x() - width / 2, d.y() + 2 * half + 1, width, fm.height());
        dc.fillRect(box, background);
        dc.drawText(box, Qt::AlignCenter, name);
      }
    }
  }
  if (plot.Functions.Ripple) {
    const TRippleReading ripple = RippleReading(plot);
    if (ripple.Markers && std::isfinite(ripple.Result.PeakToPeak)) {
      dc.setPen(dashed);
      // Two horizontal lines, at the largest and the smallest value, each running from one
      // marker's frequency to the other's.
      for (double v : {ripple.Result.Max, ripple.Result.Min}) {
        QPointF a, b;
        if (DevicePoint(plot, ripple.FromF, v, w, h, a) && DevicePoint(plot, ripple.ToF, v, w, h, b)) dc.drawLine(a, b);
      }
    }
  }
  // The readout in the bottom-right corner of the plot square, or the
  // bottom-left one where it would hide a flag.
  const QStringList lines = MarkerFunctionLines(plot);
  if (!lines.isEmpty()) {
    int textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, fm.horizontalAdvance(line));
    const int pad = 3;
    QRect box(0, 0, textWidth + 2 * pad, int(lines.size()) * fm.height() + 2 * pad);
    box.moveBottomRight(square.bottomRight() + QPoint(-2, -2));
    // The test area reaches one line height left of and above the box, so a flag just outside the
    // box still moves the readout.
    const QRect hidden = box.adjusted(-fm.height(), -fm.height(), 0, 0);
    if (std::any_of(flags.begin(), flags.end(), [&](QPoint p) { return hidden.contains(p); }))
      box.moveBottomLeft(square.bottomLeft() + QPoint(2, -2));
    // A readout wider than the square, moved to the left corner, would start left of the picture;
    // it is pinned at x = 1.
    if (box.left() < 1) box.moveLeft(1);
    // The plot's overlay layout may move the box among the window's other overlays; the rectangle
    // it returns is the one drawn.
    box = plot.Overlays.Lay(TOverlay::Functions, box, w, h);
    // Clipping is turned off so the readout, which the layout may have moved, can reach beyond the
    // plot square.
    dc.setClipping(false);
    dc.setPen(QColor(128, 128, 128));
    dc.setBrush(background);
    dc.drawRect(box);
    dc.setPen(colour);
    for (int k = 0; k < lines.size(); ++k)
      dc.drawText(QPoint(box.left() + pad, box.top() + pad + k * fm.height() + fm.ascent()), lines[k]);
  }
  dc.restore();
}

void TBasePlot::FunctionsChanged() {
  // The accessible description is the readout, or the axes description when there is none,
  // followed by the marker legend, one entry per line.
  QStringList lines = Readout.isEmpty() ? QStringList{AxesDescription()} : Readout;
  lines += MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  update();
  // The marker table listens to MarkersChanged and refills from MarkerTableRows, which includes
  // these function items.
  emit MarkersChanged();
}

void SetMarkerFunctionCommands(const TBasePlot& plot) {
  TCommands& commands = Commands();
  // Each command is enabled only where its function applies and ticked from the window's own
  // Functions, so switching windows shows that window's state.
  commands.Enable(CM_BANDLEVEL, BandApplies(plot));
  commands.Check(CM_BANDLEVEL, plot.Functions.Band);
  commands.Enable(CM_RIPPLE, RippleApplies(plot));
  commands.Check(CM_RIPPLE, plot.Functions.Ripple);
}
