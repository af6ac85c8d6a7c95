// Reads that must be whole and values that must fit: a file another program
// shortens while it is read, and samples whose magnitude a float cannot hold.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/DataFile.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Plays another program truncating the file to `Cut` bytes after the reader
// has taken its size: reads beyond `Cut` find the end of the file.
struct TTruncatingRead {
  static inline long long Cut = 0;
  static ssize_t Read(int fd, void* buffer, std::size_t size, off_t offset) {
    if (offset >= Cut) return 0;
    if (static_cast<long long>(offset + static_cast<off_t>(size)) > Cut) size = static_cast<std::size_t>(Cut - offset);
    return ::pread(fd, buffer, size, offset);
  }
  explicit TTruncatingRead(long long cut) {
    Cut = cut;
    FilePread = &Read;
  }
  ~TTruncatingRead() { FilePread = &::pread; }
};

TData TwoPort(int lines) {
  TData d(4, 50.0f);
  for (int i = 0; i < lines; ++i)
    d.AddFrequency(100.0f + 10.0f * i, {0.1, -0.2}, {0.9, 0.01 * i}, {-0.3, 0.4}, {0.5, 0.0});
  d.CountFrequency = lines;
  return d;
}

}  // namespace

TEST(WholeRead, AFileThatShrinksWhileReadIsRefusedByBothReaders) {
  TTempDir dir;
  const TData data = TwoPort(400);
  // Each reader, and the loader by a name that does not tell the format.
  for (const std::string name : {"set.dev", "set.s2p", "set.ts", "set.dat"}) {
    const std::string path = dir / name;
    ASSERT_TRUE(name == "set.dat" ? static_cast<bool>(WriteTouchstoneFile(data, dir / "tmp.s2p")) &&
                                        ::rename((dir / "tmp.s2p").c_str(), path.c_str()) == 0
                                  : static_cast<bool>(SaveDataFile(data, path)));
    const auto size = static_cast<long long>(fs::file_size(path));
    // A cut inside the data, and one that leaves out only the last byte (a
    // Touchstone text without its last line end reads as a whole file; the
    // ".dev" reader never reads the closing ']').
    for (const long long cut : {size / 2, size - (name == "set.dev" ? 2 : 1)}) {
      TTruncatingRead truncating(cut);
      const TLoadResult r = LoadDataFile(path);
      EXPECT_FALSE(r) << name << " cut at " << cut;
      EXPECT_EQ(r.Message, "Файл \"" + path + "\" не прочитан: файл укоротился во время чтения.") << name;
    }
    EXPECT_TRUE(LoadDataFile(path)) << name;  // the whole file reads
  }
}

TEST(WholeRead, MagnitudesBeyondSinglePrecisionAreRefusedNamingTheLine) {
  // 3e38 + j3e38: both parts are floats, |S| = 4.2e38 is not.
  struct TCase {
    std::string text, name, line;
  } cases[] = {
      {"# MHz S RI R 50\n100 0.5 0\n200 3e38 3e38\n", "a.s1p", "строка 3"},
      {"# MHz S MA R 50\n100 0.5 0 0 0 0 0 0.1 0\n200 0.5 0 4e38 45 0 0 0.1 0\n", "b.s2p", "строка 3"},
      {"# GHz S RI R 50\n! comment\n1 0 0 3e38 -3e38\n 0 0\n0.1 0\n", "c.s2p", "строка 3"},
  };
  for (const TCase& c : cases) {
    const TLoadResult r = DecodeTouchstone(c.text, c.name, TouchstonePortsFromName(c.name));
    EXPECT_FALSE(r) << c.text;
    EXPECT_THAT(r.Message, HasSubstr(c.line + ": модуль значения вне диапазона чисел одинарной точности")) << r.Message;
  }
  // The same sample in a ".dev" file: the frequency line is named.
  TData dev = TwoPort(3);
  dev.Matrix[3][1] = {3e38f, 3e38f};
  const TLoadResult r = DecodeDataFile(EncodeDataFile(dev), "x.dev");
  EXPECT_FALSE(r);
  EXPECT_THAT(r.Message, HasSubstr("частотная точка 2: модуль значения вне диапазона чисел одинарной точности"))
      << r.Message;
  TTempDir dir;
  WriteText(dir / "x.dev", EncodeDataFile(dev));
  EXPECT_EQ(ReadDataFile(dir / "x.dev").Message, DecodeDataFile(EncodeDataFile(dev), dir / "x.dev").Message);
  // The largest magnitude a float holds still reads.
  dev.Matrix[3][1] = {2.4e38f, 2.4e38f};
  EXPECT_TRUE(DecodeDataFile(EncodeDataFile(dev), "x.dev"));
  EXPECT_TRUE(DecodeTouchstone("# MHz S RI R 50\n100 2.4e38 2.4e38\n", "d.s1p", 1));
}
