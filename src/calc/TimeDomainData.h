// The time domain of the elements of a data set: the samples of one element
// in the units of the transforms (Hz, complex double), its response, and the
// data set with one element gated. The transforms and their conventions are
// in calc/TimeDomain.h.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "calc/TimeDomain.h"
#include "data/Data.h"

struct TElementSamples {
  std::vector<double> F;                // Hz
  std::vector<std::complex<double>> S;  // as stored
};
// Element j (0 = S11, 1 = S12, 2 = S21, 3 = S22) of every line.
TElementSamples ElementSamples(const TData& data, unsigned j);
// Whether element j is a reflection (S11, and S22 of a two-port): its
// distances are half the round trip and its step reads an impedance.
bool IsReflectionElement(const TData& data, unsigned j);
TTimeResponse ElementResponse(const TData& data, unsigned j, const TTimeOptions& options);
// Element j of `data` replaced by its gated samples (each rounded to float as
// stored); the other elements stay and the noise parameters go (the gated data
// are another circuit). Empty on success, else why nothing changed.
std::string GateElement(TData& data, unsigned j, const TTimeOptions& options, const TGate& gate);
