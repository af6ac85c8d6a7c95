#include "calc/FrequencyQuantities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/Parallel.h"
#include "calc/PlotMath.h"
#include "calc/SeriesQuantities.h"
#include "calc/TimeDomainData.h"

namespace {

constexpr std::size_t kLinesPerStretch = 65536;  // a core's share of a long series at least
constexpr std::size_t kLinesPerPiece = 4096;     // what stays in the cache between two passes

// Element j's list of samples, or null where it has none (a one-port's
// elements past S11).
const std::vector<TComplexPoint>* ElementList(const TData& data, unsigned j) {
  const unsigned read = data.CountPlots == 4 ? 4u : 1u;
  return j < read ? &data.Matrix[j] : nullptr;
}

bool AlongTheSeries(TLineQuantity quantity) {
  return quantity == TLineQuantity::Unwrapped || quantity == TLineQuantity::GroupDelay;
}

// An element of S is its own samples (a one-port's others count as zero), so
// each value needs only its own sample: one pass over the list in pieces,
// the frequencies first, then the values.
void SeriesOfS(const TData& data, TLineQuantity quantity, unsigned j, TPointArray& points) {
  using Q = TLineQuantity;
  const std::size_t count = data.Frequencies.size();
  const std::vector<TComplexPoint>* list = ElementList(data, j);
  const bool reflection = IsReflectionElement(data, j);
  const bool along = AlongTheSeries(quantity);
  points.resize(count);
  const std::size_t stored = list ? std::min(list->size(), count) : 0;
  // Values that do not hang on the sample: the phases worked out along the
  // series, a transmission's standing-wave ratio (none), and the lines past
  // the stored samples (the elements a one-port lacks count as zero).
  const bool constant = along || (quantity == Q::Vswr && !reflection);
  const float zero = along ? 0.0f : static_cast<float>(LineQuantity(Complex{}, quantity, reflection));
  const auto fill = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) points[i].X = data.Mhz(i);
    const std::size_t end = constant ? from : std::max(from, std::min(to, stored));
    if (end > from) {
      const TComplexPoint* samples = list->data() + from;
      TPoint* values = points.data() + from;
      switch (quantity) {
        case Q::Decibel: DecibelsOf(samples, end - from, values); break;
        case Q::Phase: DegreesOf(samples, end - from, values); break;
        case Q::Modulus: ModuliOf(samples, end - from, values); break;
        case Q::Vswr: VswrsOf(samples, end - from, values); break;
        default:
          for (std::size_t i = from; i < end; ++i)
            points[i].Y = static_cast<float>(LineQuantity((*list)[i], quantity, reflection));
      }
    }
    for (std::size_t i = end; i < to; ++i) points[i].Y = zero;
  };
  ForStretches(count, kLinesPerStretch, [&](std::size_t begin, std::size_t finish) {
    for (std::size_t from = begin; from < finish; from += kLinesPerPiece)
      fill(from, std::min(finish, from + kLinesPerPiece));
  });
}

}  // namespace

Complex ElementAt(const TData& data, TElementMatrix matrix, unsigned i, unsigned j) {
  Matrix2 s{};
  const unsigned read = data.CountPlots == 4 ? 4u : 1u;
  for (unsigned k = 0; k < read; ++k)
    if (i < data.Matrix[k].size()) s[k] = data.S(k, i);
  Matrix2 m = s;
  if (matrix == TElementMatrix::Z) m = SToZ2(s, data.Rg);
  if (matrix == TElementMatrix::Y) m = SToY2(s, data.Rg);
  return j < 4 ? m[j] : Complex{};
}

double LineQuantity(Complex e, TLineQuantity quantity, bool reflection) {
  using Q = TLineQuantity;
  switch (quantity) {
    case Q::Modulus: return static_cast<float>(std::sqrt(static_cast<float>(e.real() * e.real() + e.imag() * e.imag())));
    case Q::Decibel: return DecibelOf(Modulus(e));
    case Q::Vswr: return reflection ? VswrOf(Modulus(e)) : std::numeric_limits<double>::quiet_NaN();
    case Q::Unwrapped:
    case Q::GroupDelay: return ArgDegrees(e);
    case Q::Phase: return PhaseOf(e);
    case Q::Real: return e.real();
    case Q::Imaginary: return e.imag();
  }
  return 0.0;
}

double LineValue(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned i, unsigned j) {
  return LineQuantity(ElementAt(data, matrix, i, j), quantity, IsReflectionElement(data, j));
}

void FrequencySeries(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned j,
                     TPointArray& points) {
  if (matrix == TElementMatrix::S) return SeriesOfS(data, quantity, j, points);
  // An element of Z or Y needs the whole matrix of its line.
  const std::size_t count = data.Frequencies.size();
  const bool along = AlongTheSeries(quantity);
  points.resize(count);
  ForStretches(count, kLinesPerStretch, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      points[i] = {data.Mhz(i),
                   along ? 0.0f : static_cast<float>(LineValue(data, matrix, quantity, unsigned(i), j))};
  });
}

void PhaseAlongSeries(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned j, int aperture,
                      TPointArray& points) {
  if (!AlongTheSeries(quantity)) return;
  std::vector<double> f(points.size()), phase(points.size());
  const std::vector<TComplexPoint>* list = ElementList(data, j);
  ForStretches(points.size(), kLinesPerStretch, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      f[i] = points[i].X;
      // As LineValue gives it: an element of S needs only its own sample.
      const Complex e = list && i < list->size() ? (*list)[i] : Complex{};
      phase[i] = matrix == TElementMatrix::S ? LineQuantity(e, quantity, false)
                                             : LineValue(data, matrix, quantity, unsigned(i), j);
    }
  });
  phase = UnwrapDegrees(phase);
  const std::vector<double> values =
      quantity == TLineQuantity::Unwrapped ? phase : GroupDelayNs(f, phase, aperture);
  for (std::size_t i = 0; i < points.size(); ++i) points[i].Y = static_cast<float>(values[i]);
}

double GroupDelayAt(const TData& data, TElementMatrix matrix, unsigned j, unsigned i, int aperture) {
  const std::size_t lines = data.Frequencies.size();
  if (i >= lines) return std::numeric_limits<double>::quiet_NaN();
  // Only the lines within the aperture take part in the slope.
  const std::size_t k = std::size_t(std::max(1, aperture));
  const std::size_t lo = i >= k ? i - k : 0, hi = std::min(lines - 1, i + k);
  std::vector<double> f, phase;
  for (std::size_t n = lo; n <= hi; ++n) {
    f.push_back(data.Mhz(n));
    phase.push_back(LineValue(data, matrix, TLineQuantity::GroupDelay, unsigned(n), j));
  }
  return GroupDelayNs(f, UnwrapDegrees(phase), int(k))[i - lo];
}

double UnwrappedNear(double degrees, double kept) {
  if (!std::isfinite(kept)) return kept;
  return degrees + 360.0 * std::round((kept - degrees) / 360.0);
}
