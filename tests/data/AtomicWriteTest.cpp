// The one atomic write and what the named output is: a symbolic link is
// written through to its target, a device or a pipe is written to directly
// and never replaced, a read-only file is refused unless its replacement is asked for.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "files/CsvExport.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "support/PrivateDevices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TData OnePort() {
  TData d(1, 50.0f);
  d.Frequencies = {double(100.0f) * 1e6, double(200.0f) * 1e6};
  d.Matrix[0] = {{0.5f, 0.0f}, {0.25f, -0.5f}};
  d.CountFrequency = 2;
  return d;
}

}  // namespace

TEST(AtomicWrite, ALinkIsWrittenThroughToItsTargetInTheTargetsFolder) {
  TTempDir here, there;
  WriteText(there.path / "data.csv", "old");
  struct TCase {
    std::string link, target;  // the link's text and the file it ends at
  } cases[] = {
      {there / "data.csv", there / "data.csv"},         // absolute
      {"../" + there.path.filename().string() + "/data.csv", there / "data.csv"},  // relative to the link's folder
      {"chain", there / "data.csv"},                   // a link to a link
      {there / "new.csv", there / "new.csv"},           // dangling: the target is made
  };
  fs::create_symlink(there / "data.csv", here / "chain");
  for (const TCase& c : cases) {
    const std::string link = here / "out.csv";
    fs::remove(link);
    fs::create_symlink(c.link, link);
    const TSaveResult r = WriteFileAtomically("new " + c.link, link);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_TRUE(fs::is_symlink(link)) << c.link;
    EXPECT_EQ(fs::read_symlink(link), c.link);
    EXPECT_EQ(ReadText(c.target), "new " + c.link);
    EXPECT_TRUE(S_ISREG(Mode(c.target)));
  }
  // No temporary file is left in either folder.
  EXPECT_EQ(Names(here.path), (std::vector<std::string>{"chain", "out.csv"}));
  EXPECT_EQ(Names(there.path), (std::vector<std::string>{"data.csv", "new.csv"}));
  // Links that go round in a circle are refused.
  fs::create_symlink("loop2", here / "loop1");
  fs::create_symlink("loop1", here / "loop2");
  const TSaveResult loop = WriteFileAtomically("x", here / "loop1");
  EXPECT_FALSE(loop);
  EXPECT_THAT(loop.Message, HasSubstr("loop1"));
  EXPECT_TRUE(fs::is_symlink(here / "loop1"));
}

TEST(AtomicWrite, DevicesAndPipesAreWrittenToDirectlyAndNeverReplaced) {
  TTempDir dir;
  // The null device takes everything; the full device refuses with "no space".
  const TPrivateDevices devices(dir.path.string());
  if (devices.Made()) {
    const mode_t null = Mode(devices.Null), full = Mode(devices.Full);
    ASSERT_TRUE(S_ISCHR(null) && S_ISCHR(full));
    EXPECT_TRUE(WriteFileAtomically("abc", devices.Null));
    EXPECT_TRUE(WriteCsvFile(OnePort(), 1, devices.Null));
    const TSaveResult noSpace = WriteFileAtomically("abc", devices.Full);
    EXPECT_FALSE(noSpace);
    EXPECT_EQ(noSpace.Message, "Файл \"" + devices.Full + "\" не записан: ошибка записи: нет места на диске.");
    EXPECT_EQ(Mode(devices.Null), null);
    EXPECT_EQ(Mode(devices.Full), full);
    fs::remove(devices.Null);
    fs::remove(devices.Full);
  }

  const std::string fifo = dir / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads the pipe: refused at once, no waiting.
  const TSaveResult alone = WriteFileAtomically("abc", fifo);
  EXPECT_FALSE(alone);
  EXPECT_THAT(alone.Message, HasSubstr("канал"));
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  // A reader takes what is written.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto got = std::async(std::launch::async, [reader] {
    std::string bytes;
    char buffer[4096];
    pollfd p{reader, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  });
  const TSaveResult piped = WriteFileAtomically("through the pipe", fifo);
  EXPECT_TRUE(piped) << piped.Message;
  EXPECT_EQ(got.get(), "through the pipe");
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"pipe.csv"});
}

TEST(AtomicWrite, AReadOnlyFileIsRefusedUnlessItsReplacementIsAsked) {
  TTempDir dir;
  const std::string path = dir / "kept.dev";
  ASSERT_TRUE(SaveDataFile(OnePort(), path));
  const std::string before = ReadText(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  TData other = OnePort();
  other.Rg = 75.0f;
  // Every writer; the mode bits count, whoever runs the program (root too).
  const TSaveResult results[] = {WriteFileAtomically("x", path), SaveDataFile(other, path),
                                 WriteCsvFile(other, 1, path)};
  for (const TSaveResult& r : results) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error, TFileError::ReadOnly);
    EXPECT_EQ(r.Message, "Файл \"" + path + "\" не записан: файл только для чтения.");
  }
  EXPECT_EQ(ReadText(path), before);
  // Asked for: replaced, and still read-only.
  const TSaveResult replaced = SaveDataFile(other, path, true);
  ASSERT_TRUE(replaced) << replaced.Message;
  EXPECT_EQ(ReadText(path), EncodeDataFile(other));
  EXPECT_EQ(Mode(path) & 07777, 0444u);
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"kept.dev"});
}

// Another user's file in a folder this user may write is not replaced by a
// rename behind its owner's back: refused as read-only (the window asks), and
// replaced only when asked. Run as an unprivileged user in a child process.
TEST(AtomicWrite, AnotherUsersFileIsRefusedUnlessItsReplacementIsAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  TTempDir dir;
  const uid_t nobody = 65534;
  ASSERT_EQ(::chown(dir.path.c_str(), nobody, nobody), 0);
  const std::string path = dir / "theirs.dev";
  ASSERT_TRUE(SaveDataFile(OnePort(), path));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const std::string before = ReadText(path);
  const std::string ownPath = dir / "own.dev";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes: 0 all as expected, 1 … the first check that failed.
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
    if (!IsReadOnlyFile(path)) ::_exit(1);
    const TSaveResult refused = WriteFileAtomically("x", path);
    if (refused || refused.Error != TFileError::ReadOnly ||
        refused.Message != "Файл \"" + path + "\" не записан: файл только для чтения.")
      ::_exit(2);
    // Its own new file is written as ever.
    if (!WriteFileAtomically("mine", ownPath) || IsReadOnlyFile(ownPath)) ::_exit(3);
    if (!WriteFileAtomically("asked", path, true)) ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Replaced only at the end, when asked.
  EXPECT_EQ(ReadText(path), "asked");
  EXPECT_NE(before, "asked");
}
