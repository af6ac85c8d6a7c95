// What a frequency plot shows of one element of a data set: the modulus,
// phase, real or imaginary part of an element of S, Z (ohms) or Y (siemens),
// and of S in practice its level in dB, standing-wave ratio, unwrapped phase
// and group delay. A line's value is worked out in double from the stored
// samples; a series holds it rounded to float, and the whole-series
// functions give exactly those floats (SeriesQuantities.h), so what a plot
// holds does not depend on which way it was worked out. NaN where the
// quantity has no value (a gap of the curve).
#pragma once

#include <complex>

#include "calc/Conversions.h"
#include "data/Data.h"
#include "data/PlotSeries.h"

// The matrix a plot reads its elements from.
enum class TElementMatrix { S, Z, Y };
// What it shows of an element.
enum class TLineQuantity { Modulus, Phase, Real, Imaginary, Decibel, Vswr, Unwrapped, GroupDelay };

// Element j (0 = 11, 1 = 12, 2 = 21, 3 = 22) of S, Z or Y at line i. A
// one-port has only S11; its other elements count as zero, so the two-port
// formulas give the one-port values. Lines past an element's samples count
// as zero.
Complex ElementAt(const TData& data, TElementMatrix matrix, unsigned i, unsigned j);

// The quantity of one element's value e (`reflection`: the element is one,
// IsReflectionElement). The modulus is the sum of squares rounded to float
// before the root, as the |S| plots hold it; the standing-wave ratio of a
// transmission is NaN; for the unwrapped phase and the group delay the plain
// phase ArgDegrees(e), which PhaseAlongSeries works on along the series.
double LineQuantity(Complex e, TLineQuantity quantity, bool reflection);

// LineQuantity of element j at line i of `data`.
double LineValue(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned i, unsigned j);

// A series of element j, one point a frequency line: X the line's frequency,
// Y LineValue rounded to float; 0 for the unwrapped phase and the group
// delay, which PhaseAlongSeries then works out. Long series are worked out
// in runs on the processor's cores; the values do not depend on the split.
void FrequencySeries(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned j,
                     TPointArray& points);

// The unwrapped phase (UnwrapDegrees) or the group delay over `aperture`
// lines each side (GroupDelayNs) of element j along `points`, whose X hold
// the frequencies: each Y becomes that value rounded to float. The phase is
// taken in double from the stored samples (its steps between close lines are
// small beside the phase itself). Other quantities leave the points alone.
void PhaseAlongSeries(const TData& data, TElementMatrix matrix, TLineQuantity quantity, unsigned j, int aperture,
                      TPointArray& points);

// The group delay of element j at line i in double, from the lines within
// `aperture` lines of it only (as a marker reads it); NaN where there is none.
double GroupDelayAt(const TData& data, TElementMatrix matrix, unsigned j, unsigned i, int aperture);

// The phase `degrees` moved by the whole turns that bring it nearest to
// `kept` (the unwrapped value a series holds in single precision): the
// unwrapped phase of a line in double. A non-finite `kept` is given back.
double UnwrappedNear(double degrees, double kept);
