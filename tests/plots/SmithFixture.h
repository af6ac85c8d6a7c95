// A Smith chart window of the two-port of PlotFixture.h at 800 × 800 pixels
// (centre (400, 399), 4 pixels per logical unit, y upward), a stand-in frame, and the
// keys and pointer events the chart's tests send it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

class TSmithFixture : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);  // S21 = 0.1·i on line i: along the real axis
    chart = std::make_unique<TSmithChart>(nullptr, Doc, QString::fromUtf8("Годограф S"));
    chart->resize(800, 800);
    chart->IsSmooth = false;  // the plain pixel look
    frame.Listen(*chart);
  }
  void TearDown() override {
    chart.reset();
    Doc.SetData(nullptr);
  }
  void Key(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &event);
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(p), chart->mapToGlobal(QPointF(p)), button, held, modifiers);
    QApplication::sendEvent(chart.get(), &event);
  }
  void Press(QPoint p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }

  TLineRecorder frame;
  std::unique_ptr<TSmithChart> chart;
};
