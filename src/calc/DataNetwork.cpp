/*
 * Copies a data set's S samples into a TPortNetwork for the N-port calculations and writes
 * calculated samples back. MendData runs one of the mending calculations between the two steps.
 */
#include "calc/DataNetwork.h"

#include <algorithm>

#include "calc/Quality.h"
#include "data/Data.h"

TPortNetwork PortNetworkOf(const TData& data, std::size_t first, std::size_t count) {
  const int ports = data.IsTwoPort() ? 2 : 1;
  const std::size_t lines = data.Frequencies.size();
  // An out-of-range start gives an empty network: with 100 lines, first = 120 becomes 100 and
  // count becomes 0.
  first = std::min(first, lines);
  count = std::min(count, lines - first);
  TPortNetwork net(ports, count, static_cast<double>(data.Rg));
  for (std::size_t k = 0; k < count; ++k) {
    net.Hz[k] = data.Frequencies[first + k];
    for (unsigned e = 0; e < net.Elements.size(); ++e)
      net.Elements[e][k] = data.S(e, static_cast<unsigned>(first + k));
  }
  return net;
}

void PutSamples(const TPortNetwork& network, TData& data) {
  const std::size_t lists = std::min<std::size_t>(network.Elements.size(), data.ElementLists());
  for (std::size_t e = 0; e < lists; ++e) {
    std::vector<TComplexPoint>& samples = data.Matrix[e];
    // Both loops stop at the shorter side, so samples beyond the network's elements or lines keep
    // their old values.
    const std::size_t lines = std::min(samples.size(), network.Lines());
    for (std::size_t k = 0; k < lines; ++k) {
      samples[k] = data.Stored(network.Elements[e][k]);
    }
  }
}

TMendReport MendData(TData& data, TMending how) {
  const TPortNetwork net = PortNetworkOf(data);
  TMended mended;
  switch (how) {
    case TMending::Passive: mended = MakePassive(net.View()); break;
    case TMending::Reciprocal: mended = MakeReciprocal(net.View()); break;
    case TMending::Causal: mended = MakeCausal(net.View()); break;
  }
  if (!mended.Report.Fault.empty() || mended.Report.ChangedLines == 0) return mended.Report;
  PutSamples(mended.Network, data);
  data.Noise.clear();
  return mended.Report;
}
