// Touchstone 2.1: one reference resistance per port on the option line, and
// [Reference] with one value per port, over one line or several.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "files/Loader.h"
#include "files/Touchstone.h"
#include "data/SkrfRead.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;

const char kLine[] = "1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n";

TEST(TouchstonePortReferences, EqualValuesGiveTheReference) {
  struct {
    const char* name;
    std::string text;
    float rg;
  } cases[] = {
      {"a.s2p", std::string("# GHz S RI R 50 50\n") + kLine, 50.0f},
      {"a.s2p", std::string("# GHz S RI R 75 75.0\n") + kLine, 75.0f},
      {"a.ts", std::string("# GHz S RI R 75 75\n") + kLine, 75.0f},  // version 1 read from a ".ts" name
      {"a.ts",
       std::string("[Version] 2.1\n# GHz S RI R 50 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                   "[Number of Frequencies] 1\n[Network Data]\n") +
           kLine + "[End]\n",
       50.0f},
      // [Reference] over several lines overrides the option line's R.
      {"a.ts",
       std::string("[Version] 2.1\n# GHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                   "[Reference] 25\n  25\n[Number of Frequencies] 1\n[Network Data]\n") +
           kLine + "[End]\n",
       25.0f},
  };
  for (const auto& c : cases) {
    const TLoadResult r = DecodeTouchstone(c.text, c.name, TouchstonePortsFromName(c.name));
    ASSERT_TRUE(r) << c.text << r.Message;
    EXPECT_EQ(r.Data->Rg, c.rg) << c.text;
    EXPECT_TRUE(r.Note.empty()) << c.text;
    // The values pass through untouched (version 1 order N11 N21 N12 N22).
    EXPECT_EQ(r.Data->Matrix[0][0], (TComplexPoint{0.1, 0.2})) << c.text;
    EXPECT_EQ(r.Data->Matrix[2][0], (TComplexPoint{0.3, 0.4})) << c.text;
    EXPECT_EQ(r.Data->Matrix[1][0], (TComplexPoint{0.5, 0.6})) << c.text;
    EXPECT_EQ(r.Data->Mhz(0), 1000.0f) << c.text;
  }
}

TEST(TouchstonePortReferences, DifferentValuesAreTakenToPortOneWithANote) {
  // A matched 50:25 step on the option line, as [Reference] 50 25 gives it:
  // seen from 50 ohms on both sides S11 = 1/3, S22 = −1/3 (see the test of
  // [Reference] in TouchstoneTest).
  const TLoadResult r = DecodeTouchstone("# MHz S RI R 50 25\n1 0 0 1 0 1 0 0 0\n", "step.s2p", 2);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(r.Data->Rg, 50.0f);
  EXPECT_NEAR(r.Data->S(0, 0).real(), 1.0 / 3.0, 1e-7);
  EXPECT_NEAR(r.Data->S(3, 0).real(), -1.0 / 3.0, 1e-7);
  EXPECT_NEAR(r.Data->S(2, 0).real(), 2.0 * std::sqrt(2.0) / 3.0, 1e-7);
  EXPECT_THAT(r.Note, HasSubstr("\"step.s2p\" различны (50 и 25 Ом): S пересчитана к 50 Ом порта 1"));
  // [Reference] with different values says the same.
  const TLoadResult v2 = DecodeTouchstone(
      "[Version] 2.1\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Reference]\n 50\n 25\n"
      "[Number of Frequencies] 1\n[Network Data]\n1 0 0 1 0 1 0 0 0\n[End]\n",
      "step.ts", 0);
  ASSERT_TRUE(v2) << v2.Message;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(v2.Data->Matrix[k], r.Data->Matrix[k]) << k;
  EXPECT_THAT(v2.Note, HasSubstr("(50 и 25 Ом)"));
  // Without samples nothing is changed and nothing is said.
  const TLoadResult empty = DecodeTouchstone("# MHz S RI R 50 25\n", "e.s2p", 2);
  ASSERT_TRUE(empty) << empty.Message;
  EXPECT_EQ(empty.Data->Rg, 50.0f);
  EXPECT_TRUE(empty.Note.empty());
}

TEST(TouchstonePortReferences, FaultsAreNamed) {
  struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a.s1p", "# GHz S RI R 50 50\n1 0 0\n", "строка 1: после R в строке параметров \"#\" 2 значения, а портов 1"},
      {"a.s1p", "# GHz S RI R 50 75\n", "строка 1: после R в строке параметров \"#\" 2 значения, а портов 1"},
      {"a.s2p", std::string("# GHz S RI R 50 50 50\n") + kLine, "3 значения, а портов 2"},
      {"a.ts", "! two numbers: a one-port's line\n# GHz S RI R 50 75\n1 0 0\n", "строка 2: после R в строке параметров"},
      {"a.s2p", std::string("# GHz Z RI R 50 75\n") + kLine,
       "строка 1: параметры Z, нормированные к разным сопротивлениям портов (50 и 75 Ом), не поддерживаются"},
      {"a.s2p", std::string("# GHz Y RI R 50 75\n") + kLine, "параметры Y, нормированные к разным"},
      {"a.s2p", std::string("# GHz S RI R 50 -75\n") + kLine, "опорное сопротивление \"-75\" Ом должно быть положительным"},
      {"a.s2p", std::string("# GHz S RI R 50 75 +j10\n") + kLine, "комплексное опорное сопротивление не поддерживается"},
      {"a.s2p", std::string("# GHz S RI R 50 75 Q\n") + kLine, "непонятное слово \"Q\""},
  };
  for (const auto& c : cases) {
    const TLoadResult r = DecodeTouchstone(c.text, c.name, TouchstonePortsFromName(c.name));
    EXPECT_FALSE(r) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(std::string("Файл \"") + c.name + "\" не прочитан: ")) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(c.message)) << c.text;
  }
}

// scikit-rf reads a file with equal references on the option line to the
// same numbers (tests/data/skrf_read.py prints them). The scikit-rf of Debian
// reads neither [Two-Port Data Order] nor the reference of [Reference], so
// the version 2 forms are checked above against worked-out values only.
TEST(TouchstonePortReferences, ScikitRfReadsTheSameNumbers) {
  if (SkrfMissing())
    GTEST_SKIP() << "python3-scikit-rf is not installed (tools/install-deps.sh installs it)";
  TTempDir dir;
  const std::string lines = "1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n2 -0.25 0.5 0.125 -0.75 0.5 0.5 -1 0\n";
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"option.s2p", "# GHz S RI R 75 75\n" + lines},
      {"spaced.s2p", "# GHz S RI R 75   75.0 ! both ports\n" + lines},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    std::ofstream(path, std::ios::binary) << c.text;
    const TLoadResult r = LoadDataFile(path);
    ASSERT_TRUE(r) << r.Message;
    const TSkrfRun run = RunSkrfRead(path);
    ASSERT_TRUE(run.Started);
    ASSERT_EQ(run.Status, 0) << run.Out;
    // skrf_read.py prints the frequency in the file's unit (GHz here).
    EXPECT_EQ(run.Values(), SkrfExpected(*r.Data, 4, 1000.0f)) << c.name;
  }
}

}  // namespace
