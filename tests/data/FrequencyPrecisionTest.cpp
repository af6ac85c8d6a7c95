// Frequencies in double hertz and S in double, as the files write them: lines
// float MHz would merge stay apart, numbers of nine digits survive a round
// trip through both Touchstone versions, and ".dev" refuses what it cannot
// hold apart.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calc/ViewValues.h"
#include "files/CsvExport.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "files/TouchstoneLexing.h"
#include "support/TempDir.h"

using testing::HasSubstr;

namespace {

const std::string kFixtures = std::string(KOLDRAN_SOURCE_DIR) + "/tests/data/fixtures/touchstone/";

// The numbers of the data lines of a Touchstone text (after the option line,
// without comments and keywords), each as the double its text reads as.
std::vector<double> DataNumbers(const std::string& text, bool hertz) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string line;
  bool afterOption = false;
  int unitShift = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!' || line[0] == '[') continue;
    if (line[0] == '#') {
      afterOption = true;
      unitShift = line.find("GHz") != std::string::npos ? 9 : line.find("MHz") != std::string::npos ? 6 : 0;
      continue;
    }
    if (!afterOption) continue;
    std::istringstream words(line);
    std::string word;
    bool first = true;
    while (words >> word) {
      double v = 0.0;
      const bool ok = first && hertz ? touchstone::ParseDoubleShifted(word, unitShift, v)
                                     : touchstone::ParseDouble(word, v);
      EXPECT_TRUE(ok) << word;
      out.push_back(v);
      first = false;
    }
  }
  return out;
}

}  // namespace

TEST(FrequencyPrecision, LinesOneHundredHertzApartAtTenGigahertzStayApart) {
  const TLoadResult r = LoadDataFile(kFixtures + "tenghz_100hz.s1p");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  ASSERT_EQ(d.Frequencies.size(), 11u);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(d.Frequencies[i], 10000000000.0 + 100.0 * double(i)) << i;
  EXPECT_FALSE(d.SinglePrecision);

  // The CSV names eleven different frequencies, each reading back to its hertz.
  const std::string csv = CsvText(d, ViewS);
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  std::set<std::string> shown;
  while (std::getline(lines, line)) shown.insert(line.substr(0, line.find(',')));
  EXPECT_EQ(shown.size(), 11u);
  EXPECT_TRUE(shown.count("10000.0001")) << csv;

  // Converted to Touchstone (either version) and read again: the same hertz.
  TTempDir dir;
  for (const char* name : {"a.s1p", "a.ts"}) {
    ASSERT_TRUE(SaveDataFile(d, dir / name));
    const TLoadResult back = LoadDataFile(dir / name);
    ASSERT_TRUE(back) << back.Message;
    EXPECT_EQ(back.Data->Frequencies, d.Frequencies) << name;
  }

  // A ".dev" file (float MHz, 977 Hz steps up there) would merge them: refused,
  // naming the formats that keep them, and nothing is written.
  const TSaveResult dev = SaveDataFile(d, dir / "a.dev");
  EXPECT_FALSE(dev);
  EXPECT_THAT(dev.Message, HasSubstr("\".s1p\" или \".ts\"")) << dev.Message;
  EXPECT_THAT(dev.Message, HasSubstr("10000000100")) << dev.Message;
  EXPECT_FALSE(std::filesystem::exists(dir / "a.dev"));
}

TEST(FrequencyPrecision, DevRefusesOnlyLinesThatWouldMerge) {
  // Rounded by float MHz but kept apart and in order: written as always.
  TData apart(1, 50.0f);
  apart.Frequencies = {1100000.0, 1200000.0, 1200000.0};  // equal lines stay equal
  apart.Matrix[0].assign(3, TComplexPoint{0.5, 0.25});
  apart.CountFrequency = 3;
  EXPECT_EQ(FirstMergedInDev(apart), 3u);
  TTempDir dir;
  EXPECT_TRUE(SaveDataFile(apart, dir / "a.dev"));
  // Two lines 1 Hz apart at 1 GHz fall on one float.
  TData merging = apart;
  merging.Frequencies = {1e9, 1e9 + 1.0, 2e9};
  EXPECT_EQ(FirstMergedInDev(merging), 1u);
  EXPECT_FALSE(SaveDataFile(merging, dir / "b.dev"));
}

TEST(FrequencyPrecision, NineDigitValuesRoundTripThroughBothVersions) {
  const std::string original = kFixtures + "nine_digits.s2p";
  const TLoadResult r = LoadDataFile(original);
  ASSERT_TRUE(r) << r.Message;
  // The frequency as written in GHz, to hertz with the decimal point moved.
  EXPECT_EQ(r.Data->Frequencies[0], 1234567890.0);
  EXPECT_EQ(r.Data->Frequencies[1], 1234567900.0);
  EXPECT_EQ(r.Data->S(0, 0), std::complex<double>(0.123456789, -0.987654321));

  // v1 → v2 → v1: every number of the last file is the one first written.
  TTempDir dir;
  ASSERT_TRUE(SaveDataFile(*r.Data, dir / "b.ts"));
  const TLoadResult two = LoadDataFile(dir / "b.ts");
  ASSERT_TRUE(two) << two.Message;
  ASSERT_TRUE(SaveDataFile(*two.Data, dir / "c.s2p"));
  std::ifstream in(original), out(dir / "c.s2p");
  const std::string before((std::istreambuf_iterator<char>(in)), {}), after((std::istreambuf_iterator<char>(out)), {});
  EXPECT_EQ(DataNumbers(after, true), DataNumbers(before, true)) << after;
  EXPECT_THAT(after, HasSubstr("1234.56789 0.123456789 -0.987654321")) << after;
}
