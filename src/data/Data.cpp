#include "data/Data.h"

#include <ostream>

std::unique_ptr<TData> MainData;
std::uint16_t PlotCount = 0;
std::uint16_t ModePrint = 0;
static MACHTAB MachtabRecord{};
MACHTAB* Machtab = &MachtabRecord;

void TData::AddFrequence(float fFrequence, std::complex<double> cS11, std::complex<double> cS12,
                         std::complex<double> cS21, std::complex<double> cS22) {
  Frequence.push_back({fFrequence});
  const std::complex<double> values[4] = {cS11, cS12, cS21, cS22};
  for (int k = 0; k < 4; ++k)
    Matrix[k].push_back({static_cast<float>(values[k].real()), static_cast<float>(values[k].imag())});
}

void TData::PrintData(unsigned i, std::ostream& out) const {
  out << Frequence[i].X << '\n';
  // Element lists without samples (a one-port) print as 0.
  for (int k = 0; k < 4; ++k) out << (i < Matrix[k].size() ? Matrix[k][i].X : 0.0f) << '\n';
}

void TData::AppendEmptyLine() {
  Frequence.push_back({0.0f});
  for (unsigned k = 0; k < ElementLists(); ++k) Matrix[k].push_back({0.0f, 0.0f});
}

void TData::RemoveLine(unsigned i) {
  Frequence.erase(Frequence.begin() + i);
  for (unsigned k = 0; k < ElementLists(); ++k) Matrix[k].erase(Matrix[k].begin() + i);
  --CountFrequence;
}

void TData::MoveLine(unsigned n, unsigned p) {
  if (p >= n) return;
  const TFloatPoint f = Frequence[n];
  for (unsigned i = n; i > p; --i) Frequence[i] = Frequence[i - 1];
  Frequence[p] = f;
  for (unsigned k = 0; k < ElementLists(); ++k) {
    auto& list = Matrix[k];
    const TComplexPoint s = list[n];
    for (unsigned i = n; i > p; --i) list[i] = list[i - 1];
    list[p] = s;
  }
}

unsigned TData::InsertPosition(float f, unsigned count) const {
  for (unsigned i = 0; i < count; ++i)
    if (Frequence[i].X > f) return i;
  return count;
}
