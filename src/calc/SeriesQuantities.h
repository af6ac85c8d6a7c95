// The frequency plots' quantities of a whole list of S samples at once. Each
// result is bit for bit the single-precision value of the one-sample
// formulas (DecibelOf(Modulus(s)), PhaseOf(s), VswrOf(Modulus(s))), so what a
// plot holds does not depend on which way it was worked out.
//
// For decibels and phases, on processors with AVX2, a vector maths library
// gives a first value with a small known error. Where that value lies so near
// the boundary between two single-precision numbers that the one-sample
// formula might round it the other way (about one sample in 65 000), or where
// the sample is special (zero, not finite, a modulus of exactly 1), that
// sample is worked out again with the one-sample formula.
#pragma once

#include <cstddef>

#include "data/Data.h"
#include "data/PlotSeries.h"

// out[i].Y = 20·log₁₀|samples[i]| as float (NaN for |S| = 0 or not finite).
void DecibelsOf(const TComplexPoint* samples, std::size_t count, TPoint* out);
// out[i].Y = the plots' phase of samples[i] in degrees as float (0 when the
// imaginary part is exactly 0).
void DegreesOf(const TComplexPoint* samples, std::size_t count, TPoint* out);

// out[i].Y = |samples[i]| as the |S| plots hold it: the sum of squares
// rounded to float before the root.
void ModuliOf(const TComplexPoint* samples, std::size_t count, TPoint* out);
// out[i].Y = the standing-wave ratio of |samples[i]| as float (NaN for |S| ≥ 1).
void VswrsOf(const TComplexPoint* samples, std::size_t count, TPoint* out);

// The same values one sample at a time: the reference the bulk functions
// keep to, and what they fall back on.
float DecibelOfSample(TComplexPoint s);
float DegreesOfSample(TComplexPoint s);

// How near a first value y may come to a rounding boundary of float, as a
// fraction of |y|: far more than the vector library's error and glibc's
// together.
inline constexpr double kSureMargin = 0x1p-40;
// A first value y of a quantity whose exact single-precision result is
// float(d), where d differs from y by far less than |y|·kSureMargin: float(y)
// is that result unless the interval around y may straddle a rounding
// boundary of float, or y is 0 (whose sign the approximation may not give).
// The vector kernels apply this four values at a time; the tests use it to
// know which samples go the one-sample way.
bool RoundsSurely(double y);
