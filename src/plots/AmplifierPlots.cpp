/*
 * Defines the stability and gain plot kinds and the TAmplifierPlot behaviour they share. The
 * constructor copies the kind's range, quantity name and unit into the base and greys the kind's
 * command. SetupWindow then builds the series (AddPlot → AddSeries → Series), and the value axis
 * is fitted when the kind or the opening setting asks. Series turns a two-port's stability columns
 * into one float series per figure of the file's tables, while readouts work each figure out again
 * in double through ValueAtPoint. Plot draws the base curves without element labels, then adds the
 * dashed line at 1 and the figure names.
 */
#include "Strings.h"
#include "plots/AmplifierPlots.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "CommandTable.h"
#include "calc/Stability.h"
#include "data/Data.h"
#include "plots/AmplifierCircles.h"
#include "plots/PlotKinds.h"
#include "plots/PlotSettings.h"
#include "text/Format.h"
#include "text/FrequencyUnits.h"
#include "ui/Commands.h"

using A = TAmplifierPlotKind;
// clang-format off
const A TStabilityPlot::KindOf {"StabilityPlot", kTitleStability, CM_STABILITYPLOT, A::Stability, 0.0f, 3.0f, "K, μ", "", false};
// AutoScaled is true here, so a gain window always fits its value axis when it opens, whatever the
// opening setting.
const A TGainPlot::KindOf      {"GainPlot",      kTitleGain, CM_GAINPLOT,      A::Gain,    -10.0f, 30.0f, "G", N_("дБ"), true};
// clang-format on

namespace {

using F = TAmplifierFigure;
// Row n of a table is series n. Series, FigureName and ValueAtPoint all index these tables by that
// position, so the order must match the column array and the switch in Series.
struct TFigure {
  const char* Name;
  std::uint32_t Colour;
  bool Shown;  // drawn when the window opens
  F Figure;
};
const TFigure kStabilityFigures[] = {
    {"K", RGB(255, 0, 0), true, F::K},     {"μ", RGB(255, 255, 0), true, F::Mu},    {"μ′", RGB(0, 255, 0), true, F::MuPrime},
    {"|Δ|", RGB(0, 255, 255), false, F::DeltaModulus}, {"B1", RGB(255, 0, 255), false, F::B1},
};
// MAG and MSG are the one curve Gmax in two colours.
const TFigure kGainFigures[] = {
    {"MAG", RGB(255, 255, 0), true, F::MagDb}, {"MSG", RGB(255, 140, 0), true, F::MsgDb},
    {"U", RGB(0, 255, 0), true, F::UDb},     {"|S21|²", RGB(0, 160, 255), true, F::S21Db},
};

// Any kind other than Stability gets the gain table.
std::span<const TFigure> Figures(A::TFigures figures) {
  if (figures == A::Stability) return kStabilityFigures;
  return kGainFigures;
}

// A NaN point breaks a curve. AutoScale keeps only finite values, so gaps never widen the fitted
// range.
constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TAmplifierPlot::TAmplifierPlot(QWidget* AParent, TDocument& document, const QString& cName, const TAmplifierPlotKind& kind)
    : TBasePlot(AParent, document, cName), PlotKind(kind) {
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = kind.NamePlots;
  Unit = kind.Unit;
  // Open at most once: the command is grey meanwhile.
  Commands().Enable(kind.Command, false);
  SetupWindow();
  // AutoScale comes after SetupWindow because it reads the Plots built there.
  if (kind.AutoScaled || AutoScaleOnOpen()) AutoScale();
}

// The command comes back only while the current data still qualifies, so with a one-port loaded it
// stays grey.
TAmplifierPlot::~TAmplifierPlot() { Commands().Enable(PlotKind.Command, Offered(PlotKind.Command, Data())); }

bool TAmplifierPlot::Offered(int command, const TData* data) {
  const TPlotKind* kind = PlotKindOf(command);
  return kind && PlotKindTakes(*kind, data);
}

// Asks through the stability kind's command only.
bool TAmplifierPlot::Applies(const TData* data) { return Offered(TStabilityPlot::KindOf.Command, data); }

QString TAmplifierPlot::GetClassName() const { return QString::fromLatin1(PlotKind.ClassName); }

bool TAmplifierPlot::CanClose() {
  Commands().Enable(PlotKind.Command, Offered(PlotKind.Command, Data()));
  return TBasePlot::CanClose();
}

const char* TAmplifierPlot::FigureName(A::TFigures figures, std::size_t n) {
  const auto list = Figures(figures);
  return n < list.size() ? list[n].Name : "";
}

std::vector<TPlot> TAmplifierPlot::Series(const TData& data, A::TFigures figures) {
  std::vector<TPlot> out;
  // A one-port yields no series at all, not empty ones.
  if (!data.IsTwoPort()) return out;
  const TStabilityColumns c = StabilityColumns(data);
  const auto list = Figures(figures);
  const size_t count = data.Frequencies.size();
  for (size_t n = 0; n < list.size(); ++n) {
    TPlot plot;
    plot.IsShow = list[n].Shown;
    // Told apart by RowIndex (TPlot compares elements by it); no matrix element.
    plot.RowIndex = static_cast<std::uint16_t>(n + 1);
    plot.ColumnIndex = 0;
    plot.PlotColor = list[n].Colour;
    plot.UniquePoints.resize(count);
    for (size_t i = 0; i < count; ++i) {
      double v = 0.0;
      if (figures == A::Stability) {
        // This order must follow kStabilityFigures: K, μ, μ′, |Δ|, B1.
        const std::vector<double>* column[] = {&c.K, &c.Mu, &c.MuPrime, &c.DeltaModulus, &c.B1};
        v = (*column[n])[i];
      } else {
        switch (n) {
          // At each point exactly one of MAG and MSG holds Gmax. If GmaxIsMag[i] is true, MAG gets
          // GmaxDb[i] and MSG a gap; if it is false, the reverse.
          case 0: v = c.GmaxIsMag[i] ? c.GmaxDb[i] : kGap; break;
          case 1: v = c.GmaxIsMag[i] ? kGap : c.GmaxDb[i]; break;
          case 2: v = c.UDb[i]; break;
          default: v = c.S21Db[i]; break;
        }
      }
      // Narrowing to float can turn very large values, such as a huge K, into infinity.
      plot.UniquePoints[i] = {data.Mhz(i), static_cast<float>(v)};
    }
    out.push_back(std::move(plot));
  }
  return out;
}

void TAmplifierPlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  for (TPlot& plot : Series(data, PlotKind.Figures)) series.push_back(std::move(plot));
}

std::optional<double> TAmplifierPlot::ValueAtPoint(const TData& data, int plot, int i) const {
  const auto list = Figures(PlotKind.Figures);
  // Out-of-range requests give NaN rather than no value, so SeriesValue can always dereference the
  // result.
  if (!data.IsTwoPort() || plot < 0 || size_t(plot) >= list.size() || i < 0 || size_t(i) >= data.Frequencies.size())
    return std::numeric_limits<double>::quiet_NaN();
  // The figure is recomputed in double from line i's two-port S parameters, independent of the
  // stored float series.
  return AmplifierFigure(StabilityOf(TwoPortS(data, unsigned(i))), list[size_t(plot)].Figure);
}

double TAmplifierPlot::SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const {
  if (!data || plot < 0 || size_t(plot) >= series.size() || i < 0 || size_t(i) >= series[plot].UniquePoints.size())
    return TBasePlot::SeriesValue(data, series, plot, i);
  return *ValueAtPoint(*data, plot, i);
}

QString TAmplifierPlot::SelectionName(std::size_t n) { return QString::fromUtf8(FigureName(PlotKind.Figures, n)); }

std::string TAmplifierPlot::MarkerQuantity(int plot) const {
  // An index outside Plots falls back to the kind's quantity name.
  if (plot < 0 || size_t(plot) >= Plots.size()) return NamePlots;
  return FigureName(PlotKind.Figures, size_t(plot));
}

void TAmplifierPlot::Plot(QPainter& dc, int w, int h) {
  // The base labels curves by matrix element; these are labelled by figure below.
  const bool names = NamesShown;
  // This is switched off so the base paints no matrix-element labels, and restored right after the
  // base has drawn.
  NamesShown = false;
  TBasePlot::Plot(dc, w, h);
  NamesShown = names;
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  if (PlotKind.Figures == A::Stability) {
    // K = 1 and μ = 1: the border of unconditional stability.
    const int y = LtoS(1.0f);
    // The line at 1 is drawn only when 1 maps inside the square. The default 0 … 3 range
    // qualifies; a zero-width range gives kNoPlace.
    if (y != kNoPlace && y >= 0 && y <= yHeight) {
      QPen pen(QColor(255, 255, 255), 0, Qt::DashLine);
      pen.setCosmetic(true);
      dc.setPen(pen);
      dc.drawLine(c.ToDevice(0, y), c.ToDevice(xWidth, y));
    }
  }
  if (!NamesShown || Plots.empty()) return;
  // Each shown curve's name at the first point with a value from 1/n of the
  // window on, so that the names of n curves stand apart.
  dc.setFont(RomanFont(c.YPixels(LabelFontHeight(c.b)), c.XPixels(LabelFontWidth(c.a))));
  const QFontMetrics fm(dc.font());
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  for (size_t n = 0; n < Plots.size(); ++n) {
    const TPlot& plot = Plots[n];
    if (!plot.IsShow) continue;
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(BeginFrequency) + CountFrequency);
    // Each curve's search starts further in. With 5 series and a 100-point window beginning at 0,
    // series 2 starts at point 40 (2·100/5); hidden series still count in the divisor.
    for (size_t i = BeginFrequency + n * CountFrequency / Plots.size(); i < end; ++i) {
      const int x = LtoF(plot.UniquePoints[i].X), y = LtoS(plot.UniquePoints[i].Y);
      if (x == kNoPlace || y == kNoPlace || x < 0 || x > xWidth || y < 0 || y > yHeight) continue;
      // The name sits 10 logical units right of and above the point.
      const QPoint p = c.ToDevice(x + 10, y - 10);
      dc.setPen(ToQColor(plot.PlotColor));
      dc.drawText(QPoint(p.x(), p.y() + fm.ascent()), QString::fromUtf8(FigureName(PlotKind.Figures, n)));
      // Only the first visible point is labelled, so each curve gets one name.
      break;
    }
  }
  // The transparent mode is restored so that later drawing gets no opaque background.
  dc.setBackgroundMode(Qt::TransparentMode);
}

void TAmplifierPlot::SetReadout(QPoint r) {
  TBasePlot::SetReadout(r);
  // FigureReadout replaces the element wording of the base readout with the frequency and the
  // figure name.
  FigureReadout();
}
