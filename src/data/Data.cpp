/*
 * Keeps a TData's frequency list and its element lists in step as lines are added, emptied,
 * removed or moved. DataSetFault checks that counts, list sizes and values agree before a set is
 * used, with FirstNotFinite scanning raw doubles in blocks. It then hands over to NoiseFault,
 * which checks the noise parameters that NoiseAt looks up by exact frequency.
 */
#include "data/Data.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"

void TData::AddFrequency(float mhz, std::complex<double> cS11, std::complex<double> cS12,
                         std::complex<double> cS21, std::complex<double> cS22) {
  // A line given in float megahertz marks the set as single precision. All four element lists
  // grow, whatever ElementLists() is.
  SinglePrecision = true;
  Frequencies.push_back(double(mhz) * 1e6);
  const std::complex<double> values[4] = {cS11, cS12, cS21, cS22};
  for (int k = 0; k < 4; ++k) Matrix[k].push_back(Stored(values[k]));
}

void TData::PrintData(unsigned i, std::ostream& out) const {
  // After the frequency, only the real part of each of the four samples is written, one per line.
  out << Mhz(i) << '\n';
  // Element lists without samples (a one-port) print as 0.
  for (int k = 0; k < 4; ++k) out << (i < Matrix[k].size() ? Matrix[k][i].real() : 0.0) << '\n';
}

bool TData::ListsAligned() const {
  // Only the first ElementLists() lists are compared. DataSetFault separately requires the lists
  // beyond them to be empty.
  for (unsigned k = 0; k < ElementLists(); ++k)
    if (Matrix[k].size() != Frequencies.size()) return false;
  return true;
}

void TData::AppendEmptyLine() {
  // The new line has frequency 0 and zero samples. CountFrequency is left as it is here, unlike in
  // RemoveLine.
  Frequencies.push_back(0.0);
  for (unsigned k = 0; k < ElementLists(); ++k) Matrix[k].push_back({});
}

// The line operations assume aligned lists (the loader lets no other set in);
// should one reach them anyway, each list is touched only inside its bounds.
void TData::RemoveLine(unsigned i) {
  assert(ListsAligned() && i < Frequencies.size());
  // When assertions are compiled out, an index past the end does nothing instead of erasing out of
  // bounds.
  if (i >= Frequencies.size()) return;
  Frequencies.erase(Frequencies.begin() + i);
  for (unsigned k = 0; k < ElementLists(); ++k)
    if (i < Matrix[k].size()) Matrix[k].erase(Matrix[k].begin() + i);
  // CountFrequency follows the removed line but never goes below 0.
  if (CountFrequency > 0) --CountFrequency;
}

namespace {

template <class T>
void MoveEntry(std::vector<T>& list, unsigned n, unsigned p) {
  // Entry n moves to position p, and entries p…n−1 shift one place back. For a, b, c, d with n = 3
  // and p = 1, the result is a, d, b, c. An n past the end leaves the list unchanged.
  if (n >= list.size()) return;
  const T moved = list[n];
  for (unsigned i = n; i > p; --i) list[i] = list[i - 1];
  list[p] = moved;
}

}  // namespace

void TData::MoveLine(unsigned n, unsigned p) {
  // Lines only move towards the front; p ≥ n is a no-op, which MoveEntry's backward loop relies
  // on.
  if (p >= n) return;
  assert(ListsAligned() && n < Frequencies.size());
  MoveEntry(Frequencies, n, p);
  for (unsigned k = 0; k < ElementLists(); ++k) MoveEntry(Matrix[k], n, p);
}

unsigned TData::InsertPosition(double hz, unsigned count) const {
  // The search is limited to the first `count` lines, capped at the list's length. A line with an
  // equal frequency stays in front. For 1, 2, 2, 3 Hz with hz = 2 and count 4, the result is 3.
  if (count > Frequencies.size()) count = static_cast<unsigned>(Frequencies.size());
  for (unsigned i = 0; i < count; ++i)
    if (Frequencies[i] > hz) return i;
  return count;
}

namespace {

// The first of `count` entries of `doubles` doubles each (at `entries`) with
// a double that is not finite; `count` when there is none. Blocks of entries
// are tested at once by their exponent bits (all ones: infinite or NaN),
// which the compiler vectorises; only a block that fails is looked into.
std::size_t FirstNotFinite(const void* entries, std::size_t count, std::size_t doubles) {
  // The masked exponent plus one unit of its lowest bit carries into bit 63 only when every
  // exponent bit is set, that is, for an infinity or a NaN. Every finite double stays below it.
  constexpr std::uint64_t kExponent = 0x7FF0000000000000u, kOneBelow = 0x0010000000000000u;
  constexpr std::size_t kBlock = 1024;
  const auto* bytes = static_cast<const unsigned char*>(entries);
  // The scan runs over single doubles; j / doubles maps a hit back to its entry. With two doubles
  // per complex sample, double 7 is entry 3.
  const std::size_t total = count * doubles;
  for (std::size_t start = 0; start < total; start += kBlock) {
    const std::size_t end = std::min(total, start + kBlock);
    std::uint64_t flags = 0;
    for (std::size_t j = start; j < end; ++j) {
      std::uint64_t v;
      std::memcpy(&v, bytes + 8 * j, 8);
      flags |= (v & kExponent) + kOneBelow;
    }
    // A set top bit in the OR of the block means at least one double in it is not finite. Only
    // then is the block searched one by one for the first such double.
    if (flags & 0x8000000000000000u)
      for (std::size_t j = start; j < end; ++j) {
        double v;
        std::memcpy(&v, bytes + 8 * j, 8);
        if (!std::isfinite(v)) return j / doubles;
      }
  }
  return count;
}

}  // namespace

std::string DataSetFault(const TData& data) {
  static constexpr const char* kNames[4] = {"S11", "S12", "S21", "S22"};
  if (data.CountPlots < 1 || data.CountPlots > 4)
    return Sprintf(Tr("число элементов матрицы %d вне пределов 1..4."), int{data.CountPlots});
  if (data.CountFrequency < 0) return Sprintf(Tr("отрицательное число частот (%d)."), int{data.CountFrequency});
  if (data.CountFrequency > kMaxLines)
    return Sprintf(Tr("частот %d: больше %d не помещается."), int{data.CountFrequency}, kMaxLines);
  const std::size_t n = static_cast<std::size_t>(data.CountFrequency);
  auto values = [](std::size_t count) {
    return CountOf(static_cast<long long>(count), N_("значение"), N_("значения"), N_("значений"));
  };
  // Sizes are checked before any value is scanned, so FirstNotFinite reads exactly n entries that
  // exist.
  if (data.Frequencies.size() != n)
    return Sprintf(Tr("в списке частот %s, а частот %zu."), values(data.Frequencies.size()).c_str(), n);
  for (unsigned k = 0; k < 4; ++k) {
    const std::size_t size = data.Matrix[k].size();
    if (k < data.CountPlots && size != n)
      return Sprintf(Tr("в списке %s %s, а частот %zu."), kNames[k], values(size).c_str(), n);
    // A list beyond CountPlots must be empty, as a one-port has only S11.
    if (k >= data.CountPlots && size != 0)
      return Sprintf(Tr("в списке %s %s, а у однополюсника этот список пуст."), kNames[k], values(size).c_str());
  }
  if (!std::isfinite(data.Rg) || !(data.Rg > 0.0f)) return Tr("нормировочное сопротивление должно быть > 0.");
  // Only finiteness is tested here; whether the frequencies rise is not checked in this function.
  if (const std::size_t i = FirstNotFinite(data.Frequencies.data(), n, 1); i < n)
    return Sprintf(Tr("частота в строке %zu не является конечным числом."), i + 1);
  for (unsigned k = 0; k < data.CountPlots; ++k)
    if (const std::size_t i = FirstNotFinite(data.Matrix[k].data(), n, 2); i < n)
      return Sprintf(Tr("значение %s в строке %zu не является конечным числом."), kNames[k], i + 1);
  // The noise parameters are checked last, once the S data have passed.
  return NoiseFault(data);
}

std::string MegahertzText(double hz, bool singlePrecision) {
  if (!singlePrecision) return ShiftedDecimal(hz, 6);
  char buffer[32];
  // std::to_chars without a format writes the shortest text that reads back as the same float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(hz / 1e6));
  return std::string(buffer, result.ptr);
}

const TNoisePoint* NoiseAt(const TData& data, double hz) {
  // lower_bound needs Noise in rising frequency order, which NoiseFault requires. Only an exact
  // frequency match returns a point.
  const auto it = std::lower_bound(data.Noise.begin(), data.Noise.end(), hz,
                                   [](const TNoisePoint& p, double f) { return p.Frequency < f; });
  return it != data.Noise.end() && it->Frequency == hz ? &*it : nullptr;
}

std::string NoiseDroppedNote() { return Tr("Шумовые параметры отброшены: у результата они были бы неверны."); }

std::string NoiseFault(const TData& data) {
  if (data.Noise.empty()) return {};
  if (!data.IsTwoPort()) return Tr("шумовые параметры бывают только у четырехполюсника.");
  for (std::size_t i = 0; i < data.Noise.size(); ++i) {
    const TNoisePoint& p = data.Noise[i];
    const std::size_t at = i + 1;
    if (!std::isfinite(p.Frequency) || !std::isfinite(p.NFminDb) || !std::isfinite(p.GammaMagnitude) ||
        !std::isfinite(p.GammaDegrees) || !std::isfinite(p.Rn))
      return Sprintf(Tr("шумовые параметры, строка %zu: не все числа конечны."), at);
    if (p.Frequency < 0.0) return Sprintf(Tr("шумовые параметры, строка %zu: отрицательная частота."), at);
    // Negating ">" makes an equal frequency a fault too, so noise frequencies must rise strictly.
    if (i > 0 && !(p.Frequency > data.Noise[i - 1].Frequency))
      return Sprintf(Tr("шумовые параметры, строка %zu: частота %s Гц не выше предыдущей, а частоты должны возрастать."), at,
                     ShiftedDecimal(p.Frequency, 0).c_str());
    // `at` is the 1-based row used in every message; the magnitude must lie within the closed
    // range 0…1.
    if (p.GammaMagnitude < 0.0 || p.GammaMagnitude > 1.0)
      return Sprintf(Tr("шумовые параметры, строка %zu: |Γопт| = %s вне пределов 0..1."), at,
                     ShiftedDecimal(p.GammaMagnitude, 0).c_str());
    if (p.Rn < 0.0)
      return Sprintf(Tr("шумовые параметры, строка %zu: отрицательное Rn = %s Ом."), at,
                     ShiftedDecimal(p.Rn, 0).c_str());
  }
  return {};
}
