#include "calc/ViewValues.h"

#include "calc/Cascade.h"
#include "calc/Conversions.h"

namespace {
// Stored S of element k of line i; 0 where the element list holds no sample.
Complex SampleAt(const TData& data, unsigned k, unsigned i) {
  if (k >= 4 || i >= data.Matrix[k].size()) return {0.0, 0.0};
  return data.S(k, i);
}
}  // namespace

std::vector<float> ViewValues(const TData& data, unsigned i, unsigned modeView, unsigned elements) {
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
    for (const Complex& z : abcd ? *abcd : Chain2{}) addPair(z);
    return values;
  }
  if (modeView == ViewZ || modeView == ViewY) {
    const double rg = data.Rg;
    if (data.CountPlots == 4) {
      Matrix2 s;
      for (unsigned k = 0; k < 4; ++k) s[k] = SampleAt(data, k, i);
      for (const Complex& z : modeView == ViewZ ? SToZ2(s, rg) : SToY2(s, rg)) addPair(z);
    } else {
      const Complex s = SampleAt(data, 0, i);
      addPair(modeView == ViewZ ? SToZ1(s, rg) : SToY1(s, rg));
    }
    return values;
  }
  for (unsigned k = 0; k < elements && k < 4; ++k) {
    const Complex s = SampleAt(data, k, i);
    add(Modul(s));
    add(ArgTable(s));
  }
  return values;
}

bool ViewHasValues(const TData& data, unsigned i, unsigned modeView) {
  if (modeView != ViewA) return true;
  return data.CountPlots == 4 && !IsZero(SampleAt(data, 2, i));
}
