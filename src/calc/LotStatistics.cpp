/*
 * Works out, line by line, the mean, sample σ, least, greatest and count of one quantity over a
 * lot of units, and a lot's yield in per cent. LineStatistics hands ForStretches the line count,
 * 4096 and a callback that fills lines begin … end. Each line reads only its own entry of every
 * unit and writes only its own entries of the result, so no state is shared between calls.
 */
#include "calc/LotStatistics.h"

#include <cmath>
#include <limits>

#include "calc/Parallel.h"

TLineStatistics LineStatistics(const std::vector<const std::vector<double>*>& units, std::size_t lines) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  TLineStatistics s;
  // Every figure starts as NaN and every Count as 0, so a line where no unit has a value is left
  // exactly like this by the `continue` below.
  s.Mean.assign(lines, kNaN);
  s.Sigma.assign(lines, kNaN);
  s.Min.assign(lines, kNaN);
  s.Max.assign(lines, kNaN);
  s.Count.assign(lines, 0);
  ForStretches(lines, 4096, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // Welford's running mean and sum of squared deviations: one pass, and
      // no loss of digits when the values are large and close together.
      std::size_t n = 0, finite = 0;
      bool below = false, above = false;  // a value of −∞, of +∞
      double mean = 0.0, squares = 0.0;
      double low = std::numeric_limits<double>::infinity(), high = -low;
      for (const std::vector<double>* unit : units) {
        const double v = (*unit)[i];
        if (std::isnan(v)) continue;
        ++n;
        if (v < low) low = v;
        if (v > high) high = v;
        // An infinity counts in n, Min and Max but stays out of the Welford sums, which it would
        // turn into NaN.
        if (std::isinf(v)) {
          (v < 0 ? below : above) = true;
          continue;
        }
        ++finite;
        const double delta = v - mean;
        mean += delta / double(finite);
        squares += delta * (v - mean);
      }
      s.Count[i] = n;
      if (n == 0) continue;
      s.Min[i] = low;
      s.Max[i] = high;
      if (below || above) {
        // One sign of infinity gives that infinity as the mean: −∞ and −3 give −∞. Both signs give
        // NaN.
        s.Mean[i] = below && above ? kNaN : (below ? low : high);
        continue;  // σ stays NaN
      }
      s.Mean[i] = mean;
      // Here n equals finite. For 1 and 3 the loop leaves mean 2 and squares 2, so σ = √2 ≈ 1.414.
      // With one unit σ stays NaN.
      if (n > 1) s.Sigma[i] = std::sqrt(squares / double(n - 1));
    }
  });
  return s;
}

double YieldPercent(std::size_t passed, std::size_t judged) {
  // Three passes of four judged units give 75.
  if (judged == 0) return std::numeric_limits<double>::quiet_NaN();
  return 100.0 * double(passed) / double(judged);
}
