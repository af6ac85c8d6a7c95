#include "data/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char kObjectMarker = 0x02;
constexpr std::string_view kClassName = "TData";

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutFloat(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

float GetFloat(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

TLoadResult Fail(TFileError error, const std::string& name, const std::string& fault) {
  TLoadResult r;
  r.Error = error;
  r.Message = "Файл \"" + name + "\" не прочитан: " + fault;
  return r;
}

}  // namespace

std::string EncodeDataFile(const TData& data) {
  const std::size_t n = data.Frequence.size();
  std::string out;
  out.reserve(9 + 8 + 36 * n);
  out.push_back(kObjectMarker);
  out.push_back('[');
  out.push_back(static_cast<char>(kClassName.size()));
  out.append(kClassName);
  // A one-port made as new data is written as element count 2.
  const std::uint16_t k = data.CountPlots == 1 ? 2 : data.CountPlots;
  PutFloat(out, data.Rg);
  PutU16(out, static_cast<std::uint16_t>(n));
  PutU16(out, k);
  for (const auto& f : data.Frequence) PutFloat(out, f.X);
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

TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const std::size_t headerStart = 3 + kClassName.size();
  if (size < headerStart || p[0] != kObjectMarker || p[1] != '[')
    return Fail(TFileError::Malformed, name, "это не файл данных (нет заголовка объекта).");
  if (p[2] != kClassName.size() || bytes.substr(3, kClassName.size()) != kClassName)
    return Fail(TFileError::Malformed, name, "объект в файле не является набором данных TData.");
  if (size < headerStart + 8)
    return Fail(TFileError::Malformed, name, "файл обрывается в заголовке записи.");
  const unsigned char* h = p + headerStart;
  const float rg = GetFloat(h);
  const auto n = static_cast<std::int16_t>(GetU16(h + 4));
  const std::uint16_t k = GetU16(h + 6);
  if (n < 0)
    return Fail(TFileError::Malformed, name,
                "отрицательное число частотных точек (" + std::to_string(n) + ").");
  if (k < 1 || k > 4)
    return Fail(TFileError::Malformed, name,
                "число элементов матрицы " + std::to_string(k) + " вне пределов 1..4.");
  const std::size_t need = headerStart + 8 + 4 * static_cast<std::size_t>(n) +
                           8 * static_cast<std::size_t>(n) * k;
  if (size < need)
    return Fail(TFileError::Malformed, name,
                "файл короче, чем обещает заголовок (" + std::to_string(size) + " байт вместо " +
                    std::to_string(need) + ").");
  auto data = std::make_unique<TData>(k, rg);
  data->CountFrequence = n;
  const unsigned char* q = h + 8;
  data->Frequence.resize(static_cast<std::size_t>(n));
  for (auto& f : data->Frequence) {
    f.X = GetFloat(q);
    q += 4;
  }
  for (unsigned block = 0; block < k; ++block) {
    auto& list = data->Matrix[block];
    list.resize(static_cast<std::size_t>(n));
    for (auto& s : list) {
      s.X = GetFloat(q);
      s.Y = GetFloat(q + 4);
      q += 8;
    }
  }
  TLoadResult r;
  r.Data = std::move(data);
  return r;
}

TLoadResult ReadDataFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(TFileError::CannotOpen, path, std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(TFileError::CannotOpen, path, "ошибка чтения.");
  return DecodeDataFile(bytes, path);
}

TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path) {
  auto fail = [&](const char* what, int err) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = "Файл \"" + path + "\" не записан: " + what + ": " + std::strerror(err);
    return r;
  };
  // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
  mode_t mode;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("нельзя создать временный файл", errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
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
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("ошибка записи", err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("ошибка записи", err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("нельзя заменить файл", err);
  }
  return {};
}

TSaveResult WriteDataFile(const TData& data, const std::string& path) {
  return WriteFileAtomically(EncodeDataFile(data), path);
}
