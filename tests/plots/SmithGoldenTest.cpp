// The chart with every grid option off and no zoom is pixel for pixel the
// plain chart: impedance grid, curves and markers, compared with images of it
// kept in fixtures/ (rendered without readout text, so no font takes part).
// KOLDRAN_WRITE_GOLDEN=1 writes the images afresh instead of comparing.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

struct TGoldenCase {
  const char* Name;
  int W, H;
  int Mode;        // 0 no marker, 1 label mode, 2 level mode
  QPoint Level;    // level-mode point, logical units
  int Plot, Line;  // label-mode element and data point
};

const TGoldenCase kCases[] = {
    {"smith-plain-640x420", 640, 420, 0, {}, 0, 0},
    {"smith-level-301x300", 301, 300, 2, {30, -40}, 0, 0},
    {"smith-label-800x600", 800, 600, 1, {}, 2, 6},
};

QImage RenderCase(TDocument& Doc, const TGoldenCase& c) {
  TSmithChart chart(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart.IsSmooth = false;  // the plain pixel look
  chart.resize(c.W, c.H);
  if (c.Mode == 2) {
    chart.ActivePointLabel = c.Level;
    chart.MoveHandling(TBasePlot::TMove::Stay);
  } else if (c.Mode == 1) {
    chart.SetLabelMode();
    chart.ActivePlot = c.Plot;
    chart.ActiveFrequency = static_cast<std::int32_t>(c.Line);
    chart.MoveHandling(TBasePlot::TMove::Stay);
  }
  chart.Readout.clear();
  return chart.Render(c.W, c.H);
}

TEST(SmithGoldenTest, AllOptionsOffDrawsThePlainChart) {
  TDocument Doc;
  Commands().Reset();
  MakeTwoPort(Doc);
  const QDir dir(QStringLiteral(KOLDRAN_SOURCE_DIR "/tests/plots/fixtures"));
  const bool write = qEnvironmentVariableIsSet("KOLDRAN_WRITE_GOLDEN");
  for (const TGoldenCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const QImage image = RenderCase(Doc, c);
    const QString path = dir.filePath(QString::fromLatin1(c.Name) + ".png");
    if (write) {
      ASSERT_TRUE(image.save(path));
      continue;
    }
    QImage golden(path);
    ASSERT_FALSE(golden.isNull()) << path.toStdString();
    golden = golden.convertToFormat(image.format());
    ASSERT_EQ(golden.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != golden.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
  Doc.SetData(nullptr);
}

}  // namespace
