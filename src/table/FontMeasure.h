// Text measurement in a Qt font, for the cell formatting of the table.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include "text/Format.h"

// Widths in pixels of the given font. The reference width is the template
// "000000000" followed by the font's default character; the terminating zero
// of the template is measured as one more '0', so the reference is exactly
// ten digit cells. (How a font draws a missing glyph varies between faces and
// may be empty; a digit's width is what the cells are compared with anyway.)
class TFontMeasure : public TTextMeasure {
 public:
  explicit TFontMeasure(const QFont& font);
  int Width(std::string_view utf8) const override;
  int ReferenceWidth() const override { return Reference; }

 private:
  QFontMetrics Metrics;
  int Reference;
};

// Width of the nine characters "000000000" in `font`, pixels.
int TemplateWidth(const QFont& font);
