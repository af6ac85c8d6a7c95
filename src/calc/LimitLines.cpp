/*
 * Checks limit lines against a data set; each segment bounds one quantity of one S element from
 * above or below over a band, interpolated linearly between its ends. JudgeLimits works out each
 * element's quantity once with LimitValues. JudgeSegment then walks the lines in the band, keeping
 * the smallest margin, the first failing frequency and the runs of failing lines. The name
 * functions map quantities, kinds and elements to and from short case-insensitive names, and the
 * Describe functions render a segment and its verdict as translated text.
 */
#include "calc/LimitLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct TQuantityNames {
  TLimitQuantity Quantity;
  std::string_view Name;
  std::string_view Unit;
};
// Names are matched case-insensitively when read; a unit that is not empty is passed through the
// translation when shown.
constexpr std::array<TQuantityNames, 6> Quantities{{
    {TLimitQuantity::Decibel, "db", N_("дБ")},
    {TLimitQuantity::Modulus, "mag", ""},
    {TLimitQuantity::Vswr, "vswr", ""},
    {TLimitQuantity::Phase, "phase", "°"},
    {TLimitQuantity::Unwrapped, "uphase", "°"},
    {TLimitQuantity::GroupDelay, "delay", N_("нс")},
}};

bool SameLetters(std::string_view a, std::string_view b) {
  // Only ASCII A–Z are folded to lower case, so "DB" matches "db" but any other byte must match
  // exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? char(x - 'A' + 'a') : x) == (y >= 'A' && y <= 'Z' ? char(y - 'A' + 'a') : y);
         });
}

// Six significant digits, "." as the decimal point whatever the locale.
std::string Number(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[32];
  // Precision 6 in general format gives 0.000123457 for 1.23456789e-4 and 1e+06 for 1000000.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

std::string WithUnit(double v, TLimitQuantity q) {
  const std::string_view unit = LimitQuantityUnit(q);
  if (unit.empty()) return Number(v);
  // The degree sign follows the number directly; other units follow a space.
  if (unit == "°") return Number(v) + "°";
  return Number(v) + " " + std::string(unit);
}

}  // namespace

std::string_view LimitQuantityName(TLimitQuantity q) {
  for (const TQuantityNames& n : Quantities)
    if (n.Quantity == q) return n.Name;
  return "?";
}

std::string_view LimitQuantityUnit(TLimitQuantity q) {
  for (const TQuantityNames& n : Quantities)
    if (n.Quantity == q) return n.Unit.empty() ? n.Unit : std::string_view(Tr(n.Unit.data()));
  return "";
}

std::string_view LimitKindName(TLimitKind k) { return k == TLimitKind::Upper ? "upper" : "lower"; }

std::string LimitElementName(unsigned element) {
  static constexpr std::array<const char*, 4> names{"S11", "S12", "S21", "S22"};
  return element < 4 ? names[element] : "S?";
}

std::optional<TLimitQuantity> LimitQuantityFromName(std::string_view name) {
  for (const TQuantityNames& n : Quantities)
    if (SameLetters(name, n.Name)) return n.Quantity;
  return std::nullopt;
}

std::optional<TLimitKind> LimitKindFromName(std::string_view name) {
  if (SameLetters(name, "upper")) return TLimitKind::Upper;
  if (SameLetters(name, "lower")) return TLimitKind::Lower;
  return std::nullopt;
}

std::optional<unsigned> LimitElementFromName(std::string_view name) {
  for (unsigned e = 0; e < 4; ++e)
    if (SameLetters(name, LimitElementName(e))) return e;
  return std::nullopt;
}

std::string LimitSegmentFault(const TLimitSegment& s) {
  if (s.Element > 3) return Tr("элемент должен быть S11, S12, S21 или S22");
  if (!std::isfinite(s.F1) || !std::isfinite(s.F2) || !std::isfinite(s.Y1) || !std::isfinite(s.Y2))
    return Tr("частоты и значения должны быть конечными числами");
  if (s.F1 < 0.0 || s.F2 < 0.0) return Tr("частота не может быть отрицательной");
  if (!(s.F1 < s.F2)) return Tr("начальная частота f1 должна быть меньше конечной f2");
  if (s.Quantity == TLimitQuantity::Vswr && (s.Element == 1 || s.Element == 2))
    return Tr("КСВ есть только у отражений S11 и S22");
  return {};
}

double LimitAt(const TLimitSegment& s, double f) {
  // Example: F1 = 100, F2 = 200, Y1 = −10 and Y2 = −20 give −15 at f = 150. Frequencies outside
  // the band clamp to the nearer end's value.
  const double t = std::clamp((f - s.F1) / (s.F2 - s.F1), 0.0, 1.0);
  // Written so that both ends give Y1 and Y2 exactly.
  return t == 1.0 ? s.Y2 : s.Y1 + (s.Y2 - s.Y1) * t;
}

bool InLimitBand(const TLimitSegment& s, double f, bool single) {
  // With `single`, the band ends are rounded to float first, so a line at the float rounding of F1
  // or F2 still lies in the band.
  if (single) return double(static_cast<float>(s.F1)) <= f && f <= double(static_cast<float>(s.F2));
  return s.F1 <= f && f <= s.F2;
}

TSegmentVerdict JudgeSegment(const TLimitSegment& s, const std::vector<double>& frequencies,
                             const std::vector<double>& values, bool single) {
  TSegmentVerdict v;
  v.WorstMargin = kNaN;
  v.WorstF = kNaN;
  v.FirstFailF = kNaN;
  const std::size_t n = std::min(frequencies.size(), values.size());
  bool inStretch = false;
  std::size_t noValue = n;  // first line in the band without a value
  for (std::size_t i = 0; i < n; ++i) {
    const double f = frequencies[i];
    if (!InLimitBand(s, f, single)) {
      inStretch = false;
      continue;
    }
    ++v.Judged;
    const double limit = LimitAt(s, f);
    // For either kind, a positive margin means the value lies on the allowed side of the limit.
    const double margin = s.Kind == TLimitKind::Upper ? limit - values[i] : values[i] - limit;
    bool fails = false;
    // A line without a value fails but cannot become the worst margin; the first such line is kept
    // for the reason text.
    if (std::isnan(margin)) {
      fails = true;
      if (noValue == n) noValue = i;
    } else {
      if (std::isnan(v.WorstMargin) || margin < v.WorstMargin) {
        v.WorstMargin = margin;
        v.WorstF = f;
        v.WorstLine = i;
      }
      fails = margin < 0.0;
    }
    if (!fails) {
      inStretch = false;
      continue;
    }
    if (std::isnan(v.FirstFailF)) v.FirstFailF = f;
    if (inStretch)
      v.Failing.back().Last = i;
    else
      v.Failing.push_back({i, i});
    inStretch = true;
  }
  // A band with no line never passes, and the reason says so; otherwise the reason names the first
  // line without a value.
  v.Pass = v.Judged > 0 && v.Failing.empty();
  if (v.Judged == 0)
    v.Reason = Sprintf(Tr("в полосе %s…%s МГц нет ни одной строки данных"), Number(s.F1).c_str(), Number(s.F2).c_str());
  else if (noValue < n)
    v.Reason = Sprintf(Tr("нет значения на %s МГц"), Number(frequencies[noValue]).c_str());
  return v;
}

bool HasLimitElement(const TData& data, unsigned element) {
  // S11 exists in every data set; the other three exist only in a two-port.
  return element == 0 || (element < 4 && data.IsTwoPort());
}

std::vector<double> LimitValues(const TData& data, unsigned element, TLimitQuantity q, int aperture) {
  // Too few samples gives an empty list, which JudgeSegment reads as no line judged.
  if (!HasLimitElement(data, element) || data.Matrix[element].size() < data.Frequencies.size()) return {};
  const std::size_t n = data.Frequencies.size();
  std::vector<double> values(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Complex s = data.S(element, unsigned(i));
    const double m = Modulus(s);
    switch (q) {
      // A zero modulus reads as −∞ dB and |S| ≥ 1 as infinite VSWR. These give infinite margins
      // rather than NaN, so the lines are judged like any other.
      case TLimitQuantity::Decibel: values[i] = m == 0.0 ? -kInf : DecibelOf(m); break;
      case TLimitQuantity::Modulus: values[i] = m; break;
      case TLimitQuantity::Vswr: values[i] = m >= 1.0 ? kInf : VswrOf(m); break;
      case TLimitQuantity::Phase: values[i] = PhaseOf(s); break;
      case TLimitQuantity::Unwrapped:
      case TLimitQuantity::GroupDelay: values[i] = ArgDegrees(s); break;
    }
  }
  // Both phase quantities are unwrapped over the whole series first; the group delay then takes
  // its slope over at least one line each side.
  if (q == TLimitQuantity::Unwrapped || q == TLimitQuantity::GroupDelay) {
    values = UnwrapDegrees(values);
    if (q == TLimitQuantity::GroupDelay) {
      std::vector<double> f(n);
      for (std::size_t i = 0; i < n; ++i) f[i] = data.Mhz(i);
      values = GroupDelayNs(f, values, std::max(1, aperture));
    }
  }
  return values;
}

std::optional<TLimitVerdict> JudgeLimits(const TLimitLines& lines, const TData& data, std::string& error,
                                         int aperture) {
  TLimitVerdict verdict;
  std::vector<double> f(data.Frequencies.size());
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = data.Mhz(i);
  // Each element's values once, however many segments judge them.
  std::map<std::pair<unsigned, TLimitQuantity>, std::vector<double>> values;
  for (const TLimitSegment& s : lines) {
    // The first segment naming a missing element stops the whole check with an error and no
    // verdict.
    if (!HasLimitElement(data, s.Element)) {
      error = Sprintf(Tr("элемента %s нет в данных: это двухполюсник"), LimitElementName(s.Element).c_str());
      return std::nullopt;
    }
    auto found = values.find({s.Element, s.Quantity});
    if (found == values.end())
      found = values.emplace(std::make_pair(s.Element, s.Quantity), LimitValues(data, s.Element, s.Quantity, aperture)).first;
    verdict.Segments.push_back(JudgeSegment(s, f, found->second, data.SinglePrecision));
    verdict.Pass = verdict.Pass && verdict.Segments.back().Pass;
  }
  return verdict;
}

std::string DescribeSegment(const TLimitSegment& s) {
  return LimitElementName(s.Element) + " " + std::string(LimitKindName(s.Kind)) + " " +
         std::string(LimitQuantityName(s.Quantity)) + " " + Number(s.F1) + "…" + Number(s.F2) + " " + Tr("МГц");
}

std::string DescribeVerdict(const TLimitSegment& s, const TSegmentVerdict& v) {
  std::string text = DescribeSegment(s) + ": " + (v.Pass ? Tr("годен") : Tr("не годен"));
  if (!std::isnan(v.WorstMargin))
    text += Sprintf(Tr(", запас %s на %s МГц"), WithUnit(v.WorstMargin, s.Quantity).c_str(), Number(v.WorstF).c_str());
  if (!std::isnan(v.FirstFailF)) {
    std::size_t lines = 0;
    for (const TLimitStretch& r : v.Failing) lines += r.Last - r.First + 1;
    // Example: stretches 3–4 and 6–6 count 3 lines in 2 stretches, and each count picks its word's
    // plural form.
    const std::string stretches(PluralForm(long(v.Failing.size()), N_("участке"), N_("участках"), N_("участках")));
    text += Sprintf(Tr(", первый отказ %s МГц, %s в %zu %s"), Number(v.FirstFailF).c_str(),
                    CountOf(long(lines), N_("строка"), N_("строки"), N_("строк")).c_str(), v.Failing.size(),
                    stretches.c_str());
  }
  if (!v.Reason.empty()) text += "; " + v.Reason;
  return text;
}
