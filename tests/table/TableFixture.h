// Shared helpers of the table tests: small data sets put into a document.
#pragma once

#include <complex>
#include <initializer_list>
#include <memory>

#include "data/Data.h"
#include "document/Document.h"

struct TLine {
  float F;
  std::complex<double> S[4];
};

// A data set with the given lines; CountFrequency is the number of lines.
inline std::unique_ptr<TData> MakeData(unsigned countPlots, float rg, std::initializer_list<TLine> lines) {
  auto data = std::make_unique<TData>(static_cast<std::uint16_t>(countPlots), rg);
  for (const TLine& l : lines) data->AddFrequency(l.F, l.S[0], l.S[1], l.S[2], l.S[3]);
  data->CountFrequency = static_cast<std::int32_t>(data->Frequencies.size());
  return data;
}

// A two-port of `count` lines, 1 MHz apart, with S varying from line to line.
inline std::unique_ptr<TData> MakeLongData(int count) {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < count; ++i) {
    const double t = i * 0.001;
    data->AddFrequency(1.0f + i, {0.1 + 0.5 * std::sin(t), 0.2 * std::cos(t)}, {0.9, -0.1}, {0.9, 0.1},
                       {-0.2, 0.3 * std::sin(t)});
  }
  data->CountFrequency = static_cast<std::int32_t>(count);
  return data;
}

// Puts a data set into `doc` for the life of the object and restores null.
struct TDataScope {
  TDataScope(TDocument& doc, std::unique_ptr<TData> data) : Doc(doc) { Doc.SetData(std::move(data)); }
  ~TDataScope() { Doc.SetData(nullptr); }
  TDataScope(const TDataScope&) = delete;
  TDataScope& operator=(const TDataScope&) = delete;
  TDocument& Doc;
};
