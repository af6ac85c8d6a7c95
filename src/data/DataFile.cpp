/*
 * Converts a data set to and from the framed ".dev" record and moves such records between memory
 * and disk. EncodeDataFile writes the marker, the class name, Rg, the line count, the element
 * count, the frequencies and four sample blocks as little-endian 16-bit integers and IEEE floats.
 * DecodeDataFile checks each header field and the length it promises before it builds a data set,
 * so a failure yields no data at all. ReadDataFile reads one whole regular file and hands its
 * bytes to the decoder. WriteDataFile bounds the line count and passes the encoded bytes to
 * WriteFileAtomically, which writes a temporary file and renames it over the target; every failure
 * becomes a Russian message naming the file.
 */
#include "data/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// First byte of every record; the decoder checks it before anything else.
constexpr char kObjectMarker = 0x02;
// Written after a one-byte length (5 here); the decoder refuses a record of any other class name.
constexpr std::string_view kClassName = "TData";

// Low byte first: 0x1234 goes out as 0x34, then 0x12.
void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// The float's bit pattern is copied into an integer and emitted low byte first, so the bytes do
// not depend on the host's byte order.
void PutFloat(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

// Reassembles a little-endian value byte by byte, whatever the host's byte order.
std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

float GetFloat(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Every load failure has null data, the given error kind and a message of the form «Файл "name" не
// прочитан: » followed by the fault.
TLoadResult Fail(TFileError error, const std::string& name, const std::string& fault) {
  TLoadResult r;
  r.Error = error;
  r.Message = "Файл \"" + name + "\" не прочитан: " + fault;
  return r;
}

}  // namespace

static std::uint16_t ElementCountForFile(const TData& data) {
  // A one-port made as new data is written as element count 2; 2, 3 and 4 are
  // written as they are. Counts outside the format (never made by the program)
  // are written as the nearest valid one.
  if (data.CountPlots <= 2) return 2;
  return data.CountPlots > 4 ? 4 : data.CountPlots;
}

// The reserve is 3 framing bytes plus the name, 8 header bytes (Rg, line count, element count), 36
// bytes per line (a 4-byte frequency and four 8-byte complex samples) and the closing byte; 10
// lines take 3 + 5 + 8 + 360 + 1 = 377 bytes.
std::string EncodeDataFile(const TData& data) {
  const std::size_t n = data.Frequence.size();
  std::string out;
  out.reserve(3 + kClassName.size() + 8 + 36 * n + 1);
  out.push_back(kObjectMarker);
  out.push_back('[');
  out.push_back(static_cast<char>(kClassName.size()));
  out.append(kClassName);
  PutFloat(out, data.Rg);
  // The cast keeps only the low 16 bits; WriteDataFile refuses a set of more than 32767 lines
  // before it encodes.
  PutU16(out, static_cast<std::uint16_t>(n));
  // The header's element count can be 2 for a one-port even though all four sample blocks follow.
  PutU16(out, ElementCountForFile(data));
  for (const auto& f : data.Frequence) PutFloat(out, f.X);
  // All four blocks; an element list without samples is written as zeros.
  for (int block = 0; block < 4; ++block) {
    const auto& list = data.Matrix[block];
    for (std::size_t i = 0; i < n; ++i) {
      const TComplexPoint s = i < list.size() ? list[i] : TComplexPoint{};
      PutFloat(out, s.X);
      PutFloat(out, s.Y);
    }
  }
  out.push_back(']');
  return out;
}

// The checks run in a fixed order: framing, class name, header length, sign of the line count,
// element count, Rg, then the total length. Memory is allocated only after all of them pass, and
// bytes beyond the promised length are ignored.
TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // 3 framing bytes plus 5 name bytes: Rg starts at offset 8.
  const std::size_t headerStart = 3 + kClassName.size();
  if (size < 3 || p[0] != kObjectMarker || p[1] != '[')
    return Fail(TFileError::Malformed, name, "это не файл данных (нет заголовка объекта).");
  // The length byte must be 5 and the next five bytes must spell the class name.
  if (p[2] != kClassName.size() || size < headerStart || bytes.substr(3, kClassName.size()) != kClassName)
    return Fail(TFileError::Malformed, name, "объект в файле не является набором данных TData.");
  if (size < headerStart + 8)
    return Fail(TFileError::Malformed, name, "файл обрывается в заголовке записи.");
  const unsigned char* h = p + headerStart;
  const float rg = GetFloat(h);
  // The count is stored in 16 bits but read as signed, so values 0x8000 and above come out
  // negative and are refused; a file therefore holds at most 32767 lines.
  const auto n = static_cast<std::int16_t>(GetU16(h + 4));
  const std::uint16_t k = GetU16(h + 6);
  if (n < 0)
    return Fail(TFileError::Malformed, name,
                "отрицательное число частотных точек (" + std::to_string(n) + ").");
  if (k < 1 || k > 4)
    return Fail(TFileError::Malformed, name,
                "число элементов матрицы " + std::to_string(k) + " вне пределов 1..4.");
  if (!std::isfinite(rg) || !(rg > 0.0f))
    return Fail(TFileError::Malformed, name, "нормировочное сопротивление должно быть > 0.");
  const std::size_t lines = static_cast<std::size_t>(n);
  // The header, the frequencies and only k blocks of samples: n = 10, k = 4 needs 8 + 8 + 40 + 320
  // = 376 bytes, and k = 1 needs 136; the closing bracket is not required.
  const std::size_t need = headerStart + 8 + 4 * lines + 8 * lines * k;
  if (size < need)
    return Fail(TFileError::Malformed, name,
                "файл короче, чем обещает заголовок (" + std::to_string(size) + " байт вместо " +
                    std::to_string(need) + ").");
  // The data set takes its CountPlots from the file's element count k.
  auto data = std::make_unique<TData>(k, rg);
  data->CountFrequence = n;
  const unsigned char* q = h + 8;
  // Floats are little-endian IEEE 754, as the record holds them.
  static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
  data->Frequence.resize(lines);
  // Non-finite values are gathered over every number and reported once; on that return the
  // unique_ptr frees the partial set.
  bool finite = true;
  for (auto& f : data->Frequence) {
    f.X = GetFloat(q);
    finite &= std::isfinite(f.X);
    q += 4;
  }
  // Only the first k blocks are read; with k below 4 any further blocks in the bytes stay unread.
  for (unsigned block = 0; block < k; ++block) {
    auto& list = data->Matrix[block];
    list.resize(lines);
    for (auto& s : list) {
      s.X = GetFloat(q);
      s.Y = GetFloat(q + 4);
      finite &= std::isfinite(s.X) && std::isfinite(s.Y);
      q += 8;
    }
  }
  if (!finite)
    return Fail(TFileError::Malformed, name, "в файле есть нечисловые значения (бесконечность или NaN).");
  TLoadResult r;
  r.Data = std::move(data);
  return r;
}

namespace {

// The cause of a failed file operation, in the program's language.
std::string Cause(int err) {
  switch (err) {
    case ENOENT: return "файл или каталог не найден";
    case EACCES:
    case EPERM: return "нет доступа";
    case EISDIR: return "это каталог";
    case ENOTDIR: return "в пути есть не каталог";
    case ENOSPC: return "нет места на диске";
    case EROFS: return "файловая система только для чтения";
    case EDQUOT: return "превышена квота";
    case EFBIG: return "файл слишком велик";
    default: return std::strerror(err);
  }
}

}  // namespace

// Opens the file without following a writer, checks that it is a regular file of bounded size,
// reads it whole and decodes it. Each early return closes the descriptor first.
TLoadResult ReadDataFile(const std::string& path) {
  // O_NONBLOCK: opening a pipe by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(TFileError::CannotOpen, path, Cause(errno) + ".");
  // fstat works on the open descriptor, so the checks concern the very file that is then read.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(TFileError::CannotOpen, path, Cause(err) + ".");
  }
  // Devices, FIFOs and sockets are refused; a directory gets its own message.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(TFileError::CannotOpen, path,
                S_ISDIR(st.st_mode) ? Cause(EISDIR) + "." : std::string("это не обычный файл."));
  }
  // Only a whole record is ever used, so a file far beyond the largest record
  // (32767 lines) is not a data file; this also bounds the memory taken.
  constexpr off_t kLargest = 1 << 24;
  // 1 << 24 is 16 MiB, well above the largest record: 32767 lines take 17 + 32767 · 36 = 1179629
  // bytes.
  if (st.st_size > kLargest) {
    ::close(fd);
    return Fail(TFileError::Malformed, path, "файл слишком велик для файла данных.");
  }
  // The buffer is sized from fstat; a file that grows meanwhile is read only up to that size.
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    // Short reads continue from where they stopped, and EINTR retries the same read.
    const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Fail(TFileError::CannotOpen, path, "ошибка чтения: " + Cause(err) + ".");
    }
    if (r == 0) break;  // the file shrank meanwhile; decoding judges what is there
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  // Trims the buffer when the file shrank while it was being read.
  bytes.resize(got);
  return DecodeDataFile(bytes, path);
}

// Writes the bytes to a new file in the same directory, gives it the mode of the file being
// replaced, flushes it and renames it over the target. Every failure removes the temporary file
// and leaves the target as it was.
TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path) {
  auto fail = [&](const char* what, int err) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = "Файл \"" + path + "\" не записан: " + what + ": " + Cause(err) + ".";
    return r;
  };
  // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
  mode_t mode;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp replaces the six X in place with a unique name and creates the file; being beside the
  // target, it stays on the same file system for the rename.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("нельзя создать временный файл", errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // Partial writes advance the pointer; EINTR retries.
  while (left > 0) {
    const ssize_t written = ::write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("ошибка записи", err);
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
  // The mode is set on the temporary file before it takes the target's name, and fsync puts its
  // bytes on disk before the rename can make them the file.
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("ошибка записи", err);
  }
  // close can report a write error that was delayed, so its result is checked too.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("ошибка записи", err);
  }
  // rename replaces the target in one step; if it fails, the old file stays untouched.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("нельзя заменить файл", err);
  }
  // A default TSaveResult has Error None, so it converts to true.
  return {};
}

// Refuses a set that the 16-bit line count cannot describe, then encodes it and replaces the file
// atomically.
TSaveResult WriteDataFile(const TData& data, const std::string& path) {
  // The line count is a signed 16-bit field of the record.
  if (data.Frequence.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = "Файл \"" + path + "\" не записан: больше 32767 частотных точек.";
    return r;
  }
  return WriteFileAtomically(EncodeDataFile(data), path);
}
