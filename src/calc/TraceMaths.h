// Trace maths: the current data set against a reference data set, line by
// line on the data's own frequencies.
//
// Conventions:
// - The reference is first brought to the data's reference resistance by the
//   caller (a reference set keeps such a copy). It is then resampled onto the
//   data's frequencies (MHz) by linear interpolation of the real and
//   imaginary part of S between its two neighbouring lines (ResampleData).
//   It is never extended beyond its own first and last frequency: a data
//   line outside that band has no reference value, and its result is "no
//   value" (NaN + jNaN), which the plots leave as a gap and the markers read
//   as no number.
// - Difference: S − S_ref, complex. Ratio: S / S_ref, complex; no value
//   where S_ref is exactly 0.
// - In dB a difference is a difference of dB values, 20·lg|S| − 20·lg|S_ref|,
//   which is 20·lg|S / S_ref|: a plot in dB shows the ratio in both modes.
// - Element 1.1 is compared always; 1.2, 2.1 and 2.2 only when the data and
//   the reference are both two-ports (otherwise those elements have no value).
// - The result is a data set on the data's frequencies, at its Rg, in its
//   shape; its samples are the results rounded to float, NaN where none.
#pragma once

#include <memory>
#include <string>

#include "calc/Conversions.h"
#include "data/Data.h"

enum class TTraceMode { Plain, Difference, Ratio };

// One line's result; NaN + jNaN where there is none.
Complex TraceDifference(Complex s, Complex reference);
Complex TraceRatio(Complex s, Complex reference);

// The reference on the data's frequencies: `Data` has the data's lines (S
// NaN where the reference has no value) and is null, with `Reason` set, when
// the reference cannot be resampled at all (no line, falling frequencies).
struct TReferenceOnGrid {
  std::unique_ptr<TData> Data;
  std::string Reason;
};
TReferenceOnGrid ReferenceOnGrid(const TData& data, const TData& reference, const std::string& name);

// The data set the plots draw in `mode` (Difference or Ratio): data against
// the reference as above. Null, with `reason`, when the reference cannot be
// resampled; Plain gives a copy of `data`.
std::unique_ptr<TData> TraceData(const TData& data, const TData& reference, TTraceMode mode, const std::string& name,
                                 std::string& reason);
