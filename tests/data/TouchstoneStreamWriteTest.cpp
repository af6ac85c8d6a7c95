// The Touchstone writer hands its text to the file a megabyte at a time:
// the file holds the same bytes as the whole text, and a write that fails
// part way leaves the previous file as it was and names the cause.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/DataFile.h"
#include "files/Touchstone.h"
#include "support/FileSizeLimit.h"
#include "support/PrivateDevices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A two-port of `lines` lines whose text runs to several megabytes.
TData Sweep(int lines) {
  TData d(4, 50.0f);
  for (int i = 0; i < lines; ++i) {
    const double a = 0.001 * i;
    d.AddFrequency(static_cast<float>(500.0 + i * 0.013), {0.9 * std::cos(a), -0.9 * std::sin(a)},
                   {1e-3 * std::sin(a), 1e-5 * i}, {-0.25, 3e-7 * i}, {0.5 * std::cos(3 * a), 0.0});
  }
  d.CountFrequency = lines;
  return d;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::size_t Entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(TouchstoneStreamWrite, TheFileHoldsTheWholeTextAndReadsBack) {
  TTempDir dir;
  const TData d = Sweep(40000);  // about 4 MB of text: several buffers
  for (const char* name : {"sweep.s2p", "sweep.ts"}) {
    const std::string path = dir / name;
    ASSERT_TRUE(WriteTouchstoneFile(d, path)) << name;
    const std::string text = EncodeTouchstone(d, std::string(name).ends_with(".ts") ? 2 : 1);
    ASSERT_GT(text.size(), std::size_t{3} << 20);
    EXPECT_TRUE(ReadBytes(path) == text) << name;
    const TLoadResult back = ReadTouchstoneFile(path);
    ASSERT_TRUE(back) << back.Message;
    EXPECT_EQ(EncodeTouchstone(*back.Data, 1), EncodeTouchstone(d, 1)) << name;
  }
}

TEST(TouchstoneStreamWrite, AWriteThatFailsPartWayKeepsThePreviousFile) {
  TTempDir dir;
  const std::string path = dir / "keep.s2p";
  ASSERT_TRUE(WriteTouchstoneFile(Sweep(3), path));
  const std::string previous = ReadBytes(path);
  TSaveResult cut;
  {
    // The disk takes the first buffer and refuses the rest.
    const TFileSizeLimit limit(std::size_t{3} << 19);
    ASSERT_TRUE(limit.Active());
    cut = WriteTouchstoneFile(Sweep(40000), path);
  }
  EXPECT_FALSE(cut);
  EXPECT_EQ(cut.Error, TFileError::WriteFailed);
  EXPECT_EQ(cut.Message, "Файл \"" + path + "\" не записан: ошибка записи: файл слишком велик.");
  EXPECT_EQ(ReadBytes(path), previous);
  EXPECT_EQ(Entries(dir.path), 1u) << "a temporary file was left behind";

  // A full device refuses the first buffer; it stays a device.
  const TPrivateDevices devices(dir.path.string());
  if (devices.Made()) {
    const TSaveResult full = WriteTouchstoneFile(Sweep(40000), devices.Full);
    EXPECT_EQ(full.Message, "Файл \"" + devices.Full + "\" не записан: ошибка записи: нет места на диске.");
    struct stat st {};
    ASSERT_EQ(::stat(devices.Full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}
