// Creation of the plot windows that the frame's plot commands open.
#pragma once

#include <QString>

#include "plots/PlotKinds.h"

class QWidget;
class TDocument;

// A new plot window for plot command `commandId` (a command of PlotKinds())
// with the caption `title`; null for another command. The frame puts it into
// an MDI sub-window. The window shows the data set of `document`, which must
// hold at least two lines.
QWidget* CreatePlotWindow(int commandId, TDocument& document, const QString& title, QWidget* parent = nullptr);
