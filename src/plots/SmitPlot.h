// The Smith chart "Годограф S": the stored S elements of every data point as
// curves in the plane of the reflection coefficient, over a grid of
// constant-resistance circles and constant-reactance arcs.
#pragma once

#include "plots/BasePlot.h"

class TSmitPlot : public TBasePlot {
  Q_OBJECT
 public:
  TSmitPlot(QWidget* AParent, int ChildNum, const QString& cName);

  float Radius = 100.0f;  // outer circle (|Γ| = 1), logical units

  QString GetClassName() const override;
  void Paint(QPainter& dc, int w, int h) override;
  void Plot(QPainter& dc, int w, int h) override;
  // Per element: X = Re S, Y = Im S of every data point.
  void AddPlot(unsigned long SetColor = 0, int Show = 1) override;
  void MoveHandling(TMove move, QPoint device = {}) override;

  // Markers read |Γ| of the marked element.
  std::string MarkerQuantity(int plot) const override;
  double MarkerValue(int plot, int i) const override;
  const TPointArray& MarkerPoints(int plot, TPointArray& scratch) const override;

 protected:
  void DrawMarker(QPainter& dc, int w, int h) override;
  int PointAtDevice(QPoint device, int& plot) const override;
  bool MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const override;
  QRect LegendArea(int w, int h) const override;
  QPoint LabelPoint(int plot, int i) const override;
  bool LevelReading(double&, double&) const override { return false; }
};
