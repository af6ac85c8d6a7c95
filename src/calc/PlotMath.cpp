#include "calc/PlotMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double DecibelOf(double modul) {
  if (!std::isfinite(modul) || modul <= 0.0) return kNaN;
  return 20.0 * std::log10(modul);
}

double VswrOf(double modul) {
  if (!std::isfinite(modul) || modul < 0.0 || modul >= 1.0) return kNaN;
  return (1.0 + modul) / (1.0 - modul);
}

std::vector<double> UnwrapDegrees(const std::vector<double>& degrees) {
  std::vector<double> out(degrees);
  bool have = false;
  double previous = 0.0;
  for (double& v : out) {
    if (!std::isfinite(v)) continue;
    if (have) {
      // Whole turns that bring v within ±180° of its predecessor.
      const double turns = std::round((previous - v) / 360.0);
      v += 360.0 * turns;
    }
    previous = v;
    have = true;
  }
  return out;
}

std::vector<double> GroupDelayNs(const std::vector<double>& f, const std::vector<double>& phase, int k) {
  const size_t n = std::min(f.size(), phase.size());
  std::vector<double> tau(n, kNaN);
  if (n < 2) return tau;
  const size_t span = size_t(std::max(1, k));
  for (size_t i = 0; i < n; ++i) {
    const size_t lo = i >= span ? i - span : 0;
    const size_t hi = std::min(n - 1, i + span);
    const double df = f[hi] - f[lo];
    if (df == 0.0) continue;
    // φ in degrees over f in MHz: −dφ/df / 360 is in µs.
    const double t = -(phase[hi] - phase[lo]) / (360.0 * df) * 1000.0;
    if (std::isfinite(t)) tau[i] = t;
  }
  return tau;
}

TValueRange NiceRange(double lo, double hi, int divisions) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (lo > hi) std::swap(lo, hi);
  if (divisions < 1) divisions = 1;
  if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
    const double widen = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= widen;
    hi += widen;
  }
  // The smallest step of the 1, 2, 2.5, 5 series not below the raw step;
  // rounding the lower limit down may then need the next step of the series.
  static const double mantissas[] = {1.0, 2.0, 2.5, 5.0};
  const double raw = (hi - lo) / divisions;
  int exponent = static_cast<int>(std::floor(std::log10(raw)));
  for (int tries = 0; tries < 12; ++tries) {
    for (double m : mantissas) {
      const double step = m * std::pow(10.0, exponent);
      if (step < raw * (1.0 - 1e-12)) continue;
      const double min = std::floor(lo / step + 1e-9) * step;
      const double max = min + divisions * step;
      if (max >= hi - step * 1e-9) return {min == 0.0 ? 0.0 : min, max == 0.0 ? 0.0 : max};
    }
    ++exponent;
  }
  return {lo, hi};
}
