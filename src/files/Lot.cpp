/*
 * Turns command-line arguments into a lot of data files and works through it. LotFiles expands
 * folders into their sorted data files. JudgeLot and LotStatistics read each file with LoadDataSet
 * on a pool of workers (ForEachUnit), and the remaining functions turn the results into counts,
 * summary lines and CSV text. Parallel work writes only entry k of vectors sized before the work
 * starts, so workers share nothing but the counter that hands out indexes. DescribeUnit and
 * LotLogCsv must get the limit lines JudgeLot used, since segment indexes refer to them.
 */
#include "files/Lot.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "calc/Cascade.h"
#include "calc/Parallel.h"
#include "files/CsvExport.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace fs = std::filesystem;

namespace {

// The frequency of line i, MHz.
double LineMhz(const TData& data, std::size_t i) { return data.Mhz(i); }

// Lower-cases a copy so the extension test ignores case; Touchstone names are left to
// TouchstonePortsFromName, which is given the name as written.
bool IsDataFileName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* ext : {".dev", ".ts", ".cti", ".citi", ".mdf", ".mdif"})
    if (lower.size() > std::string_view(ext).size() && lower.ends_with(ext)) return true;
  return TouchstonePortsFromName(name) > 0;
}

// `work(k)` for every k in [0, count) on all cores, each k once.
template <class Work>
void ForEachUnit(std::size_t count, Work&& work) {
  // fetch_add returns the old value, so each index from 0 to count-1 goes to exactly one worker,
  // and a worker stops at its first value at or past count; no more workers are started than there
  // are units.
  std::atomic<std::size_t> next{0};
  ForParts(std::min(count, CoresUpTo(64)), [&](std::size_t) {
    for (std::size_t k; (k = next.fetch_add(1)) < count;) work(k);
  });
}

// std::to_chars with no format gives the shortest text that reads back as the same double; NaN and
// infinities are spelled out first, and a conversion that does not fit the 32-byte buffer yields
// "nan".
std::string Shortest(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// A number or nothing (NaN: none).
std::string Optional(double v) { return std::isnan(v) ? std::string() : Shortest(v); }

// A frequency, MHz: the shortest text that reads back to it; a frequency a
// ".dev" file gave (a float) as the float's shortest text.
std::string FrequencyText(double mhz) {
  // A value that survives the round trip through float is treated as a float and gets the float's
  // shortest text: 0.1f widened to double is 0.100000001490116…, which the double form would print
  // in full, while the float form gives "0.1".
  if (static_cast<double>(static_cast<float>(mhz)) != mhz) return Shortest(mhz);
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(mhz));
  return ec == std::errc() ? std::string(buffer, end) : Shortest(mhz);
}
std::string OptionalFrequency(double mhz) { return std::isnan(mhz) ? std::string() : FrequencyText(mhz); }

// Quotes only when needed and doubles each quote inside, so the text a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Element, kind and quantity names and the band F1..F2 make the "segment" column of LotLogCsv.
std::string SegmentKey(const TLimitSegment& s) {
  return LimitElementName(s.Element) + " " + std::string(LimitKindName(s.Kind)) + " " +
         std::string(LimitQuantityName(s.Quantity)) + " " + Shortest(s.F1) + ".." + Shortest(s.F2);
}

// The least margin first; a segment without a margin (nothing judged) before all.
bool WorseThan(const TSegmentVerdict& a, const TSegmentVerdict& b) {
  // Failing before passing, then a segment whose margin is NaN, then ascending margin: of two
  // failures with margins -3 and -1, the one with -3 is worse.
  if (a.Pass != b.Pass) return !a.Pass;
  if (std::isnan(a.WorstMargin) != std::isnan(b.WorstMargin)) return std::isnan(a.WorstMargin);
  return a.WorstMargin < b.WorstMargin;
}

}  // namespace

// Arguments are taken in order, and only folders are expanded, one level deep. The first folder
// that cannot be listed or holds no data file clears the whole list and sets `error`.
std::vector<std::string> LotFiles(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    // With an error code, is_directory does not throw and reports false, so a missing path is kept
    // as a file and left for the reader to refuse.
    if (!fs::is_directory(argument, ec)) {
      files.push_back(argument);  // read (or refused) as a file
      continue;
    }
    std::vector<std::string> found;
    for (fs::directory_iterator it(argument, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      // An entry whose kind cannot be told is not treated as a folder and is judged by its name
      // alone.
      if (it->is_directory(kind) || !IsDataFileName(name)) continue;
      found.push_back(it->path().string());
    }
    if (ec) {
      error = Sprintf(Tr("каталог \"%s\" не прочитан: %s"), argument.c_str(), ec.message().c_str());
      return {};
    }
    if (found.empty()) {
      error = Sprintf(Tr("в каталоге \"%s\" нет файлов данных"), argument.c_str());
      return {};
    }
    // Sorting is within each folder; folders and files keep the order of the arguments.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Each worker fills only units[k], so no locking is needed. A unit that cannot be read or judged
// keeps Judged false with the reason in Message, and a load failure without a message gets a
// generic one.
std::vector<TUnitVerdict> JudgeLot(const TLimitLines& lines, const std::vector<std::string>& paths, int dataset) {
  std::vector<TUnitVerdict> units(paths.size());
  ForEachUnit(paths.size(), [&](std::size_t k) {
    TUnitVerdict& unit = units[k];
    unit.Path = paths[k];
    TLoadResult loaded = LoadDataSet(paths[k], dataset);
    if (!loaded) {
      unit.Message = loaded.Message.empty() ? Sprintf(Tr("Файл \"%s\" не прочитан."), paths[k].c_str())
                                            : loaded.Message;
      return;
    }
    unit.Note = loaded.Note;
    std::string fault;
    std::optional<TLimitVerdict> verdict = JudgeLimits(lines, *loaded.Data, fault);
    if (!verdict) {
      unit.Message = fault;
      return;
    }
    unit.Judged = true;
    unit.Verdict = std::move(*verdict);
    const auto& segments = unit.Verdict.Segments;
    // Worst starts at Segments.size(), meaning none. The loop takes segment 0, then any strictly
    // worse one, so among equally bad segments the earliest is kept.
    unit.Worst = segments.size();
    for (std::size_t s = 0; s < segments.size(); ++s)
      if (unit.Worst == segments.size() || WorseThan(segments[s], segments[unit.Worst])) unit.Worst = s;
  });
  return units;
}

// A unit that was read but could not be judged counts as Unread, along with the unreadable ones.
TLotCounts CountLot(const std::vector<TUnitVerdict>& units) {
  TLotCounts counts;
  for (const TUnitVerdict& unit : units) {
    if (!unit.Judged) ++counts.Unread;
    else if (unit.Verdict.Pass) ++counts.Passed;
    else ++counts.Failed;
  }
  return counts;
}

std::string LotSummary(const TLotCounts& counts) {
  const std::size_t judged = counts.Passed + counts.Failed;
  // Unread units stay out of the denominator: 39 passed, 1 failed and 2 unread give 39 of 40 and
  // 97.5 %. The percentage is left out when YieldPercent returns NaN.
  std::string text = Sprintf(Tr("ГОДЕН %zu из %zu"), counts.Passed, judged);
  const double yield = YieldPercent(counts.Passed, judged);
  if (!std::isnan(yield)) text += Sprintf(" (%.1f %%)", yield);
  if (counts.Unread > 0) text += Sprintf(Tr(", не проверено %zu"), counts.Unread);
  return text;
}

std::string DescribeUnit(const TLimitLines& lines, const TUnitVerdict& unit) {
  if (!unit.Judged) return unit.Path + ": " + Tr("не проверен") + ": " + unit.Message;
  std::string text = unit.Path + ": " + (unit.Verdict.Pass ? Tr("ГОДЕН") : Tr("НЕ ГОДЕН"));
  // The guard skips units with no segments; `lines` must be the set JudgeLot used, since Worst
  // indexes it.
  if (unit.Worst < unit.Verdict.Segments.size())
    text += "; " + DescribeVerdict(lines[unit.Worst], unit.Verdict.Segments[unit.Worst]);
  return text;
}

// A unit not judged gives one "error" row with the other fields empty. A judged one gives a row
// per segment, up to the shorter of `lines` and its verdict's segments.
std::string LotLogCsv(const TLimitLines& lines, const std::vector<TUnitVerdict>& units) {
  std::string text = "file,segment,verdict,worst margin,at [MHz],first failure [MHz],failing lines\n";
  for (const TUnitVerdict& unit : units) {
    const std::string file = CsvField(unit.Path);
    if (!unit.Judged) {
      text += file + ",," + "error,,,,\n";
      continue;
    }
    for (std::size_t s = 0; s < lines.size() && s < unit.Verdict.Segments.size(); ++s) {
      const TSegmentVerdict& v = unit.Verdict.Segments[s];
      std::size_t failing = 0;
      // Stretches are inclusive ranges of line indexes: First 3 and Last 5 count three failing
      // lines.
      for (const TLimitStretch& r : v.Failing) failing += r.Last - r.First + 1;
      text += file + "," + CsvField(SegmentKey(lines[s])) + "," + (v.Pass ? "pass" : "fail") + "," +
              Optional(v.WorstMargin) + "," + OptionalFrequency(v.WorstF) + "," + OptionalFrequency(v.FirstFailF) + "," +
              std::to_string(failing) + "\n";
    }
  }
  return text;
}

namespace {

// A unit's values of `quantity` per element, on the lot's grid; empty with
// `refusal` set when the unit cannot take part.
std::vector<std::vector<double>> UnitValues(const TData& data, const std::vector<double>& grid,
                                            const std::vector<unsigned>& elements, TLimitQuantity quantity,
                                            bool strict, const std::string& path, std::string& refusal,
                                            std::string& note) {
  // Every element the lot uses must be in this unit before anything is computed; a refusal leaves
  // the result empty, which is how callers tell a refused unit.
  for (unsigned e : elements)
    if (!HasLimitElement(data, e)) {
      refusal = Sprintf(Tr("Файл \"%s\" не учтён: в нём нет элемента %s."), path.c_str(),
                        LimitElementName(e).c_str());
      return {};
    }
  const TData* on = &data;
  TNetworkResult resampled;
  // Grids are compared exactly, so any difference in frequencies means resampling or, with
  // `strict`, refusal.
  if (FrequencyGrid(data) != grid) {
    if (strict) {
      refusal = Sprintf(Tr("Файл \"%s\" не учтён: его частоты не те, что у первого файла."), path.c_str());
      return {};
    }
    resampled = ResampleData(data, grid, path);
    if (!resampled) {
      refusal = Sprintf(Tr("Файл \"%s\" не учтён: %s"), path.c_str(), resampled.Reason.c_str());
      return {};
    }
    // `on` points into `resampled`, which owns the interpolated data and must stay alive until
    // LimitValues below has run.
    on = resampled.Data.get();
    note = Sprintf(Tr("Файл \"%s\" пересчитан на частоты первого файла."), path.c_str());
  }
  std::vector<std::vector<double>> values;
  for (unsigned e : elements) values.push_back(LimitValues(*on, e, quantity));
  return values;
}

}  // namespace

// The search for the first readable file is sequential because that file sets the grid and
// elements every other unit is measured against. The remaining files are then read in parallel.
// Each writes only its own slots of messages, notes and values, and these are merged afterwards in
// path order.
TLotStatisticsResult LotStatistics(const std::vector<std::string>& paths, int dataset, TLimitQuantity quantity,
                                   bool strict) {
  TLotStatisticsResult result;
  // The first file that reads gives the grid and the elements.
  std::size_t first = 0;
  std::unique_ptr<TData> firstData;
  std::vector<std::string> messages(paths.size()), notes(paths.size());
  // The loop's increment also runs after the successful read, so `first` ends one past the file
  // that gave the data; hence k0 = first - 1.
  for (; first < paths.size() && !firstData; ++first) {
    TLoadResult loaded = LoadDataSet(paths[first], dataset);
    if (!loaded) {
      messages[first] = loaded.Message;
      continue;
    }
    notes[first] = loaded.Note;
    firstData = std::move(loaded.Data);
  }
  std::vector<std::vector<std::vector<double>>> values(paths.size());
  if (firstData) {
    const std::size_t k0 = first - 1;
    // Elements are those of S11 … S22 (0 to 3) that the first file has; a later unit missing any
    // of them is refused in UnitValues.
    for (unsigned e = 0; e < 4; ++e)
      if (HasLimitElement(*firstData, e)) result.Elements.push_back(e);
    for (std::size_t i = 0; i < firstData->Frequencies.size(); ++i)
      result.FrequenciesMhz.push_back(LineMhz(*firstData, i));
    const std::vector<double> grid = FrequencyGrid(*firstData);
    std::string unused;
    // The first file is on its own grid, so UnitValues only extracts its values, and no resampling
    // note can arise.
    values[k0] = UnitValues(*firstData, grid, result.Elements, quantity, strict, paths[k0], messages[k0], unused);
    // The first unit's data is released before the parallel reads, keeping only its extracted
    // values.
    firstData.reset();
    ForEachUnit(paths.size() - first, [&](std::size_t j) {
      const std::size_t k = first + j;
      TLoadResult loaded = LoadDataSet(paths[k], dataset);
      if (!loaded) {
        messages[k] = loaded.Message.empty() ? Sprintf(Tr("Файл \"%s\" не прочитан."), paths[k].c_str())
                                             : loaded.Message;
        return;
      }
      std::string resampled;
      values[k] = UnitValues(*loaded.Data, grid, result.Elements, quantity, strict, paths[k], messages[k], resampled);
      // The reader's note and the resampling note are joined with a space when both exist.
      notes[k] = loaded.Note.empty() ? resampled : loaded.Note + (resampled.empty() ? "" : " " + resampled);
    });
  }
  // Merging in index order keeps Refused and Notes in the order of the files; only units with
  // values count as Used.
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (!messages[k].empty()) result.Refused.push_back(messages[k]);
    if (!notes[k].empty()) result.Notes.push_back(notes[k]);
    if (!values[k].empty()) ++result.Used;
  }
  // For element n, each used unit contributes a pointer to its n-th value vector; `values`
  // outlives the LineStatistics call.
  for (std::size_t n = 0; n < result.Elements.size(); ++n) {
    std::vector<const std::vector<double>*> units;
    for (const auto& unit : values)
      if (!unit.empty()) units.push_back(&unit[n]);
    result.PerElement.push_back(LineStatistics(units, result.FrequenciesMhz.size()));
  }
  return result;
}

std::string LotStatisticsCsv(const TLotStatisticsResult& result, TLimitQuantity quantity) {
  std::string unit;
  // Phase and unwrapped phase share degrees; |S| and VSWR have no unit, so their headers carry no
  // bracket.
  switch (quantity) {
    case TLimitQuantity::Decibel: unit = " [dB]"; break;
    case TLimitQuantity::Phase:
    case TLimitQuantity::Unwrapped: unit = " [deg]"; break;
    case TLimitQuantity::GroupDelay: unit = " [ns]"; break;
    case TLimitQuantity::Modulus:
    case TLimitQuantity::Vswr: break;
  }
  std::string text = "f [MHz]";
  for (unsigned e : result.Elements)
    for (const char* what : {" mean", " sigma", " min", " max"}) text += "," + LimitElementName(e) + what + unit;
  text += '\n';
  for (std::size_t i = 0; i < result.FrequenciesMhz.size(); ++i) {
    text += FrequencyText(result.FrequenciesMhz[i]);
    // Each statistic is indexed by line i, so every LineStatistics result is read as holding
    // FrequenciesMhz.size() entries, the count it was built with.
    for (const TLineStatistics& s : result.PerElement)
      text += "," + Shortest(s.Mean[i]) + "," + Shortest(s.Sigma[i]) + "," + Shortest(s.Min[i]) + "," + Shortest(s.Max[i]);
    text += '\n';
  }
  return text;
}
