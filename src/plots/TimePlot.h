// "Временная область": one element's impulse or step response against time
// (ns, or ps when the whole period is under a nanosecond) or distance (m),
// with the gate drawn over it. Markers, peaks, delta, scale, auto-scale,
// pictures and reference data sets work as in the frequency plots; the
// horizontal value of a point is its time or distance.
//
// A long transform (more than kBackgroundTimeSamples samples) is made on a
// worker thread while the window's thread goes on, under a progress dialog
// with "Отмена" (ui/BackgroundWork.h); shorter ones are made at once. A
// cancel leaves a window whose settings were changed as it was; a window
// that opens or whose data set changed shows no curve and says why.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "calc/TimeDomain.h"
#include "calc/TimeDomainData.h"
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

// What a curve is made from, copied off the data set, so that a worker can
// make it while the data set changes.
struct TTimeCurveInput {
  TElementSamples Samples;  // element Options.Element
  bool Reflection = true;
  float Rg = 50.0f;
  TTimePlotOptions Options;
  TTimeAxisUnit Unit = TTimeAxisUnit::Nanoseconds;
};
TTimeCurveInput TimeCurveInput(const TData& data, const TTimePlotOptions& options, TTimeAxisUnit unit);
// The curve of `input` as above; `progress` hears of the transform and of the
// points made from it, and a false from it leaves no curve and a cancelled
// response (as TimeResponse's).
TPointArray TimeCurve(const TTimeCurveInput& input, TTimeResponse& response, const TTimeProgress& progress = {});

// The settings a workspace record gives a time plot; nothing when it has none.
std::optional<TTimePlotOptions> TimePlotOptionsOf(const TWorkspaceWindow& record);

// Transforms of more samples than this are made on a worker thread.
inline constexpr std::size_t kBackgroundTimeSamples = std::size_t{1} << 18;

class TTimePlot : public TBasePlot {
  Q_OBJECT
 public:
  TTimePlot(QWidget* AParent, TDocument& document, const QString& cName);
  ~TTimePlot() override;

  // What a new window starts with: the settings last applied in any window.
  static TTimePlotOptions& LastOptions();
  const TTimePlotOptions& Options() const { return Settings; }
  // New settings: the curve is worked out again; a change of element or axis
  // shows the whole positive half period and fits the values, and so does a
  // change of mode unless the scale was set by hand (the scale dialog). A long
  // transform cancelled leaves the curve and the settings as they were.
  void SetOptions(const TTimePlotOptions& options);
  // Whether the window shows `options` (as SetOptions would take them).
  bool Shows(const TTimePlotOptions& options) const;
  // The transform of the current data set (resampling flags, time step).
  const TTimeResponse& Response() const { return Current; }
  bool IsReflection() const;

  QString GetClassName() const override { return QStringLiteral("TimePlot"); }
  // Its record adds the transform's settings (PlotState.cpp).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  bool CanAutoScale() const override { return true; }
  // The impedance of a step is fitted without values beyond 10·Rg and far
  // tails (an open or shorted end), the other responses to their whole range.
  std::optional<double> AutoScaleTailBound() const override;
  void CalculationWindow() override;
  void RefreshData() override;
  void Paint(QPainter& dc, int w, int h) override;
  std::string XName() const override;
  // The axis unit: ns, ps or m (the frequency unit setting does not apply).
  TShownFrequency Shown() const override;
  double PointX(int i) const override;
  bool StepsTable() const override { return false; }
  bool ZoomsAxis() const override { return false; }
  QString PlotNote() const override;

 private:
  // How a rebuild ended: the curve made; the transform cancelled; asked for
  // while another runs (which then starts over); the window destroyed meanwhile.
  enum class TBuilt { Made, Cancelled, Deferred, Gone };
  // What a cancelled transform leaves: the window as it was, or no curve.
  enum class TOnCancel { Keep, Clear };
  struct TMadeCurve {
    TPointArray Points;
    TTimeResponse Response;
  };
  // The curve again from the data set; keeps or resets the horizontal range
  // (a reset fits the values too).
  TBuilt Rebuild(bool wholeRange, TOnCancel onCancel);
  // The curve of `input` into `made`, on a worker thread when it is long.
  TBuilt MakeCurve(const TTimeCurveInput& input, TMadeCurve& made);
  // The point window [BeginFrequency, +CountFrequency) of the axis range.
  void WindowFromRange();
  TTimePlotOptions Settings;
  TTimeAxisUnit AxisUnit = TTimeAxisUnit::Nanoseconds;
  bool AxisReflection = true;   // what the axis's distances were worked out for
  double AxisVelocity = 0.66;
  TTimeResponse Current;  // of the current data set
  TTimeResponse Built;    // of the last AddSeries (a reference's while references are built)
  bool Opening = false;   // the base's set-up adds no curve: Rebuild makes it once
  std::optional<TMadeCurve> Prepared;  // the curve the next AddSeries of the data set takes
  // While a transform runs on a worker: its cancel flag; and whether the
  // rebuild is to start over once it has stopped (with the whole range).
  std::atomic<bool>* Running = nullptr;
  bool Again = false;
  bool AgainWhole = false;
  // False once the window is destroyed: a rebuild waiting for a worker then
  // touches nothing of it.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};
