// Pictures of plot windows saved as PNG, SVG and PDF: what the window paints,
// checked by content (pixels at computed places, SVG elements, PDF text).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PictureExport.h"
#include "plots/SmithChart.h"
#include "support/FileSizeLimit.h"
#include "ui/Commands.h"

namespace {

// 1200 × 1400 pixels: logical (x, y) of a frequency plot is the pixel (100 + x, 1260 − y).
constexpr int W = 1200, H = 1400;
QPoint Pixel(int x, int y) { return {100 + x, 1260 - y}; }

void Keep(const QString& path) {
  const QString dir = qEnvironmentVariable("KOLDRAN_SHOTS");
  if (!dir.isEmpty()) {
    QFile::remove(QDir(dir).filePath(QFileInfo(path).fileName()));
    QFile::copy(path, QDir(dir).filePath(QFileInfo(path).fileName()));
  }
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PictureExportTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { Doc.SetData(nullptr); }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // The |S| plot of the two-port with a level marker at logical (350, 650),
  // saved at W × H pixels as `name`; its path.
  QString SaveMarkedPlot(TSModulusPlot& plot, const QString& name, TPictureFormat format) {
    plot.resize(W, H);
    plot.MoveHandling(TBasePlot::TMove::Pointer, Pixel(350, 650));
    QString why;
    const QString path = Path(name);
    EXPECT_TRUE(SavePicture(plot, path, format, QSize(W, H), &why)) << why.toStdString();
    Keep(path);
    return path;
  }
  QTemporaryDir Dir;
};

}  // namespace

TEST(PictureFormat, ChosenByTheExtension) {
  EXPECT_EQ(PictureFormatFor("a.svg"), TPictureFormat::Svg);
  EXPECT_EQ(PictureFormatFor("/x/B.PDF"), TPictureFormat::Pdf);
  EXPECT_EQ(PictureFormatFor("c.png"), TPictureFormat::Png);
  EXPECT_EQ(PictureFormatFor("d.svg.txt"), TPictureFormat::Png);
  EXPECT_EQ(PictureSuffix(TPictureFormat::Pdf), "pdf");
}

TEST_F(PictureExportTest, PngIsWhatTheWindowPaints) {
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  // A marker in level mode belongs to the picture as well.
  const QString path = SaveMarkedPlot(plot, "smodul.png", TPictureFormat::Png);
  QImage saved(path);
  ASSERT_EQ(saved.size(), QSize(W, H));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), plot.Render(W, H));
  // |S11| = 0.7071 red at y 707, |S22| = 0.5 blue at 500, |S21| = 0.1·i green diagonal.
  EXPECT_EQ(saved.pixelColor(Pixel(50, 707)), QColor(Qt::red));
  EXPECT_EQ(saved.pixelColor(Pixel(50, 500)), QColor(Qt::blue));
  EXPECT_EQ(saved.pixelColor(Pixel(250, 250)), QColor(Qt::green));
  // The crosshair of the marker (inverted black background: white).
  EXPECT_EQ(saved.pixelColor(Pixel(350, 950)), QColor(Qt::white));
  EXPECT_EQ(saved.pixelColor(Pixel(950, 650)), QColor(Qt::white));
}

TEST_F(PictureExportTest, PngAtAnotherSizeScalesTheDrawing) {
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  const QByteArray bytes = PictureBytes(plot, TPictureFormat::Png, QSize(600, 700));
  QImage image;
  ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
  ASSERT_EQ(image.size(), QSize(600, 700));
  // Half the size: a = 5, b = 17, so logical (x, y) is the pixel (50 + x/2, 632 − y/2).
  EXPECT_EQ(image.pixelColor(50 + 25, 632 - 353), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(50 + 25, 632 - 250), QColor(Qt::blue));
  EXPECT_TRUE(PictureBytes(plot, TPictureFormat::Png, QSize(0, 100)).isEmpty());
}

namespace {

// Lines of an SVG file: the stroke colour of the enclosing group and the
// points of each <polyline>; and every <text> element's text.
struct TSvgContent {
  struct TLine {
    QString Stroke;
    QList<QPointF> Points;
  };
  QList<TLine> Lines;
  QStringList Texts;
};

TSvgContent ParseSvg(const QByteArray& bytes) {
  TSvgContent content;
  QXmlStreamReader xml(bytes);
  QStringList strokes{QString()};
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString();
      strokes << (stroke.isEmpty() ? strokes.back() : stroke);
      if (xml.name() == QStringLiteral("polyline")) {
        TSvgContent::TLine line{strokes.back(), {}};
        const auto pairs =
            xml.attributes().value(QStringLiteral("points")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
          const QStringList xy = pair.split(QLatin1Char(','));
          if (xy.size() == 2) line.Points << QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
        content.Lines << line;
      } else if (xml.name() == QStringLiteral("text")) {
        content.Texts << xml.readElementText();
        strokes.removeLast();
      }
    } else if (xml.isEndElement()) {
      strokes.removeLast();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return content;
}

// The horizontal extent covered by lines of `stroke` that run along device row y.
std::pair<double, double> RowCoverage(const TSvgContent& svg, const QString& stroke, double y) {
  double lo = 1e9, hi = -1e9;
  for (const auto& line : svg.Lines) {
    if (line.Stroke != stroke) continue;
    for (int k = 1; k < line.Points.size(); ++k) {
      const QPointF a = line.Points[k - 1], b = line.Points[k];
      if (std::abs(a.y() - y) > 0.5 || std::abs(b.y() - y) > 0.5) continue;
      lo = std::min({lo, a.x(), b.x()});
      hi = std::max({hi, a.x(), b.x()});
    }
  }
  return {lo, hi};
}

// Runs a poppler tool; its standard output.
QByteArray RunTool(const QString& program, const QStringList& arguments) {
  const QString exe = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(exe.isEmpty()) << program.toStdString() << " missing (Debian package poppler-utils)";
  QProcess process;
  process.start(exe, arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// True when a pixel within one pixel of `p` is close to `colour` (the PDF
// renderer smooths edges).
bool ColourNear(const QImage& image, QPoint p, QColor colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = image.pixelColor(p + QPoint(dx, dy));
      if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
          std::abs(c.blue() - colour.blue()) < 60)
        return true;
    }
  return false;
}

}  // namespace

TEST_F(PictureExportTest, SvgKeepsCurvesAsLinesAndTextAsText) {
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  const QString path = SaveMarkedPlot(plot, "smodul.svg", TPictureFormat::Svg);
  const TSvgContent svg = ParseSvg(ReadAll(path));
  // |S11| = 0.7071 (red, logical y 707) and |S22| = 0.5 (blue, y 500) run across the square.
  EXPECT_EQ(RowCoverage(svg, "#ff0000", Pixel(0, 707).y()), std::make_pair(100.0, 1100.0));
  EXPECT_EQ(RowCoverage(svg, "#0000ff", Pixel(0, 500).y()), std::make_pair(100.0, 1100.0));
  // |S21| = 0.1·i: green segments along the diagonal.
  bool diagonal = false;
  for (const auto& line : svg.Lines)
    if (line.Stroke == "#00ff00" && line.Points.size() == 2 && line.Points[0] == QPointF(Pixel(400, 400)) &&
        line.Points[1] == QPointF(Pixel(500, 500)))
      diagonal = true;
  EXPECT_TRUE(diagonal);
  // Axis numbers, the unit, the element labels and the readout are text
  // ("190" would touch "f,MHz" at this width and is left out).
  for (const char* text : {"110", "180", "0.5", "f,MHz", "1.1", "1.2", "2.1", "2.2"})
    EXPECT_TRUE(svg.Texts.contains(QString::fromUtf8(text))) << text;
  EXPECT_TRUE(svg.Texts.filter(QRegularExpression("f = 135\\.000 +MHz")).size() == 1) << svg.Texts.join('|').toStdString();
}

TEST_F(PictureExportTest, CurvesOutsideTheScaleEndAtThePlotFrame) {
  // |S11| = 0.7071 and |S21| up to 1 lie above a scale of 0 … 0.6; in the SVG
  // no curve point lies outside the frame (100 … 1100, 260 … 1260) and in the
  // PNG no curve pixel lies above it.
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.resize(W, H);
  plot.fSmax = 0.6f;
  QString why;
  const QString svgPath = Path("clipped.svg");
  ASSERT_TRUE(SavePicture(plot, svgPath, TPictureFormat::Svg, QSize(W, H), &why)) << why.toStdString();
  Keep(svgPath);
  const TSvgContent svg = ParseSvg(ReadAll(svgPath));
  int curvePoints = 0;
  for (const auto& line : svg.Lines) {
    if (line.Stroke != "#ff0000" && line.Stroke != "#00ff00" && line.Stroke != "#0000ff" && line.Stroke != "#ffff00")
      continue;
    for (const QPointF& p : line.Points) {
      ++curvePoints;
      EXPECT_TRUE(p.x() >= 99.5 && p.x() <= 1100.5 && p.y() >= 259.5 && p.y() <= 1260.5)
          << line.Stroke.toStdString() << " " << p.x() << "," << p.y();
    }
  }
  EXPECT_GT(curvePoints, 0);
  const QImage png = plot.Render(W, H);
  EXPECT_EQ(CountColour(png, QRect(101, 0, 999, 259), QColor(0, 255, 0)), 0);
}

TEST_F(PictureExportTest, PdfTextIsSearchableAndThePagePaintsTheCurves) {
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  QString why;
  const QString path = Path("smodul.pdf");
  ASSERT_TRUE(SavePicture(plot, path, TPictureFormat::Pdf, QSize(W, H), &why)) << why.toStdString();
  Keep(path);
  const QString text = QString::fromUtf8(RunTool("pdftotext", {path, "-"}));
  for (const char* word : {"f,MHz", "110", "150", "0.9", "1.1", "2.2"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
  EXPECT_TRUE(QString::fromUtf8(RunTool("pdfinfo", {path})).contains(QRegularExpression("Page size: +1200 x 1400 pts")));
  // One point per pixel: rendered at 72 dpi the page is the picture again.
  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", path, Path("page")});
  const QImage page(Path("page.png"));
  ASSERT_EQ(page.size(), QSize(W, H));
  EXPECT_TRUE(ColourNear(page, Pixel(50, 707), Qt::red));
  EXPECT_TRUE(ColourNear(page, Pixel(50, 500), Qt::blue));
  EXPECT_TRUE(ColourNear(page, Pixel(450, 450), Qt::green));
  EXPECT_TRUE(ColourNear(page, QPoint(50, 50), Qt::black));
}

TEST_F(PictureExportTest, SmithChartPictures) {
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  const QSize size(800, 600);
  const TSmithCoordinates c = TSmithCoordinates::Make(size.width(), size.height(), 100);
  QImage png;
  ASSERT_TRUE(png.loadFromData(PictureBytes(chart, TPictureFormat::Png, size), "PNG"));
  // S11 = 0.5 + j0.5 on every line: a single red point; S22 = −j0.5 blue; S21 = 0.1·i
  // green along the real axis.
  EXPECT_EQ(png.pixelColor(c.ToDevice(30, 0)), QColor(Qt::green));
  const TSvgContent svg = ParseSvg(PictureBytes(chart, TPictureFormat::Svg, size));
  bool green = false;
  for (const auto& line : svg.Lines)
    if (line.Stroke == "#00ff00" && line.Points.size() >= 2 && line.Points.front() == QPointF(c.ToDevice(0, 0)) &&
        line.Points.back() == QPointF(c.ToDevice(100, 0)))
      green = true;
  EXPECT_TRUE(green);
}

TEST_F(PictureExportTest, AFailedSaveKeepsThePreviousFile) {
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  const QString target = Path("keep.png");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previous");
  }
  // The disk refuses the bytes part way (file size limit): the old file survives, no temporary stays.
  QString why;
  bool saved = true;
  {
    const TFileSizeLimit limit(100);
    ASSERT_TRUE(limit.Active());
    saved = SavePicture(plot, target, TPictureFormat::Png, QSize(400, 300), &why);
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(why.contains(target)) << why.toStdString();
  EXPECT_EQ(ReadAll(target), "previous");
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"keep.png"});
  // A folder that is a regular file: refused for every user, root included.
  const QString below = Path("keep.png/picture.svg");
  EXPECT_FALSE(SavePicture(plot, below, TPictureFormat::Svg, QSize(400, 300), &why));
  EXPECT_TRUE(why.contains(below)) << why.toStdString();
  EXPECT_EQ(ReadAll(target), "previous");
}
