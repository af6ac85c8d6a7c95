#include "document/Document.h"
#include "plots/BasePlot.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CommandTable.h"
#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "data/Data.h"
#include "calc/ReferenceSets.h"
#include "plots/PlotSettings.h"
#include "plots/PlotLimits.h"
#include "plots/References.h"
#include "plots/TextColour.h"
#include "plots/TracePlot.h"
#include "text/AxisNumbers.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "ui/Commands.h"

TBasePlot::TBasePlot(QWidget* AParent, TDocument& document, const QString& cName)
    : QWidget(AParent),
      BackGroundBrush(RGB(0, 0, 0)),
      AxesPen(RGB(255, 0, 0)),
      lColor(RGB(255, 255, 255)),
      Classic(ClassicLook()),
      Doc(document) {
  setWindowTitle(cName);
  setAccessibleName(cName);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pointer shows the move shape over a box of text it can drag.
  setMouseTracking(true);
  setObjectName(QStringLiteral("BasePlot"));
  if (const TData* data = Data(); data && !data->Frequencies.empty()) {
    fFmin = data->Mhz(0);
    fFmax = data->Frequencies.back() / 1e6;
    CountFrequency = static_cast<std::uint32_t>(data->Frequencies.size());
    CountPlot = static_cast<int>(data->CountPlots);
  }
  // The document tells of changed data and compared data sets.
  connect(&Doc, &TDocument::DataChanged, this, &TBasePlot::RefreshData);
  connect(&Doc, &TDocument::ReferencesChanged, this, [this] {
    ReferencesChangedForTrace(*this);
    ReferencesChanged();
  });
}

TBasePlot::~TBasePlot() = default;

const TData* TBasePlot::Data() const { return Doc.Data(); }

QString TBasePlot::GetClassName() const { return QStringLiteral("BasePlot"); }

void TBasePlot::SetupWindow() {
  xWidth = yHeight = 1000;
  CountLabel = 10;
  // A new window starts in level mode.
  Commands().Check(CM_LEVEL, true);
  Commands().Check(CM_LABEL, false);
  AddPlot();
  setObjectName(GetClassName());
  setAccessibleDescription(AxesDescription());
}

bool TBasePlot::CanClose() { return true; }

float TBasePlot::ProcessingPlot(const TData&, unsigned, unsigned) { return 0.0f; }

void TBasePlot::AddPlot() {
  KeptLimitVerdict.reset();
  if (const TData* data = ShownData()) AddSeries(*data, Plots);
}

TPlot TBasePlot::ElementSeries(unsigned j) {
  static const std::uint32_t colours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),
                                           RGB(0, 0, 255)};
  TPlot plot;
  plot.IsShow = true;
  plot.RowIndex = static_cast<std::uint16_t>(j / 2 + 1);
  plot.ColumnIndex = static_cast<std::uint16_t>(j % 2 + 1);
  plot.PlotColor = colours[j % 4];
  plot.UniquePoints = TakeSpareSeries();
  return plot;
}

void TBasePlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  const unsigned elements = data.ElementLists();
  for (unsigned j = 0; j < elements; ++j) {
    TPlot plot = ElementSeries(j);
    SeriesPoints(data, j, plot.UniquePoints);
    series.push_back(std::move(plot));
  }
}

void TBasePlot::SeriesPoints(const TData& data, unsigned j, TPointArray& points) {
  const unsigned count = static_cast<unsigned>(data.Frequencies.size());
  points.clear();
  points.reserve(count);
  for (unsigned i = 0; i < count; ++i) points.push_back({data.Mhz(i), ProcessingPlot(data, i, j)});
}

TPointArray TBasePlot::TakeSpareSeries() {
  if (SpareSeries.empty()) return {};
  TPointArray points = std::move(SpareSeries.back());
  SpareSeries.pop_back();
  return points;
}

int TBasePlot::LtoF(double p) const { return MapToLogical(p, fFmin, fFmax); }
int TBasePlot::LtoS(float p) const { return MapToLogical(p, fSmin, fSmax); }

void TBasePlot::FollowNewData(bool wasWhole) {
  const TData* data = Data();
  if (!data) return;
  const TFrequencyAxis axis =
      FrequencyAxisForNewData(data->Frequencies, {fFmin, fFmax, BeginFrequency, CountFrequency}, wasWhole);
  fFmin = axis.Fmin;
  fFmax = axis.Fmax;
  BeginFrequency = static_cast<std::uint32_t>(axis.BeginFrequency);
  CountFrequency = static_cast<std::uint32_t>(axis.CountFrequency);
}

void TBasePlot::CalculationWindow() {
  const TData* data = Data();
  if (!data) return;
  std::vector<double> frequencies;
  frequencies.reserve(data->Frequencies.size());
  for (const double f : data->Frequencies) frequencies.push_back(f / 1e6);
  const TFrequencyWindow window =
      ::CalculationWindow(frequencies, ScaleTexts, {BeginFrequency, CountFrequency});
  BeginFrequency = static_cast<std::uint32_t>(window.BeginFrequency);
  CountFrequency = static_cast<std::uint32_t>(window.CountFrequency);
}

// ---- focus, size, scale and the frame's settings ----

void TBasePlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The markers and the readout stand in the plot's logical units, which a
  // new size only stretches: they are painted again where they belong.
  QStringList lines = Readout.isEmpty() ? QStringList{AxesDescription()} : Readout;
  if (!Readout.isEmpty() && AxisZoomed()) lines += AxisRangeText();  // the part of the band shown
  lines += MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

void TBasePlot::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  WMSetFocus();
}

void TBasePlot::PublishScale() {
  SetScaleField(ScaleTexts.fFmin, ScaleText(fFmin));
  SetScaleField(ScaleTexts.fFmax, ScaleText(fFmax));
  SetScaleField(ScaleTexts.fSmin, ScaleText(fSmin));
  SetScaleField(ScaleTexts.fSmax, ScaleText(fSmax));
}

bool TBasePlot::AutoScale() {
  std::vector<double> values;
  const auto take = [&](const TPlot& plot, float fmin, float fmax) {
    for (const TPoint& point : plot.UniquePoints)
      if (point.X >= fmin && point.X <= fmax && std::isfinite(point.Y)) values.push_back(point.Y);
  };
  // The shown curves inside the frequency window, and the compared data sets'
  // curves of the same elements over the same frequencies.
  double fmin = fFmin, fmax = fFmax;
  if (fmin > fmax) std::swap(fmin, fmax);
  for (const TPlot& plot : Plots) {
    if (!plot.IsShow) continue;
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(BeginFrequency) + CountFrequency);
    for (size_t i = BeginFrequency; i < end; ++i)
      if (const float y = plot.UniquePoints[i].Y; std::isfinite(y)) values.push_back(y);
  }
  // (Not in a trace mode: the curves then are the data against them.)
  const std::vector<TReferenceSet>& references = Document().References();
  for (size_t k = 0; k < references.size() && TraceModeOf(*this) == TTraceMode::Plain; ++k) {
    const std::vector<TPlot>& series = KeptReferenceSeries(k);
    for (size_t j = 0; j < series.size(); ++j)
      if (ReferenceElementShown(*this, references[k], j)) take(series[j], fmin, fmax);
  }
  if (values.empty()) return false;
  double lo = 0.0, hi = 0.0;
  if (const std::optional<double> bound = AutoScaleTailBound()) {
    const std::optional<TValueRange> range = TailTrimmedRange(std::move(values), *bound);
    lo = range->Min;
    hi = range->Max;
  } else {
    const auto [least, largest] = std::minmax_element(values.begin(), values.end());
    lo = *least;
    hi = *largest;
  }
  const TValueScale scale = FitScale(lo, hi);
  fSmin = static_cast<float>(scale.Min);
  fSmax = static_cast<float>(scale.Max);
  ValueDivisions = static_cast<std::uint16_t>(scale.Divisions);
  ScaleByHand = false;
  // The marker stood on the old scale.
  MarkerShown = false;
  PublishScale();
  RepaintWithoutReadout();
  return true;
}

void TBasePlot::WMSetFocus() {
  PublishScale();
  TCommands& commands = Commands();
  commands.Check(CM_LINES, GridShown);
  commands.Check(CM_NAMES, NamesShown);
  for (int id : {CM_NAMES, CM_LINES, CM_PLOTS, CM_LABEL, CM_LEVEL, CM_SCALE, CM_AXISCOLOR, CM_BACKCOLOR})
    commands.Enable(id, true);
  commands.Check(CM_SCALE, false);
  for (int id : {CM_SVIEW, CM_ZVIEW, CM_YVIEW}) commands.Enable(id, false);
  commands.Enable(CM_AUTOSCALE, CanAutoScale());
  commands.Enable(CM_LIMITLINES, PlotLimitQuantity(*this).has_value());
  for (int id : {CM_ADDMARKER, CM_REMOVEMARKER, CM_MARKERAT, CM_DELTA, CM_PEAKMAX, CM_PEAKMIN, CM_NEXTMAX,
                 CM_NEXTMIN, CM_NEXTMARKER, CM_MARKERTABLE})
    commands.Enable(id, true);
  SetMarkerFunctionCommands(*this);
  SetTraceCommands(*this);
  RepaintWithoutReadout();
}

void TBasePlot::closeEvent(QCloseEvent* event) {
  if (CanClose())
    event->accept();
  else
    event->ignore();
}

void TBasePlot::SetSmooth(bool on) {
  // Only how the curves are drawn changes: the marker and its readout stay.
  IsSmooth = on;
  update();
  SettingApplied();
}

void TBasePlot::SetClassic(bool on) {
  // Only how the axes and the points are drawn changes: the marker stays.
  Classic = on;
  update();
  SettingApplied();
}

void TBasePlot::SetGrid(bool on) {
  GridShown = on;
  MarkerShown = false;
  Repainted();
}

void TBasePlot::SetNames(bool on) {
  NamesShown = on;
  MarkerShown = false;
  Repainted();
}

void TBasePlot::TakeScale(const TScaleTexts& texts) {
  ScaleTexts = texts;
  ScaleByHand = true;
  TakeScale();
}

void TBasePlot::TakeScale() {
  MarkerShown = false;
  CalculationWindow();
  fFmin = ReadNumber(ScaleTexts.fFmin);
  fFmax = ReadNumber(ScaleTexts.fFmax);
  fSmax = static_cast<float>(ReadNumber(ScaleTexts.fSmax));
  fSmin = static_cast<float>(ReadNumber(ScaleTexts.fSmin));
  // Divisions given with the limits (reference level and dB per
  // division) stay; typed limits get a count with a round step.
  ValueDivisions = static_cast<std::uint16_t>(
      PinnedDivisions ? PinnedDivisions : DivisionsFor(fSmin, fSmax, ValueDivisions));
  PinnedDivisions = 0;
  Repainted();
}

void TBasePlot::SetBackgroundColour(std::uint32_t colour) {
  BackGroundBrush = colour;
  Repainted();
}

void TBasePlot::SetAxesColour(std::uint32_t colour) {
  AxesPen = colour;
  Repainted();
}

void TBasePlot::SetLabelMode() {
  ModeView = 1;
  Commands().Check(CM_LABEL, true);
  Commands().Check(CM_LEVEL, false);
  Repainted();
}

void TBasePlot::SetLevelMode() {
  ModeView = 2;
  Commands().Check(CM_LABEL, false);
  Commands().Check(CM_LEVEL, true);
  Repainted();
}

void TBasePlot::ChoosePlots() {
  TPlotsDlg dialog(this);
  dialog.exec();
  Repainted();
}

void TBasePlot::RefreshData() {
  // Whether the window showed the whole data set before it changed.
  const size_t before = Plots.empty() ? 0 : Plots.front().UniquePoints.size();
  const bool whole = BeginFrequency == 0 && CountFrequency >= before;
  const bool shown = MarkerShown && !Readout.isEmpty();
  ForgetReferenceSeries();
  for (TPlot& plot : Plots) SpareSeries.push_back(std::move(plot.UniquePoints));
  Plots.clear();
  ++SeriesGeneration;
  AddPlot();
  SpareSeries.clear();
  FollowNewData(whole);
  FollowMarkers();
  // New data in another range: fitted again when plots are fitted on opening.
  if (CanAutoScale() && AutoScaleOnOpen()) AutoScale();
  if (shown && MarkerShown) {
    // Fresh data (a refresh from the calculation server) keeps the
    // marker's readout, read off the new values (a new scale takes it away).
    RefreshReadout();
    ShowMarker();
    SettingApplied();
    return;
  }
  Repainted();
}

void TBasePlot::AutoScaleCommand() {
  if (CanAutoScale()) AutoScale();
  SettingApplied();
}

void TBasePlot::Repainted() {
  RepaintWithoutReadout();
  SettingApplied();
}
