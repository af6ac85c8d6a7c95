// A lot: the data files of many units, judged against one set of limit lines
// or summarised together, read and judged on every core. One file that
// cannot be read or judged never stops the others: its entry says why.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "calc/LimitLines.h"
#include "calc/LotStatistics.h"
#include "data/Data.h"

// The data files a list of arguments names, in their order: a file stands
// for itself (whatever its name), a folder for the data files directly in it
// (".dev", Touchstone, CITI and MDIF names, any case), sorted by name. A
// folder without data files, or a name that is neither, is an error naming
// it (`error`, in Russian); the list is then empty.
std::vector<std::string> LotFiles(const std::vector<std::string>& arguments, std::string& error);

// One unit's file and its verdict.
struct TUnitVerdict {
  std::string Path;
  bool Judged = false;    // false: the file was not read or not judged; Message says why
  std::string Message;    // the reader's or the judge's message
  std::string Note;       // what the reader passed over (read, but not as it stood)
  TLimitVerdict Verdict;  // with Judged
  // The segment the unit's line names: the first failing one with the least
  // margin, else the passing one with the least margin (margins compared as
  // numbers, each in its own unit); Segments.size() when there is none.
  std::size_t Worst = 0;
};

// Reads file `paths[k]` (data set `dataset` of a file of several, 0 none)
// and judges it against `lines`, for every k on all cores; entry k is file k.
std::vector<TUnitVerdict> JudgeLot(const TLimitLines& lines, const std::vector<std::string>& paths, int dataset);

// The counts of a judged lot.
struct TLotCounts {
  std::size_t Passed = 0, Failed = 0, Unread = 0;
};
TLotCounts CountLot(const std::vector<TUnitVerdict>& units);

// "ГОДЕН 39 из 40 (97.5 %)", and ", не проверено 1" when files were not
// judged; the yield is of the units judged.
std::string LotSummary(const TLotCounts& counts);
// One line about a unit: "ИМЯ: ГОДЕН; " and DescribeVerdict of its worst
// segment, or "ИМЯ: не проверен: " and the message.
std::string DescribeUnit(const TLimitLines& lines, const TUnitVerdict& unit);
// The lot as CSV for a database, one row per file and segment: "file",
// "segment" ("S21 lower db 950..1050"), "verdict" ("pass", "fail", or
// "error" in a single row for a file not judged), "worst margin" (in the
// segment's unit), "at [MHz]", "first failure [MHz]", "failing lines";
// numbers the shortest text that reads back the same double, empty where
// there is none; fields quoted where they hold a comma, a quote or a line
// break.
std::string LotLogCsv(const TLimitLines& lines, const std::vector<TUnitVerdict>& units);

// The statistics of a lot over one quantity.
struct TLotStatisticsResult {
  std::vector<double> FrequenciesMhz;        // the first unit's lines
  std::vector<unsigned> Elements;            // 0 S11 … 3 S22: the first unit's
  std::vector<TLineStatistics> PerElement;   // index-aligned with Elements
  std::size_t Used = 0;                      // units that took part
  std::vector<std::string> Refused;          // messages about the units that did not
  std::vector<std::string> Notes;            // units read with a note, or put on the grid
};
// Reads every file on all cores and gives, per line of the first file that
// can be read and per element it has, the statistics of `quantity` over the
// units (see LineStatistics). A unit on other frequencies is interpolated
// onto the first's (linear in S, never beyond its own band; a note names it)
// or, with `strict`, refused; a unit with fewer elements is refused. Empty
// Elements when no unit can be read.
TLotStatisticsResult LotStatistics(const std::vector<std::string>& paths, int dataset, TLimitQuantity quantity,
                                   bool strict);
// The statistics as CSV: "f [MHz]", then per element "S21 mean [dB]",
// "S21 sigma [dB]", "S21 min [dB]", "S21 max [dB]" (the quantity's unit; none
// for |S| and VSWR), numbers the shortest text that reads back the same
// double, "inf", "-inf" and "nan" where so.
std::string LotStatisticsCsv(const TLotStatisticsResult& result, TLimitQuantity quantity);
