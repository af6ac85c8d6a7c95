/*
 * Turns frequency samples of one response into a time-domain response, or gates them in time and
 * maps them back to the same frequencies. GridFor checks the input and the transform size, then
 * places the samples on a uniform grid: from 0 Hz for the two low-pass modes, from the first line
 * for band-pass. SpectrumWindow weights the grid lines, LowPassImpulse or BandPassImpulse runs
 * FFTW's inverse transform, and ResponseOf normalises and reorders the result around t = 0.
 * GatedOf multiplies that impulse by the gate, transforms forward, divides the window out and
 * interpolates back with BackToData. Plan creation and destruction share one mutex, and progress
 * runs through a TTicker whose callback can stop the work by throwing.
 */
#include "calc/TimeDomain.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <numbers>

#include "text/Format.h"
#include "text/Translate.h"

namespace {
using Complex = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A data line counts as lying on a grid point within this part of the step.
constexpr double kGridTolerance = 1e-3;

// FFTW's planner is not reentrant; the transforms themselves are.
std::mutex& PlannerLock() {
  // A function-local static, so every plan in the process is made and destroyed under this one
  // mutex, and C++ initialises it once even under concurrent first calls.
  static std::mutex lock;
  return lock;
}

// A buffer of FFTW's alignment.
template <class T>
struct TFftwBuffer {
  T* Data = nullptr;
  // At least one element is always allocated, so Data is non-null even for n = 0; an allocation
  // failure throws bad_alloc, which TimeResponse and GateSamples turn into the memory fault.
  explicit TFftwBuffer(std::size_t n) : Data(static_cast<T*>(fftw_malloc(sizeof(T) * std::max<std::size_t>(n, 1)))) {
    if (!Data) throw std::bad_alloc();
  }
  ~TFftwBuffer() { fftw_free(Data); }
  // Copying is deleted so that each block is freed exactly once.
  TFftwBuffer(const TFftwBuffer&) = delete;
  TFftwBuffer& operator=(const TFftwBuffer&) = delete;
};

// One planned transform, executed once and destroyed.
struct TFftwPlan {
  fftw_plan Plan = nullptr;
  template <class Make>
  explicit TFftwPlan(Make make) {
    // Only planning holds the lock; Execute runs without it, so separate transforms can run at the
    // same time.
    std::lock_guard<std::mutex> guard(PlannerLock());
    Plan = make();
  }
  ~TFftwPlan() {
    std::lock_guard<std::mutex> guard(PlannerLock());
    if (Plan) fftw_destroy_plan(Plan);
  }
  void Execute() const { fftw_execute(Plan); }
};

// std::complex<double> is guaranteed to share the layout of double[2], which is FFTW's
// fftw_complex.
Complex* AsComplex(fftw_complex* p) { return reinterpret_cast<Complex*>(p); }

// Thrown when the progress asks a transform to stop.
struct TStopped {};

// Tells a transform's progress stage by stage, each stage a part of the
// whole over a number of steps, and stops the transform when asked to.
class TTicker {
 public:
  TTicker() = default;
  // An empty progress leaves Progress null, so Tell returns at once and the transform can never be
  // stopped.
  explicit TTicker(const TTimeProgress& progress) : Progress(progress ? &progress : nullptr) {}
  // The next stage: the shares `from` … `to` of the work over `steps` steps.
  void Stage(double from, double to, std::size_t steps) {
    From = from;
    To = to;
    // A stage of 0 steps counts as 1 so that Step never divides by zero.
    Steps = double(std::max<std::size_t>(steps, 1));
    Tell(from);
  }
  // Step i of the stage is about to be done.
  void Step(std::size_t i) {
    // Reports only every kTickSteps steps and skips i = 0, which Stage has already reported.
    // Example: stage 0.25…0.45 over 100000 steps reports 0.25 + 0.2·32768/100000 ≈ 0.316 at i =
    // 32768.
    if (Progress && i % kTickSteps == 0 && i > 0) Tell(From + (To - From) * (double(i) / Steps));
  }
  void Tell(double done) {
    if (!Progress) return;
    // The share reported never falls and never exceeds 1; Done starts at 0 and stays ≤ 1, so the
    // clamp's bounds are always in order.
    Done = std::clamp(done, Done, 1.0);
    // The exception unwinds through the RAII buffers and plans, freeing them, up to TimeResponse,
    // which reports a cancellation.
    if (!(*Progress)(Done)) throw TStopped{};
  }

 private:
  static constexpr std::size_t kTickSteps = 32768;
  const TTimeProgress* Progress = nullptr;
  double From = 0.0, To = 0.0, Steps = 1.0;
  double Done = 0.0;
};

// The spectrum on the transform's grid: X[k] at F0 + k·Df.
struct TGrid {
  // X[k] holds the sample at F0 + k·Df, with F0 = 0 for a low-pass grid. A non-empty Fault means X
  // was never filled.
  std::vector<Complex> X;
  double F0 = 0.0;
  double Df = 0.0;
  bool Resampled = false;
  bool DcExtrapolated = false;
  std::string Fault;
};

// Checks run in order and return the first fault: count mismatch, fewer than two lines, a
// non-finite value or non-rising frequencies, then a negative first frequency. An empty string
// means valid, and it guarantees f.back() > f.front(), so every grid step is positive.
std::string InputFault(const std::vector<double>& f, const std::vector<Complex>& s) {
  if (f.size() != s.size()) return Tr("частоты и отсчёты не совпадают по числу");
  if (f.size() < 2) return Tr("для временной области нужно не меньше двух частот");
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!std::isfinite(f[i]) || !std::isfinite(s[i].real()) || !std::isfinite(s[i].imag()))
      return Tr("в данных есть нечисловые значения");
    if (i > 0 && !(f[i] > f[i - 1])) return Tr("частоты должны строго возрастать");
  }
  if (f.front() < 0) return Tr("частоты должны быть не меньше нуля");
  return {};
}

// Linear interpolation, real and imaginary part apart, of the samples at
// frequency x (inside [f.front(), f.back()]); `from` is a search hint that
// moves forward as x rises.
Complex InterpolateAt(const std::vector<double>& f, const std::vector<Complex>& s, double x, std::size_t& from) {
  while (from + 2 < f.size() && f[from + 1] < x) ++from;
  // The search stops at the last segment, so from + 1 is always a valid index when f has at least
  // two lines.
  const double a = f[from], b = f[from + 1];
  // t is clamped, so an x outside the segment takes the nearer end sample. Example: f = {1, 2, 3},
  // x = 2.5 gives from = 1, t = 0.5, the mean of s[1] and s[2].
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return s[from] + t * (s[from + 1] - s[from]);
}

// The DC value of lines that start above 0 Hz (see the header).
double ExtrapolatedDc(const std::vector<double>& f, const std::vector<Complex>& s) {
  // Modulus and phase are each extrapolated linearly back over `share` steps. Example: f = {2, 3}
  // GHz gives share = 2, and |s| = 0.5, 0.4 gives a modulus of 0.5 + 2·0.1 = 0.7.
  const double share = f[0] / (f[1] - f[0]);  // 0 Hz lies this many steps below line 0
  const double modul = std::max(0.0, std::abs(s[0]) - share * (std::abs(s[1]) - std::abs(s[0])));
  // With a zero sample the phase turn is undefined and is taken as 0.
  const double turn = s[0] != 0.0 && s[1] != 0.0 ? std::arg(s[1] / s[0]) : 0.0;
  const double phase = std::arg(s[0]) - share * turn;
  // Only the real part is kept, clamped to [−1, 1].
  return std::clamp(modul * std::cos(phase), -1.0, 1.0);
}

// Steps of the low-pass grid from DC to the last line (its lines are one more).
double LowPassSteps(const std::vector<double>& f) {
  // mean is the average data step, and the result is the number of such steps from 0 Hz to the
  // last line, at least 1. Example: 10 lines at 1…10 GHz give mean 1 GHz and 10 steps, so the grid
  // has 11 lines.
  const double mean = (f.back() - f.front()) / double(f.size() - 1);
  return std::max(1.0, std::round(f.back() / mean));
}

TGrid LowPassGrid(const std::vector<double>& f, const std::vector<Complex>& s, TTicker& ticker) {
  TGrid grid;
  const std::size_t n = f.size();
  const std::size_t k = std::size_t(LowPassSteps(f));
  // Df is chosen so that the last data line falls exactly on grid step k.
  grid.Df = f.back() / double(k);
  const double tolerance = kGridTolerance * grid.Df;
  // On a harmonic grid already: every line on k0 + i.
  const double first = std::round(f.front() / grid.Df);
  bool harmonic = true;
  for (std::size_t i = 0; i < n && harmonic; ++i)
    harmonic = std::abs(f[i] - (first + double(i)) * grid.Df) <= tolerance;
  Complex dc = s.front();
  // DC is extrapolated only when the first line lies more than the tolerance above 0 Hz; otherwise
  // s.front() serves as the DC value.
  grid.DcExtrapolated = f.front() > tolerance;
  if (grid.DcExtrapolated) {
    dc = Complex(ExtrapolatedDc(f, s), 0.0);
  }
  grid.X.resize(k + 1);
  ticker.Stage(0.0, 0.25, k + 1);
  if (harmonic) {
    // On a harmonic grid the check above forces k0 + n − 1 = k, so the writes below stay within
    // X's k + 1 entries.
    const std::size_t k0 = std::size_t(first);
    for (std::size_t j = 0; j < k0; ++j) {
      ticker.Step(j);
      // The lines below the data ramp linearly from dc to s[0]. Example: k0 = 2 gives X[0] = dc
      // and X[1] = (dc + s[0]) / 2.
      grid.X[j] = dc + (double(j) / double(k0)) * (s[0] - dc);
    }
    for (std::size_t i = 0; i < n; ++i) {
      ticker.Step(k0 + i);
      grid.X[k0 + i] = s[i];
    }
    if (k0 == 0) grid.X[0] = s[0];
    // With k0 = 1 the only added line is the DC line, which DcExtrapolated already reports.
    grid.Resampled = k0 > 1;
    return grid;
  }
  grid.Resampled = true;
  std::size_t from = 0;
  for (std::size_t j = 0; j <= k; ++j) {
    ticker.Step(j);
    const double x = double(j) * grid.Df;
    // f.front() > 0 here, since x ≥ 0 cannot lie below a first line at 0 Hz.
    if (x < f.front())
      grid.X[j] = dc + (x / f.front()) * (s[0] - dc);
    else
      grid.X[j] = InterpolateAt(f, s, std::min(x, f.back()), from);
  }
  return grid;
}

TGrid BandPassGrid(const std::vector<double>& f, const std::vector<Complex>& s, TTicker& ticker) {
  TGrid grid;
  const std::size_t n = f.size();
  grid.F0 = f.front();
  // A band-pass grid keeps the line count and uses the mean step from the first line.
  grid.Df = (f.back() - f.front()) / double(n - 1);
  const double tolerance = kGridTolerance * grid.Df;
  ticker.Stage(0.0, 0.25, n);
  bool uniform = true;
  for (std::size_t i = 0; i < n && uniform; ++i) uniform = std::abs(f[i] - (grid.F0 + double(i) * grid.Df)) <= tolerance;
  if (uniform) {
    // Lines already on the uniform grid are used as they are, with no interpolation.
    grid.X = s;
    return grid;
  }
  grid.Resampled = true;
  grid.X.resize(n);
  std::size_t from = 0;
  for (std::size_t j = 0; j < n; ++j) {
    ticker.Step(j);
    grid.X[j] = InterpolateAt(f, s, std::min(grid.F0 + double(j) * grid.Df, f.back()), from);
  }
  return grid;
}

// Both LowPassImpulse and LowPassStep take the low-pass path.
bool IsLowPass(TTimeMode mode) { return mode != TTimeMode::BandPassImpulse; }

// Number of samples of the transform.
std::size_t TransformLength(std::size_t n, int pad, bool lowPass) {
  // Low-pass: a Hermitian spectrum of pad·n lines gives a real series of 2·(pad·n − 1) samples,
  // rounded up to an even 2-3-5-7 length. Example: n = 11, pad = 1 gives 20. Band-pass: pad·n
  // rounded up, for instance 22 becomes 24.
  return lowPass ? FastLength(2 * (std::size_t(pad) * n - 1), true) : FastLength(std::size_t(pad) * n, false);
}

// Whether a grid of `lines` lines padded by `pad` stays within kMaxTimeSamples;
// counted in double first, so that no size can wrap around.
bool WithinBound(double lines, int pad, bool lowPass) {
  const double least = lowPass ? 2.0 * (double(pad) * lines - 1.0) : double(pad) * lines;
  if (!(least <= double(kMaxTimeSamples))) return false;
  // FastLength can round above the bound even where the unrounded count fits, so the rounded
  // length is checked too.
  return TransformLength(std::size_t(lines), pad, lowPass) <= kMaxTimeSamples;
}

// Why a transform of these lines with these options would be too large to
// make, with what to do instead; empty when it stays within the bound.
std::string WorkFault(const std::vector<double>& f, const TTimeOptions& options) {
  const bool lowPass = IsLowPass(options.Mode);
  const double lines = lowPass ? LowPassSteps(f) + 1.0 : double(f.size());
  if (WithinBound(lines, options.Pad, lowPass)) return {};
  const std::string limit = Sprintf("%zu", kMaxTimeSamples);
  // When even no padding fits, the message names the cause; for low-pass the cause is a grid from
  // 0 Hz far below fine-stepped data.
  if (!WithinBound(lines, 1, lowPass)) {
    if (lowPass)
      return Sprintf(Tr("фильтру нижних частот нужна сетка из %.0f линий от 0 Гц с шагом %s Гц, а преобразование "
                        "ограничено %s отсчётами: данные лежат далеко от нуля при мелком шаге частот; выберите "
                        "полосовой режим"),
                     lines, Gcvt(f.back() / (lines - 1.0), 6).c_str(), limit.c_str());
    return Sprintf(Tr("для временной области %.0f частот слишком много: преобразование ограничено %s отсчётами; "
                      "возьмите данные с меньшим числом частот"),
                   lines, limit.c_str());
  }
  // fits becomes the largest padding up to options.Pad that still fits; it is at least 1, because
  // padding 1 passed the check above.
  int fits = 1;
  while (fits < options.Pad && WithinBound(lines, fits + 1, lowPass)) ++fits;
  return Sprintf(lowPass ? Tr("с дополнением нулями ×%d преобразование длиннее предела в %s отсчётов: уменьшите "
                              "дополнение до ×%d или выберите полосовой режим")
                         : Tr("с дополнением нулями ×%d преобразование длиннее предела в %s отсчётов: уменьшите "
                              "дополнение до ×%d"),
                 options.Pad, limit.c_str(), fits);
}

TGrid GridFor(const std::vector<double>& f, const std::vector<Complex>& s, const TTimeOptions& options,
             TTicker& ticker) {
  TGrid grid;
  grid.Fault = InputFault(f, s);
  if (!grid.Fault.empty()) return grid;
  // Padding is checked before WorkFault, which relies on a positive Pad.
  if (options.Pad < 1 || options.Pad > kMaxPad) {
    grid.Fault = Sprintf(Tr("множитель дополнения нулями должен быть от 1 до %d"), kMaxPad);
    return grid;
  }
  grid.Fault = WorkFault(f, options);
  if (!grid.Fault.empty()) return grid;
  return IsLowPass(options.Mode) ? LowPassGrid(f, s, ticker) : BandPassGrid(f, s, ticker);
}

// The transform's window over the grid's lines.
std::vector<double> SpectrumWindow(const TWindow& window, std::size_t n, bool lowPass, TTicker& ticker) {
  std::vector<double> w(n);
  ticker.Stage(0.25, 0.45, n);
  for (std::size_t k = 0; k < n; ++k) {
    ticker.Step(k);
    // Low-pass lines use k/n, the right half of the window with its peak at DC; band-pass lines
    // use centres symmetric about 0. Example: n = 4 gives −0.75, −0.25, 0.25, 0.75.
    w[k] = lowPass ? WindowValue(window, double(k) / double(n))
                   : WindowValue(window, (2.0 * double(k) + 1.0) / double(n) - 1.0);
  }
  return w;
}

// Time of sample j of a transform of m samples (the second half is negative time).
double SampleTime(std::size_t j, std::size_t m, double dt) {
  // Samples below ceil(m/2) carry non-negative times. Example: m = 4 gives 0, dt, −2·dt, −dt.
  return j < (m + 1) / 2 ? double(j) * dt : (double(j) - double(m)) * dt;
}

double BesselI0(double x) {
  // Power series Σ ((x/2)^k / k!)²; converges for every x the windows use (β ≤ 50).
  static const auto inverse = [] {
    // Entry k holds 1/k², so each series term is the previous one times q/k²; entry 0 is unused.
    std::array<double, 200> table{};
    for (std::size_t k = 1; k < table.size(); ++k) table[k] = 1.0 / (double(k) * double(k));
    return table;
  }();
  const double q = 0.25 * x * x;
  double term = 1.0, sum = 1.0;
  // Summing stops once a term drops below 1e-17 of the sum, or after 199 terms.
  for (std::size_t k = 1; k < inverse.size() && term > 1e-17 * sum; ++k) {
    term *= q * inverse[k];
    sum += term;
  }
  return sum;
}

// The two-sided impulse of a low-pass grid: real, m samples, unnormalised
// (the plain sum over the Hermitian spectrum).
std::vector<double> LowPassImpulse(const std::vector<Complex>& x, const std::vector<double>& w, std::size_t m,
                                   TTicker& ticker) {
  // A c2r transform of m real samples reads m/2 + 1 complex lines.
  const std::size_t l = m / 2 + 1;
  TFftwBuffer<fftw_complex> in(l);
  // The result straight into the list (malloc's blocks have the alignment FFTW's SIMD needs).
  std::vector<double> out(m);
  // The spectrum is written only after planning, so planning cannot disturb the input.
  const TFftwPlan plan([&] { return fftw_plan_dft_c2r_1d(int(m), in.Data, out.data(), FFTW_ESTIMATE); });
  Complex* spectrum = AsComplex(in.Data);
  ticker.Stage(0.45, 0.55, l);
  for (std::size_t k = 0; k < l; ++k) {
    ticker.Step(k);
    // Lines beyond the grid are zero; these make up the zero padding.
    spectrum[k] = k < x.size() ? x[k] * w[k] : Complex{};
  }
  // The transform cannot report inside fftw_execute, so progress jumps from 0.55 to 0.75 around
  // it.
  ticker.Tell(0.55);
  plan.Execute();
  ticker.Tell(0.75);
  return out;
}

// The complex impulse of a band-pass grid, m samples, unnormalised.
std::vector<Complex> BandPassImpulse(const std::vector<Complex>& x, const std::vector<double>& w, std::size_t m,
                                     TTicker& ticker) {
  TFftwBuffer<fftw_complex> in(m), out(m);
  const TFftwPlan plan([&] { return fftw_plan_dft_1d(int(m), in.Data, out.Data, FFTW_BACKWARD, FFTW_ESTIMATE); });
  Complex* spectrum = AsComplex(in.Data);
  ticker.Stage(0.45, 0.55, m);
  for (std::size_t k = 0; k < m; ++k) {
    ticker.Step(k);
    // Grid line k sits in bin k, so the impulse carries the band's offset F0 as a phase turn;
    // ResponseOf therefore shows only its modulus.
    spectrum[k] = k < x.size() ? x[k] * w[k] : Complex{};
  }
  ticker.Tell(0.55);
  plan.Execute();
  ticker.Tell(0.75);
  return std::vector<Complex>(AsComplex(out.Data), AsComplex(out.Data) + m);
}

// The gated samples on the grid back at the data's frequencies.
std::vector<Complex> BackToData(const TGrid& grid, const std::vector<double>& f) {
  std::vector<Complex> out(f.size());
  const std::size_t last = grid.X.size() - 1;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // position is the fractional grid index of each data line. Example: F0 = 0, Df = 1 MHz, f =
    // 2.5 MHz gives k = 2, t = 0.5.
    const double position = std::clamp((f[i] - grid.F0) / grid.Df, 0.0, double(last));
    const std::size_t k = std::min(std::size_t(position), last);
    const double t = position - double(k);
    // A line within the grid tolerance, or on the last grid line, takes the grid sample directly,
    // so no read goes past the end.
    out[i] = k == last || t < kGridTolerance ? grid.X[k] : grid.X[k] + t * (grid.X[k + 1] - grid.X[k]);
  }
  return out;
}

}  // namespace

double WindowValue(const TWindow& window, double x) {
  // x outside [−1, 1], or NaN, gives 0. Inside, each window is 1 at x = 0; Hann falls to 0 at ±1,
  // Hamming to 0.08.
  if (!(x >= -1.0 && x <= 1.0)) return 0.0;
  const double pi = std::numbers::pi;
  switch (window.Kind) {
    case TWindowKind::Rectangular: return 1.0;
    case TWindowKind::Hann: return 0.5 + 0.5 * std::cos(pi * x);
    case TWindowKind::Hamming: return 0.54 + 0.46 * std::cos(pi * x);
    case TWindowKind::Blackman: return 0.42 + 0.5 * std::cos(pi * x) + 0.08 * std::cos(2 * pi * x);
    case TWindowKind::Kaiser:
      // Dividing by I0(β) makes the Kaiser window 1 at its centre.
      return BesselI0(window.Beta * std::sqrt(std::max(0.0, 1.0 - x * x))) / BesselI0(window.Beta);
  }
  return 1.0;
}

// Case-insensitive "name" or "kaiser:β" with 0 ≤ β ≤ 50; β is accepted only for kaiser. Example:
// "Kaiser:6" gives β = 6, while "hann:2" and "kaiser:" give nullopt.
std::optional<TWindow> ParseWindow(std::string_view text) {
  std::string name;
  for (const char c : text) name += char(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t colon = name.find(':');
  const std::string kind = name.substr(0, colon);
  TWindow window;
  if (kind == "rect" || kind == "rectangular") window.Kind = TWindowKind::Rectangular;
  else if (kind == "hann") window.Kind = TWindowKind::Hann;
  else if (kind == "hamming") window.Kind = TWindowKind::Hamming;
  else if (kind == "blackman") window.Kind = TWindowKind::Blackman;
  else if (kind == "kaiser") window.Kind = TWindowKind::Kaiser;
  else return std::nullopt;
  if (colon == std::string::npos) return window;
  if (window.Kind != TWindowKind::Kaiser) return std::nullopt;
  const std::string beta = name.substr(colon + 1);
  double value = kNaN;
  // from_chars ignores the locale, and the whole text after the colon must be consumed.
  const auto [end, error] = std::from_chars(beta.data(), beta.data() + beta.size(), value);
  if (error != std::errc() || end != beta.data() + beta.size() || !(value >= 0.0 && value <= 50.0))
    return std::nullopt;
  window.Beta = value;
  return window;
}

std::string WindowName(const TWindow& window) {
  switch (window.Kind) {
    case TWindowKind::Rectangular: return "rect";
    case TWindowKind::Hann: return "hann";
    case TWindowKind::Hamming: return "hamming";
    case TWindowKind::Blackman: return "blackman";
    case TWindowKind::Kaiser: {
      char buffer[32];
      // to_chars without a format writes the shortest text that reads back to the same double, so
      // ParseWindow recovers β exactly.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, window.Beta);
      return "kaiser:" + std::string(buffer, result.ptr);
    }
  }
  return "rect";
}

// Returns the smallest m ≥ max(n, 1) with no prime factor above 7, and even when asked. Example: n
// = 11 gives 12; n = 13 with even gives 14.
std::size_t FastLength(std::size_t n, bool even) {
  for (std::size_t m = std::max<std::size_t>(n, 1);; ++m) {
    if (even && m % 2) continue;
    std::size_t r = m;
    for (const std::size_t p : {2, 3, 5, 7})
      while (r % p == 0) r /= p;
    if (r == 1) return m;
  }
}

namespace {

TTimeResponse ResponseOf(const std::vector<double>& fHz, const std::vector<Complex>& s, const TTimeOptions& options,
                         TTicker& ticker) {
  TTimeResponse response;
  const TGrid grid = GridFor(fHz, s, options, ticker);
  response.Fault = grid.Fault;
  if (!grid.Fault.empty()) return response;
  response.FrequencyStep = grid.Df;
  response.Resampled = grid.Resampled;
  response.DcExtrapolated = grid.DcExtrapolated;
  const bool lowPass = IsLowPass(options.Mode);
  const std::size_t n = grid.X.size();
  const std::vector<double> w = SpectrumWindow(options.Window, n, lowPass, ticker);
  const std::size_t m = TransformLength(n, options.Pad, lowPass);
  // The time span m·dt equals 1/Df. Example: Df = 10 MHz, m = 200 gives dt = 0.5 ns.
  const double dt = 1.0 / (double(m) * grid.Df);
  const std::size_t half = m / 2;
  response.Time.resize(m);
  response.Value.resize(m);
  // Sample j of the returned list is sample (j − m/2) mod m of the transform.
  const auto source = [&](std::size_t j) { return (j + m - half) % m; };
  // The times, then each value from the transform's sample (the last quarter of the work).
  const auto times = [&] {
    ticker.Stage(0.75, 0.85, m);
    for (std::size_t j = 0; j < m; ++j) {
      ticker.Step(j);
      // Times run upward from −half·dt, matching the reordering done by `source`.
      response.Time[j] = (double(j) - double(half)) * dt;
    }
    ticker.Stage(0.85, 1.0, m);
  };
  if (lowPass) {
    const std::vector<double> h = LowPassImpulse(grid.X, w, m, ticker);
    times();
    if (options.Mode == TTimeMode::LowPassStep) {
      double sum = 0.0;
      for (std::size_t j = 0; j < m; ++j) {
        ticker.Step(j);
        // The step response is the running sum of the impulse from the most negative time, each
        // sample divided by m.
        response.Value[j] = sum += h[source(j)] / double(m);
      }
    } else {
      // The two-sided window sum; a top line on the Nyquist sample counts once.
      double c = w[0];
      for (std::size_t k = 1; k < n; ++k) c += (2 * k == m ? 1.0 : 2.0) * w[k];
      for (std::size_t j = 0; j < m; ++j) {
        ticker.Step(j);
        response.Value[j] = h[source(j)] / c;
      }
    }
  } else {
    const std::vector<Complex> h = BandPassImpulse(grid.X, w, m, ticker);
    times();
    double c = 0.0;
    for (const double v : w) c += v;
    for (std::size_t j = 0; j < m; ++j) {
      ticker.Step(j);
      // Band-pass shows the envelope, normalised by the one-sided window sum.
      response.Value[j] = std::abs(h[source(j)]) / c;
    }
  }
  ticker.Tell(1.0);
  return response;
}

}  // namespace

std::string TimeMemoryFault() {
  return Tr("не хватило памяти для временной области: уменьшите дополнение нулями или выберите полосовой режим");
}

std::string TimeCancelFault() { return Tr("преобразование во временную область отменено"); }

TTimeResponse TimeResponse(const std::vector<double>& fHz, const std::vector<Complex>& s,
                           const TTimeOptions& options, const TTimeProgress& progress) {
  TTicker ticker(progress);
  TTimeResponse failed;
  try {
    return ResponseOf(fHz, s, options, ticker);
  } catch (const TStopped&) {
    failed.Cancelled = true;
    failed.Fault = TimeCancelFault();
    return failed;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  failed.Fault = TimeMemoryFault();
  return failed;
}

std::string TransformBoundFault(const std::vector<double>& fHz, const TTimeOptions& options) {
  // Invalid frequencies or padding give an empty string here, so only the size fault is reported;
  // zero samples let InputFault check the frequencies alone.
  if (!InputFault(fHz, std::vector<Complex>(fHz.size())).empty() || options.Pad < 1 || options.Pad > kMaxPad)
    return {};
  return WorkFault(fHz, options);
}

std::size_t TransformSamples(const std::vector<double>& fHz, const TTimeOptions& options) {
  if (!InputFault(fHz, std::vector<Complex>(fHz.size())).empty() || options.Pad < 1 || options.Pad > kMaxPad ||
      !WorkFault(fHz, options).empty())
    return 0;
  const bool lowPass = IsLowPass(options.Mode);
  const std::size_t lines = lowPass ? std::size_t(LowPassSteps(fHz)) + 1 : fHz.size();
  return TransformLength(lines, options.Pad, lowPass);
}

std::string ResponseNote(const TTimeResponse& response) {
  std::string note;
  if (response.Resampled) note += Tr("; пересчитано на сетку");
  if (response.DcExtrapolated) note += Tr("; значение при 0 Гц экстраполировано");
  return note;
}

double StepsAboveDc(const std::vector<double>& fHz) {
  if (fHz.size() < 2 || !(fHz.back() > fHz.front())) return 0.0;
  // Counts, as ExtrapolatedDc does, how many mean steps 0 Hz lies below the first line. Example:
  // {2, 3, 4} gives 2.
  return fHz.front() / ((fHz.back() - fHz.front()) / double(fHz.size() - 1));
}

double ImpedanceOf(double rho, double rg) {
  if (!std::isfinite(rho) || rho >= 1.0) return kNaN;
  // Z = rg·(1 + ρ)/(1 − ρ). Example: ρ = 0.2, rg = 50 gives 75; ρ = −1 gives 0; ρ ≥ 1 has no
  // finite impedance and gives NaN.
  return rg * (1.0 + rho) / (1.0 - rho);
}

double DistanceOf(double t, bool reflection, double velocityFactor) {
  const double d = t * velocityFactor * kSpeedOfLight;
  // A reflection travels out and back, so its distance is half the path.
  return reflection ? 0.5 * d : d;
}

TGate GateFromCentre(double centre, double span, TWindow window) {
  // Example: centre 2 ns, span 1 ns gives a gate from 1.5 to 2.5 ns.
  return {centre - 0.5 * span, centre + 0.5 * span, window};
}

double GateWeight(const TGate& gate, double t) {
  if (!(gate.Stop > gate.Start)) return 0.0;
  // Centre() maps to window coordinate 0 and ±Span()/2 maps to ±1, so times outside the gate weigh
  // 0, or 1 for a notch.
  const double w = WindowValue(gate.Window, (t - gate.Centre()) / (0.5 * gate.Span()));
  return gate.Notch ? 1.0 - w : w;
}

namespace {

TGatedSamples GatedOf(const std::vector<double>& fHz, const std::vector<Complex>& s, const TTimeOptions& options,
                      const TGate& gate) {
  TGatedSamples gated;
  if (!(std::isfinite(gate.Start) && std::isfinite(gate.Stop) && gate.Stop > gate.Start)) {
    gated.Fault = Tr("конец строба должен быть позже его начала");
    return gated;
  }
  // A silent ticker never reports and never stops, so no TStopped can escape GatedOf.
  TTicker silent;
  TGrid grid = GridFor(fHz, s, options, silent);
  gated.Fault = grid.Fault;
  if (!grid.Fault.empty()) return gated;
  const bool lowPass = IsLowPass(options.Mode);
  const std::size_t n = grid.X.size();
  const std::vector<double> w = SpectrumWindow(options.Window, n, lowPass, silent);
  const std::size_t m = TransformLength(n, options.Pad, lowPass);
  const double dt = 1.0 / (double(m) * grid.Df);
  // h below stays in transform order, not the reordered one, so each weight takes its time from
  // SampleTime.
  const auto g = [&](std::size_t j) { return GateWeight(gate, SampleTime(j, m, dt)); };
  if (lowPass) {
    const std::size_t l = m / 2 + 1;
    TFftwBuffer<double> in(m);
    TFftwBuffer<fftw_complex> out(l);
    const std::vector<double> h = LowPassImpulse(grid.X, w, m, silent);
    for (std::size_t j = 0; j < m; ++j) in.Data[j] = h[j] * g(j);
    // r2c yields m/2 + 1 lines, and m ≥ 2·(n − 1) keeps the n grid lines among them.
    const TFftwPlan plan([&] { return fftw_plan_dft_r2c_1d(int(m), in.Data, out.Data, FFTW_ESTIMATE); });
    plan.Execute();
    const Complex* spectrum = AsComplex(out.Data);
    // Dividing by m undoes FFTW's unnormalised round trip and dividing by w[k] undoes the spectral
    // window, so a gate of weight 1 everywhere gives back the grid samples.
    for (std::size_t k = 0; k < n; ++k) grid.X[k] = spectrum[k] / (double(m) * w[k]);
  } else {
    TFftwBuffer<fftw_complex> in(m), out(m);
    const std::vector<Complex> h = BandPassImpulse(grid.X, w, m, silent);
    Complex* time = AsComplex(in.Data);
    for (std::size_t j = 0; j < m; ++j) time[j] = h[j] * g(j);
    const TFftwPlan plan([&] { return fftw_plan_dft_1d(int(m), in.Data, out.Data, FFTW_FORWARD, FFTW_ESTIMATE); });
    plan.Execute();
    const Complex* spectrum = AsComplex(out.Data);
    for (std::size_t k = 0; k < n; ++k) grid.X[k] = spectrum[k] / (double(m) * w[k]);
  }
  // Gated samples are reported at the input frequencies, not on the grid.
  gated.S = BackToData(grid, fHz);
  return gated;
}

}  // namespace

TGatedSamples GateSamples(const std::vector<double>& fHz, const std::vector<Complex>& s, const TTimeOptions& options,
                          const TGate& gate) {
  try {
    // Gating runs without progress, so only memory faults need catching here.
    return GatedOf(fHz, s, options, gate);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  TGatedSamples failed;
  failed.Fault = TimeMemoryFault();
  return failed;
}
