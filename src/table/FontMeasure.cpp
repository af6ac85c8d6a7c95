/*
 * Measures text in pixels with one QFontMetrics; the reference width of ten '0' characters is
 * measured once, at construction.
 */
#include "table/FontMeasure.h"

#include <QString>

TFontMeasure::TFontMeasure(const QFont& font)
    : Metrics(font), Reference(Metrics.horizontalAdvance(QStringLiteral("0000000000"))) {}

int TFontMeasure::Width(std::string_view utf8) const {
  return Metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

int TemplateWidth(const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(QStringLiteral("000000000"));
}
