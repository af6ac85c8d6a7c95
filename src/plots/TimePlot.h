// "Временная область": one element's impulse or step response against time
// (ns, or ps when the whole period is under a nanosecond) or distance (m),
// with the gate drawn over it. Markers, peaks, delta, scale, auto-scale,
// pictures and reference data sets work as in the frequency plots; the
// horizontal value of a point is its time or distance.
#pragma once

#include <string>

#include "calc/TimeDomain.h"
#include "dialogs/TimeDomainDialog.h"
#include "plots/BasePlot.h"

class TData;

// The horizontal axis of a time plot.
enum class TTimeAxisUnit { Nanoseconds, Picoseconds, Metres };

// The unit for a response whose period is `period` seconds.
TTimeAxisUnit TimeAxisUnit(bool distance, double period);
// Time t (s) in that unit (a distance for `reflection` is half the round trip).
double TimeAxisValue(double t, TTimeAxisUnit unit, bool reflection, double velocityFactor);

// The plotted curve of element `options.Element` of `data`: X on the axis of
// `unit`, Y the response (or the impedance of a reflection's step in ohms).
// `response` receives the transform's own result.
TPointArray TimeCurve(const TData& data, const TTimePlotOptions& options, TTimeAxisUnit unit,
                      TTimeResponse& response);

class TTimePlot : public TBasePlot {
  Q_OBJECT
 public:
  TTimePlot(QWidget* AParent, TDocument& document, const QString& cName);

  // What a new window starts with: the settings last applied in any window.
  static TTimePlotOptions& LastOptions();
  const TTimePlotOptions& Options() const { return Settings; }
  // New settings: the curve is worked out again; a change of mode, element
  // or axis shows the whole positive half period and fits the values.
  void SetOptions(const TTimePlotOptions& options);
  // The transform of the current data set (resampling flags, time step).
  const TTimeResponse& Response() const { return Current; }
  bool IsReflection() const;

  QString GetClassName() const override { return QStringLiteral("TimePlot"); }
  // Its record adds the transform's settings (PlotState.cpp).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  bool CanAutoScale() const override { return true; }
  void CalculationWindow() override;
  void RefreshData() override;
  void Paint(QPainter& dc, int w, int h) override;
  std::string XName() const override;
  // The axis unit: ns, ps or m (the frequency unit setting does not apply).
  TShownFrequency Shown() const override;
  double PointX(int i) const override;
  bool StepsTable() const override { return false; }
  QString PlotNote() const override;

 private:
  // The curve again from the data set; keeps or resets the horizontal range.
  void Rebuild(bool wholeRange);
  // The point window [BeginFrequency, +CountFrequency) of the axis range.
  void WindowFromRange();
  TTimePlotOptions Settings;
  TTimeAxisUnit AxisUnit = TTimeAxisUnit::Nanoseconds;
  bool AxisReflection = true;   // what the axis's distances were worked out for
  double AxisVelocity = 0.66;
  TTimeResponse Current;  // of the current data set
  TTimeResponse Built;    // of the last AddSeries (a reference's while references are built)
  bool Opening = false;   // the base's set-up adds no curve: Rebuild makes it once
};
