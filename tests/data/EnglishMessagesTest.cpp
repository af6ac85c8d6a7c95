// The messages of the file readers and writers in English: whole texts, so a
// text left in Russian, a lost catalogue entry or a placeholder filled with
// the wrong piece shows up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/Data.h"
#include "files/DataFile.h"
#include "files/LimitFile.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "text/Translate.h"

namespace {

// The fixture switches the shared message language to English before each test. TearDown sets it
// back to Russian, the language the other suites in this directory compare against. Gtest runs
// TearDown even after a failed assertion, so a failure here does not leave English behind.
class EnglishMessages : public ::testing::Test {
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
};

// Builds a one-port data set directly, without the insert path. Each MHz value becomes hertz in
// Frequencies with S11 fixed at 0.5, lists 1..3 stay empty, and CountFrequency is set to the list
// length so lists and count agree. The frequencies keep the caller's order, unsorted, which the
// decreasing-frequency save case relies on.
TData OnePort(const std::vector<float>& frequencies) {
  TData d(1, 50.0f);
  for (float f : frequencies) {
    d.Frequencies.push_back(double(f) * 1e6);
    d.Matrix[0].push_back({0.5f, 0.0f});
  }
  d.CountFrequency = static_cast<std::int32_t>(frequencies.size());
  return d;
}

// Each case pairs a text and file name with the whole expected message. The port count comes from
// the name through TouchstonePortsFromName, so "bad.s2p" with three numbers per line is judged as
// a two-port file. The last lines show a stray byte and an invisible character spelled out in
// brackets.
TEST_F(EnglishMessages, MalformedTouchstoneFiles) {
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"bad.s2p", "# GHz S MA R 50\n1 0.5 0\n",
       "File \"bad.s2p\" was not read: line 2: the file name indicates a two-port, but the data line has 3 "
       "numbers, as a one-port's does."},
      {"x.s1p", "# MHz S RI R 50\n1 0.5 abc\n",
       "File \"x.s1p\" was not read: line 2: the number \"abc\" is malformed."},
      {"x.s1p", "# MHz S RI R 50\n1 0.5 0.1 7\n",
       "File \"x.s1p\" was not read: line 2: the line has 4 numbers, but the data of one frequency are 3 numbers "
       "(the frequency and 1 pair of values)."},
      {"x.s1p", "# MHz H RI\n",
       "File \"x.s1p\" was not read: line 1: H parameters are not supported: the file must hold S, Y or Z parameters."},
      {"x.s1p", "# MHz S RI R 50\n2 0.5 0\n1 0.5 0\n",
       "File \"x.s1p\" was not read: line 3: the frequency \"1\" is below the previous one: frequencies must not "
       "decrease."},
      {"x.s1p", "# MHz S RI R 50\n1 0.5 \xFF\n",
       "File \"x.s1p\" was not read: line 2: the number \"[byte 0xFF]\" is malformed."},
      {"x.s1p", "# MHz S RI R 50\n1 0.5 0\xE2\x80\x8B\n",
       "File \"x.s1p\" was not read: line 2: the number \"0[character U+200B]\" is malformed."},
      {"x.ts",
       "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n1 0.5 0\n"
       "[End]\n",
       "File \"x.ts\" was not read: line 7: [Number of Frequencies] gives 2, but the file has 1 frequency."},
      {"x.s4p", "# MHz S RI R 50\n",
       "File \"x.s4p\" was not read: the file name indicates 4 ports: the program works only with one-ports and "
       "two-ports."},
      {"x.txt", "", "File \"x.txt\" was not read: this is not a Touchstone file: no option line \"#\" and no data."},
  };
  for (const auto& c : cases) {
    // The name is passed twice: once to appear in the message, and once to derive the ports the
    // decoder checks each data line against.
    const TLoadResult r = DecodeTouchstone(c.text, c.name, TouchstonePortsFromName(c.name));
    // The result converts to false on failure; streaming the text names the failing case in the
    // output.
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.Message, c.message) << c.text;
  }
}

TEST_F(EnglishMessages, DataFilesAndDataSets) {
  EXPECT_EQ(DecodeDataFile("text", "x.dev").Message,
            "File \"x.dev\" was not read: this is not a data file (no object header).");
  // Rg 50, two lines of one element announced; the samples are missing.
  std::string header = {'\x02', '[', '\x05', 'T', 'D', 'a', 't', 'a'};
  const float rg = 50.0f;
  const std::uint16_t lines = 2, elements = 1;
  header.append(reinterpret_cast<const char*>(&rg), 4);
  header.append(reinterpret_cast<const char*>(&lines), 2);
  header.append(reinterpret_cast<const char*>(&elements), 2);
  EXPECT_EQ(DecodeDataFile(header, "x.dev").Message,
            "File \"x.dev\" was not read: the file is shorter than its header promises (16 bytes instead of 40).");
  EXPECT_EQ(ReadDataFile("/nonexistent-folder/x.dev").Message,
            "File \"/nonexistent-folder/x.dev\" was not read: no such file or folder.");

  TLoadResult loaded;
  // A one-port must keep the S12 list empty. Giving it one value makes CheckLoadedDataSet refuse
  // the set and name the list and its length.
  loaded.Data = std::make_unique<TData>(OnePort({1.0f}));
  loaded.Data->Matrix[1] = {{0.1f, 0.0f}};
  EXPECT_EQ(CheckLoadedDataSet(std::move(loaded), "/d/x.dev").Message,
            "File \"/d/x.dev\" was not read: the data set is inconsistent: the S12 list has 1 value, but a one-port "
            "has this list empty.");
}

TEST_F(EnglishMessages, RefusedSaves) {
  // The first two saves target a folder that does not exist, yet report the content problem. So
  // these checks run before any file is opened, and only the third, valid set reaches
  // temporary-file creation.
  EXPECT_EQ(SaveDataFile(OnePort({1.0f}), "/nonexistent-folder/x.s2p").Message,
            "File \"/nonexistent-folder/x.s2p\" was not written: a one-port is saved to a .s1p file, but the file "
            "name indicates a 2-port circuit.");
  EXPECT_EQ(SaveDataFile(OnePort({10.0f, 5.0f}), "/nonexistent-folder/x.s1p").Message,
            "File \"/nonexistent-folder/x.s1p\" was not written: the frequency of line 2 (5 MHz) is below the "
            "frequency of line 1 (10 MHz), but frequencies in a Touchstone file must not decrease; such data can be "
            "saved to a \".dev\" file.");
  EXPECT_EQ(SaveDataFile(OnePort({1.0f}), "/nonexistent-folder/x.dev").Message,
            "File \"/nonexistent-folder/x.dev\" was not written: a temporary file cannot be created: no such file or "
            "folder.");
}

TEST_F(EnglishMessages, LimitFiles) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"koldran-limits 1\nS31 upper db 1 0 2 0\n", "line 2: unknown element “S31”: S11, S12, S21 or S22"},
      {"koldran-limits 1\nS21 upper db 1 0 2\n",
       "line 2: 7 fields are needed (element, upper/lower, quantity, f1, y1, f2, y2), but there are 6"},
      {"koldran-limits 2\n", "line 1: version 2 is newer than the program understands (1)"},
      {"koldran-limits 1\nS21 lower db 1 x 2 0\n", "line 2: y1 “x” is not a finite number"},
      {"", "the file is empty: no line “koldran-limits 1”"},
  };
  // ParseLimits messages carry only the line and the reason; the "File … was not read" prefix
  // appears only when ReadLimitFile reads from disk.
  for (const auto& c : cases) EXPECT_EQ(ParseLimits(c.text).Message, c.message) << c.text;
  EXPECT_EQ(ReadLimitFile("/nonexistent-folder/x.lim").Message,
            "File \"/nonexistent-folder/x.lim\" was not read: no such file or folder.");
}

}  // namespace
