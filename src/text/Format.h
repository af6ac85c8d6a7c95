// Cell texts of the table and the printed report: every number becomes a
// short text widened with blanks to the width of a reference template.
#pragma once

#include <string>
#include <string_view>
#include <utility>

// Text measurement in the font the cells are shown in.
class TTextMeasure {
 public:
  virtual ~TTextMeasure() = default;
  virtual int Width(std::string_view utf8) const = 0;
  // Width of the template "000000000" followed by the font's default character.
  virtual int ReferenceWidth() const = 0;
};

// Every character one cell wide; the reference is ten cells.
class TFixedMeasure : public TTextMeasure {
 public:
  explicit TFixedMeasure(int cell = 1) : Cell(cell) {}
  int Width(std::string_view utf8) const override;
  int ReferenceWidth() const override { return 10 * Cell; }

 private:
  int Cell;
};

// Cell text of one number: fixed "%9.3f" for 0 and 0.001 < |x| < 999.999,
// otherwise "+%1.2e"; negatives are written "--" and the magnitude; blanks
// are appended until the text is as wide as the reference.
std::string FormatNumber(float Number, const TTextMeasure& measure);
// The text of FormatNumber before the blanks that widen it.
std::string FormatNumberText(float Number);
// Drops trailing blanks and returns the text from its first non-blank character.
std::string Alltrim(std::string_view String);
// Appends blanks until the length is at least Len; never shortens.
std::string PadR(std::string String, unsigned Len);
// Appends blanks, one at a time, until the text is as wide as the reference.
std::string FormatCaption(std::string String, const TTextMeasure& measure);
// Row and column (from 1) of element i of a square matrix of n elements.
std::pair<unsigned, unsigned> IntToS(unsigned i, unsigned n);
// printf into a std::string.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// glibc's gcvt: `digits` significant digits, fixed or exponential notation,
// trailing zeros dropped.
std::string Gcvt(double value, int digits);
// The shortest decimal digits of `value` (those std::to_chars gives, which
// read back to `value`) with the decimal point moved `shift` places to the
// left: value / 10^shift written exactly in decimal, so that reading the text
// with its exponent raised by `shift` gives `value` again. Plain notation
// where the exponent lies in -5 … 15 ("2000", "0.00045"), else "1.5e+20".
// "inf", "-inf" and "nan" for values that are not finite.
std::string ShiftedDecimal(double value, int shift);
