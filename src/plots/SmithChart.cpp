#include "plots/SmithChart.h"

#include <QFontMetrics>
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "data/Data.h"
#include "plots/TextColour.h"
#include "plots/AmplifierCircles.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {
// Half size of the label-mode box around the selected Γ, logical units.
constexpr int kBox = 3;
constexpr double kRadToDeg = 57.29577951308232;
// Second colours: the admittance grid, the polar grid, the standing wave ratio
// circle. None of them is a curve colour or the inverse of one, so the
// inverted marker never looks like them.
const QColor kAdmittanceColour(0, 170, 170);
const QColor kPolarColour(128, 128, 128);
const QColor kVswrColour(255, 140, 0);

QPen Cosmetic(const QColor& c, Qt::PenStyle style = Qt::SolidLine) { return CosmeticPen(c, style); }

// The plain level marker's line from the centre to logical p, inverted: its
// pixels are those of the line drawn with y downward, turned over (the
// painter's slanting lines do not fall alike drawn upward), so the plain
// chart stays the exact mirror image of one drawn downward.
void DrawLineTurnedOver(QPainter& dc, const TSmithCoordinates& c, QPoint p) {
  const QTransform down = c.Transform * QTransform(1.0, 0.0, 0.0, -1.0, 0.0, c.h - 1.0);
  QImage layer(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setPen(QPen(Qt::black, 0));
    lp.setTransform(down);
    lp.drawLine(QPoint(0, 0), p);
  }
  dc.save();
  dc.resetTransform();
  dc.setClipRegion(QRegion(QBitmap::fromImage(layer.mirrored(false, true).createAlphaMask())), Qt::IntersectClip);
  dc.fillRect(QRect(0, 0, c.w, c.h), Qt::white);
  dc.restore();
}

}  // namespace

TSmithChart::TSmithChart(QWidget* AParent, TDocument& document, const QString& cName)
    : TComplexPlanePlot(AParent, document, cName) {
  SetupWindow();
}

TSmithChart::~TSmithChart() {
  // A chart closed while it had the focus leaves its commands greyed.
  if (hasFocus()) PublishCommands(false);
}

QString TSmithChart::GetClassName() const { return QStringLiteral("SmitPlot"); }

// ---- painting ----

void TSmithChart::PaintGrid(QPainter& dc, const TSmithCoordinates& c) {
  const QPaintDevice* device = dc.device();
  const bool raster = device && (device->devType() == QInternal::Image || device->devType() == QInternal::Widget ||
                                 device->devType() == QInternal::Pixmap);
  if (IsSmooth || !raster) return PaintGridLines(dc, SmithTransform(c, View) * SmoothShift(IsSmooth), c);
  // The plain look on the screen and in PNG pictures: the dotted circles are
  // drawn with y downward and the pixels turned over, so that the dots fall
  // exactly as the mirror image of a chart drawn downward (the painter's
  // dotted lines do not fall alike when drawn upward).
  QImage layer(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    PaintGridLines(lp, SmithTransform(c, View) * QTransform(1.0, 0.0, 0.0, -1.0, 0.0, c.h - 1.0), c);
  }
  dc.resetTransform();
  dc.drawImage(0, 0, layer.mirrored(false, true));
}

void TSmithChart::PaintGridLines(QPainter& dc, const QTransform& t, const TSmithCoordinates& c) {
  // Smooth, the whole chart too gets the exact circles.
  const bool whole = View.IsWhole() && !IsSmooth;
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, IsSmooth);
  dc.setBrush(Qt::NoBrush);
  if (IsPolar) {
    dc.setPen(Cosmetic(kPolarColour, Qt::DotLine));
    for (const TArcF& circle : PolarCircles(c.R)) DrawChartArc(dc, circle, t, c.w, c.h, whole);
    for (const QLineF& ray : PolarRays(c.R)) dc.drawLine(ray);
  }
  // Outer circle, resistance circles, reactance arcs, dotted in the axes colour.
  dc.setPen(Cosmetic(ToQColor(AxesPen), Qt::DotLine));
  for (const TArcF& arc : ImpedanceGrid(c.R, whole, IsCaption)) DrawChartArc(dc, arc, t, c.w, c.h, whole);
  if (IsGridY) {
    dc.setPen(Cosmetic(kAdmittanceColour, Qt::DotLine));
    for (const TArcF& arc : AdmittanceGrid(c.R, whole, IsCaption)) DrawChartArc(dc, arc, t, c.w, c.h, whole);
  }
}

void TSmithChart::PaintNumbers(QPainter& dc, const TSmithCoordinates& c) {
  if (!IsCaption) return;
  dc.resetTransform();
  const QFont font = TextFont(c.w, c.h, kGridNumberScale);
  dc.setFont(font);
  const QFontMetricsF fm(font);
  const QColor background = ToQColor(BackGroundBrush), axes = ToQColor(AxesPen);
  const QSizeF client(c.w, c.h);
  const QRectF clientRect(QPointF(0, 0), client);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  // The polar numbers first: where one of them is pushed inside the client
  // area onto an impedance number, the impedance number stays readable.
  std::vector<TGridNumber> numbers = GridNumbers(IsGridY, IsPolar);
  std::stable_partition(numbers.begin(), numbers.end(),
                        [](const TGridNumber& n) { return n.Grid == TNumberGrid::Polar; });
  for (const TGridNumber& caption : numbers) {
    const QPointF d = GammaToDevice(c, View, caption.Gamma);
    const double modul = std::abs(caption.Gamma);
    // On the screen y grows downward, Im Γ upward.
    const QPointF outward = modul > 0 ? QPointF(caption.Gamma.real() / modul, -caption.Gamma.imag() / modul)
                                      : QPointF(0, -1);
    const QSizeF size(fm.horizontalAdvance(caption.Text), fm.height());
    const QRectF box = KeepInside(NumberBox(d, size, caption.Side, outward), d, client);
    if (!box.intersects(clientRect)) continue;
    switch (caption.Grid) {
      case TNumberGrid::Impedance: dc.setPen(ReadableColour(axes, background, axes)); break;
      case TNumberGrid::Admittance: dc.setPen(ReadableColour(kAdmittanceColour, background, axes)); break;
      case TNumberGrid::Polar: dc.setPen(ReadableColour(kPolarColour, background, axes)); break;
    }
    dc.drawText(QPointF(box.left(), box.top() + fm.ascent()), caption.Text);
  }
}

void TSmithChart::PaintOverCurves(QPainter& dc, const TSmithCoordinates& c) {
  if (IsStabilityCircles || IsGainCircles) PaintAmplifierCircles(dc, c);
  // Under the marker, so that the inverted marker still shows over it.
  dc.resetTransform();
  if (IsVswr && MarkerShown) PaintVswrCircle(dc, c);
}

double TSmithChart::MarkerModulus() const {
  if (!MarkerShown) return -1.0;
  if (ModeView == 2) return std::hypot(ExactLevelPoint.x(), ExactLevelPoint.y()) / Radius;
  return std::hypot(ExactLabelPoint.x(), ExactLabelPoint.y()) / kGammaUnits;
}

void TSmithChart::PaintVswrCircle(QPainter& dc, const TSmithCoordinates& c) {
  const double modul = MarkerModulus();
  if (modul < 0.0) return;
  dc.save();
  const QTransform t = SmithTransform(c, View) * SmoothShift(IsSmooth);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, IsSmooth);
  dc.setPen(Cosmetic(kVswrColour));
  dc.setBrush(Qt::NoBrush);
  const double r = modul * kGammaUnits;
  if (r > 0.0) DrawChartArc(dc, {0.0, 0.0, r, 0.0, 360.0}, t, c.w, c.h, View.IsWhole());
  dc.setRenderHint(QPainter::Antialiasing, false);
  // Its value above the top of the circle, or beside the marker when the
  // magnified chart leaves the top out.
  dc.resetTransform();
  const QString text = VswrText(modul);
  const QFont font = TextFont(c.w, c.h, kLegendScale);
  const QFontMetricsF fm(font);
  const QSizeF size(fm.horizontalAdvance(text), fm.height());
  const QSizeF client(c.w, c.h);
  const QPointF top = GammaToDevice(c, View, {0.0, modul});
  QRectF box = KeepInside(NumberBox(top, size, TNumberSide::Above, QPointF(0, -1)), top, client);
  if (!QRectF(QPointF(0, 0), client).contains(top)) {
    // Right of the label-mode box (kBox logical units each way).
    const QPointF marker = SmithTransform(c, View).map(ModeView == 2 ? ExactLevelPoint : ExactLabelPoint) +
                           QPointF(kBox * c.Scale, -kBox * c.Scale);
    box = KeepInside(NumberBox(marker, size, TNumberSide::Right, {}), marker, client);
  }
  dc.setFont(font);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(ReadableColour(kVswrColour, ToQColor(BackGroundBrush), ToQColor(AxesPen)));
  dc.drawText(QPointF(box.left(), box.top() + fm.ascent()), text);
  dc.restore();
}

void TSmithChart::DrawMarker(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  // Smooth curves run through the exact Γ: so does the label-mode box.
  const bool whole = View.IsWhole() && !IsSmooth;
  const QTransform t = SmithTransform(c, View);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(Cosmetic(Qt::white));
  dc.setBrush(Qt::NoBrush);
  if (ModeView == 2) {
    // The circle of constant |Γ| through the point and the line from the centre.
    if (whole) {
      const QPoint p = ActivePointLabel;
      const int r = static_cast<int>(std::sqrt(double(p.x()) * p.x() + double(p.y()) * p.y()));
      dc.drawEllipse(QPoint(0, 0), r, r);
      DrawLineTurnedOver(dc, c, p);
    } else {
      const double r = std::hypot(ExactLevelPoint.x(), ExactLevelPoint.y());
      DrawChartArc(dc, {0.0, 0.0, r, 0.0, 360.0}, t, w, h, false);
      dc.drawLine(QPointF(0, 0), ExactLevelPoint);
    }
  } else {
    // A box round the selected Γ and the line from the centre; the box keeps
    // its size in pixels when the chart is magnified.
    const QPoint p = ActivePointLevel;
    QRect box;
    if (whole) {
      dc.drawLine(QPoint(0, 0), p);
      // Top-left and bottom-right corners (logical y grows upward).
      box = QRect(c.ToDevice(p.x() - kBox, p.y() + kBox), c.ToDevice(p.x() + kBox, p.y() - kBox));
    } else {
      dc.drawLine(QPointF(0, 0), ExactLabelPoint);
      // Far outside the magnified view the box is not drawn: the point is
      // clipped in floating point before it becomes a pixel.
      const QPointF m = t.map(ExactLabelPoint);
      const double reach = 4.0 * (w + h) + 1000.0;
      if (std::isfinite(m.x()) && std::isfinite(m.y()) && std::abs(m.x()) < reach && std::abs(m.y()) < reach) {
        const QPoint d = m.toPoint();
        const int half = qRound(kBox * c.Scale);
        box = QRect(d - QPoint(half, half), d + QPoint(half, half));
      }
    }
    dc.resetTransform();
    if (!box.isNull()) dc.fillRect(box, Qt::white);
  }
}

QPoint TSmithChart::ReadoutPlace(const TSmithCoordinates& c, int line, int lineHeight) const {
  // The two lines of the level mode at (1 − R, R − 1) and (1 − R, R − 20);
  // the longer readout of the label mode from (1 − R, R − 1) a text line apart.
  if (ModeView == 2) return c.ToDevice(1 - c.R, c.R - 1 - 19 * line);
  return c.ToDevice(1 - c.R, c.R - 1) + QPoint(0, line * lineHeight);
}

// ---- options and commands ----

namespace {
const int kChartCommands[] = {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART};
}  // namespace

void TSmithChart::SetChartOption(TChartOption option, bool on) {
  const bool value = on;
  switch (option) {
    case TChartOption::AdmittanceGrid: IsGridY = value; break;
    case TChartOption::Numbers: IsCaption = value; break;
    case TChartOption::PolarGrid: IsPolar = value; break;
    case TChartOption::Vswr: IsVswr = value; break;
    case TChartOption::StabilityCircles: IsStabilityCircles = value; break;
    case TChartOption::GainCircles: IsGainCircles = value; break;
  }
  OptionsChanged();
}

bool TSmithChart::SetGainCircleStep(int tenths) {
  if (tenths < 1 || tenths > 100) return false;
  GainCircleStep = tenths / 10.0;
  OptionsChanged();
  return true;
}

void TSmithChart::PublishCommands(bool active) const {
  for (int id : kChartCommands) Commands().Enable(id, active);
  // The amplifier circles need a two-port.
  const bool twoPort = active && Data() && Data()->IsTwoPort();
  for (int id : {CM_STABILITYCIRCLES, CM_GAINCIRCLES, CM_GAINCIRCLESTEP}) Commands().Enable(id, twoPort);
  if (active) TickCommands();
}

void TSmithChart::TickCommands() const {
  TCommands& commands = Commands();
  commands.Check(CM_GRIDY, IsGridY);
  commands.Check(CM_CAPTIONS, IsCaption);
  commands.Check(CM_POLAR, IsPolar);
  commands.Check(CM_VSWRCIRCLE, IsVswr);
  commands.Check(CM_STABILITYCIRCLES, IsStabilityCircles);
  commands.Check(CM_GAINCIRCLES, IsGainCircles);
}

QStringList TSmithChart::ChartDescription() const {
  QStringList lines = ZoomDescription(Tr("Увеличение %s, в центре Γ = %s %s j%s"));
  if (IsGridY) lines << TrQ("Сетка Y");
  if (IsPolar) lines << TrQ("Полярная сетка: |Γ| 0.2 … 1, лучи через 30°");
  if (IsCaption) {
    QStringList texts;
    for (const TGridNumber& caption : GridNumbers(IsGridY, IsPolar)) texts << caption.Text;
    lines << TrQ("Подписи: ") + texts.join(QLatin1Char(' '));
  }
  if (IsVswr && MarkerModulus() >= 0.0) lines << VswrText(MarkerModulus());
  const int line = IsStabilityCircles || IsGainCircles ? AmplifierCircleLine() : -1;
  if (line >= 0)
    lines << AmplifierCircleLines(TwoPortS(*Data(), unsigned(line)),
                                  {IsStabilityCircles, IsGainCircles, GainCircleStep},
                                  Data()->Mhz(line));
  return lines;
}

// ---- readout ----

QStringList TSmithChart::LevelReadout() const {
  return {QString::fromStdString(SmithModulusText(NamePlots, ExactLevelPoint, Radius)),
          QString::fromStdString(SmithArgText(NamePlots, ExactLevelPoint))};
}

QStringList TSmithChart::PointReadout(const std::string& element, const TPoint& g, double f) const {
  const double modul = std::sqrt(double(g.X) * g.X + double(g.Y) * g.Y);
  // The stored sample's own argument: rounded to float its sixth decimal would be false.
  const double angle = std::atan2(double(g.Y), double(g.X)) * kRadToDeg;
  QStringList lines;
  lines << QString::fromStdString(Sprintf(" |%s| = ", element.c_str()) + Gcvt(modul, 5) + "  ")
        << QString::fromStdString(Sprintf(" arg %s = %f", element.c_str(), angle))
        << QString::fromStdString(" f = " + FrequencyNumber(f, Shown()) + "  " + Shown().Latin);
  // What a reflection reads as at the data set's reference resistance; a
  // transmission coefficient has no impedance, standing wave ratio or Q.
  if (!IsReflection(ActivePlot)) return lines;
  const double rg = Data() ? Data()->Rg : 0.0;
  for (const std::string& line : GammaReadoutLines({g.X, g.Y}, rg, f)) lines << QString::fromStdString(line);
  return lines;
}

bool TSmithChart::IsReflection(int plot) const {
  // 1.1, and 2.2 of a two-port (as the marker table counts them).
  return plot == 0 || (plot == 3 && Data() && Data()->IsTwoPort());
}

std::string TSmithChart::MarkerLegendTail(const TMarkerReading& r) const {
  // Every reflection marker gives the impedance of its point.
  if (r.Frequencies < 0 || !IsReflection(r.Plot) || size_t(r.Plot) >= Plots.size() ||
      size_t(r.Frequencies) >= Plots[r.Plot].UniquePoints.size())
    return {};
  const TPoint& g = Plots[r.Plot].UniquePoints[r.Frequencies];
  const std::vector<std::string> lines = GammaReadoutLines({g.X, g.Y}, Data() ? Data()->Rg : 0.0, r.F);
  return lines.empty() ? std::string() : " " + lines.front();
}

// ---- amplifier circles of a two-port ----

namespace {
const QColor kSourceColour(0, 200, 255);  // source plane: stability and available gain
const QColor kLoadColour(255, 90, 255);   // load plane: stability and operating power gain
}  // namespace

int TSmithChart::AmplifierCircleLine() const {
  if (!Data() || !Data()->IsTwoPort() || Data()->Frequencies.empty()) return -1;
  const int last = int(Data()->Frequencies.size()) - 1;
  int plot = 0, i = -1;
  if (ActivePoint(plot, i)) return std::clamp(i, 0, last);
  if (MarkerOnePlaced && ModeView == 2) {
    const TNearest nearest = NearestGamma(Plots, BeginFrequency, CountFrequency, ExactLevelPoint);
    if (nearest.Frequencies >= 0) return std::min(nearest.Frequencies, last);
  }
  return std::min(int(BeginFrequency), last);
}

void TSmithChart::PaintAmplifierCircles(QPainter& dc, const TSmithCoordinates& c) {
  const int line = AmplifierCircleLine();
  if (line < 0) return;
  const Matrix2 s = TwoPortS(*Data(), unsigned(line));
  const TAmplifierCircleOptions options{IsStabilityCircles, IsGainCircles, GainCircleStep};
  const TAmplifierCircles circles = AmplifierCircles(s, options, c, View);
  dc.save();
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, true);
  const auto colour = [](TAmplifierCircles::TPlane plane) {
    return plane == TAmplifierCircles::Source ? kSourceColour : kLoadColour;
  };
  // The unstable side hatched inside the chart, the circle or line drawn solid.
  for (const TAmplifierCircles::TStabilityArea& area : circles.Stability)
    PaintStabilityArea(dc, area, colour(area.Circle.Plane));
  // Gain circles dashed, each with its gain; the optimum match as a cross.
  const QFontMetricsF fm(font());
  dc.setFont(font());
  for (const TAmplifierCircles::TCircle& circle : circles.Gain) {
    dc.setPen(Cosmetic(colour(circle.Plane), Qt::DashLine));
    dc.drawEllipse(circle.Centre, circle.Radius, circle.Radius);
    const QString text = QString::fromStdString(Gcvt(circle.GainDb, 3));
    dc.drawText(circle.Centre + QPointF(-fm.horizontalAdvance(text) / 2, -circle.Radius - 2), text);
  }
  // What the circles show, in the lower left corner unless the user moved it.
  QStringList lines = AmplifierCircleLines(s, options, Data()->Mhz(line));
  lines.prepend(TrQ("Голубой — источник, сиреневый — нагрузка; штриховка — неустойчивая сторона"));
  const double lineHeight = fm.height();
  const auto baseline = [&](int k) {
    return QPointF(4, c.h - 4 - (lines.size() - k - 1) * lineHeight - fm.descent());
  };
  double keyWidth = 0.0;
  for (const QString& text : lines) keyWidth = std::max(keyWidth, fm.horizontalAdvance(text));
  const QRect key = QRectF(baseline(0) - QPointF(0, fm.ascent()), QSizeF(keyWidth, lines.size() * lineHeight))
                        .toAlignedRect();
  const QPointF shift = Overlays.Lay(TOverlay::Circles, key, c.w, c.h).topLeft() - key.topLeft();
  // The optimum's name right of its cross, or left of it where the readout
  // or the key would hide it.
  const QRect readout = Overlays.Placed(TOverlay::Readout, ReadoutBox(c.w, c.h), c.w, c.h);
  const QRect keyBox = key.translated(shift.toPoint());
  for (const TAmplifierCircles::TMatchPoint& point : circles.Optimum) {
    dc.setPen(Cosmetic(colour(point.Plane)));
    const double r = 5.0;
    dc.drawLine(point.Device + QPointF(-r, -r), point.Device + QPointF(r, r));
    dc.drawLine(point.Device + QPointF(-r, r), point.Device + QPointF(r, -r));
    const QString name = point.Plane == TAmplifierCircles::Source ? QStringLiteral("Γs,opt") : QStringLiteral("ΓL,opt");
    const double width = fm.horizontalAdvance(name);
    QPointF at = point.Device + QPointF(r + 2, -r);
    const QRectF right(at - QPointF(0, fm.ascent()), QSizeF(width, fm.height()));
    if (right.intersects(QRectF(readout)) || right.intersects(QRectF(keyBox)))
      at = point.Device + QPointF(-r - 2 - width, -r);
    dc.drawText(at, name);
  }
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(QColor(220, 220, 220));
  for (int k = 0; k < lines.size(); ++k) dc.drawText(baseline(k) + shift, lines[k]);
  dc.restore();
}
