// The table reports' texts and pages: rows, caption and column header, and
// how the rows fall on pages (ReportOutput.cpp paints them, PrintCommand.cpp
// is the print command).
#include "shell/Printing.h"
#include "shell/PrintingParts.h"

#include <QFontMetricsF>


#include <algorithm>
#include <optional>
#include <cmath>

#include "Strings.h"
#include "calc/Conversions.h"
#include "data/Data.h"
#include "table/FontMeasure.h"
#include "text/Plural.h"
#include "ui/Translated.h"

unsigned ReportKind(unsigned mode) { return mode >= 1 && mode <= 4 ? mode : 1; }

unsigned LineCount(const TData& data) {
  if (data.CountFrequency <= 0) return 0;
  return std::min<unsigned>(static_cast<unsigned>(data.CountFrequency),
                            static_cast<unsigned>(data.Frequencies.size()));
}

namespace {

// Argument in degrees for the report (see TReportArg).
double ArgPrint(Complex s, TReportArg rule) {
  if (rule == TReportArg::Classic) return std::fabs(s.real()) > 0.001 ? ArgTable(s) : 0.0;
  return s == Complex(0.0, 0.0) ? 0.0 : ArgDegrees(s);
}

// The frequency cell of line i: the number cell where it is written in
// fixed notation (up to 999.999 MHz), otherwise fixed with two decimals as
// the table's frequency list writes it; where that would read the same as a
// neighbouring line of another frequency, fixed with more decimals (up to
// nine: millihertz) until it does not.
std::string FrequencyCellText(const TData& data, unsigned i) {
  const auto text = [&data](unsigned k, int decimals) {
    // A data set of ".dev" precision shows its float MHz as it always has.
    const double f = data.SinglePrecision ? double(static_cast<float>(data.Mhz(k))) : data.Mhz(k);
    const bool large = std::isfinite(f) && std::fabs(f) >= 999.999;
    if (!large && decimals == 2) return FormatNumberText(static_cast<float>(f));
    return Sprintf("%.*f", decimals, f);
  };
  const unsigned lines = LineCount(data);
  int decimals = 2;
  for (; decimals < 9; ++decimals) {
    const std::string own = text(i, decimals);
    const bool before = i > 0 && data.Mhz(i - 1) != data.Mhz(i) && text(i - 1, decimals) == own;
    const bool after = i + 1 < lines && data.Mhz(i + 1) != data.Mhz(i) && text(i + 1, decimals) == own;
    if (!before && !after) break;
  }
  return text(i, decimals);
}

}  // namespace

std::string MakePrintData(const TData& data, unsigned Current, unsigned ModePrint, const TTextMeasure& measure,
                          TReportArg arg) {
  std::string row = " ";
  auto cell = [&](double value) {
    row += FormatNumber(static_cast<float>(value), measure);
    row += ' ';
  };
  row += FormatCaption(FrequencyCellText(data, Current), measure);
  row += ' ';
  const bool twoPort = data.IsTwoPort();
  const double rg = data.Rg;
  switch (ReportKind(ModePrint)) {
    case 1:
      for (unsigned k = 0; k < (twoPort ? 4u : 1u); ++k) {
        const Complex s = data.S(k, Current);
        cell(Modulus(s));
        cell(ArgPrint(s, arg));
      }
      break;
    case 2:
    case 3: {
      const bool impedance = ReportKind(ModePrint) == 2;
      if (twoPort) {
        const Matrix2 s{data.S(0, Current), data.S(1, Current), data.S(2, Current), data.S(3, Current)};
        const Matrix2 m = impedance ? SToZ2(s, rg) : SToY2(s, rg);
        for (const Complex& v : m) {
          cell(v.real());
          cell(v.imag());
        }
      } else {
        const Complex s = data.S(0, Current);
        const Complex v = impedance ? SToZ1(s, rg) : SToY1(s, rg);
        cell(v.real());
        cell(v.imag());
      }
      break;
    }
    case 4: {
      // |S11| = 1 has no finite ratio: the cell shows the infinity sign.
      const float ksv = Ksv(data.S(0, Current));
      if (std::isinf(ksv)) {
        row += FormatCaption("∞", measure);
        row += ' ';
      } else {
        cell(ksv);
      }
      break;
    }
  }
  return row;
}

TReportTexts MakeReportHead(const TData& data, unsigned ModePrint, const std::string& fileName) {
  const unsigned kind = ReportKind(ModePrint);
  const unsigned lines = LineCount(data);
  TReportTexts texts;
  const double first = data.Mhz(0);
  const double last = data.Mhz(lines - 1);
  texts.Caption = Sprintf(LoadString(kReportCaptionS - 1 + kind), first, last) + " " + fileName + ".";
  texts.Header = LoadString((data.IsTwoPort() ? kReportHeaderTwoPortS : kReportHeaderOnePortS) - 1 + kind);
  texts.Rule = LoadString(kReportRule);
  return texts;
}

TReportTexts MakeReportTexts(const TData& data, unsigned ModePrint, const std::string& fileName,
                             const TTextMeasure& measure) {
  const unsigned kind = ReportKind(ModePrint);
  const unsigned lines = LineCount(data);
  TReportTexts texts = MakeReportHead(data, kind, fileName);
  texts.Rows.reserve(lines);
  for (unsigned i = 0; i < lines; ++i) texts.Rows.push_back(MakePrintData(data, i, kind, measure));
  return texts;
}

unsigned ReportRowsPerPage(int pageHeight) {
  // The closing rule takes the slot after the last row and must end on the page.
  const int room = pageHeight - ReportRowTop - ReportFontHeight;
  return room < 0 ? 1u : static_cast<unsigned>(room / ReportRowStep);
}

std::vector<TReportPage> ReportPages(unsigned lineCount, int pageHeight) {
  const unsigned perPage = std::max(1u, ReportRowsPerPage(pageHeight));
  std::vector<TReportPage> pages;
  for (unsigned first = 0; first < lineCount || pages.empty(); first += perPage) {
    const unsigned count = std::min(perPage, lineCount - first);
    pages.push_back({first, count, ReportRowY(count)});
    if (lineCount == 0) break;
  }
  return pages;
}

QFont PrintedFont(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

QFont ReportFont() {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setStyleHint(QFont::Serif);  // (which sets the style strategy too)
  font = PrintedFont(font);
  font.setPixelSize(ReportFontHeight);
  // Design metrics: the same advances on screen, on paper and in a PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  const double average = QFontMetricsF(font).averageCharWidth();
  if (average > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * ReportFontWidth / average)), 1, 4000));
  return font;
}

int ReportPageCount(const TData& data, int pageHeight) {
  return static_cast<int>(ReportPages(LineCount(data), pageHeight).size());
}
