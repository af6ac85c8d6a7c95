// Smith chart arithmetic beyond the plain grid, without a window: the
// magnified view (Γ ↔ pixel, zoom about a point, zoom to a rectangle, drag),
// the exact grid circles and their mirror, the grid numbers and where they
// go, and the texts of the standing wave ratio circle and the readout.
#include <gtest/gtest.h>

#include <cmath>

#include "plots/SmithGeometry.h"

namespace {

// 800 × 600 pixels: centre (400, 299), 3 pixels per logical unit, y upward,
// so the whole chart has Γ = 1 at (700, 299), Γ = j at (400, −1) and −j at
// (400, 599).
const TSmithCoordinates C = TSmithCoordinates::Make(800, 600, 100);

void ExpectPoint(QPointF actual, QPointF expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(SmithView, GammaToPixelAndBack) {
  EXPECT_EQ(SmithTransform(C, {}), C.Transform);  // the whole chart is the plain chart
  struct TCase {
    TSmithView View;
    std::complex<double> Gamma;
    QPointF Device;
  } cases[] = {
      {{}, {0.0, 0.0}, {400, 299}},
      {{}, {1.0, 0.0}, {700, 299}},
      {{}, {0.0, 1.0}, {400, -1}},
      {{}, {0.0, -1.0}, {400, 599}},
      // Zoom 4 about Γ = 0.5: 12 pixels per 0.01 of Γ.
      {{4.0, 0.5, 0.0}, {0.5, 0.0}, {400, 299}},
      {{4.0, 0.5, 0.0}, {0.6, 0.0}, {400 + 120, 299}},
      {{4.0, 0.5, 0.0}, {0.5, -0.1}, {400, 299 + 120}},
      // Zoom 1 away from the centre is a shifted whole chart: Γ = 0.2 + j0.1 at the centre.
      {{1.0, 0.2, 0.1}, {0.0, 0.0}, {400 - 60, 299 + 30}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Gamma.real() << " " << c.Gamma.imag() << " zoom " << c.View.Zoom);
    ExpectPoint(GammaToDevice(C, c.View, c.Gamma), c.Device);
    const std::complex<double> back = DeviceToGamma(C, c.View, c.Device);
    EXPECT_NEAR(back.real(), c.Gamma.real(), 1e-12);
    EXPECT_NEAR(back.imag(), c.Gamma.imag(), 1e-12);
  }
  // Exact logical points, with the plain chart's limits for what cannot be placed.
  ExpectPoint(GammaToLogicalF(0.123f, -0.5f), {double(0.123f) * 100, -50.0});
  ExpectPoint(GammaToLogicalF(1e6f, INFINITY), {30000.0, 0.0});
}

TEST(SmithView, ZoomAboutThePointerKeepsItsGamma) {
  struct TCase {
    const char* Name;
    TSmithView From;
    QPointF Pointer;
    double Factor;
    TSmithView To;
  } cases[] = {
      // At Γ = 1 (700, 299), twice: base logical (100, 0) → centre 1 − 100/(100·2) = 0.5.
      {"in about Γ = 1", {}, {700, 299}, 2.0, {2.0, 0.5, 0.0}},
      // At the centre only the zoom changes.
      {"in about the centre", {2.0, 0.5, 0.0}, {400, 299}, 1.25, {2.5, 0.5, 0.0}},
      // Back to zoom 1 or below: the whole chart, centred again.
      {"out to the whole chart", {2.0, 0.5, 0.0}, {700, 299}, 0.5, {}},
      {"out beyond it", {1.5, 0.1, 0.1}, {10, 10}, 0.1, {}},
      // Held at the largest magnification.
      {"held at the largest", {800.0, 0.0, 0.0}, {400, 299}, 2.0, {kMaxZoom, 0.0, 0.0}},
      // A factor that is no number leaves the view.
      {"no factor", {2.0, 0.5, 0.0}, {1, 1}, 0.0, {2.0, 0.5, 0.0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSmithView v = ZoomAbout(C, c.From, c.Pointer, c.Factor);
    EXPECT_DOUBLE_EQ(v.Zoom, c.To.Zoom);
    EXPECT_NEAR(v.Re, c.To.Re, 1e-12);
    EXPECT_NEAR(v.Im, c.To.Im, 1e-12);
    if (v.Zoom > 1.0 && v.Zoom < kMaxZoom) {
      const std::complex<double> before = DeviceToGamma(C, c.From, c.Pointer);
      const std::complex<double> after = DeviceToGamma(C, v, c.Pointer);
      EXPECT_NEAR(std::abs(after - before), 0.0, 1e-12);
    }
  }
  EXPECT_TRUE(ZoomAbout(C, {2.0, 0.5, 0.0}, {700, 299}, 0.5).IsWhole());
}

TEST(SmithView, ZoomToADraggedRectangleAndDrag) {
  // 100 × 75 pixels of 800 × 600: 8 times; its centre (450, 336.5) is
  // Γ = (50/3, −37.5/3)/100 = 0.16667 − j0.125, which goes to the centre.
  TSmithView v = ZoomToRect(C, {}, QRectF(QPointF(500, 374), QPointF(400, 299)));
  EXPECT_DOUBLE_EQ(v.Zoom, 8.0);
  EXPECT_NEAR(v.Re, 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(v.Im, -0.125, 1e-12);
  // A wide, flat rectangle: its width decides (400 of 800 pixels: twice).
  EXPECT_DOUBLE_EQ(ZoomToRect(C, {}, QRectF(200, 290, 400, 20)).Zoom, 2.0);
  // A click with Ctrl (under 4 pixels) leaves the view.
  const TSmithView zoomed{3.0, 0.1, 0.2};
  EXPECT_EQ(ZoomToRect(C, zoomed, QRectF(100, 100, 3, 50)), zoomed);
  EXPECT_EQ(ZoomToRect(C, {900.0, 0.0, 0.0}, QRectF(0, 0, 80, 60)).Zoom, kMaxZoom);
  // Dragging 60 pixels to the right at zoom 2 (6 pixels per 0.01) shows 0.1 further left.
  v = Pan(C, {2.0, 0.5, 0.0}, {400, 299}, {460, 299});
  EXPECT_DOUBLE_EQ(v.Zoom, 2.0);
  EXPECT_NEAR(v.Re, 0.4, 1e-12);
  EXPECT_NEAR(v.Im, 0.0, 1e-12);
}

TEST(SmithGridCircles, ExactCirclesAndTheirMirror) {
  // r = 1: centre R/2, radius R/2; x = 1: the circle about (R, ±R) from
  // (R, 0) to (0, ±R), a quarter turn in drawArc's angles (90° → 180° for
  // +x, above the centre line on the screen; 180° → 270° for −x, below).
  const TArcF r1 = ResistanceCircle(100, 1.0);
  EXPECT_EQ(r1.x, 50.0);
  EXPECT_EQ(r1.r, 50.0);
  EXPECT_EQ(r1.Span, 360.0);
  const std::vector<TArcF> x1 = ReactanceArcs(100, 1.0);
  ASSERT_EQ(x1.size(), 2u);
  EXPECT_EQ(x1[0].x, 100.0);
  EXPECT_EQ(x1[0].y, 100.0);
  EXPECT_NEAR(x1[0].Start, 90.0, 1e-9);
  EXPECT_NEAR(x1[0].Span, 90.0, 1e-9);
  EXPECT_EQ(x1[1].y, -100.0);
  EXPECT_NEAR(x1[1].Start, 180.0, 1e-9);
  EXPECT_NEAR(x1[1].Span, 90.0, 1e-9);
  // Mirrored about the vertical diameter: centre (−R, R), from (0, R) at 0°
  // to (−R, 0) at 90°.
  const TArcF m = Mirror(x1[0]);
  EXPECT_EQ(m.x, -100.0);
  EXPECT_EQ(m.y, 100.0);
  EXPECT_NEAR(m.Start, 0.0, 1e-9);
  EXPECT_NEAR(m.Span, 90.0, 1e-9);

  // The exact grid is the plain one without truncation: every arc within a
  // logical unit and a degree of its integer twin.
  const std::vector<TArcF> plain = ImpedanceGrid(100, true, false);
  const std::vector<TArcF> exact = ImpedanceGrid(100, false, false);
  ASSERT_EQ(plain.size(), exact.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(plain[i].x, exact[i].x, 1.0);
    EXPECT_NEAR(plain[i].y, exact[i].y, 1.0);
    EXPECT_NEAR(plain[i].r, exact[i].r, 1.0);
    // The small arcs (radius 20 for x = 5) turn most under truncation.
    EXPECT_NEAR(plain[i].Start, exact[i].Start, 2.0);
    EXPECT_NEAR(plain[i].Span, exact[i].Span, 2.0);
  }
  // The plain grid is SmithGrid as drawn.
  const std::vector<TArc> arcs = SmithGrid(100);
  ASSERT_EQ(plain.size(), arcs.size());
  EXPECT_EQ(plain[5].Box(), QRectF(arcs[5].Box()));
  // The admittance grid mirrors everything but the outer circle and the r = 0 circle on it.
  const std::vector<TArcF> admittance = AdmittanceGrid(100, false, false);
  ASSERT_EQ(admittance.size(), exact.size() - 2);
  EXPECT_EQ(admittance[0].x, -exact[2].x);  // r = 0.1 → g = 0.1
  // The numbers add the circles they name that the plain grid lacks:
  // r = 0.2, 0.5, 5 and the two arcs of x = 0.5.
  EXPECT_EQ(ImpedanceGrid(100, true, true).size(), plain.size() + 5);
  // Polar: four circles inside the outer one and twelve rays.
  EXPECT_EQ(PolarCircles(100).size(), 4u);
  const std::vector<QLineF> rays = PolarRays(100);
  ASSERT_EQ(rays.size(), 12u);
  EXPECT_NEAR(rays[3].p2().x(), 0.0, 1e-9);  // 90°: straight up, Γ = j
  EXPECT_NEAR(rays[3].p2().y(), 100.0, 1e-9);
}

TEST(SmithGridCircles, LargeCirclesFlattenedWithinAQuarterPixel) {
  // Zoom 1000 about Γ = 0.5 − j0.5, the bottom of the circle r = 1 on the
  // screen (centre (50, 0), radius 50 logical units: 150 000 pixels at 3000
  // per unit).
  const TSmithView view{1000.0, 0.5, -0.5};
  const QTransform t = SmithTransform(C, view);
  const TArcF circle = ResistanceCircle(100, 1.0);
  const QRectF window(0, 0, 800, 600);
  const std::vector<QPolygonF> lines = FlattenArc(circle, t, window);
  ASSERT_EQ(lines.size(), 1u);
  const QPointF centre = t.map(QPointF(50, 0));
  const double r = 50 * 3000.0;
  bool throughMiddle = false;
  for (int k = 0; k + 1 < lines[0].size(); ++k) {
    const QPointF a = lines[0][k], b = lines[0][k + 1];
    EXPECT_NEAR(std::hypot(a.x() - centre.x(), a.y() - centre.y()), r, 1e-6);
    const QPointF mid = (a + b) / 2.0;  // the chord's middle, farthest from the circle
    EXPECT_LT(r - std::hypot(mid.x() - centre.x(), mid.y() - centre.y()), 0.25);
    if (std::abs(mid.y() - 299.0) < 1.0 && mid.x() > 0 && mid.x() < 800) throughMiddle = true;
  }
  EXPECT_TRUE(throughMiddle);  // the bottom of the circle runs level through the window's middle row
  // With growing drawArc angle, clockwise on the screen: under the bottom
  // from right of the window to left of it, a little beyond its edges, not
  // round the whole circle.
  EXPECT_GT(lines[0].first().x(), 800.0);
  EXPECT_LT(lines[0].last().x(), 0.0);
  EXPECT_LT(lines[0].first().x(), 1000.0);
  EXPECT_GT(lines[0].last().x(), -200.0);
  // The same view misses the circle r = 3 (centre (75, 0), radius 25) altogether.
  EXPECT_TRUE(FlattenArc(ResistanceCircle(100, 3.0), t, window).empty());
  // An arc keeps to its own angles: the reactance arc x = 1 above the centre
  // line ends at (0, R), so a view there sees it but not past its end.
  const TSmithView bottom{1000.0, 0.0, 1.0};
  const std::vector<QPolygonF> end = FlattenArc(ReactanceArcs(100, 1.0)[0], SmithTransform(C, bottom), window);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_NEAR(end[0].last().x(), 400.0, 1e-6);  // Γ = j at the window's middle
  EXPECT_NEAR(end[0].last().y(), 299.0, 1e-6);
}

// The value a number names, read off the chart at its point: the resistance
// or conductance on the diameter, the reactance or susceptance at the rim.
double ValueAt(const TGridNumber& n) {
  const std::complex<double> g = n.Gamma;
  const std::complex<double> z = (1.0 + g) / (1.0 - g), y = (1.0 - g) / (1.0 + g);
  const bool diameter = n.Side == TNumberSide::Above || n.Side == TNumberSide::Below;
  if (n.Grid == TNumberGrid::Impedance) return diameter ? z.real() : z.imag();
  return diameter ? y.real() : y.imag();
}

// True when some circle of the grid other than the outer one passes through
// logical point p (to well under a pixel: the plain grid's values are floats).
bool OnSomeArc(const std::vector<TArcF>& grid, QPointF p) {
  for (const TArcF& a : grid)
    if ((a.x != 0.0 || a.y != 0.0) && std::abs(std::hypot(p.x() - a.x, p.y() - a.y) - a.r) < 1e-4) return true;
  return false;
}

TEST(SmithGridNumbers, EachNumberNamesTheLineThroughItsPoint) {
  const std::vector<TGridNumber> numbers = GridNumbers(true, true);
  ASSERT_EQ(numbers.size(), 15u + 15u + 17u);
  const std::vector<TArcF> z = ImpedanceGrid(100, false, true), y = AdmittanceGrid(100, false, true);
  for (const TGridNumber& n : numbers) {
    SCOPED_TRACE(n.Text.toStdString());
    const QPointF p(100 * n.Gamma.real(), 100 * n.Gamma.imag());
    switch (n.Grid) {
      case TNumberGrid::Impedance:
        EXPECT_NEAR(ValueAt(n), n.Text.toDouble(), 1e-12);
        EXPECT_TRUE(OnSomeArc(z, p));
        break;
      case TNumberGrid::Admittance:
        EXPECT_NEAR(ValueAt(n), n.Text.toDouble(), 1e-12);
        EXPECT_TRUE(OnSomeArc(y, p));
        break;
      case TNumberGrid::Polar: {
        const double modul = std::abs(n.Gamma), arg = std::arg(n.Gamma) * 180.0 / M_PI;
        if (n.Side == TNumberSide::Right) {
          EXPECT_NEAR(modul, n.Text.toDouble(), 1e-12);
        } else {
          EXPECT_NEAR(modul, 1.0, 1e-12);
          EXPECT_NEAR(arg, n.Text.chopped(1).toDouble(), 1e-9);
        }
        break;
      }
    }
  }
  // Where the impedance grid reads +j1 (straight up) the admittance grid reads −j1.
  const auto at = [&](TNumberGrid grid, std::complex<double> g) {
    for (const TGridNumber& n : numbers)
      if (n.Grid == grid && std::abs(n.Gamma - g) < 1e-12) return n.Text;
    return QString();
  };
  EXPECT_EQ(at(TNumberGrid::Impedance, {0.0, 1.0}), "+1");
  EXPECT_EQ(at(TNumberGrid::Admittance, {0.0, 1.0}), "-1");
  EXPECT_EQ(at(TNumberGrid::Polar, {0.0, 0.6}), "0.6");
  EXPECT_EQ(GridNumbers(false, false).size(), 15u);
}

TEST(SmithGridNumbers, BoxesBesideTheirPoints) {
  // A 20 × 10 text at (100, 100).
  const QPointF p(100, 100);
  const QSizeF text(20, 10);
  struct TCase {
    TNumberSide Side;
    QPointF Outward;
    QRectF Box;
  } cases[] = {
      {TNumberSide::Above, {}, {90, 89, 20, 10}},    // centre 1 + 5 above
      {TNumberSide::Below, {}, {90, 101, 20, 10}},
      {TNumberSide::Right, {}, {103, 89, 20, 10}},
      // At the right end of the rim (outward (1, 0)) half the width is 10:
      // inside, the centre stands 12 to the left; the second ring 3·10 + 4.
      {TNumberSide::Inside, {1, 0}, {78, 95, 20, 10}},
      {TNumberSide::Inside2, {1, 0}, {56, 95, 20, 10}},
      // At the top (outward (0, −1)) half the height is 5: outside, 7 above.
      {TNumberSide::Outside, {0, -1}, {90, 88, 20, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Side));
    const QRectF box = NumberBox(p, text, c.Side, c.Outward);
    EXPECT_NEAR(box.left(), c.Box.left(), 1e-9);
    EXPECT_NEAR(box.top(), c.Box.top(), 1e-9);
    EXPECT_EQ(box.size(), c.Box.size());
  }
  // A number whose point is in the window is kept wholly inside it; one whose
  // point is outside stays where it is (it follows a magnified grid out).
  const QSizeF client(100, 80);
  EXPECT_EQ(KeepInside({-5, 75, 20, 10}, {2, 78}, client), QRectF(0, 70, 20, 10));
  EXPECT_EQ(KeepInside({95, -8, 20, 10}, {99, 0}, client), QRectF(80, 0, 20, 10));
  EXPECT_EQ(KeepInside({-30, 10, 20, 10}, {-1, 12}, client), QRectF(-30, 10, 20, 10));
}

TEST(SmithTexts, StandingWaveRatioAndReadoutLines) {
  // (1 + |Γ|)/(1 − |Γ|): 1 matched, 3 at 0.5, 3 + 2√2 at √0.5, none at 1.
  EXPECT_EQ(VswrText(0.0), QString::fromUtf8("КСВ = 1"));
  EXPECT_EQ(VswrText(0.5), QString::fromUtf8("КСВ = 3"));
  EXPECT_EQ(VswrText(std::sqrt(0.5)), QString::fromUtf8("КСВ = 5.8284"));
  EXPECT_EQ(VswrText(1.0), QString::fromUtf8("КСВ = ∞"));
  EXPECT_EQ(VswrText(1.5), QString::fromUtf8("КСВ = ∞"));
  struct TCase {
    std::complex<double> Gamma;
    double F;
    std::vector<std::string> Lines;
  } cases[] = {
      // Matched at 50 Ω: Y = 20 mS, no reflection to lose.
      {{0.0, 0.0}, 100.0, {" Z = 50 + j0 Ом", " Y = 20 + j0 мСм", " КСВ = 1   RL = ∞ дБ   Q = 0"}},
      // Γ = −j0.5: Z = 30 − j40, Y = 12 + j16 mS, КСВ 3, RL 20·lg 2, Q = 40/30,
      // C = 10⁶/(2π·200·40) pF.
      {{0.0, -0.5}, 200.0,
       {" Z = 30 - j40 Ом", " Y = 12 + j16 мСм", " КСВ = 3   RL = 6.0206 дБ   Q = 1.3333", " C = 19.894 пФ"}},
      // Open: no impedance to give, Q means nothing.
      {{1.0, 0.0}, 100.0, {" Z = ∞ Ом", " Y = 0 + j0 мСм", " КСВ = ∞   RL = 0 дБ   Q = —"}},
      // Short.
      {{-1.0, 0.0}, 100.0, {" Z = 0 + j0 Ом", " Y = ∞ мСм", " КСВ = ∞   RL = 0 дБ   Q = —"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lines[0]);
    EXPECT_EQ(GammaReadoutLines(c.Gamma, 50.0, c.F), c.Lines);
  }
}

}  // namespace
