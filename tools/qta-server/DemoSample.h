// A demonstration two-port for the demo and the tests: a series R-L-C branch
// between two ports, S normalised to 50 ohms, 41 lines from 50 to 150 MHz.
#pragma once

#include "data/Data.h"

// `variant` moves the resonance: 100 MHz + 10 MHz per step.
TData DemoTwoPort(int variant);
