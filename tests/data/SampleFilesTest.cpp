// The sample files shipped in resources/samples: readable, shaped as
// described, physically sensible, and written back byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "calc/Conversions.h"
#include "files/DataFile.h"

namespace {

struct Sample {
  const char* name;
  int lines;
  std::uint16_t countPlots;  // as read: a one-port file carries element count 2
  float first, last;         // MHz
};

TEST(SampleFiles, ReadableAscendingPassiveAndStable) {
  const Sample samples[] = {
      {"oneport.dev", 51, 2, 50.0f, 150.0f},
      {"twoport.dev", 101, 4, 500.0f, 1500.0f},
      {"big32767.dev", 32767, 4, 500.0f, 1500.0f},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.name);
    const std::string path = std::string(KOLDRAN_SOURCE_DIR) + "/resources/samples/" + s.name;
    const TLoadResult r = ReadDataFile(path);
    ASSERT_TRUE(r) << r.Message;
    const TData& d = *r.Data;
    EXPECT_EQ(d.Rg, 50.0f);
    EXPECT_EQ(d.CountFrequency, s.lines);
    EXPECT_EQ(d.CountPlots, s.countPlots);
    EXPECT_EQ(d.Mhz(0), s.first);
    EXPECT_EQ(d.Frequencies.back() / 1e6, s.last);
    for (int i = 1; i < s.lines; ++i) ASSERT_LT(d.Mhz(i - 1), d.Mhz(i)) << i;
    for (int i = 0; i < s.lines; ++i) {
      // A lossy passive circuit: the power reflected and transmitted from port 1 stays below 1.
      const double p1 = std::norm(d.S(0, i)) + (d.IsTwoPort() ? std::norm(d.S(2, i)) : 0.0);
      ASSERT_LE(p1, 1.0) << i;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(EncodeDataFile(d), bytes);
  }
}

}  // namespace
