/*
 * Connects a data set's stored element lists to the time-domain transforms. ElementSamples copies
 * one element's frequencies and samples, ElementResponse transforms them, and GateElement gates
 * them and writes the result back into that element, dropping the noise parameters.
 */
#include "calc/TimeDomainData.h"

#include <algorithm>
#include <cmath>

#include "text/Translate.h"

TElementSamples ElementSamples(const TData& data, unsigned j) {
  TElementSamples out;
  if (j >= data.ElementLists()) return out;
  // Only as many lines as both the frequency list and the element list hold are copied, so a
  // misaligned set yields only complete lines.
  const std::size_t n = std::min(data.Frequencies.size(), data.Matrix[j].size());
  out.F.reserve(n);
  out.S.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.F.push_back(data.Frequencies[i]);
    out.S.push_back(data.S(j, unsigned(i)));
  }
  return out;
}

bool IsReflectionElement(const TData& data, unsigned j) { return j == 0 || (j == 3 && data.IsTwoPort()); }

TTimeResponse ElementResponse(const TData& data, unsigned j, const TTimeOptions& options) {
  const TElementSamples samples = ElementSamples(data, j);
  return TimeResponse(samples.F, samples.S, options);
}

std::string GateElement(TData& data, unsigned j, const TTimeOptions& options, const TGate& gate) {
  if (j >= data.ElementLists()) return Tr("в данных нет такого элемента");
  const TElementSamples samples = ElementSamples(data, j);
  const TGatedSamples gated = GateSamples(samples.F, samples.S, options, gate);
  if (!gated.Fault.empty()) return gated.Fault;
  // A value that is finite in double can overflow to infinity as float. Every sample is checked
  // before any is written, so a failure leaves the element unchanged.
  for (const std::complex<double>& s : gated.S)
    if (!std::isfinite(float(s.real())) || !std::isfinite(float(s.imag())))
      return Tr("стробирование дало нечисловые значения");
  for (std::size_t i = 0; i < gated.S.size(); ++i)
    data.Matrix[j][i] = data.Stored(gated.S[i]);
  data.Noise.clear();  // they were those of the circuit before the gate
  return {};
}
