// Port extension: a line of known delay and loss taken off each port of a
// measured network, moving its reference planes to the device.
//
// Conventions:
// - Port p's extension is a matched line of one-way delay τp (ps) and loss
//   Lp dB at the reference frequency fr that grows as √(f / fr); its
//   transmission at f is tp = 10^(−Lp·√(f / fr) / 20) · e^(−j·2π·f·τp).
//   Removing it gives S'ij = Sij / (ti · tj): a reflection gets back twice
//   the delay and twice the loss of its port, a transmission those of both
//   its ports once. A positive delay moves the reference plane away from the
//   analyser towards the device; a negative one moves it back (adds a line).
// - Samples as in calc/PortData.h: frequencies in hertz (none negative), any
//   number of ports; the result keeps the frequencies and references.
// - Failures are values: a number that is not finite, a reference frequency
//   that is not positive, a count of extensions other than the port count,
//   a negative frequency or a result that is not finite are refused, naming
//   the port or the frequency (MHz); nothing is returned in part.
#pragma once

#include <span>

#include "calc/Calibration.h"
#include "calc/PortData.h"

struct TPortExtension {
  double DelayPs = 0.0;             // one-way delay, ps
  double LossDb = 0.0;              // one-way loss at LossReferenceHz, dB
  double LossReferenceHz = 1e9;     // fr, Hz (> 0)
  bool operator==(const TPortExtension&) const = default;
};

// `s` with `ports[p]` removed from port p (one entry per port).
TCalResult<TPortNetwork> ExtendPorts(const TPortView& s, std::span<const TPortExtension> ports);
