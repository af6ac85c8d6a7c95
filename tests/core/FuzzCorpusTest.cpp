// Replays the fuzzers' corpora through the ".dev", Touchstone, CITI and MDIF readers
// (in the sanitizer build as well): each file is refused cleanly or read
// consistently.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/DataFile.h"
#include "files/Touchstone.h"
#include "files/Citi.h"
#include "files/Mdif.h"
#include "fuzz/CheckDataFile.h"
#include "fuzz/CheckSetFile.h"
#include "fuzz/CheckTouchstone.h"

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryFileKeepsTheReaderProperties) {
  const fs::path corpus = fs::path(KOLDRAN_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
  int valid = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(CheckDataFile(bytes), "") << entry.path();
    const bool accepted = static_cast<bool>(DecodeDataFile(bytes, "x"));
    // The seed files say by their names what the reader must do with them.
    const std::string name = entry.path().filename().string();
    const bool named = name.rfind("valid_", 0) == 0 || name.rfind("bad_", 0) == 0;
    EXPECT_TRUE(named) << name;
    EXPECT_EQ(accepted, name.rfind("valid_", 0) == 0) << name;
    // Reading the file from disk takes another road (blocks straight into the
    // lists); it must come to the same result and the same message.
    const TLoadResult fromDisk = ReadDataFile(entry.path().string());
    const TLoadResult fromBytes = DecodeDataFile(bytes, entry.path().string());
    EXPECT_EQ(fromDisk.Message, fromBytes.Message) << name;
    ASSERT_EQ(static_cast<bool>(fromDisk), static_cast<bool>(fromBytes)) << name;
    if (fromDisk) {
      EXPECT_EQ(EncodeDataFile(*fromDisk.Data), EncodeDataFile(*fromBytes.Data)) << name;
      EXPECT_EQ(fromDisk.Data->CountPlots, fromBytes.Data->CountPlots) << name;
    }
    (accepted ? valid : refused)++;
  }
  EXPECT_GE(valid, 5);
  EXPECT_GE(refused, 10);
}

// The reading tests' example files are seeds of the same fuzzer.
TEST(FuzzCorpus, EveryTouchstoneFileKeepsTheReaderProperties) {
  const fs::path source = KOLDRAN_SOURCE_DIR;
  for (const auto& entry : fs::directory_iterator(source / "tests" / "data" / "fixtures" / "touchstone")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(CheckTouchstone(bytes), "") << entry.path();
  }
  int valid = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(source / "tests" / "fuzz" / "corpus-touchstone")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(CheckTouchstone(bytes), "") << entry.path();
    // Read by its own name, a seed file does what its name says.
    const std::string name = entry.path().filename().string();
    const bool named = name.rfind("valid_", 0) == 0 || name.rfind("bad_", 0) == 0;
    EXPECT_TRUE(named) << name;
    const TLoadResult r = DecodeTouchstone(bytes, name, TouchstonePortsFromName(name));
    EXPECT_EQ(static_cast<bool>(r), name.rfind("valid_", 0) == 0) << name << ": " << r.Message;
    (r ? valid : refused)++;
  }
  EXPECT_GE(valid, 10);
  EXPECT_GE(refused, 6);
}

// The CITI and MDIF seeds say by their names what the reader must do with no
// data set chosen: read (valid_), list several sets (sets_) or refuse (bad_).
// The example files of the reading tests are seeds as well.
TEST(FuzzCorpus, EveryCitiAndMdifFileKeepsTheReaderProperties) {
  const fs::path source = KOLDRAN_SOURCE_DIR;
  for (const auto& entry : fs::directory_iterator(source / "tests" / "data" / "fixtures" / "sets")) {
    if (entry.path().extension() == ".py") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool mdif = entry.path().extension() == ".mdf";
    EXPECT_EQ(mdif ? CheckMdif(bytes) : CheckCiti(bytes), "") << entry.path();
  }
  for (const char* folder : {"corpus-citi", "corpus-mdif"}) {
    int valid = 0, sets = 0, refused = 0;
    const bool mdif = std::string(folder) == "corpus-mdif";
    for (const auto& entry : fs::directory_iterator(source / "tests" / "fuzz" / folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_EQ(mdif ? CheckMdif(bytes) : CheckCiti(bytes), "") << entry.path();
      const std::string name = entry.path().filename().string();
      const TLoadResult r = mdif ? DecodeMdif(bytes, name) : DecodeCiti(bytes, name);
      if (name.rfind("valid_", 0) == 0) {
        EXPECT_TRUE(r) << name << ": " << r.Message;
        ++valid;
      } else if (name.rfind("sets_", 0) == 0) {
        EXPECT_EQ(r.Error, TFileError::SeveralSets) << name << ": " << r.Message;
        ++sets;
      } else {
        EXPECT_EQ(name.rfind("bad_", 0), 0u) << name;
        EXPECT_FALSE(r) << name;
        EXPECT_EQ(r.Error, TFileError::Malformed) << name;
        ++refused;
      }
    }
    EXPECT_GE(valid, 3) << folder;
    EXPECT_GE(sets, 1) << folder;
    EXPECT_GE(refused, 5) << folder;
  }
}
