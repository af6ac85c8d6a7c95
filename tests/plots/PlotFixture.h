// Small data sets for the plot and dialog tests, installed as MainData, and a
// stand-in for the frame that records the messages sent to it.
#pragma once

#include <QDir>
#include <QImage>
#include <QObject>

#include <complex>
#include <memory>
#include <vector>

#include "data/Data.h"
#include "ui/Messages.h"

// Two-port, Rg 50 ohms, 11 lines 100 … 200 MHz: S11 = 0.5 + j0.5, S12 = 0,
// S21 = 0.1·i (i the line), S22 = −j0.5.
inline void MakeTwoPort() {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i <= 10; ++i)
    data->AddFrequence(100.0f + 10.0f * i, {0.5, 0.5}, {0.0, 0.0}, {0.1 * i, 0.0}, {0.0, -0.5});
  data->CountFrequence = 11;
  MainData = std::move(data);
}

// One-port with the same S11 on every line (`count` lines from 100 MHz, 10 MHz apart).
inline void MakeOnePort(std::complex<double> s11, float rg = 50.0f, int count = 2,
                        std::uint16_t countPlots = 1) {
  auto data = std::make_unique<TData>(countPlots, rg);
  for (int i = 0; i < count; ++i) data->AddFrequence(100.0f + 10.0f * i, s11, 0.0, 0.0, 0.0);
  data->CountFrequence = static_cast<std::int16_t>(count);
  MainData = std::move(data);
}

class TMessageRecorder : public QObject {
 public:
  struct TEntry {
    int Msg;
    quint16 WParam;
    qint32 LParam;
  };
  std::vector<TEntry> Received;
  TMessageRecorder() { pStaticThis = this; }
  ~TMessageRecorder() override {
    if (pStaticThis == this) pStaticThis = nullptr;
  }
  std::vector<int> WParams(int msg) const {
    std::vector<int> result;
    for (const TEntry& e : Received)
      if (e.Msg == msg) result.push_back(e.WParam);
    return result;
  }

 protected:
  void customEvent(QEvent* event) override {
    if (auto* m = dynamic_cast<TMessageEvent*>(event)) {
      Received.push_back({m->Msg, m->WParam, m->LParam});
      m->accept();
    }
  }
};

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
