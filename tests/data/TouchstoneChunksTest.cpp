// The Touchstone reader divides its work: it reads a file a chunk at a time
// and parses long stretches of it on several threads. Whatever the chunk size
// and the number of threads, the data set must be the same to the bit, and a
// faulty file must give the same message naming the same line, as the parse
// of the whole text on one thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/DataFile.h"
#include "files/Touchstone.h"
#include "support/TempDir.h"

namespace {

// Version 1 two-port lines with varied spelling of the numbers.
std::string TwoPortLines(int from, int count, const char* end = "\n") {
  std::string text;
  for (int i = from; i < from + count; ++i) {
    text += std::to_string(100 + i) + (i % 3 ? ".25" : "") + " 0.5 -" + std::to_string(i % 90) + ".125 1e-3 " +
            std::to_string(i) + " +2.5E-2 -1 .75 3" + end;
    if (i % 7 == 3) text += "! a comment between the lines\n";
    if (i % 11 == 5) text += "\n   \t\n";
  }
  return text;
}

struct TCase {
  std::string name;  // decides the port count and the reader
  std::string text;
};

std::vector<TCase> Cases() {
  std::vector<TCase> cases = {
      {"plain.s2p", "# MHz S MA R 50\n" + TwoPortLines(0, 60)},
      {"crlf.s2p", "! header\r\n# GHz S DB R 75\r\n" + TwoPortLines(0, 40, "\r\n")},
      {"lonecr.s2p", "# MHz S RI R 50\r" + TwoPortLines(0, 20, "\r") + TwoPortLines(20, 20)},
      {"marks.s2p", "\xEF\xBB\xBF# MHz S RI R 50\n" + TwoPortLines(0, 30) + "\x1A\x1A"},
      {"noend.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "130 1 2 3 4 5 6 7 8"},
      // Version 1 ignores option lines after the first, wherever they stand.
      {"options.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 25) + "# GHz Z MA R 10\n" + TwoPortLines(25, 25)},
      // Sets over several lines, then one per line again.
      {"wrapped.s2p", "# MHz Z RI R 50\n" + TwoPortLines(0, 20) +
                          "200 1 2 3 4\n 5 6 7 8\n201 1 2\n3 4 5 6 7 8\n" + TwoPortLines(102, 20)},
      // The noise parameters after a lower frequency on a line of five numbers.
      {"noise.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 40) + "50 1 0.2 3 4\n60 1 0.2 3 4\n"},
      {"oneport.s1p", "# kHz Y RI R 50\n" + [] {
         std::string t;
         for (int i = 0; i < 200; ++i) t += std::to_string(i) + " 0.0" + std::to_string(i % 9) + " -1e-2\n";
         return t;
       }()},
      {"v2.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                "[Number of Frequencies] 50\n[Reference]\n50 75\n[Network Data]\n" +
                    TwoPortLines(0, 50) + "[Noise Data]\n1 2 0.3 4 5\n[End]\n"},
      {"v2end.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                   "[Number of Frequencies] 30\n[Network Data]\n" +
                       TwoPortLines(0, 30) + "[End]\nanything after the end\n"},
      // Faults in the middle of long data: each message names its line.
      {"badnumber.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "130 1 2 3 x 5 6 7 8\n" + TwoPortLines(31, 20)},
      {"falls.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "1 1 2 3 4 5 6 7 8\n" + TwoPortLines(31, 20)},
      {"toomany.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "130 1 2 3 4 5 6 7 8 9\n" + TwoPortLines(31, 20)},
      {"short.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "130 1 2 3 4 5"},
      {"v2option.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 40\n"
                      "[Network Data]\n1 0 0\n2 0 0\n# GHz S RI R 50\n3 0 0\n"},
      {"v2keyword.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                       "[Number of Frequencies] 50\n[Network Data]\n" +
                           TwoPortLines(0, 25) + "[Reference] 50 50\n" + TwoPortLines(25, 25)},
      {"v2count.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                     "[Number of Frequencies] 49\n[Network Data]\n" +
                         TwoPortLines(0, 50)},
      {"magnitude.s2p", "# MHz S RI R 50\n" + TwoPortLines(0, 30) + "130 3e38 3e38 0 0 0 0 0 0\n" + TwoPortLines(31, 5)},
  };
  return cases;
}

// The same outcome to the bit: the same data set or the same message.
// Bit-for-bit equality of two arrays; empty ones (a one-port's unused
// elements, whose data() may be null) are equal.
bool SameBytes(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

void ExpectSame(const TLoadResult& want, const TLoadResult& got, const std::string& what) {
  ASSERT_EQ(static_cast<bool>(want), static_cast<bool>(got)) << what << ": " << got.Message;
  EXPECT_EQ(want.Error, got.Error) << what;
  EXPECT_EQ(want.Message, got.Message) << what;
  if (!want) return;
  const TData &a = *want.Data, &b = *got.Data;
  EXPECT_EQ(a.CountPlots, b.CountPlots) << what;
  EXPECT_EQ(std::memcmp(&a.Rg, &b.Rg, sizeof a.Rg), 0) << what;
  EXPECT_EQ(a.CountFrequency, b.CountFrequency) << what;
  ASSERT_EQ(a.Frequencies.size(), b.Frequencies.size()) << what;
  EXPECT_TRUE(SameBytes(a.Frequencies.data(), b.Frequencies.data(), a.Frequencies.size() * sizeof(double))) << what;
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(a.Matrix[k].size(), b.Matrix[k].size()) << what;
    EXPECT_TRUE(SameBytes(a.Matrix[k].data(), b.Matrix[k].data(), a.Matrix[k].size() * sizeof(TComplexPoint)))
        << what << " element " << k;
  }
}

// The message with the file's path in it replaced by its bare name.
TLoadResult Named(TLoadResult r, const std::string& path, const std::string& name) {
  if (const std::size_t at = r.Message.find(path); at != std::string::npos) r.Message.replace(at, path.size(), name);
  return r;
}

// The cases that are faulty files.
bool Faulty(const std::string& name) {
  for (const char* bad : {"badnumber", "falls", "toomany", "short", "v2option", "v2keyword", "v2count", "magnitude"})
    if (name.rfind(bad, 0) == 0) return true;
  return false;
}

TTouchstoneReading OneThread() {
  TTouchstoneReading how;
  how.Threads = 1;
  how.ChunkBytes = std::size_t{1} << 30;
  return how;
}

}  // namespace

TEST(TouchstoneChunks, EveryDivisionOfTheWorkGivesTheOneThreadResult) {
  TTempDir dir;
  for (const TCase& c : Cases()) {
    const int ports = TouchstonePortsFromName(c.name);
    const TLoadResult want = DecodeTouchstone(c.text, c.name, ports, nullptr, OneThread());
    EXPECT_EQ(static_cast<bool>(want), !Faulty(c.name)) << c.name << ": " << want.Message;
    // The whole text split among threads at every line.
    for (int threads : {2, 3, 5}) {
      TTouchstoneReading how;
      how.Threads = threads;
      how.PieceBytes = 1;
      ExpectSame(want, DecodeTouchstone(c.text, c.name, ports, nullptr, how), c.name + " threads " + std::to_string(threads));
    }
    // The file read in chunks that end inside every kind of token (a
    // number, a keyword, a comment, a line end between CR and LF).
    const std::string path = dir / c.name;
    std::ofstream(path, std::ios::binary) << c.text;
    ExpectSame(want, Named(ReadTouchstoneFile(path, nullptr, OneThread()), path, c.name), c.name + " read whole");
    for (std::size_t chunk = 1; chunk <= c.text.size() + 1; chunk += chunk < 64 ? 1 : 37) {
      for (int threads : {1, 2}) {
        TTouchstoneReading how;
        how.ChunkBytes = chunk;
        how.Threads = threads;
        how.PieceBytes = 1;
        ExpectSame(want, Named(ReadTouchstoneFile(path, nullptr, how), path, c.name), c.name + " chunk " + std::to_string(chunk) + " threads " + std::to_string(threads));
      }
    }
  }
}

TEST(TouchstoneChunks, ALongSweepReadsTheSameOnAllCores) {
  // Enough lines for the default division (pieces of 1 MB, chunks of 16 MB).
  std::string text = "! sweep\n# GHz S MA R 50\n" + TwoPortLines(0, 300000);
  const TLoadResult want = DecodeTouchstone(text, "sweep.s2p", 2, nullptr, OneThread());
  ASSERT_TRUE(want) << want.Message;
  EXPECT_EQ(want.Data->CountFrequency, 300000);
  ExpectSame(want, DecodeTouchstone(text, "sweep.s2p", 2), "default");
  TTouchstoneReading how;
  how.Threads = 4;
  how.ChunkBytes = 3 << 20;
  TTempDir dir;
  std::ofstream(dir / "sweep.s2p", std::ios::binary) << text;
  TLoadResult got = ReadTouchstoneFile(dir / "sweep.s2p", nullptr, how);
  ExpectSame(want, got, "chunks of 3 MB on 4 threads");
}

namespace {
// Another program truncating the file to `Cut` bytes once the reader has its size.
long long Cut = 0;
ssize_t TruncatedRead(int fd, void* buffer, std::size_t size, off_t offset) {
  if (offset >= Cut) return 0;
  if (offset + static_cast<off_t>(size) > Cut) size = static_cast<std::size_t>(Cut - offset);
  return ::pread(fd, buffer, size, offset);
}
}  // namespace

TEST(TouchstoneChunks, AFileShortenedBetweenChunksIsRefused) {
  TTempDir dir;
  const std::string path = dir / "cut.s2p";
  const std::string text = "# MHz S RI R 50\n" + TwoPortLines(0, 2000);
  std::ofstream(path, std::ios::binary) << text;
  TTouchstoneReading how;
  how.ChunkBytes = 4096;
  how.PieceBytes = 1;
  const auto size = static_cast<long long>(text.size());
  for (const long long cut : {4096LL, 4100LL, size / 2, size - 1}) {
    Cut = cut;
    FilePread = &TruncatedRead;
    const TLoadResult r = ReadTouchstoneFile(path, nullptr, how);
    FilePread = &::pread;
    EXPECT_FALSE(r) << cut;
    EXPECT_EQ(r.Message, "Файл \"" + path + "\" не прочитан: файл укоротился во время чтения.") << cut;
  }
  EXPECT_TRUE(ReadTouchstoneFile(path, nullptr, how));
}

namespace {
// A file of `bytes` zero bytes that takes no room on the disk.
void SparseZeros(const std::string& path, off_t bytes) {
  std::ofstream{path};
  ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}
}  // namespace

// Binary data and endless lines are refused once they outgrow any line of text, by the reader that knows
// the name and by the one that looks at the content, and hold no memory
// beyond a chunk: a sparse file of zero bytes used to be read through whole.
TEST(TouchstoneChunks, BinaryDataAndEndlessLinesAreRefusedAtOnce) {
  TTempDir dir;
  struct TCase {
    std::string Name;
    std::function<void(const std::string&)> Write;
    std::string Cause;
  } const cases[] = {
      {"zeros.s2p",
       [](const std::string& p) { SparseZeros(p, 256 << 20); },
       "в файле двоичные данные (нулевой байт в позиции 0): это не файл данных."},
      {"zeros.bin", [](const std::string& p) { SparseZeros(p, 256 << 20); },
       "это не файл данных (нет заголовка объекта)."},
      {"late.s2p",
       [](const std::string& p) {
         std::ofstream out(p, std::ios::binary);
         out << "# MHz S RI R 50\n" << TwoPortLines(0, 3);
         out << std::string(4 << 20, '\0');
       },
       "в файле двоичные данные (нулевой байт в позиции "},
      {"endless.s1p",
       [](const std::string& p) { std::ofstream(p, std::ios::binary) << "! " << std::string(3 << 20, 'x') << "\n"; },
       "в файле строка длиннее 1048576 байт: это не файл данных."},
  };
  for (const TCase& c : cases) {
    const std::string path = dir / c.Name;
    c.Write(path);
    TTouchstoneReading how;
    how.ChunkBytes = 1 << 20;
    const TLoadResult r = c.Name.ends_with(".bin") ? ReadFileByContent(path, nullptr, how)
                                                   : ReadTouchstoneFile(path, nullptr, how);
    EXPECT_FALSE(r) << c.Name;
    EXPECT_EQ(r.Error, TFileError::Malformed) << c.Name;
    EXPECT_NE(r.Message.find("Файл \"" + path + "\" не прочитан: " + c.Cause), std::string::npos)
        << c.Name << ": " << r.Message;
  }
  // Text after [End] is not looked at.
  const std::string ended = dir / "ended.ts";
  std::ofstream(ended, std::ios::binary) << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
                                            "[Network Data]\n1 0.5 0\n[End]\n"
                                         << std::string("\0\0\0", 3);
  EXPECT_TRUE(ReadTouchstoneFile(ended, nullptr, {})) << ReadTouchstoneFile(ended, nullptr, {}).Message;
}
