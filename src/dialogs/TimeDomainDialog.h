// "Временная область": the settings of a time-domain plot window — element,
// mode, window and its β, zero padding, velocity factor, time or distance
// axis, ρ or impedance for a reflection step, and the gate with its window,
// band-pass or notch, its limits typed in time or in distance (kept in s).
#pragma once

#include <QDialog>

#include "calc/TimeDomain.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// What a time-domain plot shows.
struct TTimePlotOptions {
  TTimeOptions Transform{};  // mode, window, padding, velocity factor
  unsigned Element = 0;      // 0 S11, 1 S12, 2 S21, 3 S22
  bool Distance = false;     // horizontal axis in metres rather than time
  bool Impedance = false;    // a reflection's step in ohms rather than ρ
  bool GateOn = false;       // the gate is drawn and "Применить стробирование" uses it
  TGate Gate{1e-9, 3e-9};    // s
  friend bool operator==(const TTimePlotOptions&, const TTimePlotOptions&) = default;
};

class TTimeDomainDialog : public QDialog {
  Q_OBJECT
 public:
  // `elements`: 1 for a one-port (S11 only), 4 for a two-port.
  TTimeDomainDialog(QWidget* parent, const TTimePlotOptions& options, unsigned elements);
  // The options as the controls hold them.
  TTimePlotOptions Options() const;

  QComboBox* ElementBox = nullptr;
  QComboBox* ModeBox = nullptr;
  QComboBox* WindowBox = nullptr;
  QDoubleSpinBox* BetaBox = nullptr;
  QSpinBox* PadBox = nullptr;
  QDoubleSpinBox* VelocityBox = nullptr;
  QComboBox* AxisBox = nullptr;
  QCheckBox* ImpedanceBox = nullptr;
  QCheckBox* GateBox = nullptr;
  QDoubleSpinBox* StartBox = nullptr;   // ns
  QDoubleSpinBox* StopBox = nullptr;    // ns
  QDoubleSpinBox* CentreBox = nullptr;  // ns
  QDoubleSpinBox* SpanBox = nullptr;    // ns
  QComboBox* GateWindowBox = nullptr;
  QDoubleSpinBox* GateBetaBox = nullptr;
  QCheckBox* NotchBox = nullptr;         // the gate removes its span instead of keeping it
  QComboBox* GateUnitBox = nullptr;      // 0: start … span in ns, 1: in metres

 private:
  void StartStopChanged();
  void CentreSpanChanged();
  void UpdateEnabled();
  // Units of the gate boxes per second: 1e9 for ns, or metres by the
  // velocity factor and the element (reflection: there and back).
  double GateScale() const;
  // Shows the gate's limits in the unit now chosen, the times kept.
  void RescaleGate();
  double ShownScale = 1e9;
  bool Syncing = false;
  TTimePlotOptions Initial;
};
