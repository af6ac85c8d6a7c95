/*
 * Maps a plot command number to a newly built plot window. Each listed command constructs one
 * window class with the same three arguments (parent, document and title), so the window shows
 * that document's data set under the given caption. A command the switch does not list builds
 * nothing and yields null. No state is kept between calls, and each call makes a fresh window.
 */
#include "plots/PlotFactory.h"

#include "CommandTable.h"
#include "plots/AmplifierPlots.h"
#include "plots/FrequencyPlots.h"
#include "plots/PolarPlot.h"
#include "plots/SmitPlot.h"
#include "plots/TimePlot.h"

QWidget* CreatePlotWindow(int commandId, TDocument& document, const QString& title, QWidget* parent) {
  switch (commandId) {
    case CM_SMODUL: return new TSModul(parent, document, title);
    case CM_SFASE: return new TSFase(parent, document, title);
    case CM_SREAL: return new TSReal(parent, document, title);
    case CM_SIMAGE: return new TSImage(parent, document, title);
    case CM_ZMODUL: return new TModulResistance(parent, document, title);
    case CM_ZFASE: return new TFaseResistance(parent, document, title);
    case CM_ZREAL: return new TRealResistance(parent, document, title);
    case CM_ZIMAGE: return new TImageResistance(parent, document, title);
    case CM_YMODUL: return new TModulImpedance(parent, document, title);
    case CM_YFASE: return new TFaseImpedance(parent, document, title);
    case CM_YREAL: return new TRealImpedance(parent, document, title);
    case CM_YIMAGE: return new TImageImpedance(parent, document, title);
    case CM_SMITH: return new TSmitPlot(parent, document, title);
    case CM_SDECIBEL: return new TSDecibel(parent, document, title);
    case CM_SVSWR: return new TSVswr(parent, document, title);
    case CM_SUNWRAPPED: return new TSUnwrapped(parent, document, title);
    case CM_GROUPDELAY: return new TGroupDelay(parent, document, title);
    case CM_TIMEDOMAIN: return new TTimePlot(parent, document, title);
    case CM_STABILITYPLOT: return new TStabilityPlot(parent, document, title);
    case CM_GAINPLOT: return new TGainPlot(parent, document, title);
    case CM_POLARPLOT: return new TPolarPlot(parent, document, title);
    // Null is how the caller learns that the command opens no plot window, so the result must be
    // checked before use.
    default: return nullptr;
  }
}
