// Renders every plot kind of a data file into PNG images, as the windows
// paint them, so that axis numbers, curves and readouts can be looked at
// without starting the program.
// Usage: plotgallery FILE OUTDIR WIDTH HEIGHT [label|markers] [auto] [ghz] [compare=FILE] [svg] [pdf]
//   "label" puts the marker in label mode on the middle point of element 1.1.
//   "markers" narrows the frequency window to its middle half, puts marker 1
//   on the maximum of the last element there, marker 2 on its minimum and a
//   delta marker 3 at the middle frequency, and also renders the marker table.
//   "auto" fits the value axis of the plots against frequency; "ghz" shows
//   frequencies in GHz (the setting of this run only, XDG_CONFIG_HOME decides
//   where it is kept); "compare=FILE" draws FILE as a comparison; "svg" and
//   "pdf" also save the pictures in those formats.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <clocale>
#include <cstdio>

#include "data/Data.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "dialogs/ScaleDialog.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/PictureExport.h"
#include "plots/PlotKinds.h"
#include "plots/PlotSettings.h"
#include "calc/ReferenceSets.h"

int main(int argc, char** argv) {
  TDocument Doc;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 5) {
    std::fprintf(stderr, "usage: plotgallery FILE OUTDIR WIDTH HEIGHT [label]\n");
    return 2;
  }
  TLoadResult loaded = LoadDataFile(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "plotgallery: %s\n", loaded.Message.c_str());
    return 1;
  }
  Doc.SetData(std::move(loaded.Data));
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
  bool label = false, markers = false, fit = false, svg = false, pdf = false;
  for (int k = 5; k < argc; ++k) {
    const std::string option = argv[k];
    label |= option == "label";
    markers |= option == "markers";
    fit |= option == "auto";
    svg |= option == "svg";
    pdf |= option == "pdf";
    if (option == "ghz") SetFrequencyUnitSetting(TFrequencyUnit::GHz);
    if (option.rfind("compare=", 0) == 0) {
      TLoadResult reference = LoadDataFile(option.substr(8).c_str());
      if (!reference) {
        std::fprintf(stderr, "plotgallery: %s\n", reference.Message.c_str());
        return 1;
      }
      Doc.References().emplace_back(option.substr(8), std::move(reference.Data));
    }
  }
  for (const TPlotKind& kind : PlotKinds()) {
    auto* plot = qobject_cast<TBasePlot*>(MakePlotWindow(kind, Doc, PlotKindTitle(kind)));
    if (!plot) continue;
    plot->resize(w, h);
    if (fit && plot->CanAutoScale()) plot->AutoScale();
    if (label) {
      plot->SetLabelMode();
      plot->ActiveFrequency = static_cast<std::int16_t>(Doc.Data()->Frequencies.size() / 2);
      plot->MoveHandling(TBasePlot::TMove::Stay);
    }
    if (markers) {
      const float lo = float(Doc.Data()->Mhz(0)), hi = float(Doc.Data()->Frequencies.back() / 1e6);
      plot->PublishScale();
      SetScaleField(plot->ScaleTexts.fFmin, ScaleText(lo + (hi - lo) / 4));
      SetScaleField(plot->ScaleTexts.fFmax, ScaleText(hi - (hi - lo) / 4));
      plot->TakeScale();
      if (plot->CanAutoScale()) plot->AutoScale();
      plot->ActivePlot = int(plot->Plots.size()) - 1;
      plot->MarkerToPeak(true);
      plot->AddMarker();
      plot->MarkerToPeak(false);
      plot->AddMarker();
      plot->MarkerAtFrequency((lo + hi) / 2);
      plot->ToggleDelta();
      TMarkerTable table(nullptr);
      table.SetPlot(plot);
      table.resize(900, 160);
      table.Fill();
      table.grab().save(QStringLiteral("%1/%2-table.png").arg(out).arg(kind.Command));
    }
    const QString path = QStringLiteral("%1/%2-%3x%4.png").arg(out).arg(kind.Command).arg(w).arg(h);
    plot->Render(w, h).save(path);
    QString why;
    if (svg) SavePicture(*plot, QString(path).replace(".png", ".svg"), TPictureFormat::Svg, QSize(w, h), &why);
    if (pdf) SavePicture(*plot, QString(path).replace(".png", ".pdf"), TPictureFormat::Pdf, QSize(w, h), &why);
    std::printf("%s  %s\n", qPrintable(path), qPrintable(plot->accessibleDescription()));
    delete plot;
  }
  return 0;
}
