// Files replaced atomically: the contents go to a temporary file beside the
// target, which is renamed over it once every byte is written and flushed.
#include "files/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Strings.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

// Writes every byte to `fd`; false with `err` set on a failure.
bool WriteAll(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The file a write to `path` must change: symbolic links followed to the
// end of their chain, a relative link's text taken from the link's own
// folder. A name that does not exist (yet) is its own target. Empty with
// `err` set when the chain does not end (ELOOP) or a link cannot be read.
std::string WriteTarget(const std::string& path, int& err) {
  std::string target = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
    if (n < 0) {
      err = errno;
      return {};
    }
    text.resize(static_cast<std::size_t>(n));
    if (!text.empty() && text.front() != '/') {
      const std::size_t slash = target.find_last_of('/');
      if (slash != std::string::npos) text = target.substr(0, slash + 1) + text;
    }
    target = text;
  }
  err = ELOOP;
  return {};
}

}  // namespace

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 0222) == 0) return true;
  // A file this user could not write in place (another user's, say) would
  // change its owner and mode when renamed over, though its folder allows it.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A name that does not exist yet may still be a link that ends at the other one.
  int err = 0;
  const std::string ta = WriteTarget(a, err), tb = WriteTarget(b, err);
  if (ta.empty() || tb.empty()) return false;
  std::error_code ec;
  const auto ca = std::filesystem::weakly_canonical(ta, ec);
  if (ec) return false;
  const auto cb = std::filesystem::weakly_canonical(tb, ec);
  return !ec && ca == cb;
}

TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically([&](const TByteSink& write) { return write(bytes); }, path, replaceReadOnly);
}

TSaveResult WriteFileAtomically(const TByteSource& produce, const std::string& path, bool replaceReadOnly) {
  auto refuse = [&](TFileError error, const std::string& why) {
    TSaveResult r;
    r.Error = error;
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), why.c_str());
    return r;
  };
  auto fail = [&](const char* what, int err) {
    return refuse(TFileError::WriteFailed, std::string(Tr(what)) + ": " + FileErrorCause(err) + ".");
  };
  // A symbolic link stays a link: the file it points to is replaced, from its own folder.
  int err = 0;
  const std::string target = WriteTarget(path, err);
  if (target.empty()) return refuse(TFileError::WriteFailed, FileErrorCause(err) + ".");
  // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
  mode_t mode;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      // A device or a pipe takes the bytes as they come; renaming over it
      // would destroy the node. A pipe nobody reads is refused at once
      // (O_NONBLOCK) instead of waiting for a reader.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode)) return refuse(TFileError::WriteFailed, LoadString(kNobodyReadsThePipe));
        return fail(N_("нельзя открыть файл"), errno);
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      const bool written = produce([&](std::string_view bytes) { return WriteAll(fd, bytes, err); }) && err == 0;
      if (::close(fd) != 0 && written) err = errno;
      if (!written || err != 0) return fail(N_("ошибка записи"), err);
      return {};
    }
    if (S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode))
      return refuse(TFileError::NotAFile, Tr("это не обычный файл."));
    // The mode bits, not access(): root may write anything, yet a file
    // marked read-only is meant to stay as it is unless the user says so.
    if (!replaceReadOnly && IsReadOnlyFile(target))
      return refuse(TFileError::ReadOnly, LoadString(kFileReadOnly));
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(N_("нельзя создать временный файл"), errno);
  if (!produce([&](std::string_view bytes) { return WriteAll(fd, bytes, err); }) || err != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(N_("ошибка записи"), err);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(N_("ошибка записи"), err);
  }
  if (::close(fd) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return fail(N_("ошибка записи"), err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return fail(N_("нельзя заменить файл"), err);
  }
  return {};
}
