/*
 * Computes trace maths line by line. ReferenceOnGrid resamples the reference onto the data
 * frequencies that lie inside the reference's band. TraceData then combines each data sample with
 * the reference sample at the same line, by difference or by ratio. Both start from EmptyLike's
 * NaN-filled copy of the data's shape, so any line or element that is never written stays "no
 * value".
 */
#include "calc/TraceMaths.h"

#include <cmath>
#include <limits>
#include <vector>

#include "calc/Cascade.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const Complex kNone(kNaN, kNaN);

// The same shape as `data` (element count, Rg, frequencies), every sample "no value".
std::unique_ptr<TData> EmptyLike(const TData& data) {
  auto out = std::make_unique<TData>(data.CountPlots, data.Rg);
  out->SinglePrecision = data.SinglePrecision;
  out->CountFrequency = data.CountFrequency;
  out->Frequencies = data.Frequencies;
  const TComplexPoint none{NAN, NAN};
  for (unsigned k = 0; k < data.ElementLists(); ++k) out->Matrix[k].assign(data.Matrix[k].size(), none);
  return out;
}

}  // namespace

Complex TraceDifference(Complex s, Complex reference) { return s - reference; }

Complex TraceRatio(Complex s, Complex reference) {
  if (IsZero(reference)) return kNone;
  return s / reference;
}

TReferenceOnGrid ReferenceOnGrid(const TData& data, const TData& reference, const std::string& name) {
  TReferenceOnGrid out;
  out.Data = EmptyLike(data);
  if (reference.Frequencies.empty() || data.Frequencies.empty()) return out;
  // Only the data lines inside the reference's band are interpolated.
  const double lo = reference.Frequencies.front(), hi = reference.Frequencies.back();
  std::vector<double> inside;
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < data.Frequencies.size(); ++i) {
    const double f = data.Frequencies[i];
    // The band is closed, so data lines exactly at the reference's first or last frequency are
    // included. Lines outside it get no reference value.
    if (f >= lo && f <= hi) {
      inside.push_back(f);
      lines.push_back(i);
    }
  }
  // When no data line falls inside the band, Data stays non-null with every sample NaN. The caller
  // therefore gets an empty comparison rather than a fault.
  if (inside.empty()) return out;
  TNetworkResult resampled = ResampleData(reference, inside, name);
  // This is the only place Data is reset, and TraceData takes a null Data as the fault.
  if (!resampled) {
    out.Data.reset();
    out.Reason = resampled.Reason;
    return out;
  }
  const bool both = data.IsTwoPort() && reference.IsTwoPort();
  for (unsigned k = 0; k < data.ElementLists(); ++k) {
    // Element 0 is always filled. The others are filled only when both sets are two-ports;
    // otherwise they keep their NaN.
    if (k > 0 && !both) continue;
    for (std::size_t g = 0; g < lines.size(); ++g) out.Data->Matrix[k][lines[g]] = resampled.Data->Matrix[k][g];
  }
  return out;
}

std::unique_ptr<TData> TraceData(const TData& data, const TData& reference, TTraceMode mode, const std::string& name,
                                 std::string& reason) {
  if (mode == TTraceMode::Plain) return std::make_unique<TData>(data);
  TReferenceOnGrid ref = ReferenceOnGrid(data, reference, name);
  if (!ref.Data) {
    reason = ref.Reason;
    return nullptr;
  }
  std::unique_ptr<TData> out = EmptyLike(data);
  for (unsigned k = 0; k < data.ElementLists(); ++k)
    for (std::size_t i = 0; i < data.Matrix[k].size() && i < ref.Data->Matrix[k].size(); ++i) {
      const Complex r = ref.Data->S(k, unsigned(i));
      // A NaN real part marks a line without a reference value. It is skipped, so the result keeps
      // the NaN from EmptyLike there.
      if (std::isnan(r.real())) continue;
      const Complex s = data.S(k, unsigned(i));
      const Complex v = mode == TTraceMode::Difference ? TraceDifference(s, r) : TraceRatio(s, r);
      out->Matrix[k][i] = out->Stored(v);
    }
  return out;
}
