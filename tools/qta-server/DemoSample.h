// A demonstration two-port for the demo and the tests: a T network of two
// 10-ohm series arms and a series R-L-C branch to ground (a notch filter), S
// normalised to 50 ohms, 101 lines from 500 to 1500 MHz (the range of the
// two-port sample, so that a rewrite keeps the plots' frequency axis).
#pragma once

#include "data/Data.h"

// `variant` moves the notch: 1000 MHz + 100 MHz per step.
TData DemoTwoPort(int variant);
