// A core file that reaches up into a window folder and into Qt: the rule check must refuse it.
#include "plots/BasePlot.h"
#include <QString>
