// The time domain of a measured element: impulse and step response, the
// impedance along a line, distance to a discontinuity, and gating.
// Pure functions in double; the Fourier transforms are FFTW's.
//
// Conventions, stated once:
// - Frequencies in Hz, times in s, distances in m. S samples are complex,
//   index-aligned with their frequencies, which must rise strictly.
// - Low-pass modes need a harmonic grid f_k = k·Δf, k = 0 … N−1. Data that
//   are not on one are resampled: Δf is the data's mean step (f_last − f_first)
//   / (lines − 1), made to divide f_last exactly (K = round(f_last/Δf) steps,
//   Δf = f_last/K), and every f_k is linearly interpolated, real and
//   imaginary part apart, between the two data lines around it. Below the
//   first line the values run linearly from the DC value to the first line.
//   A data set without a line at 0 Hz gets its DC value extrapolated from
//   the first two lines: magnitude and phase each along their straight line
//   to 0 Hz (the phase step between the lines taken within ±180°), then the
//   real part of that value, held within [−1, 1], imaginary part 0 (a real
//   network is real at DC; a delay's phase runs out to 0 there).
//   `Resampled` and `DcExtrapolated` tell that it was done.
// - Band-pass mode takes any band; a grid whose steps are not equal is
//   resampled the same way onto N equal steps from the first to the last line.
// - Windows w(x) over x ∈ [−1, 1] with w(0) = 1: rectangular 1; Hann
//   0.5 + 0.5·cos πx; Hamming 0.54 + 0.46·cos πx; Blackman 0.42 + 0.5·cos πx
//   + 0.08·cos 2πx; Kaiser I₀(β·√(1 − x²))/I₀(β). Low-pass modes apply the
//   upper half to the spectrum, W_k = w(k/N) (1 at DC, falling towards the
//   top of the band, as a window of 2N points centred on DC); band-pass mode
//   the whole window across the band, W_k = w((2k + 1)/N − 1), each line in
//   the middle of its N-th of the window (so no line gets the weight 0).
// - Zero padding by a factor P: the transform has at least P times the
//   points of the data (low-pass 2·(P·N − 1) real samples, band-pass P·N
//   complex ones), rounded up to a length made of the factors 2, 3, 5 and 7.
//   For M samples the time step is dt = 1/(M·Δf); the response is returned
//   for t = −M/2·dt … (M/2 − 1)·dt, one period 1/Δf wide, centred on 0.
// - Scaling: the impulse responses are scaled so that a single reflection ρ
//   at a time that falls on a sample reads ρ, whatever the window and the
//   padding (divided by the window's sum over the two-sided spectrum). The
//   step response is the running sum of the plain inverse transform (1/M) and
//   so settles at the windowed value at DC, that is S(0).
// - Band-pass impulse: the magnitude of the complex response.
// - Bounds: a transform is refused before anything is allocated when it
//   would have more than kMaxTimeSamples samples (low-pass: counting every
//   grid line from DC up, so data far from DC at a fine step need many), and
//   a failed allocation comes back as a fault, never as an exception.
// - Progress: a long transform may be given a TTimeProgress, which hears how
//   far it has got and can stop it; it changes nothing of the result.
#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TWindowKind { Rectangular, Hann, Hamming, Blackman, Kaiser };

struct TWindow {
  TWindowKind Kind = TWindowKind::Kaiser;
  double Beta = 6.0;  // Kaiser only
  friend bool operator==(const TWindow&, const TWindow&) = default;
};

// w(x) as above; 0 outside [−1, 1].
double WindowValue(const TWindow& window, double x);
// "rect", "hann", "hamming", "blackman", "kaiser" or "kaiser:BETA" (any
// case; "rectangular" too); nothing for another name or a β that is not a
// finite number in [0, 50].
std::optional<TWindow> ParseWindow(std::string_view text);
// The name as ParseWindow reads it ("kaiser:6").
std::string WindowName(const TWindow& window);

enum class TTimeMode { LowPassImpulse, LowPassStep, BandPassImpulse };

// Every option of a transform with its default.
struct TTimeOptions {
  TTimeMode Mode = TTimeMode::LowPassStep;
  TWindow Window{};              // Kaiser, β = 6
  int Pad = 1;                   // zero-padding factor, 1 … kMaxPad
  double VelocityFactor = 0.66;  // of the line, for distances
  friend bool operator==(const TTimeOptions&, const TTimeOptions&) = default;
};
constexpr int kMaxPad = 64;
// The most samples a transform may have: about 64 MB per response in double,
// a few hundred MB for a two-port's four elements with the transforms' own
// buffers. Low-pass with padding 1 thus takes up to 2 097 152 grid lines from
// DC, band-pass up to 4 194 304 lines.
constexpr std::size_t kMaxTimeSamples = std::size_t{1} << 22;
constexpr double kSpeedOfLight = 299'792'458.0;  // m/s

struct TTimeResponse {
  std::vector<double> Time;   // s, rising in equal steps
  std::vector<double> Value;  // impulse, step (ρ for a reflection) or |impulse|
  double FrequencyStep = 0.0; // Δf of the transform, Hz
  bool Resampled = false;     // the data were interpolated onto another grid
  bool DcExtrapolated = false;
  bool Cancelled = false;     // stopped by its progress (the fault says so)
  std::string Fault;          // why there is no response (then both lists are empty)
};

// How a long transform tells how far it has got: called on the thread the
// transform runs on with the share of the work done (0 … 1, never falling, 0
// first and 1 last): every 32 768 lines or samples of each pass over them and
// around the Fourier transform itself (one call to FFTW that cannot be
// stopped). Returning false stops the transform: it ends at that call with
// `Cancelled` set, a fault and no response, and is not asked again. Empty:
// nobody asks; the result is the same either way.
using TTimeProgress = std::function<bool(double done)>;

// The response of one element's samples `s` at frequencies `fHz`.
TTimeResponse TimeResponse(const std::vector<double>& fHz, const std::vector<std::complex<double>>& s,
                           const TTimeOptions& options = {}, const TTimeProgress& progress = {});
// Why a transform of lines at `fHz` with `options` would pass the bound
// kMaxTimeSamples, with what to do instead; empty when it stays within it.
std::string TransformBoundFault(const std::vector<double>& fHz, const TTimeOptions& options);
// The samples a transform of lines at `fHz` with `options` has (the length of
// the response's lists); 0 when it is refused before any work (faulty
// frequencies or padding, beyond kMaxTimeSamples).
std::size_t TransformSamples(const std::vector<double>& fHz, const TTimeOptions& options);
// What is said when a transform's memory could not be had.
std::string TimeMemoryFault();
// What a cancelled transform says.
std::string TimeCancelFault();

// What a response says of its grid, as the plot's legend shows it after the
// mode: "; пересчитано на сетку" when resampled, then "; значение при 0 Гц
// экстраполировано" when DC was extrapolated; empty when neither.
std::string ResponseNote(const TTimeResponse& response);

// How far the first line lies above DC in steps of the data's mean step,
// (f_first)/((f_last − f_first)/(lines − 1)); 0 for fewer than two lines.
// Low-pass extrapolates the value at DC across that gap; beyond
// kStepsAboveDcTrusted steps the extrapolated value is a guess that can be far
// off (a band of 1–10 GHz lies 100 steps up), and the step and impulse read
// from it are wrong.
double StepsAboveDc(const std::vector<double>& fHz);
constexpr double kStepsAboveDcTrusted = 5.0;

// Impedance Rg·(1 + ρ)/(1 − ρ) of a step ρ in ohms; NaN for ρ ≥ 1 or a
// non-finite ρ.
double ImpedanceOf(double rho, double rg);
// The distance a time t stands for: v·t with v = vf·c for a transmission,
// half that for a reflection (the wave goes there and back).
double DistanceOf(double t, bool reflection, double velocityFactor);

// A gate in time. A band-pass gate keeps the response between Start and Stop
// (s), weighted by its own window w(x), x running from −1 at Start to 1 at
// Stop (0 outside). A notch (band-stop) gate removes that span and keeps the
// rest: its weight is 1 − w(x), 1 outside the span and tapering to 1 − w(0)
// = 0 towards the centre (with the rectangular window, 0 across the span).
struct TGate {
  double Start = 0.0;
  double Stop = 0.0;
  TWindow Window{};  // Kaiser, β = 6
  bool Notch = false;
  double Centre() const { return 0.5 * (Start + Stop); }
  double Span() const { return Stop - Start; }
  friend bool operator==(const TGate&, const TGate&) = default;
};
TGate GateFromCentre(double centre, double span, TWindow window = {});
// The gate's weight at time t (s) as above; 0 for a gate with Stop ≤ Start.
double GateWeight(const TGate& gate, double t);

struct TGatedSamples {
  std::vector<std::complex<double>> S;  // at the given frequencies
  std::string Fault;
};
// The samples with what the gate takes away removed (outside a band-pass
// gate, inside a notch gate): the impulse
// response of the mode (the step modes gate their impulse), windowed and
// padded as for the time plot, multiplied by the gate, transformed back to
// frequency and divided by the transform's window. The result is given at
// the data's own frequencies: where the transform grid differs (resampling),
// it is interpolated back linearly. A gate with Stop ≤ Start is a fault.
TGatedSamples GateSamples(const std::vector<double>& fHz, const std::vector<std::complex<double>>& s,
                          const TTimeOptions& options, const TGate& gate);

// Length of a transform of at least n points made of the factors 2, 3, 5, 7.
std::size_t FastLength(std::size_t n, bool even);
