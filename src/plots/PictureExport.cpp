/*
 * Turns a plot window into the bytes of a PNG, SVG or PDF file and writes them to disk.
 * PictureBytes opens an in-memory buffer. For PNG it saves the image that plot.Render returns; for
 * SVG and PDF it lets plot.Paint draw through a QPainter on a generator or writer aimed at that
 * buffer. SavePicture passes those bytes and the converted path to WriteFileAtomically, and turns
 * an empty picture or a failed write into false and an error text.
 */
#include "plots/PictureExport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "files/DataFile.h"
#include "plots/BasePlot.h"
#include "ui/FileNames.h"
#include "ui/Translated.h"

// Only the ending decides, in any case: "Plot.SVG" gives Svg, while "plot.jpg" or a name without
// an extension gives Png.
TPictureFormat PictureFormatFor(const QString& path) {
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return TPictureFormat::Svg;
  if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return TPictureFormat::Pdf;
  return TPictureFormat::Png;
}

QString PictureSuffix(TPictureFormat format) {
  switch (format) {
    case TPictureFormat::Svg: return QStringLiteral("svg");
    case TPictureFormat::Pdf: return QStringLiteral("pdf");
    case TPictureFormat::Png: break;
  }
  return QStringLiteral("png");
}

QByteArray PictureBytes(TBasePlot& plot, TPictureFormat format, QSize size) {
  // An empty size (either side zero or negative) yields empty bytes, which SavePicture reports as
  // a picture that did not come out.
  if (size.isEmpty()) return {};
  const int w = size.width(), h = size.height();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case TPictureFormat::Png: {
      const QImage image = plot.Render(w, h);
      image.save(&buffer, "PNG");
      break;
    }
    case TPictureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setResolution(96);  // the usual screen resolution: the picture's pixels are CSS pixels
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(plot.windowTitle());
      svg.setDescription(plot.accessibleDescription());
      // The painter lives only inside this case block, so its destruction ends the SVG document
      // before buffer.data() is read below.
      QPainter dc(&svg);
      plot.Paint(dc, w, h);
      break;
    }
    case TPictureFormat::Pdf: {
      // One point per pixel: the page is the picture, without margins.
      QPdfWriter pdf(&buffer);
      pdf.setResolution(72);
      pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(plot.windowTitle());
      pdf.setCreator(QStringLiteral("KOLDRAN"));
      QPainter dc(&pdf);
      plot.Paint(dc, w, h);
      break;
    }
  }
  return buffer.data();
}

bool SavePicture(TBasePlot& plot, const QString& path, TPictureFormat format, QSize size, QString* error,
                 bool replaceReadOnly) {
  const QByteArray bytes = PictureBytes(plot, format, size);
  if (bytes.isEmpty()) {
    if (error) *error = TrQ("Файл \"%1\" не записан: рисунок не получился.").arg(path);
    return false;
  }
  const TSaveResult saved = WriteFileAtomically(bytes.toStdString(), FileNameBytes(path).toStdString(), replaceReadOnly);
  if (!saved) {
    if (error) *error = FileNameFromBytes(QByteArray::fromStdString(saved.Message));
    return false;
  }
  return true;
}
