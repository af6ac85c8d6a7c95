#include "plots/PlotFactory.h"

QWidget* CreatePlotWindow(int, const QString&, QWidget*) { return nullptr; }
