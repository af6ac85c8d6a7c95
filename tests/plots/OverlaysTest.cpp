// The boxes of text over a plot (readout, legends): dragged by the pointer
// without moving a marker, kept inside the window at any size, put back by a
// double click or the context menu, kept in the workspace record; and the
// Smith chart's marker numbers drawn where no box hides them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

#include "PlotFixture.h"
#include "document/Document.h"
#include "calc/ReferenceSets.h"
#include "plots/AmplifierCircles.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotLimits.h"
#include "plots/PlotOverlays.h"
#include "plots/SmithChart.h"
#include "plots/TextColour.h"
#include "plots/TimePlot.h"
#include "ui/Commands.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, modifiers);
  QApplication::sendEvent(w, &event);
}

// A left-button drag from `from` by `by`, in two pointer moves.
void Drag(QWidget* w, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseMove, from + by / 2, Qt::NoButton, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Painted as the screen shows it: what the pointer finds is what was painted.
void Show(QWidget& w) { (void)w.grab(); }

TEST(OverlayPlace, ABoxKeepsItsRelativePlaceAndStaysWholeInside) {
  const QSize window(402, 302);  // room (1, 1) … (400, 300)
  struct TCase {
    QRect Dragged;    // where the drag left the box
    TOverlayPlace Place;
    QSize Later;      // the window resized
    QRect Drawn;      // where the box is drawn then
  } cases[] = {
      {{1, 1, 100, 50}, {0.0, 0.0}, {802, 602}, {1, 1, 100, 50}},           // top-left stays top-left
      {{301, 251, 100, 50}, {1.0, 1.0}, {202, 102}, {101, 51, 100, 50}},    // bottom-right stays there
      {{151, 126, 100, 50}, {0.5, 0.5}, {602, 402}, {251, 176, 100, 50}},   // the middle stays the middle
      {{-80, 900, 100, 50}, {0.0, 1.0}, {402, 302}, {1, 251, 100, 50}},     // dragged out: held inside
      {{200, 100, 100, 50}, {199.0 / 300, 99.0 / 250}, {62, 42}, {1, 1, 100, 50}},  // larger than the room
  };
  for (const TCase& c : cases) {
    const TOverlayPlace place = PlaceOf(c.Dragged, window);
    EXPECT_DOUBLE_EQ(place.X, c.Place.X) << c.Dragged.x();
    EXPECT_DOUBLE_EQ(place.Y, c.Place.Y) << c.Dragged.y();
    EXPECT_EQ(PlacedBox(c.Dragged.size(), place, c.Later), c.Drawn) << c.Dragged.x();
  }
  // A place out of bounds (a hand-edited record) is held inside too.
  EXPECT_EQ(PlacedBox({100, 50}, {5.0, std::nan("")}, window), QRect(301, 1, 100, 50));
  EXPECT_EQ(OverlayNamed(QStringLiteral("references")), TOverlay::References);
  EXPECT_FALSE(OverlayNamed(QStringLiteral("compass")));
  for (int k = 0; k < kOverlayCount; ++k)
    EXPECT_EQ(OverlayNamed(QString::fromLatin1(OverlayName(TOverlay(k)))), TOverlay(k));
}

class OverlayTest : public testing::Test {
 public:
  TDocument Doc;

 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
  }
  void TearDown() override { Doc.SetData(nullptr); }
  // |Z| of the two-port in 1200 × 1400 pixels: logical (x, y) at device (100 + x, 1260 − y).
  std::unique_ptr<TZModulusPlot> OpenPlot() {
    auto plot = std::make_unique<TZModulusPlot>(nullptr, Doc, QStringLiteral("|Z|"));
    plot->resize(1200, 1400);
    frame.Listen(*plot);
    return plot;
  }
  static QPoint Device(int x, int y) { return {100 + x, 1260 - y}; }
  TLineRecorder frame;
};

TEST_F(OverlayTest, DraggingTheReadoutMovesItAndNotTheMarker) {
  auto plot = OpenPlot();
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 760), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(500, 760), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(plot->Readout.size(), 1);
  Show(*plot);
  const QRect before = plot->Overlays.Shown(TOverlay::Readout);
  ASSERT_FALSE(before.isEmpty());
  EXPECT_EQ(before, plot->ReadoutBox(1200, 1400));  // never moved: where it always stood
  const size_t lines = frame.Lines.size();

  Drag(plot.get(), before.center(), {300, 500});
  EXPECT_EQ(plot->ActivePointLabel, QPoint(500, 760));
  EXPECT_EQ(frame.Lines.size(), lines);  // the table was not stepped either
  EXPECT_FALSE(plot->DraggingMarker);
  ASSERT_TRUE(plot->Overlays.Place(TOverlay::Readout));
  Show(*plot);
  const QRect after = plot->Overlays.Shown(TOverlay::Readout);
  EXPECT_EQ(after, before.translated(300, 500));
  // The text is drawn there, and gone from its old place.
  const QImage image = plot->grab().toImage();
  const QColor yellow = ReadableColour(QColor(255, 255, 0), Qt::black, Qt::red);
  EXPECT_GT(CountColour(image, after, yellow), 20);
  EXPECT_EQ(CountColour(image, before, yellow), 0);
  // A drag that starts beside a box still moves the marker.
  Drag(plot.get(), Device(200, 300), {50, 0});
  EXPECT_EQ(plot->ActivePointLabel, QPoint(250, 300));
  EXPECT_EQ(plot->Overlays.Shown(TOverlay::Readout).topLeft(), after.topLeft());
}

TEST_F(OverlayTest, TheCursorShowsTheMoveShapeOverABox) {
  auto plot = OpenPlot();
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 760), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(500, 760), Qt::LeftButton, Qt::NoButton);
  Show(*plot);
  const QRect box = plot->Overlays.Shown(TOverlay::Readout);
  Mouse(plot.get(), QEvent::MouseMove, box.center(), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(plot->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(plot->cursor().shape(), Qt::SizeAllCursor);
  Mouse(plot.get(), QEvent::MouseMove, Device(500, 500), Qt::NoButton, Qt::NoButton);
  EXPECT_NE(plot->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(OverlayTest, ADoubleClickOrTheContextMenuPutsBoxesBack) {
  auto plot = OpenPlot();
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 760), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(500, 760), Qt::LeftButton, Qt::NoButton);
  std::unique_ptr<QMenu> menu(plot->ContextMenu());
  ASSERT_FALSE(menu->actions().isEmpty());
  QAction* back = menu->actions().last();
  EXPECT_EQ(back->text(), QStringLiteral("Вернуть подписи на место"));
  EXPECT_FALSE(back->isEnabled());  // nothing was moved

  Show(*plot);
  const QRect home = plot->Overlays.Shown(TOverlay::Readout);
  Drag(plot.get(), home.center(), {0, 400});
  Show(*plot);
  const QRect moved = plot->Overlays.Shown(TOverlay::Readout);
  ASSERT_NE(moved, home);
  Mouse(plot.get(), QEvent::MouseButtonDblClick, moved.center(), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, moved.center(), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(plot->Overlays.AnyMoved());
  EXPECT_EQ(plot->ActivePointLabel, QPoint(500, 760));
  Show(*plot);
  EXPECT_EQ(plot->Overlays.Shown(TOverlay::Readout), home);
  // A double click beside the boxes still puts the marker there.
  Mouse(plot.get(), QEvent::MouseButtonDblClick, Device(300, 200), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(300, 200));

  // The menu puts every box back.
  plot->Overlays.Place(TOverlay::Readout) = TOverlayPlace{0.5, 0.5};
  plot->Overlays.Place(TOverlay::Markers) = TOverlayPlace{0.0, 1.0};
  menu.reset(plot->ContextMenu());
  back = menu->actions().last();
  ASSERT_TRUE(back->isEnabled());
  back->trigger();
  EXPECT_FALSE(plot->Overlays.AnyMoved());
}

TEST_F(OverlayTest, AMovedBoxComesBackFromTheWorkspaceRecordAndAnOldRecordDrawsAsAlways) {
  auto plot = OpenPlot();
  plot->AddMarker();  // a legend of the further markers
  Show(*plot);
  const QRect legend = plot->Overlays.Shown(TOverlay::Markers);
  ASSERT_FALSE(legend.isEmpty());
  Drag(plot.get(), legend.center(), {-600, 700});
  TWorkspaceWindow record;
  plot->SaveState(record);
  ASSERT_EQ(record.Overlays.size(), 1u);
  EXPECT_EQ(record.Overlays[0].Name, QStringLiteral("markers"));

  auto again = OpenPlot();
  again->RestoreState(record);
  EXPECT_EQ(again->Overlays.Place(TOverlay::Markers), plot->Overlays.Place(TOverlay::Markers));
  Show(*plot);
  Show(*again);
  EXPECT_EQ(again->Overlays.Shown(TOverlay::Markers), plot->Overlays.Shown(TOverlay::Markers));

  // A record of a window whose boxes were never moved (as every workspace
  // before them): the boxes are drawn where a new window draws them.
  auto fresh = OpenPlot();
  fresh->AddMarker();
  TWorkspaceWindow old;
  fresh->SaveState(old);
  EXPECT_TRUE(old.Overlays.empty());
  auto later = OpenPlot();
  later->Overlays.Place(TOverlay::Markers) = TOverlayPlace{0.0, 1.0};
  later->RestoreState(old);
  EXPECT_FALSE(later->Overlays.AnyMoved());
  EXPECT_EQ(later->Render(1200, 1400), fresh->Render(1200, 1400));
}

TEST_F(OverlayTest, TheVerdictTheReferenceLegendAndTheTimeNoteAreDraggedToo) {
  // Each box where its painter puts it, then dragged up to 150 pixels
  // towards the middle of the window each way (as far as the room allows):
  // it is drawn that far from where it stood.
  const auto dragged = [](TBasePlot& plot, TOverlay overlay) {
    Show(plot);
    const QRect home = plot.Overlays.Shown(overlay), room = OverlayRoom(plot.size());
    if (home.isEmpty()) return QRect();
    const int dx = home.center().x() < room.center().x() ? std::min(150, room.right() - home.right())
                                                         : -std::min(150, home.left() - room.left());
    const int dy = home.center().y() < room.center().y() ? std::min(150, room.bottom() - home.bottom())
                                                         : -std::min(150, home.top() - room.top());
    EXPECT_TRUE(dx != 0 || dy != 0) << OverlayName(overlay);
    Drag(&plot, home.center(), {dx, dy});
    Show(plot);
    return plot.Overlays.Shown(overlay).translated(-dx, -dy);
  };
  MakeBand(Doc, 100, 200, 51);
  Doc.References().emplace_back("golden.s2p", std::make_unique<TData>(*Doc.Data()));
  TSDecibel db(nullptr, Doc, QStringLiteral("dB"));
  db.resize(1200, 1400);
  TLimitSegment lower;
  lower.Element = 2;
  lower.F1 = 120;
  lower.F2 = 180;
  lower.Y1 = lower.Y2 = -1.5;
  SetPlotLimits(db, {lower});
  for (TOverlay overlay : {TOverlay::Verdict, TOverlay::References}) {
    Show(db);
    const QRect home = db.Overlays.Shown(overlay);
    ASSERT_FALSE(home.isEmpty()) << OverlayName(overlay);
    EXPECT_EQ(dragged(db, overlay), home) << OverlayName(overlay);
  }
  TTimePlot time(nullptr, Doc, QStringLiteral("t"));
  time.resize(1000, 700);
  Show(time);
  const QRect note = time.Overlays.Shown(TOverlay::Note);
  ASSERT_FALSE(note.isEmpty());
  EXPECT_EQ(dragged(time, TOverlay::Note), note);
  Doc.References().clear();
}

class ChartOverlayTest : public OverlayTest {};

TEST_F(ChartOverlayTest, TheChartLegendIsDraggedWithoutMovingAMarkerOrZoomingAndStaysInsideOnResize) {
  TSmithChart chart(nullptr, Doc, QStringLiteral("Smith"));
  chart.resize(800, 800);
  frame.Listen(chart);
  chart.PutMarker(1, 2, 4);  // S21 = 0.1·i along the real axis
  ASSERT_TRUE(chart.AddMarker());
  chart.PutMarker(2, 2, 8);
  Show(chart);
  const QRect legend = chart.Overlays.Shown(TOverlay::Markers);
  ASSERT_FALSE(legend.isEmpty());
  const size_t lines = frame.Lines.size();
  const int f1 = chart.ActiveFrequency, f2 = chart.Markers[0].Frequencies;

  // Ctrl drags a zoom rectangle elsewhere; on a box it drags the box.
  Drag(&chart, legend.center(), {2000, 2000}, Qt::ControlModifier);
  EXPECT_TRUE(chart.View.IsWhole());
  EXPECT_TRUE(chart.ZoomBand.isNull());
  EXPECT_EQ(chart.ActiveFrequency, f1);
  EXPECT_EQ(chart.Markers[0].Frequencies, f2);
  EXPECT_EQ(frame.Lines.size(), lines);
  ASSERT_TRUE(chart.Overlays.Place(TOverlay::Markers));
  EXPECT_EQ(*chart.Overlays.Place(TOverlay::Markers), (TOverlayPlace{1.0, 1.0}));
  Show(chart);
  Drag(&chart, chart.Overlays.Shown(TOverlay::Markers).center(), {-2000, -2000});
  EXPECT_EQ(*chart.Overlays.Place(TOverlay::Markers), (TOverlayPlace{0.0, 0.0}));

  // Dragged to the middle, it stays in the middle and whole inside at any size.
  chart.Overlays.Place(TOverlay::Markers) = TOverlayPlace{0.5, 0.5};
  for (const QSize size : {QSize(500, 300), QSize(1400, 900), QSize(220, 160)}) {
    chart.resize(size);
    Show(chart);
    const QRect box = chart.Overlays.Shown(TOverlay::Markers);
    ASSERT_FALSE(box.isEmpty()) << size.width();
    if (box.width() <= size.width() - 2 && box.height() <= size.height() - 2) {
      EXPECT_TRUE(OverlayRoom(size).contains(box)) << size.width();
      EXPECT_LE(std::abs(box.center().x() - size.width() / 2), 1) << size.width();
    } else {
      EXPECT_EQ(box.topLeft(), QPoint(1, 1)) << size.width();  // larger than the window: from its corner
    }
  }
}

// A one-port of two lines: Γ on line 0 right of Γ on line 1 (same height).
void TwoReflections(TDocument& doc, std::complex<double> g1) {
  auto data = std::make_unique<TData>(1, 50.0f);
  data->AddFrequency(100.0f, g1 + 0.3, 0.0, 0.0, 0.0);
  data->AddFrequency(110.0f, g1, 0.0, 0.0, 0.0);
  data->CountFrequency = 2;
  doc.SetData(std::move(data));
}

TEST_F(ChartOverlayTest, AMarkerNumberUnderTheReadoutIsDrawnBelowItsPoint) {
  // Marker 1 on line 0 gives the readout; marker 2 stands on line 1 just
  // under the readout's box, where its number above the point would be hidden.
  TwoReflections(Doc, {-0.9, 0.6});  // a first guess, read as many lines as the final one
  TSmithChart chart(nullptr, Doc, QStringLiteral("Smith"));
  chart.resize(800, 800);
  chart.IsSmooth = false;
  chart.PutMarker(1, 0, 0);
  const QRect readout = chart.ReadoutBox(800, 800);
  ASSERT_FALSE(readout.isEmpty());
  // Centre (400, 399), 400 pixels per unit of Γ.
  const QPoint p(readout.left() + 40, readout.bottom() + 5);
  TwoReflections(Doc, {(p.x() - 400) / 400.0, (399 - p.y()) / 400.0});
  chart.RefreshData();
  ASSERT_TRUE(chart.AddMarker());
  chart.PutMarker(2, 0, 1);
  ASSERT_TRUE(chart.SetActiveMarker(1));
  ASSERT_EQ(chart.ReadoutBox(800, 800).bottom(), readout.bottom());
  const QPoint d = GammaPixel(TSmithCoordinates::Make(800, 800, 100), chart.View, float((p.x() - 400) / 400.0),
                              float((399 - p.y()) / 400.0));
  // The flag's triangle, filled in the curve's colour, under the point or above it.
  const int half = 4;
  const QRect below(d.x() - 1, d.y() + half, 3, half - 1), above(d.x() - 1, d.y() - 2 * half + 1, 3, half - 1);
  const QColor red(255, 0, 0);
  const QImage shown = chart.Render(800, 800);
  Save(shown, "overlay-flag-below");
  EXPECT_GT(CountColour(shown, below, red), 0);
  EXPECT_EQ(CountColour(shown, above, red), 0);
  // Without the readout the number stands above its point again.
  chart.Readout.clear();
  const QImage plain = chart.Render(800, 800);
  EXPECT_EQ(CountColour(plain, below, red), 0);
  EXPECT_GT(CountColour(plain, above, red), 0);
}

TEST_F(ChartOverlayTest, AnOptimumMatchUnderTheReadoutIsNamedLeftOfItsCross) {
  // One line of an unconditionally stable transistor: both optima are drawn.
  const Matrix2 s{std::polar(0.72, -116 * 0.017453292519943295), std::polar(0.03, 57 * 0.017453292519943295),
                  std::polar(2.60, 76 * 0.017453292519943295), std::polar(0.73, -54 * 0.017453292519943295)};
  auto data = std::make_unique<TData>(4, 50.0f);
  data->AddFrequency(4000.0f, s[0], s[1], s[2], s[3]);
  data->CountFrequency = 1;
  Doc.SetData(std::move(data));
  TSmithChart chart(nullptr, Doc, QStringLiteral("Smith"));
  chart.resize(800, 800);
  chart.SetChartOption(TSmithChart::TChartOption::GainCircles, true);
  chart.PutMarker(1, 0, 0);
  const TAmplifierCircles circles = AmplifierCircles(s, {false, true, 1.0}, TSmithCoordinates::Make(800, 800, 100), {});
  ASSERT_FALSE(circles.Optimum.empty());
  const QPointF cross = circles.Optimum.front().Device;
  // The readout moved onto the place right of the cross where the name goes.
  const QRect readout = chart.ReadoutBox(800, 800);
  chart.Overlays.Place(TOverlay::Readout) =
      PlaceOf(QRect(cross.toPoint() + QPoint(4, -readout.height() / 2), readout.size()), QSize(800, 800));
  // Pixels of the source plane's colour in a band left of the cross.
  const auto left = [&](const QImage& image) {
    int n = 0;
    for (int y = int(cross.y()) - 30; y <= int(cross.y()); ++y)
      for (int x = int(cross.x()) - 80; x <= int(cross.x()) - 8; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 180 && c.green() > 120 && c.red() < 100) ++n;
      }
    return n;
  };
  const QImage hidden = chart.Render(800, 800);
  Save(hidden, "overlay-optimum-left");
  chart.Readout.clear();
  const QImage plain = chart.Render(800, 800);
  EXPECT_GT(left(hidden), left(plain) + 10);
}

}  // namespace
