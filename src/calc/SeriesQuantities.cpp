/*
 * Works out the frequency plots' decibels, phases, moduli and standing-wave ratios for a whole
 * list of samples, writing only the Y of each output point. Decibels and phases go to the AVX2
 * kernels when the processor has AVX2 and FMA, else through the one-sample functions; moduli and
 * standing-wave ratios always loop here.
 */
#include "calc/SeriesQuantities.h"

#include <cmath>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"

#if defined(__x86_64__)
// The vector kernels, compiled for AVX2 in a file of their own; only called
// where the processor has AVX2 and FMA.
void DecibelsOfAvx2(const TComplexPoint* samples, std::size_t count, TPoint* out);
void DegreesOfAvx2(const TComplexPoint* samples, std::size_t count, TPoint* out);

namespace {
bool Vectorised() {
  // Asked once, on the first call, and kept in a function-local static for every later call.
  static const bool vector = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return vector;
}
}  // namespace
#endif

void ModuliOf(const TComplexPoint* samples, std::size_t count, TPoint* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const double re = samples[i].real(), im = samples[i].imag();
    out[i].Y = std::sqrt(static_cast<float>(re * re + im * im));
  }
}

void VswrsOf(const TComplexPoint* samples, std::size_t count, TPoint* out) {
  for (std::size_t i = 0; i < count; ++i)
    out[i].Y = static_cast<float>(VswrOf(Modulus(samples[i])));
}

float DecibelOfSample(TComplexPoint s) { return static_cast<float>(DecibelOf(Modulus(s))); }

float DegreesOfSample(TComplexPoint s) { return static_cast<float>(PhaseOf(s)); }


bool RoundsSurely(double y) {
  // A zero or non-finite y is never sure, so it goes the one-sample way.
  if (y == 0.0 || !std::isfinite(y)) return false;
  const double margin = std::fabs(y) * kSureMargin;
  // Sure only when both ends of y ± |y|·2⁻⁴⁰ round to the same float, so no rounding boundary lies
  // between them.
  return static_cast<float>(y - margin) == static_cast<float>(y + margin);
}

void DecibelsOf(const TComplexPoint* samples, std::size_t count, TPoint* out) {
#if defined(__x86_64__)
  if (Vectorised()) return DecibelsOfAvx2(samples, count, out);
#endif
  for (std::size_t i = 0; i < count; ++i) out[i].Y = DecibelOfSample(samples[i]);
}

void DegreesOf(const TComplexPoint* samples, std::size_t count, TPoint* out) {
#if defined(__x86_64__)
  if (Vectorised()) return DegreesOfAvx2(samples, count, out);
#endif
  for (std::size_t i = 0; i < count; ++i) out[i].Y = DegreesOfSample(samples[i]);
}
