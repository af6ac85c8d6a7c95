// ".dev" files: the framed record, round trips, refused files and failed saves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "files/DataFile.h"
#include "support/FileSizeLimit.h"
#include "support/NoDacOverride.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFrameBefore = 8;  // 0x02 '[' 5 "TData"
constexpr std::size_t kFrameAfter = 1;   // ']'

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Each test gets its own directory made by mkdtemp. TearDown first gives the owner full rights
// back, because a test may leave the directory read-only, and remove_all could then not delete its
// entries.
class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
    char name[] = "/tmp/koldran-datafile-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override {
    // Errors go into ec, so cleanup never throws.
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TData TwoPort(int lines) {
  TData d(4, 50.0f);
  for (int i = 0; i < lines; ++i)
    d.AddFrequency(100.0f + 10.0f * i, {0.1 * i, -0.2}, {0.9, 0.01 * i}, {-0.3, 0.4}, {1.0 / (i + 3), 0.0});
  d.CountFrequency = static_cast<std::int32_t>(lines);
  return d;
}

// Fills Frequencies and Matrix[0] directly, with Rg 75. Each frequency is a float MHz value scaled
// to Hz, e.g. 2.0f gives 2e6, and each sample is (0.5, −0.25·i).
TData OnePort(int lines) {
  TData d(1, 75.0f);
  for (int i = 0; i < lines; ++i) {
    d.Frequencies.push_back(double(1.0f + i) * 1e6);
    d.Matrix[0].push_back({0.5f, -0.25f * i});
  }
  d.CountFrequency = static_cast<std::int32_t>(lines);
  return d;
}

// A record built by hand: Rg, N, K, then the given floats.
std::string Framed(float rg, std::uint16_t n, std::uint16_t k, const std::vector<float>& values,
                   const char* name = "TData", bool end = true) {
  // The bytes are marker 0x02, '[', one length byte and the name, then Rg, N and K, then the
  // floats, and a closing ']' unless end is false.
  std::string out = {'\x02', '['};
  out.push_back(static_cast<char>(std::strlen(name)));
  out += name;
  // put appends each value's in-memory bytes as they stand, in host byte order.
  auto put = [&](const void* p, std::size_t size) { out.append(static_cast<const char*>(p), size); };
  put(&rg, 4);
  put(&n, 2);
  put(&k, 2);
  for (float v : values) put(&v, 4);
  if (end) out.push_back(']');
  return out;
}

// memcpy reads the two bytes at any offset without an aligned load.
std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
  std::uint16_t v;
  std::memcpy(&v, bytes.data() + offset, 2);
  return v;
}

TEST_F(DataFileTest, TwoPortRoundTripIsIdenticalByteForByte) {
  const TData d = TwoPort(3);
  const fs::path first = dir / "a.dev", second = dir / "b.dev";
  ASSERT_TRUE(WriteDataFile(d, first));
  const std::string bytes = ReadBytes(first);
  // Framing, then a record of 8 + 36·N bytes, then the end marker.
  ASSERT_EQ(bytes.size(), kFrameBefore + 116 + kFrameAfter);
  // With N = 3 the record is 8 + 36·3 = 116 bytes. That is Rg (4), N (2) and K (2), then per line
  // a 4-byte frequency and four 8-byte samples, so the file has 8 + 116 + 1 = 125 bytes.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x02[\x05TData"));
  EXPECT_EQ(bytes.back(), ']');
  // N follows the 8 framing bytes and the 4-byte Rg at offset 12, and K follows at 14.
  EXPECT_EQ(U16At(bytes, 12), 3);
  EXPECT_EQ(U16At(bytes, 14), 4);
  const TLoadResult r = ReadDataFile(first);
  ASSERT_TRUE(r) << r.Message;
  const TData& back = *r.Data;
  EXPECT_EQ(back.Rg, d.Rg);
  EXPECT_EQ(back.CountPlots, 4);
  EXPECT_EQ(back.CountFrequency, 3);
  EXPECT_EQ(back.Frequencies, d.Frequencies);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(back.Matrix[k], d.Matrix[k]) << k;
  // Writing the decoded set again must give the same bytes, so a read loses or reorders nothing.
  ASSERT_TRUE(WriteDataFile(back, second));
  EXPECT_EQ(ReadBytes(second), bytes);
}

TEST_F(DataFileTest, OnePortIsWrittenWithElementCountTwo) {
  const TData d = OnePort(3);
  const std::string bytes = EncodeDataFile(d);
  ASSERT_EQ(bytes.size(), kFrameBefore + 116 + kFrameAfter);
  // K is 2 although the set has a single element.
  EXPECT_EQ(U16At(bytes, 14), 2);
  // Blocks 1 to 3 (72 bytes) are zeros.
  const std::size_t blocks = kFrameBefore + 8 + 4 * 3 + 8 * 3;
  EXPECT_EQ(bytes.substr(blocks, 72), std::string(72, '\0'));
  EXPECT_EQ(d.CountPlots, 1);  // only the file says 2
  const TLoadResult r = DecodeDataFile(bytes, "one.dev");
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(r.Data->CountPlots, 2);
  EXPECT_EQ(r.Data->Matrix[0], d.Matrix[0]);
  // List 1 comes back as three zero samples; lists 2 and 3 stay empty.
  EXPECT_EQ(r.Data->Matrix[1], std::vector<TComplexPoint>(3));
  EXPECT_TRUE(r.Data->Matrix[2].empty());
  EXPECT_TRUE(r.Data->Matrix[3].empty());
  // Read with 2, written with 2 again, same bytes.
  EXPECT_EQ(EncodeDataFile(*r.Data), bytes);
}

TEST_F(DataFileTest, EmptyDataSetAndElementCountOne) {
  // With no lines the record is just the 8-byte header, and count 1 is written as 2, so it reads
  // back as 2.
  for (std::uint16_t count : {1, 4}) {
    TData empty(count, 33.5f);
    const std::string bytes = EncodeDataFile(empty);
    ASSERT_EQ(bytes.size(), kFrameBefore + 8 + kFrameAfter);
    const TLoadResult r = DecodeDataFile(bytes, "empty.dev");
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(r.Data->Rg, 33.5f);
    EXPECT_EQ(r.Data->CountPlots, count == 1 ? 2 : 4);
    EXPECT_EQ(r.Data->CountFrequency, 0);
  }
  // K = 1: a one-port with only element list 0.
  const TLoadResult r = DecodeDataFile(Framed(50.0f, 2, 1, {1.0f, 2.0f, 0.5f, 0.0f, -0.5f, 0.25f}), "k1.dev");
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(r.Data->CountPlots, 1);
  EXPECT_EQ(r.Data->Matrix[0], (std::vector<TComplexPoint>{{0.5f, 0.0f}, {-0.5f, 0.25f}}));
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(r.Data->Matrix[k].empty());
  // The unread remainder of a K = 2 object is ignored, even when it is missing.
  const TLoadResult r2 = DecodeDataFile(Framed(50.0f, 1, 2, {1.0f, 0.5f, 0.5f, 0.0f, 0.0f}, "TData", false), "k2.dev");
  ASSERT_TRUE(r2) << r2.Message;
  EXPECT_EQ(r2.Data->CountPlots, 2);
}

TEST_F(DataFileTest, MalformedFilesAreRefusedWithTheirNameAndFault) {
  const std::string good = EncodeDataFile(TwoPort(2));
  std::string badMarker = good, badBracket = good, badLength = good, badName = good;
  // Each copy spoils one framing byte: the marker at 0, the bracket at 1, the name length at 2 and
  // the last name letter at 7.
  badMarker[0] = 0x03;
  badBracket[1] = '(';
  badLength[2] = 4;
  badName[7] = 'b';
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"empty file", "", "не файл данных"},
      {"wrong object marker", badMarker, "не файл данных"},
      {"wrong bracket", badBracket, "не файл данных"},
      {"wrong name length", badLength, "TData"},
      {"wrong class name", badName, "TData"},
      {"class name cut short", good.substr(0, 5), "TData"},
      {"header cut short", good.substr(0, 13), "заголовке"},
      {"negative line count", Framed(50.0f, 0xFFFF, 4, {}), "-1"},
      {"element count 0", Framed(50.0f, 0, 0, {}), "0 вне пределов"},
      {"element count 5", Framed(50.0f, 0, 5, {}), "5 вне пределов"},
      {"truncated block", good.substr(0, good.size() - 2), "короче"},
      {"frequencies only", Framed(50.0f, 2, 1, {1.0f, 2.0f}), "короче"},
      {"a sample cut", Framed(50.0f, 1, 1, {1.0f}, "TData", false) + "ab", "(22 байта вместо 28)"},
      {"a sample cut shorter", Framed(50.0f, 1, 1, {1.0f}, "TData", true), "(21 байт вместо 28)"},
      {"zero Rg", Framed(0.0f, 0, 4, {}), "> 0"},
      {"negative Rg", Framed(-50.0f, 0, 4, {}), "> 0"},
      {"NaN Rg", Framed(nan, 0, 4, {}), "> 0"},
      {"infinite frequency", Framed(50.0f, 1, 1, {inf, 0.0f, 0.0f}), "нечисловые"},
      {"NaN sample", Framed(50.0f, 1, 1, {1.0f, 0.0f, nan}), "нечисловые"},
  };
  // A 13-byte prefix stops inside the header that starts at 8, and 0xFFFF as N reads as −1. The
  // cut samples are counted from the start of the file: 8 + 8 + 4 + 2 = 22 and 8 + 8 + 4 + 1 = 21
  // (the ']' counted), against 8 + 8 + 4 + 8 = 28 for one line with K = 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each refusal must carry no data, the Malformed error, the file path and its own fault text.
    const TLoadResult r = DecodeDataFile(c.bytes, "/data/broken.dev");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Data, nullptr);
    EXPECT_EQ(r.Error, TFileError::Malformed);
    EXPECT_NE(r.Message.find("/data/broken.dev"), std::string::npos) << r.Message;
    EXPECT_NE(r.Message.find(c.fault), std::string::npos) << r.Message;
  }
}

TEST_F(DataFileTest, UnreadableFilesAreReported) {
  const TLoadResult missing = ReadDataFile((dir / "none.dev").string());
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Error, TFileError::CannotOpen);
  EXPECT_NE(missing.Message.find("none.dev"), std::string::npos);
  EXPECT_NE(missing.Message.find("не найден"), std::string::npos) << missing.Message;
  const TLoadResult directory = ReadDataFile(dir.string());
  EXPECT_FALSE(directory);
  EXPECT_NE(directory.Message.find("каталог"), std::string::npos) << directory.Message;
  // A pipe is not waited on.
  const fs::path fifo = dir / "pipe.dev";
  // Opening a FIFO for reading blocks until a writer appears, so a reader that waited would hang
  // here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadDataFile(fifo.string()));
  const fs::path garbage = dir / "garbage.dev";
  // Five bytes that form no record give Malformed, not an open failure.
  WriteBytes(garbage, "hello");
  const TLoadResult g = ReadDataFile(garbage.string());
  EXPECT_EQ(g.Error, TFileError::Malformed);
  EXPECT_NE(g.Message.find(garbage.string()), std::string::npos);
}

// A failed save names the file, leaves no temporary file and keeps the previous one.
void ExpectFailedSaveKeeps(const fs::path& dir, const fs::path& target, const TSaveResult& r,
                           const std::string& previous) {
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error, TFileError::WriteFailed);
  EXPECT_NE(r.Message.find(target.string()), std::string::npos) << r.Message;
  // The previous contents are compared only where a regular file stands at the target.
  if (fs::is_regular_file(target)) {
    EXPECT_EQ(ReadBytes(target), previous);
  }
  std::size_t entries = 0;
  // Any entry besides the target counts as a leftover, so the directory must hold nothing else
  // when this is called.
  for (const auto& e : fs::directory_iterator(dir)) entries += e.path() != target;
  EXPECT_EQ(entries, 0u) << "a temporary file was left behind";
}

TEST_F(DataFileTest, FailedSavesReportAndKeepThePreviousFile) {
  const TData d = TwoPort(5);
  // Missing directory.
  const TSaveResult missing = WriteDataFile(d, (dir / "no" / "such.dev").string());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message.find("no/such.dev"), std::string::npos);
  // The target is a directory.
  const fs::path sub = dir / "sub.dev";
  // The target is a directory here, and it must still be one after the failed save.
  fs::create_directory(sub);
  const TSaveResult isDir = WriteDataFile(d, sub.string());
  ExpectFailedSaveKeeps(dir, sub, isDir, "");
  EXPECT_TRUE(fs::is_directory(sub));
  // Removed so that it does not count as a leftover in the checks below.
  fs::remove(sub);
  // More lines than the record can count.
  const fs::path target = dir / "keep.dev";
  ASSERT_TRUE(WriteDataFile(TwoPort(2), target));
  const std::string previous = ReadBytes(target);
  TData huge(4, 50.0f);
  // 32768 is one past 32767, the largest count a signed 16-bit N holds; 0xFFFF reads as −1 in the
  // malformed cases.
  huge.Frequencies.resize(32768);
  for (auto& list : huge.Matrix) list.resize(32768);
  const TSaveResult tooLong = WriteDataFile(huge, target);
  ExpectFailedSaveKeeps(dir, target, tooLong, previous);
  EXPECT_NE(tooLong.Message.find("больше 32767 частотных точек"), std::string::npos) << tooLong.Message;
  EXPECT_NE(tooLong.Message.find("\".s2p\" или \".ts\""), std::string::npos) << tooLong.Message;
  // The disk refuses the bytes part way (file size limit): the old file survives.
  TSaveResult cut;
  {
    // A five-line file needs 8 + 36·5 = 188 bytes plus 9 of framing, 197 in all, which is past the
    // 100-byte limit. The block ends the limit object's life before the next save.
    const TFileSizeLimit limit(100);
    ASSERT_TRUE(limit.Active());
    cut = WriteDataFile(d, target);
  }
  ExpectFailedSaveKeeps(dir, target, cut, previous);
  // A successful save replaces the file and keeps its permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteDataFile(d, target));
  EXPECT_EQ(ReadBytes(target), EncodeDataFile(d));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DataFileTest, SaveIntoANonWritableDirectoryFails) {
  const fs::path target = dir / "keep.dev";
  ASSERT_TRUE(WriteDataFile(TwoPort(1), target));
  const std::string previous = ReadBytes(target);
  // With only owner read and execute, entries can be listed but not created; TearDown restores the
  // rights.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  // Root too: without its file capabilities the folder's permissions bind it.
  TNoDacOverride asUser;
  ASSERT_TRUE(asUser.Active());
  // A four-line save into the locked directory must fail and leave the one-line file as it was.
  ExpectFailedSaveKeeps(dir, target, WriteDataFile(TwoPort(4), target), previous);
}

}  // namespace
