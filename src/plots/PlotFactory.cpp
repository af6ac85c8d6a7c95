#include "plots/PlotFactory.h"

#include "CommandTable.h"
#include "plots/AmplifierPlots.h"
#include "plots/FrequencyPlots.h"
#include "plots/PolarPlot.h"
#include "plots/SmitPlot.h"
#include "plots/TimePlot.h"

QWidget* CreatePlotWindow(int commandId, const QString& title, QWidget* parent) {
  switch (commandId) {
    case CM_SMODUL: return new TSModul(parent, 0, title);
    case CM_SFASE: return new TSFase(parent, 0, title);
    case CM_SREAL: return new TSReal(parent, 0, title);
    case CM_SIMAGE: return new TSImage(parent, 0, title);
    case CM_ZMODUL: return new TModulResistance(parent, 0, title);
    case CM_ZFASE: return new TFaseResistance(parent, 0, title);
    case CM_ZREAL: return new TRealResistance(parent, 0, title);
    case CM_ZIMAGE: return new TImageResistance(parent, 0, title);
    case CM_YMODUL: return new TModulImpedance(parent, 0, title);
    case CM_YFASE: return new TFaseImpedance(parent, 0, title);
    case CM_YREAL: return new TRealImpedance(parent, 0, title);
    case CM_YIMAGE: return new TImageImpedance(parent, 0, title);
    case CM_SMITH: return new TSmitPlot(parent, 0, title);
    case CM_SDECIBEL: return new TSDecibel(parent, 0, title);
    case CM_SVSWR: return new TSVswr(parent, 0, title);
    case CM_SUNWRAPPED: return new TSUnwrapped(parent, 0, title);
    case CM_GROUPDELAY: return new TGroupDelay(parent, 0, title);
    case CM_TIMEDOMAIN: return new TTimePlot(parent, 0, title);
    case CM_STABILITYPLOT: return new TStabilityPlot(parent, 0, title);
    case CM_GAINPLOT: return new TGainPlot(parent, 0, title);
    case CM_POLARPLOT: return new TPolarPlot(parent, 0, title);
    default: return nullptr;
  }
}
