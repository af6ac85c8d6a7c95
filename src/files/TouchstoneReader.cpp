#include "files/Touchstone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "files/TouchstoneLexing.h"
#include "files/TouchstoneParser.h"
#include "text/Format.h"
#include "text/Translate.h"

using namespace touchstone;

namespace {

// Opens `path` for reading when it names a regular file of a data file's
// size; otherwise -1, with the error and message in `failure`.
int OpenDataFile(const std::string& path, std::size_t& size, TLoadResult& failure) {
  auto fail = [&](TFileError error, const std::string& cause) {
    failure.Error = error;
    failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), (cause + ".").c_str());
    return -1;
  };
  // O_NONBLOCK: opening a pipe by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(TFileError::CannotOpen, FileErrorCause(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(TFileError::CannotOpen, FileErrorCause(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(TFileError::NotAFile,
                S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) : std::string(Tr("это не обычный файл")));
  }
  // Ten million two-port lines take some 1.5 GB of text; far larger files are no data files.
  constexpr off_t kLargest = off_t{1} << 31;
  if (st.st_size > kLargest) {
    ::close(fd);
    return fail(TFileError::Malformed, Tr("файл слишком велик для файла данных"));
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads `size` bytes at `offset` (fewer only at the end of the file); -1 with errno on an error.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = FilePread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Closes a file when it goes out of scope.
struct TFileCloser {
  int fd;
  ~TFileCloser() { ::close(fd); }
};

TLoadResult ReadError(const std::string& path, int err) {
  TLoadResult failure;
  failure.Error = TFileError::CannotOpen;
  failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(),
                            Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(err).c_str()).c_str());
  return failure;
}

TLoadResult Shortened(const std::string& path) {
  TLoadResult failure;
  failure.Error = TFileError::Malformed;
  failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), Tr("файл укоротился во время чтения."));
  return failure;
}

// The longest line a data file's text may have; a longer one is no Touchstone
// line, and holding it would take memory without bound.
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// A file refused as no data file; `cause` (a format with one number) says why.
TLoadResult NoDataFile(const std::string& path, const char* cause, std::size_t number) {
  TLoadResult failure;
  failure.Error = TFileError::Malformed;
  failure.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(),
                            Sprintf(cause, static_cast<unsigned long long>(number)).c_str());
  return failure;
}

// A text file holds no zero byte: one at `offset` means binary data.
TLoadResult Binary(const std::string& path, std::size_t offset) {
  return NoDataFile(path, Tr("в файле двоичные данные (нулевой байт в позиции %llu): это не файл данных."), offset);
}

TLoadResult LineTooLong(const std::string& path) {
  return NoDataFile(path, Tr("в файле строка длиннее %llu байт: это не файл данных."), kLongestLine);
}

// Parses the Touchstone text of the regular file of `size` bytes open as `fd`.
TLoadResult ReadTouchstoneText(int fd, std::size_t size, const std::string& path, int ports, TLoadProgress* progress,
                               const TTouchstoneReading& how) {
  TParser parser(path, ports, progress, size, how);
  // The file is read a chunk at a time into one buffer and parsed up to the
  // end of the last whole line in it; the rest of that line moves to the
  // front of the buffer and the next chunk is read after it. The buffer
  // grows only for a line longer than a chunk.
  const std::size_t chunk = std::max<std::size_t>(how.ChunkBytes, 1);
  std::size_t capacity = std::min(size, chunk);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t offset = 0, kept = 0;
  bool parsing = true, atStart = true;
  while (true) {
    const std::size_t want = std::min(chunk, size - offset);
    if (kept + want > capacity) {
      capacity = std::max(kept + want, 2 * capacity);
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), buffer.get(), kept);
      buffer = std::move(larger);
    }
    const ssize_t got = ReadAt(fd, buffer.get() + kept, want, static_cast<off_t>(offset));
    if (got < 0) return ReadError(path, errno);
    // Fewer bytes than the size seen at the start: another program has
    // shortened the file meanwhile, and what was read is no whole file.
    if (static_cast<std::size_t>(got) < want) return Shortened(path);
    offset += want;
    const bool last = offset == size;
    const std::size_t filled = kept + want;
    std::size_t whole = filled;  // bytes of whole lines
    if (!last) {
      const char* nl = static_cast<const char*>(::memrchr(buffer.get(), '\n', filled));
      whole = nl ? static_cast<std::size_t>(nl - buffer.get()) + 1 : 0;
    }
    // A file's text is parsed to its end (or its [End]) while the rest is
    // still read through, so that a file shortened meanwhile is noticed.
    if (parsing && whole > 0 && !parser.Ended()) {
      std::string_view text(buffer.get(), whole);
      // The marks of Windows tools: a byte-order mark before the text, DOS
      // end-of-file bytes after it.
      if (atStart && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      if (last)
        while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
      atStart = false;
      parsing = parser.Feed(text);
    }
    if (!parsing || last) break;
    kept = filled - whole;
    // A line without end, as a file of zero bytes is: refused once it
    // outgrows any line of text, saying whether it is binary.
    if (kept > kLongestLine && !parser.Ended()) {
      if (const void* zero = std::memchr(buffer.get(), '\0', kept))
        return Binary(path, offset - kept + static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.get()));
      return LineTooLong(path);
    }
    std::memmove(buffer.get(), buffer.get() + whole, kept);
  }
  return parser.Finish(path);
}

}  // namespace

TLoadResult ReadTouchstoneFile(const std::string& path, TLoadProgress* progress, const TTouchstoneReading& how) {
  TLoadResult failure;
  std::size_t size = 0;
  const int fd = OpenDataFile(path, size, failure);
  if (fd < 0) return failure;
  const TFileCloser closer{fd};
  return ReadTouchstoneText(fd, size, path, TouchstonePortsFromName(path), progress, how);
}

TLoadResult ReadFileByContent(const std::string& path, TLoadProgress* progress, const TTouchstoneReading& how) {
  TLoadResult failure;
  std::size_t size = 0;
  const int fd = OpenDataFile(path, size, failure);
  if (fd < 0) return failure;
  const TFileCloser closer{fd};
  // The text is looked through a piece at a time up to its first line that
  // is neither blank nor a comment; only that piece is held.
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  char piece[kPiece];
  TFirstContent first;
  for (std::size_t offset = 0; offset < size;) {
    const std::size_t want = std::min(kPiece, size - offset);
    const ssize_t got = ReadAt(fd, piece, want, static_cast<off_t>(offset));
    if (got < 0) return ReadError(path, errno);
    if (static_cast<std::size_t>(got) < want) return Shortened(path);
    // Text ends at a zero byte: what follows is binary, the ".dev" reader's business.
    const char* zero = static_cast<const char*>(std::memchr(piece, '\0', want));
    std::string_view text(piece, zero ? static_cast<std::size_t>(zero - piece) : want);
    if (offset == 0) {
      // A ".dev" record begins with its object marker and bracket.
      if (text.size() >= 2 && text[0] == 0x02 && text[1] == '[') return ReadDataFile(fd, size, path);
      // A byte-order mark before the text is no part of it.
      if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    }
    offset += want;
    if (first.Feed(text) || zero) break;
  }
  // The port count follows from the first data line. Anything else is
  // refused for want of the ".dev" record's header.
  if (first.Touchstone()) return ReadTouchstoneText(fd, size, path, 0, progress, how);
  return ReadDataFile(fd, size, path);
}

