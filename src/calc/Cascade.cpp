#include "calc/Cascade.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "calc/Renorm.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

// ------------------------------------------------------------------ texts

// A frequency or other float in its shortest form that reads back the same.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

// A frequency given in hertz, in MHz (MegahertzText).
std::string Hertz(double hz, bool single) { return MegahertzText(hz, single); }

std::string Range(double low, double high, bool single) {
  return Sprintf(Tr("%s…%s МГц"), Hertz(low, single).c_str(), Hertz(high, single).c_str());
}

// ----------------------------------------------------------- line helpers

Matrix2 LineS(const TData& data, unsigned i) {
  return {data.S(0, i), data.S(1, i), data.S(2, i), data.S(3, i)};
}

// An empty data set shaped like `data` (element count, Rg, frequencies).
std::unique_ptr<TData> ShapedLike(const TData& data, std::size_t lines) {
  auto out = std::make_unique<TData>(data.CountPlots, data.Rg);
  out->SinglePrecision = data.SinglePrecision;
  out->CountFrequency = static_cast<std::int32_t>(lines);
  for (unsigned k = 0; k < data.ElementLists(); ++k) out->Matrix[k].resize(lines);
  return out;
}

// S into line i (rounded to float for a set of ".dev" precision); false when
// a part lies beyond the range of float, which no data set holds.
bool Store(TData& data, unsigned k, std::size_t i, Complex s) {
  data.Matrix[k][i] = data.Stored(s);
  const double largest = std::numeric_limits<float>::max();
  return std::fabs(s.real()) <= largest && std::fabs(s.imag()) <= largest;
}

std::string NotFinite(const TData& data, std::size_t i) {
  return Sprintf(Tr("на частоте %s МГц результат не помещается в число с плавающей точкой (слишком велик)."),
                 Hertz(data.Frequencies[i], data.SinglePrecision).c_str());
}

// Line of the first falling frequency (the line after a higher one), or 0.
std::size_t FallingLine(const std::vector<double>& f) {
  for (std::size_t i = 1; i < f.size(); ++i)
    if (f[i] < f[i - 1]) return i;
  return 0;
}

bool SameFrequencies(const TData& a, const TData& b) {
  if (a.Frequencies.size() != b.Frequencies.size()) return false;
  for (std::size_t i = 0; i < a.Frequencies.size(); ++i)
    if (a.Frequencies[i] != b.Frequencies[i]) return false;
  return true;
}

// The operand of a two-port operation at the reference and on the
// frequencies of `data`: `other` itself, or a renormalised and resampled copy
// kept in `holder`. Null with `reason` when it cannot be.
const TData* Operand(const TData& data, const TData& other, const std::string& name, std::unique_ptr<TData>& holder,
                     std::string& reason) {
  if (!data.IsTwoPort()) {
    reason = Tr("данные — двухполюсник, а действие определено для четырехполюсника.");
    return nullptr;
  }
  if (!other.IsTwoPort()) {
    reason = Sprintf(Tr("«%s» — двухполюсник, а нужен четырехполюсник."), name.c_str());
    return nullptr;
  }
  if (data.Frequencies.empty()) {
    reason = Tr("в данных нет ни одной частоты.");
    return nullptr;
  }
  const TData* op = &other;
  if (other.Rg != data.Rg) {
    holder = std::make_unique<TData>(other);
    holder->Rg = data.Rg;
    FullRecalc(*holder, other.Rg);
    op = holder.get();
  }
  if (!SameFrequencies(data, *op)) {
    TNetworkResult resampled = ResampleData(*op, FrequencyGrid(data), name);
    if (!resampled) {
      reason = resampled.Reason;
      return nullptr;
    }
    holder = std::move(resampled.Data);
    op = holder.get();
  }
  return op;
}

enum class TLineFault { None, NoResult, NotFinite };

// Runs `line(s of data, s of operand)` over every line of `data`; the result
// keeps the frequencies and Rg of `data`. `fault(f)` words a line without result.
template <class TLine, class TFault>
TNetworkResult Combine(const TData& data, const TData& other, const std::string& name, TLine line,
                       TFault fault) {
  TNetworkResult result;
  std::unique_ptr<TData> holder;
  const TData* op = Operand(data, other, name, holder, result.Reason);
  if (!op) return result;
  const std::size_t n = data.Frequencies.size();
  std::unique_ptr<TData> out = ShapedLike(data, n);
  out->Frequencies = data.Frequencies;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned u = static_cast<unsigned>(i);
    const std::optional<Matrix2> s = line(LineS(data, u), LineS(*op, u));
    if (!s) {
      result.Reason = fault(data, i, LineS(*op, u));
      return result;
    }
    bool finite = true;
    for (unsigned k = 0; k < 4; ++k) finite &= Store(*out, k, i, (*s)[k]);
    if (!finite) {
      result.Reason = NotFinite(data, i);
      return result;
    }
  }
  result.Data = std::move(out);
  if (!data.Noise.empty() || !other.Noise.empty()) result.Note = NoiseDroppedNote();
  return result;
}

// The reason a fixture line gives no de-embedded result.
std::string FixtureFault(const std::string& name, const TData& data, std::size_t i, const Matrix2& fixture) {
  const std::string at = Hertz(data.Frequencies[i], data.SinglePrecision);
  if (IsZero(fixture[2]) || IsZero(fixture[1]))
    return Sprintf(Tr("у «%s» %s = 0 на частоте %s МГц: сквозь такую оснастку цепь не видна, исключить её нельзя."),
                   name.c_str(), IsZero(fixture[2]) ? "S21" : "S12", at.c_str());
  return Sprintf(Tr("исключение «%s» на частоте %s МГц не имеет решения (знаменатель равен нулю)."), name.c_str(),
                 at.c_str());
}

}  // namespace

// ---------------------------------------------------------------- one line

std::optional<Chain2> SToAbcd(const Matrix2& s, double rg) {
  const Complex s11 = s[0], s12 = s[1], s21 = s[2], s22 = s[3];
  if (IsZero(s21)) return std::nullopt;
  // Chain matrix of S at a real reference Rg:
  //   A = ((1 + S11)(1 − S22) + S12·S21) / 2S21
  //   B = Rg·((1 + S11)(1 + S22) − S12·S21) / 2S21
  //   C = ((1 − S11)(1 − S22) − S12·S21) / (2S21·Rg)
  //   D = ((1 − S11)(1 + S22) + S12·S21) / 2S21
  const Complex p = s12 * s21;
  const Complex h = 1.0 / (2.0 * s21);
  return Chain2{((1.0 + s11) * (1.0 - s22) + p) * h, rg * ((1.0 + s11) * (1.0 + s22) - p) * h,
                ((1.0 - s11) * (1.0 - s22) - p) * h / rg, ((1.0 - s11) * (1.0 + s22) + p) * h};
}

std::optional<Matrix2> AbcdToS(const Chain2& t, double rg) {
  const Complex a = t[0], b = t[1] / rg, c = t[2] * rg, d = t[3];
  const Complex den = a + b + c + d;
  if (IsZero(den)) return std::nullopt;
  const Complex r = 1.0 / den;
  return Matrix2{(a + b - c - d) * r, 2.0 * (a * d - b * c) * r, 2.0 * r, (-a + b - c + d) * r};
}

Chain2 AbcdProduct(const Chain2& x, const Chain2& y) {
  return {x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2],
          x[2] * y[1] + x[3] * y[3]};
}

std::optional<Matrix2> CascadeS(const Matrix2& a, const Matrix2& b) {
  // Waves bounce between the two: 1/(1 − a22·b11) sums the round trips.
  const Complex loop = 1.0 - a[3] * b[0];
  if (IsZero(loop)) return std::nullopt;
  const Complex r = 1.0 / loop;
  return Matrix2{a[0] + a[1] * b[0] * a[2] * r, a[1] * b[1] * r, b[2] * a[2] * r, b[3] + b[2] * a[3] * b[1] * r};
}

std::optional<Matrix2> DeembedInS(const Matrix2& f, const Matrix2& n) {
  if (IsZero(f[1]) || IsZero(f[2])) return std::nullopt;
  // N = F ⋆ X solved for X, with u = N11 − F11 and e = F12·F21 + F22·u:
  //   X11 = u/e, X12 = N12·F21/e, X21 = N21·F12/e, X22 = N22 − N12·N21·F22/e.
  const Complex u = n[0] - f[0];
  const Complex e = f[1] * f[2] + f[3] * u;
  if (IsZero(e)) return std::nullopt;
  const Complex r = 1.0 / e;
  return Matrix2{u * r, n[1] * f[2] * r, n[2] * f[1] * r, n[3] - n[1] * n[2] * f[3] * r};
}

std::optional<Matrix2> DeembedOutS(const Matrix2& f, const Matrix2& n) {
  // N = X ⋆ F is the mirror image of the port-1 case: turn all three around.
  const std::optional<Matrix2> x = DeembedInS(FlipS(f), FlipS(n));
  if (!x) return std::nullopt;
  return FlipS(*x);
}

Matrix2 FlipS(const Matrix2& s) { return {s[3], s[2], s[1], s[0]}; }

// --------------------------------------------------------- whole data sets

TNetworkResult CascadeData(const TData& data, const TData& other, const std::string& otherName) {
  return Combine(
      data, other, otherName, [](const Matrix2& a, const Matrix2& b) { return CascadeS(a, b); },
      [&](const TData& d, std::size_t i, const Matrix2&) {
        return Sprintf(Tr("на частоте %s МГц каскад с «%s» не существует: волна между ними не затухает "
                          "(1 − S22·S11 = 0)."),
                       Hertz(d.Frequencies[i], d.SinglePrecision).c_str(), otherName.c_str());
      });
}

TNetworkResult DeembedInData(const TData& data, const TData& fixture, const std::string& fixtureName) {
  return Combine(
      data, fixture, fixtureName, [](const Matrix2& n, const Matrix2& f) { return DeembedInS(f, n); },
      [&](const TData& d, std::size_t i, const Matrix2& s) { return FixtureFault(fixtureName, d, i, s); });
}

TNetworkResult DeembedOutData(const TData& data, const TData& fixture, const std::string& fixtureName) {
  return Combine(
      data, fixture, fixtureName, [](const Matrix2& n, const Matrix2& f) { return DeembedOutS(f, n); },
      [&](const TData& d, std::size_t i, const Matrix2& s) { return FixtureFault(fixtureName, d, i, s); });
}

TNetworkResult FlipData(const TData& data) {
  TNetworkResult result;
  if (!data.IsTwoPort()) {
    result.Reason = Tr("данные — двухполюсник, а поменять местами можно только порты четырехполюсника.");
    return result;
  }
  auto out = std::make_unique<TData>(data);
  std::swap(out->Matrix[0], out->Matrix[3]);
  std::swap(out->Matrix[1], out->Matrix[2]);
  // The noise parameters belong to port 1 as the input.
  if (!out->Noise.empty()) {
    out->Noise.clear();
    result.Note = NoiseDroppedNote();
  }
  result.Data = std::move(out);
  return result;
}

std::vector<double> FrequencyGrid(const TData& data) { return data.Frequencies; }

TNetworkResult ResampleData(const TData& data, const std::vector<double>& grid, const std::string& name) {
  TNetworkResult result;
  const std::vector<double>& f = data.Frequencies;
  const bool single = data.SinglePrecision;
  if (f.empty()) {
    result.Reason = Sprintf(Tr("в «%s» нет ни одной частоты."), name.c_str());
    return result;
  }
  if (grid.empty()) {
    result.Reason = Tr("в новой сетке нет ни одной частоты.");
    return result;
  }
  if (grid.size() > static_cast<std::size_t>(kMaxLines)) {
    result.Reason = Sprintf(Tr("в новой сетке больше %d частот."), kMaxLines);
    return result;
  }
  if (const std::size_t i = FallingLine(f)) {
    result.Reason = Sprintf(Tr("частоты «%s» убывают в строке %zu (%s МГц после %s МГц): между ними не "
                               "интерполировать."),
                            name.c_str(), i + 1, Hertz(f[i], single).c_str(), Hertz(f[i - 1], single).c_str());
    return result;
  }
  if (const std::size_t i = FallingLine(grid)) {
    result.Reason = Sprintf(Tr("частоты новой сетки убывают в строке %zu (%s МГц после %s МГц)."), i + 1,
                            Hertz(grid[i], single).c_str(), Hertz(grid[i - 1], single).c_str());
    return result;
  }
  for (std::size_t i = 0; i < grid.size(); ++i)
    if (!std::isfinite(grid[i])) {
      result.Reason = Sprintf(Tr("частота новой сетки в строке %zu не является конечным числом."), i + 1);
      return result;
    }
  if (grid.front() < f.front() || grid.back() > f.back()) {
    result.Reason = Sprintf(Tr("сетка %s выходит за пределы частот «%s» (%s): за их края значения не продолжаются."),
                            Range(grid.front(), grid.back(), single).c_str(), name.c_str(),
                            Range(f.front(), f.back(), single).c_str());
    return result;
  }
  std::unique_ptr<TData> out = ShapedLike(data, grid.size());
  out->Frequencies.resize(grid.size());
  const unsigned lists = data.ElementLists();
  std::size_t j = 0;  // first data line with a frequency not below the grid frequency
  for (std::size_t g = 0; g < grid.size(); ++g) {
    const double x = grid[g];
    while (f[j] < x) ++j;  // stops at the last line at the latest: x ≤ f.back()
    out->Frequencies[g] = x;
    if (f[j] == x) {
      for (unsigned k = 0; k < lists; ++k) out->Matrix[k][g] = data.Matrix[k][j];
      continue;
    }
    // f[j − 1] < x < f[j]: j > 0, as x ≥ f.front().
    const double t = (x - f[j - 1]) / (f[j] - f[j - 1]);
    for (unsigned k = 0; k < lists; ++k) {
      const Complex s0 = data.S(k, static_cast<unsigned>(j - 1));
      const Complex s1 = data.S(k, static_cast<unsigned>(j));
      Store(*out, k, g, s0 + t * (s1 - s0));  // between two finite floats: finite
    }
  }
  out->Noise = data.Noise;  // on frequencies of their own
  result.Data = std::move(out);
  return result;
}

std::vector<double> LinearGrid(double start, double stop, long long points, std::string& reason) {
  std::vector<double> grid;
  if (!std::isfinite(start) || !std::isfinite(stop) || std::fabs(start) > 3.4e38 || std::fabs(stop) > 3.4e38) {
    reason = Tr("начало и конец сетки должны быть числами (МГц).");
    return grid;
  }
  if (start < 0) {
    reason = Sprintf(Tr("частота не может быть отрицательной (начало сетки %s МГц)."), Number(start).c_str());
    return grid;
  }
  if (points < 1 || points > kMaxLines) {
    reason = Sprintf(Tr("число точек сетки должно быть от 1 до %d."), kMaxLines);
    return grid;
  }
  if (points == 1 ? stop != start : !(stop > start)) {
    reason = points == 1 ? std::string(Tr("сетка из одной точки: конец должен совпадать с началом."))
                         : Sprintf(Tr("конец сетки (%s МГц) должен быть больше начала (%s МГц)."), Number(stop).c_str(),
                                   Number(start).c_str());
    return grid;
  }
  grid.resize(static_cast<std::size_t>(points));
  const double step = points > 1 ? (stop - start) / double(points - 1) : 0.0;
  for (long long k = 0; k < points; ++k) grid[static_cast<std::size_t>(k)] = (start + step * k) * 1e6;
  grid.back() = stop * 1e6;
  return grid;
}
