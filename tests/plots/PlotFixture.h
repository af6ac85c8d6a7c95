// Small data sets for the plot and dialog tests, installed in a document, and a
// stand-in for the frame that records the lines the plots choose.
#pragma once

#include <QDir>
#include <QImage>
#include <QObject>

#include <complex>
#include <memory>
#include <vector>

#include "data/Data.h"
#include "document/Document.h"
#include "plots/BasePlot.h"

// Two-port, Rg 50 ohms, 11 lines 100 … 200 MHz: S11 = 0.5 + j0.5, S12 = 0,
// S21 = 0.1·i (i the line), S22 = −j0.5.
inline void MakeTwoPort(TDocument& doc) {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i <= 10; ++i)
    data->AddFrequency(100.0f + 10.0f * i, {0.5, 0.5}, {0.0, 0.0}, {0.1 * i, 0.0}, {0.0, -0.5});
  data->CountFrequency = 11;
  doc.SetData(std::move(data));
}

// One-port with the same S11 on every line (`count` lines from 100 MHz, 10 MHz apart).
inline void MakeOnePort(TDocument& doc, std::complex<double> s11, float rg = 50.0f, int count = 2,
                        std::uint16_t countPlots = 1) {
  auto data = std::make_unique<TData>(countPlots, rg);
  for (int i = 0; i < count; ++i) data->AddFrequency(100.0f + 10.0f * i, s11, 0.0, 0.0, 0.0);
  data->CountFrequency = static_cast<std::int32_t>(count);
  doc.SetData(std::move(data));
}

// Stands in for the frame: records the lines plot windows ask the table to select.
class TLineRecorder : public QObject {
 public:
  std::vector<int> Lines;
  void Listen(TBasePlot& plot) {
    QObject::connect(&plot, &TBasePlot::LineChosen, this, [this](int line) { Lines.push_back(line); });
  }
};

// Two-port, Rg 50 ohms, `count` lines evenly from `fromMHz` to `toMHz`: a
// line of `delayNs` with |S21| = 0.9 (S21 = 0.9·e^(−j·2π·f·τ)), S12 = S21,
// S11 = 0.2 + j0.1, S22 = 0.
inline void MakeBand(TDocument& doc, double fromMHz, double toMHz, int count, double delayNs = 0.5) {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < count; ++i) {
    const double f = fromMHz + (toMHz - fromMHz) * i / (count - 1);
    const std::complex<double> s21 = std::polar(0.9, -2.0 * 3.141592653589793 * f * 1e6 * delayNs * 1e-9);
    data->AddFrequency(static_cast<float>(f), {0.2, 0.1}, s21, s21, 0.0);
  }
  data->CountFrequency = static_cast<std::int32_t>(count);
  doc.SetData(std::move(data));
}

// Pixels of one colour inside a box of the image (bounds included).
inline int CountColour(const QImage& image, QRect box, QColor colour) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// Saves the image when KOLDRAN_SHOTS names a folder (for looking at the plots).
inline void Save(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("KOLDRAN_SHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
}
