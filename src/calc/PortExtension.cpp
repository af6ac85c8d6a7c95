/*
 * Removes a known line from every port of an N-port data set. It first checks the view and that
 * there is one finite extension per port, then writes each sample as S'ab = Sab / (ta·tb), working
 * in parallel stretches of lines. Each stretch stops at its first non-finite result and records
 * that line. Once all stretches are done, the earliest recorded line is reported and no network is
 * returned.
 */
#include "calc/PortExtension.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "calc/Parallel.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;

// The frequency in MHz, in the shortest form that reads back to the same double: 1.5e9 Hz gives
// 1500.
std::string MHz(double hz) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, hz / 1e6);
  return std::string(buffer, r.ptr);
}

TCalResult<TPortNetwork> Refused(std::string reason) {
  TCalResult<TPortNetwork> r;
  r.Reason = std::move(reason);
  return r;
}

bool Finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace

TCalResult<TPortNetwork> ExtendPorts(const TPortView& s, std::span<const TPortExtension> ports) {
  const int n = s.Ports;
  if (n < 1 || s.Elements.size() != static_cast<std::size_t>(n * n) || (s.Lines > 0 && s.Hz == nullptr))
    return Refused(Tr("удлинение портов: данные неполны."));
  if (ports.size() != static_cast<std::size_t>(n))
    return Refused(Sprintf(Tr("удлинение портов задано для %zu портов, а у данных их %d."), ports.size(), n));
  for (int p = 0; p < n; ++p) {
    const TPortExtension& e = ports[static_cast<std::size_t>(p)];
    if (!std::isfinite(e.DelayPs) || !std::isfinite(e.LossDb) || !std::isfinite(e.LossReferenceHz))
      return Refused(Sprintf(Tr("удлинение порта %d: задержка и потери должны быть конечными числами."), p + 1));
    if (!(e.LossReferenceHz > 0.0))
      return Refused(Sprintf(Tr("удлинение порта %d: частота, к которой отнесены потери, должна быть больше 0."), p + 1));
  }
  // The negated test refuses NaN as well as negative frequencies.
  for (std::size_t i = 0; i < s.Lines; ++i)
    if (!(s.Hz[i] >= 0.0))
      return Refused(Sprintf(Tr("удлинение портов: частота в строке %zu отрицательна или не является числом."), i + 1));

  TPortNetwork out(n, s.Lines, 0.0);
  out.Hz.assign(s.Hz, s.Hz + s.Lines);
  // A view without references gets 50 Ω on every port.
  for (int p = 0; p < n; ++p) out.References[static_cast<std::size_t>(p)] = s.References ? s.References[p] : 50.0;
  // One entry per stretch, holding the first line whose result is not finite; s.Lines means none.
  std::vector<std::size_t> bad(StretchesOf(s.Lines, 16384), s.Lines);
  const std::size_t parts = bad.size();
  ForParts(parts, [&](std::size_t k) {
    std::vector<Complex> inverse(static_cast<std::size_t>(n));  // 1 / tp
    const std::size_t end = s.Lines * (k + 1) / parts;
    for (std::size_t i = s.Lines * k / parts; i < end; ++i) {
      const double f = s.Hz[i];
      for (int p = 0; p < n; ++p) {
        const TPortExtension& e = ports[static_cast<std::size_t>(p)];
        // Loss grows as √(f/fr), so 1 dB at 1 GHz is 2 dB at 4 GHz. The +dB magnitude and the
        // positive phase 2πfτ make 1/tp: 100 ps at 1 GHz is +36° per port, +72° on a reflection.
        const double db = e.LossDb * std::sqrt(f / e.LossReferenceHz);
        inverse[static_cast<std::size_t>(p)] =
            std::polar(std::pow(10.0, db / 20.0), 2.0 * std::numbers::pi * f * e.DelayPs * 1e-12);
      }
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
          const Complex v = s.At(i, a, b) * inverse[static_cast<std::size_t>(a)] * inverse[static_cast<std::size_t>(b)];
          out.At(i, a, b) = v;
          if (!Finite(v) && bad[k] == s.Lines) bad[k] = i;
        }
      if (bad[k] != s.Lines) return;
    }
  });
  // Stretches follow line order, so the first entry found is the lowest failing line.
  for (std::size_t b : bad)
    if (b != s.Lines)
      return Refused(Sprintf(Tr("удлинение портов на частоте %s МГц даёт значение, которое не является конечным числом."),
                             MHz(s.Hz[b]).c_str()));
  return {std::move(out), {}};
}
