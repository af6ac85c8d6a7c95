// The command line and what the named files are: the output that is the
// input, names that are not UTF-8, read-only files, links and devices as
// outputs, and values checked as they are stored.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RawRun.h"
#include "data/Data.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "support/PrivateDevices.h"
#include "ui/FileNames.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The tests run the built program itself, found through the build-directory macro.
const std::string Program = KOLDRAN_BINARY_DIR "/koldran";

// The whole file is read as raw bytes; a missing file reads as an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Four points at 100, 200, 300 and 400 with complex values, enough for a valid two-port that every
// mode can read.
TData TwoPort() {
  TData d(4, 50.0f);
  for (int i = 0; i < 4; ++i) d.AddFrequency(100.0f + 100.0f * i, {0.1, 0.2}, {0.9, 0.0}, {0.9, 0.0}, {0.2, -0.1});
  d.CountFrequency = 4;
  return d;
}

// Each test gets a fresh temporary folder holding tp.s2p, with its original bytes kept in Input so
// any change to it can be detected.
class CommandLineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Temp.isValid());
    Dir = Temp.path().toStdString();
    ASSERT_TRUE(SaveDataFile(TwoPort(), Dir + "/tp.s2p"));
    Input = ReadBytes(Dir + "/tp.s2p");
  }
  // The arguments are byte strings, so names that are not valid UTF-8 reach the program unchanged.
  TRawRun Run(const std::vector<std::string>& args) { return RunRaw(Program, args, Dir); }

  QTemporaryDir Temp;
  std::string Dir, Input;
};

}  // namespace

// The same file is reached by its plain name, by ./, by a path that leaves the folder and comes
// back in by its own name, and through a symbolic and a hard link; each case must fail with status
// 1 and leave the input's bytes and the link intact.
TEST_F(CommandLineFiles, AnOutputThatIsTheInputIsRefusedInEveryMode) {
  fs::create_symlink("tp.s2p", Dir + "/link.s2p");
  fs::create_hard_link(Dir + "/tp.s2p", Dir + "/hard.s2p");
  const std::vector<std::string> cases[] = {
      {"--csv", "tp.s2p", "tp.s2p"},
      {"--report", "s", "--pdf", "tp.s2p", "tp.s2p"},
      {"--convert", "tp.s2p", "tp.s2p"},
      {"--convert", "tp.s2p", "./tp.s2p", "--renormalize", "75"},
      {"--convert", "tp.s2p", Dir + "/../" + fs::path(Dir).filename().string() + "/tp.s2p"},
      {"--csv", "link.s2p", "tp.s2p"},
      {"--convert", "link.s2p", "tp.s2p"},
      {"--report", "z", "--pdf", "hard.s2p", "tp.s2p"},
  };
  for (const auto& args : cases) {
    const TRawRun run = Run(args);
    EXPECT_EQ(run.Status, 1) << args[0] << " " << args[1];
    EXPECT_THAT(run.Err, HasSubstr("не записан: это входной файл")) << run.Err;
    EXPECT_EQ(ReadBytes(Dir + "/tp.s2p"), Input) << args[0];
    EXPECT_TRUE(fs::is_symlink(Dir + "/link.s2p"));
  }
}

TEST_F(CommandLineFiles, NamesThatAreNotUtf8StayTheirBytes) {
  // Each of these names contains bytes that are not valid UTF-8.
  const std::string in = Dir + "/in\xff.s2p", csv = "out\xfe\x80.csv", dev = "out\xe9.dev", pdf = "r\xff.pdf";
  fs::rename(Dir + "/tp.s2p", in);
  EXPECT_EQ(Run({"--convert", "in\xff.s2p", dev}).Status, 0);
  EXPECT_EQ(Run({"--csv", csv, "in\xff.s2p"}).Status, 0);
  EXPECT_EQ(Run({"--report", "s", "--pdf", pdf, "in\xff.s2p"}).Status, 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  // std::string compares its chars as unsigned char, so the sorted order is the one written in the
  // expected list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in\xff.s2p", dev, csv, pdf}));
  EXPECT_TRUE(LoadDataFile(Dir + "/" + dev));
  // A message names the file by its own bytes.
  const TRawRun missing = Run({"--csv", "x.csv", "gone\xff.s2p"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_THAT(missing.Err, HasSubstr("\"gone\xff.s2p\" не прочитан"));
}

TEST_F(CommandLineFiles, ReadOnlyFilesLinksAndDevicesAsOutputs) {
  // A read-only output is refused on the command line, whoever runs it.
  std::ofstream(Dir + "/ro.csv") << "keep";
  // The file is made mode 0444; the unchanged "keep" content below shows nothing was written to
  // it.
  ASSERT_EQ(::chmod((Dir + "/ro.csv").c_str(), 0444), 0);
  const TRawRun ro = Run({"--csv", "ro.csv", "tp.s2p"});
  EXPECT_EQ(ro.Status, 1);
  EXPECT_THAT(ro.Err, HasSubstr("\"ro.csv\" не записан: файл только для чтения."));
  EXPECT_EQ(ReadBytes(Dir + "/ro.csv"), "keep");
  // A link is written through; /dev/null takes the bytes and stays a device.
  fs::create_directory(Dir + "/sub");
  // The link points to a file in sub that does not exist yet; writing goes through the link,
  // creating the target while the link stays a link.
  fs::create_symlink("sub/real.dev", Dir + "/link.dev");
  EXPECT_EQ(Run({"--convert", "tp.s2p", "link.dev"}).Status, 0);
  EXPECT_TRUE(fs::is_symlink(Dir + "/link.dev"));
  EXPECT_TRUE(LoadDataFile(Dir + "/sub/real.dev"));
  const TPrivateDevices devices(Dir);
  // When the devices cannot be made, the device checks are skipped and the test ends early.
  if (!devices.Made()) return;
  EXPECT_EQ(Run({"--csv", devices.Null, "tp.s2p"}).Status, 0);
  EXPECT_TRUE(fs::is_character_file(devices.Null));
  fs::create_symlink("full", Dir + "/full.dev");  // a link to a device: the device is written to
  const TRawRun full = Run({"--convert", "tp.s2p", "full.dev", "--renormalize", "75"});
  EXPECT_EQ(full.Status, 1);
  EXPECT_THAT(full.Err, StartsWith("koldran: "));
  EXPECT_THAT(full.Err, HasSubstr("нет места на диске"));
  EXPECT_TRUE(fs::is_character_file(devices.Full));
}

TEST(CommandLineValues, RenormalizeIsCheckedAsTheStoredFloat) {
  // Each value is above zero as a double or negative: 1e-50 and 1e-46 round to 0 as a float, below
  // its smallest denormal of about 1.4e-45, and 3.5e38 exceeds the float maximum of about 3.4e38.
  for (const char* ohms : {"1e-50", "1e-46", "3.5e38", "-1e-50"}) {
    const TCommandLine line = ParseCommandLine({"koldran", "--convert", "a.dev", "b.dev", "--renormalize", ohms});
    EXPECT_EQ(line.Mode, TRunMode::Error) << ohms;
    EXPECT_TRUE(line.Message.contains("> 0")) << ohms;
  }
  // By contrast, 1e-30 is representable as a float and is accepted as exactly 1e-30f.
  const TCommandLine small = ParseCommandLine({"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "1e-30"});
  EXPECT_EQ(small.Mode, TRunMode::Convert);
  EXPECT_EQ(small.Ohms, 1e-30f);
}

TEST(FileNameBytes, EveryByteStringComesBackUnchanged) {
  const std::string cases[] = {
      "plain.s2p", "расчёт.dev", "in\xff.s2p", "\x80", "\xc3", "\xc3(", "\xe2\x82", "\xed\xa0\x80",  // encoded surrogate
      "\xc0\xaf",  // overlong '/'
      "\xf0\x9f\x93\x88.s1p", "\xf4\x90\x80\x80", "a\xed\xb3\xbf" "b", "mixed \xd0\xb0\xff\xd0",
  };
  for (const std::string& bytes : cases) {
    // Each byte string goes through QString and back and must come out identical, invalid
    // sequences included.
    const QString name = FileNameFromBytes(QByteArray::fromStdString(bytes));
    EXPECT_EQ(FileNameBytes(name).toStdString(), bytes) << name.toStdString();
  }
  // Valid UTF-8 decodes to the ordinary readable string.
  EXPECT_EQ(FileNameFromBytes("расчёт.dev"), QStringLiteral("расчёт.dev"));
  // Two names that differ in their invalid bytes stay two names.
  EXPECT_NE(FileNameFromBytes("in\xff"), FileNameFromBytes("in\xfe"));
}
