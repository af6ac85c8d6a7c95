#include "files/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "Strings.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"

namespace {

constexpr char kObjectMarker = 0x02;
constexpr std::string_view kClassName = "TData";
constexpr std::size_t kHeaderStart = 3 + kClassName.size();  // 0x02 '[' 5 "TData"
constexpr std::size_t kRecordStart = kHeaderStart + 8;       // after Rg, N, K

// The record's numbers are little-endian IEEE 754 floats and 16-bit integers;
// on a little-endian machine that is their layout in memory, so whole blocks
// move with one copy into float lists, widened to the data set's double
// hertz and double samples after (float to double is exact, and so is float
// MHz times 10^6: 24 bits times 15625 · 2^6 fit in 53).
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

void PutU16(char* out, std::uint16_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
}

// Copies `count` floats held at `values` (the bytes of floats or of structs of
// floats) into the record.
void PutFloats(char* out, const void* values, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(values);
  if constexpr (kLittleEndian) {
    if (count) std::memcpy(out, in, 4 * count);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, in + 4 * i, 4);
      for (int b = 0; b < 4; ++b) *out++ = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
  }
}

std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void GetFloats(void* values, const unsigned char* p, std::size_t count) {
  auto* out = static_cast<unsigned char*>(values);
  if constexpr (kLittleEndian) {
    if (count) std::memcpy(out, p, 4 * count);
  } else {
    for (std::size_t i = 0; i < count; ++i, p += 4) {
      const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                              (static_cast<std::uint32_t>(p[2]) << 16) |
                              (static_cast<std::uint32_t>(p[3]) << 24);
      std::memcpy(out + 4 * i, &v, 4);
    }
  }
}

float GetFloat(const unsigned char* p) {
  float f;
  GetFloats(&f, p, 1);
  return f;
}

// True when every one of `count` floats is finite (exponent bits not all
// ones). (v & exponent) + 2^23 reaches bit 31 exactly when the exponent is all
// ones, so the test is an and, an add and an or per number; blocks of a fixed
// 64 numbers let the compiler vectorise it.
bool AllFinite(const void* values, std::size_t count) {
  constexpr std::uint32_t kExponent = 0x7F800000u, kOneBelow = 0x00800000u;
  const auto* in = static_cast<const unsigned char*>(values);
  constexpr std::size_t kBlock = 64;
  std::uint32_t flags = 0;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (std::size_t j = 0; j < kBlock; ++j) {
      std::uint32_t v;
      std::memcpy(&v, in + 4 * (i + j), 4);
      flags |= (v & kExponent) + kOneBelow;
    }
  }
  for (; i < count; ++i) {
    std::uint32_t v;
    std::memcpy(&v, in + 4 * i, 4);
    flags |= (v & kExponent) + kOneBelow;
  }
  return (flags & 0x80000000u) == 0;
}

TLoadResult Fail(TFileError error, const std::string& name, const std::string& fault) {
  TLoadResult r;
  r.Error = error;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), name.c_str(), fault.c_str());
  return r;
}

// What the framing and the header say: checked against the size of the whole file.
struct THeader {
  float Rg;
  std::size_t Lines;
  std::uint16_t Elements;
};

// Checks the framing and the header in `head` (the first bytes of a file of
// `size` bytes); on a fault fills `failure` and returns nothing.
std::optional<THeader> CheckHeader(std::string_view head, std::size_t size, const std::string& name,
                                   TLoadResult& failure) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() < 3 || p[0] != kObjectMarker || p[1] != '[') {
    failure = Fail(TFileError::Malformed, name, Tr("это не файл данных (нет заголовка объекта)."));
    return std::nullopt;
  }
  if (p[2] != kClassName.size() || head.size() < kHeaderStart ||
      head.substr(3, kClassName.size()) != kClassName) {
    failure = Fail(TFileError::Malformed, name, Tr("объект в файле не является набором данных TData."));
    return std::nullopt;
  }
  if (head.size() < kRecordStart) {
    failure = Fail(TFileError::Malformed, name, Tr("файл обрывается в заголовке записи."));
    return std::nullopt;
  }
  const unsigned char* h = p + kHeaderStart;
  const float rg = GetFloat(h);
  const auto n = static_cast<std::int16_t>(GetU16(h + 4));
  const std::uint16_t k = GetU16(h + 6);
  if (n < 0) {
    failure = Fail(TFileError::Malformed, name,
                   Sprintf(Tr("отрицательное число частотных точек (%d)."), int{n}));
    return std::nullopt;
  }
  if (k < 1 || k > 4) {
    failure = Fail(TFileError::Malformed, name,
                   Sprintf(Tr("число элементов матрицы %d вне пределов 1..4."), int{k}));
    return std::nullopt;
  }
  if (!std::isfinite(rg) || !(rg > 0.0f)) {
    failure = Fail(TFileError::Malformed, name, Tr("нормировочное сопротивление должно быть > 0."));
    return std::nullopt;
  }
  const std::size_t lines = static_cast<std::size_t>(n);
  const std::size_t need = kRecordStart + 4 * lines + 8 * lines * k;
  if (size < need) {
    failure = Fail(TFileError::Malformed, name,
                   Sprintf(Tr("файл короче, чем обещает заголовок (%s вместо %zu)."),
                           CountOf(static_cast<long long>(size), N_("байт"), N_("байта"), N_("байт")).c_str(), need));
    return std::nullopt;
  }
  return THeader{rg, lines, k};
}

// The file's blocks as they are: N float frequencies in MHz, then K element
// lists of N float pairs.
struct TFloatBlocks {
  std::vector<float> Frequencies;
  std::vector<float> Matrix[4];
};

// The data set of the blocks: hertz and samples widened to double, flagged
// single precision so that what it computes is rounded as it always was.
std::unique_ptr<TData> Widened(const THeader& header, const TFloatBlocks& blocks) {
  auto data = std::make_unique<TData>(header.Elements, header.Rg);
  data->SinglePrecision = true;
  data->CountFrequency = static_cast<std::int32_t>(header.Lines);
  data->Frequencies.resize(header.Lines);
  for (std::size_t i = 0; i < header.Lines; ++i) data->Frequencies[i] = double(blocks.Frequencies[i]) * 1e6;
  for (unsigned k = 0; k < header.Elements; ++k) {
    data->Matrix[k].resize(header.Lines);
    for (std::size_t i = 0; i < header.Lines; ++i)
      data->Matrix[k][i] = {blocks.Matrix[k][2 * i], blocks.Matrix[k][2 * i + 1]};
  }
  return data;
}

TLoadResult NotFinite(const std::string& name) {
  return Fail(TFileError::Malformed, name, Tr("в файле есть нечисловые значения (бесконечность или NaN)."));
}

// The first frequency line (counted from 1) with a sample whose modulus is
// no float, or 0 when there is none.
std::size_t FirstTooLarge(const TData& data) {
  std::size_t first = 0;
  for (const auto& list : data.Matrix)
    for (std::size_t i = 0; i < list.size() && (first == 0 || i + 1 < first); ++i)
      if (!MagnitudeFitsFloat(list[i])) {
        first = i + 1;
        break;
      }
  return first;
}

// Hands out the filled data set, or refuses it when a number is not finite
// or a sample's modulus is not a float.
TLoadResult Checked(std::unique_ptr<TData> data, bool finite, const std::string& name) {
  if (!finite) return NotFinite(name);
  if (const std::size_t line = FirstTooLarge(*data))
    return Fail(TFileError::Malformed, name, Sprintf(Tr("частотная точка %zu: %s"), line, LoadString(kMagnitudeBeyondFloat)));
  TLoadResult r;
  r.Data = std::move(data);
  return r;
}

TLoadResult Finish(const THeader& header, const TFloatBlocks& blocks, const std::string& name) {
  bool finite = AllFinite(blocks.Frequencies.data(), blocks.Frequencies.size());
  for (const auto& list : blocks.Matrix) finite = finite && AllFinite(list.data(), list.size());
  if (!finite) return NotFinite(name);
  return Checked(Widened(header, blocks), true, name);
}


// Reads exactly `size` bytes at `offset`; false on an error or a short file.
bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset, int& err) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t r = FilePread(fd, p, size, offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (r == 0) {
      err = 0;
      return false;
    }
    p += r;
    offset += r;
    size -= static_cast<std::size_t>(r);
  }
  return true;
}


// Fills `list` with `count` floats read from the file at `offset`: the
// kernel copies the block straight into the list, then its numbers are checked.
bool ReadList(int fd, off_t& offset, std::size_t count, std::vector<float>& list, bool& finite, int& err) {
  list.resize(count);
  if (!ReadAt(fd, list.data(), count * sizeof(float), offset, err)) return false;
  finite = finite && AllFinite(list.data(), count);
  offset += static_cast<off_t>(count * sizeof(float));
  return true;
}

}  // namespace

TFilePread FilePread = &::pread;

// The cause of a failed file operation, in the program's language.
std::string FileErrorCause(int err) {
  switch (err) {
    case ENOENT: return Tr("файл или каталог не найден");
    case EACCES:
    case EPERM: return Tr("нет доступа");
    case EISDIR: return Tr("это каталог");
    case ENOTDIR: return Tr("в пути есть не каталог");
    case ENOSPC: return Tr("нет места на диске");
    case EROFS: return Tr("файловая система только для чтения");
    case EDQUOT: return Tr("превышена квота");
    case EFBIG: return Tr("файл слишком велик");
    case ELOOP: return LoadString(kTooManyLinks);
    case ENAMETOOLONG: return LoadString(kNameTooLong);
    default: return std::strerror(err);
  }
}

static std::uint16_t ElementCountForFile(const TData& data) {
  // A one-port made as new data is written as element count 2; 2, 3 and 4 are
  // written as they are. Counts outside the format (never made by the program)
  // are written as the nearest valid one.
  if (data.CountPlots <= 2) return 2;
  return data.CountPlots > 4 ? 4 : data.CountPlots;
}

std::string EncodeDataFile(const TData& data) {
  const std::size_t n = data.Frequencies.size();
  std::string out(kRecordStart + 36 * n + 1, '\0');
  char* p = out.data();
  p[0] = kObjectMarker;
  p[1] = '[';
  p[2] = static_cast<char>(kClassName.size());
  std::memcpy(p + 3, kClassName.data(), kClassName.size());
  p += kHeaderStart;
  PutFloats(p, &data.Rg, 1);
  PutU16(p + 4, static_cast<std::uint16_t>(n));
  PutU16(p + 6, ElementCountForFile(data));
  p += 8;
  // The file holds float MHz and float samples.
  std::vector<float> floats(n);
  for (std::size_t i = 0; i < n; ++i) floats[i] = static_cast<float>(data.Frequencies[i] / 1e6);
  PutFloats(p, floats.data(), n);
  p += 4 * n;
  // All four blocks; samples an element list lacks (a one-port) stay zero.
  floats.resize(2 * n);
  for (const auto& list : data.Matrix) {
    const std::size_t m = std::min(n, list.size());
    for (std::size_t i = 0; i < m; ++i) {
      floats[2 * i] = static_cast<float>(list[i].real());
      floats[2 * i + 1] = static_cast<float>(list[i].imag());
    }
    PutFloats(p, floats.data(), 2 * m);
    p += 8 * n;
  }
  *p = ']';
  return out;
}

TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name) {
  TLoadResult failure;
  const auto header = CheckHeader(bytes, bytes.size(), name, failure);
  if (!header) return failure;
  TFloatBlocks blocks;
  const auto* q = reinterpret_cast<const unsigned char*>(bytes.data()) + kRecordStart;
  blocks.Frequencies.resize(header->Lines);
  GetFloats(blocks.Frequencies.data(), q, header->Lines);
  q += 4 * header->Lines;
  for (unsigned k = 0; k < header->Elements; ++k) {
    blocks.Matrix[k].resize(2 * header->Lines);
    GetFloats(blocks.Matrix[k].data(), q, 2 * header->Lines);
    q += 8 * header->Lines;
  }
  return Finish(*header, blocks, name);
}

TLoadResult ReadDataFile(const std::string& path) {
  // O_NONBLOCK: opening a pipe by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(TFileError::CannotOpen, path, FileErrorCause(errno) + ".");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail(TFileError::CannotOpen, path, FileErrorCause(errno) + ".");
  if (!S_ISREG(st.st_mode))
    return Fail(TFileError::NotAFile, path,
                S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) + "." : std::string(Tr("это не обычный файл.")));
  return ReadDataFile(fd, static_cast<std::size_t>(st.st_size), path);
}

TLoadResult ReadDataFile(int fd, std::size_t size, const std::string& path) {
  if constexpr (!kLittleEndian) {
    std::string bytes(size, '\0');
    int err = 0;
    if (!ReadAt(fd, bytes.data(), size, 0, err) && err != 0)
      return Fail(TFileError::CannotOpen, path, Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(err).c_str()));
    return DecodeDataFile(bytes, path);
  }
  // The header first, then each block into its list: no copy of the whole
  // file is made. The same checks as DecodeDataFile apply.
  auto failedRead = [&](int err) {
    if (err != 0)
      return Fail(TFileError::CannotOpen, path, Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(err).c_str()));
    return Fail(TFileError::Malformed, path, Tr("файл укоротился во время чтения."));
  };
  char head[kRecordStart];
  const std::size_t headSize = std::min(size, sizeof head);
  int err = 0;
  if (!ReadAt(fd, head, headSize, 0, err)) return failedRead(err);
  TLoadResult failure;
  const auto header = CheckHeader({head, headSize}, size, path, failure);
  if (!header) return failure;
  TFloatBlocks blocks;
  off_t offset = kRecordStart;
  bool finite = true;
  bool ok = ReadList(fd, offset, header->Lines, blocks.Frequencies, finite, err);
  for (unsigned k = 0; ok && k < header->Elements; ++k)
    ok = ReadList(fd, offset, 2 * header->Lines, blocks.Matrix[k], finite, err);
  if (!ok) return failedRead(err);
  if (!finite) return NotFinite(path);
  return Checked(Widened(*header, blocks), true, path);
}

TSaveResult WriteDataFile(const TData& data, const std::string& path, bool replaceReadOnly) {
  // The line count is a signed 16-bit field of the record: a longer set is
  // refused before anything is written and pointed to a Touchstone file.
  if (data.Frequencies.size() > static_cast<std::size_t>(kMaxDevLines)) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    const std::string why =
        Sprintf(Tr("больше 32767 частотных точек (их %zu) в файл \".dev\" не помещается; %s"), data.Frequencies.size(),
                data.IsTwoPort() ? Tr("запишите данные в файл \".s2p\" или \".ts\".")
                                 : Tr("запишите данные в файл \".s1p\" или \".ts\"."));
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), why.c_str());
    return r;
  }
  // The record holds float MHz: lines that would merge there (or change
  // order, or leave the float range) are refused the same way.
  if (const std::size_t i = FirstMergedInDev(data); i < data.Frequencies.size()) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    const std::string why = Sprintf(
        Tr("частота %s Гц (строка %zu) в файле \".dev\" слилась бы с соседней: он хранит частоты в МГц одинарной "
           "точности; %s"),
        ShiftedDecimal(data.Frequencies[i], 0).c_str(), i + 1,
        data.IsTwoPort() ? Tr("запишите данные в файл \".s2p\" или \".ts\".")
                         : Tr("запишите данные в файл \".s1p\" или \".ts\"."));
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), why.c_str());
    return r;
  }
  return WriteFileAtomically(EncodeDataFile(data), path, replaceReadOnly);
}

std::size_t FirstMergedInDev(const TData& data) {
  const std::vector<double>& f = data.Frequencies;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const float mhz = static_cast<float>(f[i] / 1e6);
    if (std::isfinite(f[i]) && !std::isfinite(mhz)) return i;
    if (i == 0) continue;
    const float before = static_cast<float>(f[i - 1] / 1e6);
    if ((f[i - 1] < f[i] && !(before < mhz)) || (f[i - 1] > f[i] && !(before > mhz))) return i;
  }
  return f.size();
}
