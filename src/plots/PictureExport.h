// Pictures of a plot window as PNG, SVG or PDF: the window's own painting
// (grid, curves, labels, marker, readout, legend) done on an image, an SVG
// generator or a PDF writer of the chosen size. Text stays text in SVG and PDF.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class TBasePlot;

enum class TPictureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (any case); PNG for any other.
TPictureFormat PictureFormatFor(const QString& path);
// The extension of a format, without the dot.
QString PictureSuffix(TPictureFormat format);
// The size offered for a typed picture size.
inline constexpr QSize kDefaultPictureSize{1600, 1000};

// The picture of `plot` painted at `size` pixels (points for PDF, one point
// per pixel), as the bytes of a file of `format`. Empty when the size is empty.
QByteArray PictureBytes(TBasePlot& plot, TPictureFormat format, QSize size);
// Writes the picture to `path` as data files are written: a temporary file
// beside it, renamed over it once complete; the previous file survives a
// failure. False with `error` naming the file and the cause.
// A read-only file is replaced only with `replaceReadOnly`.
bool SavePicture(TBasePlot& plot, const QString& path, TPictureFormat format, QSize size, QString* error,
                 bool replaceReadOnly = false);
