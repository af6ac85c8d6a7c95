// The data set as the N-port calculations take it, and back: the one place
// where the data set's samples meet calc/PortData.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/PortData.h"
#include "calc/Quality.h"

class TData;

// The samples of a data set: a one-port or a two-port, frequencies in hertz,
// one reference (Rg) for every port; lines `first` … `first + count − 1` of
// it (as many of them as there are), every line by default.
TPortNetwork PortNetworkOf(const TData& data, std::size_t first = 0, std::size_t count = SIZE_MAX);

// The samples of `network` written into `data`, which holds as many ports
// and lines (a network made from it by a calculation that keeps the
// frequencies); frequencies, Rg and noise parameters are left as they are.
void PutSamples(const TPortNetwork& network, TData& data);

// The three ways calc/Quality.h mends a network.
enum class TMending { Passive, Reciprocal, Causal };

// `data` made passive, reciprocal or causal (calc/Quality.h) in place: the
// mended samples are written back (as the data set holds them) and, when a
// line changed, the noise parameters are dropped (the note NoiseDroppedNote
// says so). The report counts the changed lines and gives the largest change;
// with a Fault, or no line changed, `data` is left as it was.
TMendReport MendData(TData& data, TMending how);
