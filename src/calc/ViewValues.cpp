#include "calc/ViewValues.h"

#include <limits>

#include "calc/Cascade.h"
#include "calc/Conversions.h"

namespace {
// Stored S of element k of line i; 0 where the element list holds no sample.
Complex SampleAt(const TData& data, unsigned k, unsigned i) {
  if (k >= 4 || i >= data.Matrix[k].size()) return {0.0, 0.0};
  return data.S(k, i);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

std::vector<float> ViewValues(const TData& data, unsigned i, unsigned modeView, unsigned elements, TViewRule rule) {
  const bool exported = rule == TViewRule::Export;
  std::vector<float> values;
  const auto add = [&](double value) {
    // A zero result of the arithmetic may carry a minus sign (−0.0); it
    // counts as the plain zero.
    float f = static_cast<float>(value);
    if (f == 0.0f) f = 0.0f;
    values.push_back(f);
  };
  const auto addPair = [&](Complex z) {
    add(z.real());
    add(z.imag());
  };
  if (modeView == ViewA) {
    std::optional<Chain2> abcd;
    if (data.CountPlots == 4) {
      Matrix2 s;
      for (unsigned k = 0; k < 4; ++k) s[k] = SampleAt(data, k, i);
      abcd = SToAbcd(s, data.Rg);
    }
    if (!abcd && exported) values.assign(8, static_cast<float>(kInfinity));
    else
      for (const Complex& z : abcd ? *abcd : Chain2{}) addPair(z);
    return values;
  }
  if (modeView == ViewZ || modeView == ViewY) {
    const double rg = data.Rg;
    const bool z = modeView == ViewZ;
    if (data.CountPlots == 4) {
      Matrix2 s;
      for (unsigned k = 0; k < 4; ++k) s[k] = SampleAt(data, k, i);
      if (exported && (z ? ZSingular2(s) : YSingular2(s))) {
        values.assign(8, static_cast<float>(kInfinity));
        return values;
      }
      for (const Complex& e : z ? SToZ2(s, rg) : SToY2(s, rg)) addPair(e);
    } else {
      const Complex s = SampleAt(data, 0, i);
      // The open end (S = 1) for Z, the short (S = −1) for Y.
      if (exported && s == Complex(z ? 1.0 : -1.0, 0.0))
        addPair({kInfinity, kInfinity});
      else
        addPair(z ? SToZ1(s, rg) : SToY1(s, rg));
    }
    return values;
  }
  for (unsigned k = 0; k < elements && k < 4; ++k) {
    const Complex s = SampleAt(data, k, i);
    add(Modulus(s));
    add(exported ? ArgDegrees(s) : ArgTable(s));
  }
  return values;
}

