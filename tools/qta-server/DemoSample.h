// A demonstration two-port for the demo and the tests: a T network of two
// 10-ohm series arms and a series R-L-C branch to ground (a notch filter), S
// normalised to 50 ohms, 41 lines from 50 to 150 MHz.
#pragma once

#include "data/Data.h"

// `variant` moves the notch: 100 MHz + 10 MHz per step.
TData DemoTwoPort(int variant);
