// Creation of the plot windows that the frame's plot commands open.
#pragma once

#include <QString>

class QWidget;
class TDocument;

// A new plot window for plot command `commandId` (4200 … 4108, 4301, 4220 … 4223, 4600, 4601, 4950) with the
// caption `title`; null for an unknown command. The frame puts it into an MDI
// sub-window. The window shows the data set of `document`, which must hold at
// least two lines.
QWidget* CreatePlotWindow(int commandId, TDocument& document, const QString& title, QWidget* parent = nullptr);
