// The vector kernels of SeriesQuantities, built for AVX2 and FMA and only
// called where the processor has both. Products and sums are not contracted
// into fused multiply-adds, so they round as the one-sample formulas do.
// Nothing here may call an inline function that other files use too (a
// template of the standard library, a helper of a header): the linker could
// keep this file's AVX2 copy of it for the whole program.
#if defined(__x86_64__)
#include <immintrin.h>
#include <sleef.h>

#include <cfloat>

#include "calc/SeriesQuantities.h"

static_assert(sizeof(TComplexPoint) == 2 * sizeof(double), "samples are read four at a time as eight doubles");

namespace {
constexpr double kRadToDeg = 57.29577951308232;  // 180/π, as the one-sample phase has it
constexpr std::size_t kLanes = 4;

// Four samples from memory as their real and imaginary parts in double.
struct TLanes {
  __m256d Re, Im;
};
TLanes Load(const TComplexPoint* s) {
  const double* d = reinterpret_cast<const double*>(s);
  const __m256d a = _mm256_loadu_pd(d), b = _mm256_loadu_pd(d + 4);  // re0 im0 re1 im1, re2 im2 re3 im3
  // Within each 128-bit half: re0 re2 re1 re3 and im0 im2 im1 im3, then in order.
  const __m256d re = _mm256_unpacklo_pd(a, b), im = _mm256_unpackhi_pd(a, b);
  return {_mm256_permute4x64_pd(re, 0xD8), _mm256_permute4x64_pd(im, 0xD8)};
}

__m256d Abs(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }

// The lanes (bits 0…3) whose first value y does not round surely to float
// (RoundsSurely, four at a time); the floats themselves go to `rounded`.
int Unsure(__m256d y, float* rounded) {
  const __m256d margin = _mm256_mul_pd(Abs(y), _mm256_set1_pd(kSureMargin));
  const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(y, margin)), high = _mm256_cvtpd_ps(_mm256_add_pd(y, margin));
  _mm_storeu_ps(rounded, _mm256_cvtpd_ps(y));
  // NaN compares unequal, an infinity gives a NaN bound, a zero is not sure.
  return _mm_movemask_ps(_mm_cmpneq_ps(low, high)) |
         _mm256_movemask_pd(_mm256_cmp_pd(y, _mm256_setzero_pd(), _CMP_EQ_OQ));
}

template <float (*One)(TComplexPoint)>
void Store(const TComplexPoint* samples, TPoint* out, const float* rounded, int unsure) {
  for (std::size_t k = 0; k < kLanes; ++k) out[k].Y = (unsure >> k) & 1 ? One(samples[k]) : rounded[k];
}
}  // namespace

void DecibelsOfAvx2(const TComplexPoint* samples, std::size_t count, TPoint* out) {
  std::size_t i = 0;
  const __m256d largest = _mm256_set1_pd(DBL_MAX);
  for (; i + kLanes <= count; i += kLanes) {
    const TLanes s = Load(samples + i);
    const __m256d modul = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(s.Re, s.Re), _mm256_mul_pd(s.Im, s.Im)));
    const __m256d y = _mm256_mul_pd(_mm256_set1_pd(20.0), Sleef_log10d4_u10(modul));
    // A zero or non-finite modulus has no decibel value: the one-sample way says so.
    const __m256d ordinary = _mm256_and_pd(_mm256_cmp_pd(modul, _mm256_setzero_pd(), _CMP_GT_OQ),
                                           _mm256_cmp_pd(modul, largest, _CMP_LE_OQ));
    alignas(16) float rounded[kLanes];
    const int unsure = Unsure(y, rounded) | (~_mm256_movemask_pd(ordinary) & 0xF);
    Store<DecibelOfSample>(samples + i, out + i, rounded, unsure);
  }
  for (; i < count; ++i) out[i].Y = DecibelOfSample(samples[i]);
}

void DegreesOfAvx2(const TComplexPoint* samples, std::size_t count, TPoint* out) {
  std::size_t i = 0;
  const __m256d infinity = _mm256_set1_pd(__builtin_inf());
  for (; i + kLanes <= count; i += kLanes) {
    const TLanes s = Load(samples + i);
    const __m256d y = _mm256_mul_pd(Sleef_atan2d4_u35(s.Im, s.Re), _mm256_set1_pd(kRadToDeg));
    // A zero imaginary part (phase 0), infinities and NaN go the one-sample way.
    const __m256d ordinary =
        _mm256_and_pd(_mm256_cmp_pd(s.Im, _mm256_setzero_pd(), _CMP_NEQ_OQ),
                      _mm256_and_pd(_mm256_cmp_pd(Abs(s.Re), infinity, _CMP_LT_OQ),
                                    _mm256_cmp_pd(Abs(s.Im), infinity, _CMP_LT_OQ)));
    alignas(16) float rounded[kLanes];
    const int unsure = Unsure(y, rounded) | (~_mm256_movemask_pd(ordinary) & 0xF);
    Store<DegreesOfSample>(samples + i, out + i, rounded, unsure);
  }
  for (; i < count; ++i) out[i].Y = DegreesOfSample(samples[i]);
}
#endif
