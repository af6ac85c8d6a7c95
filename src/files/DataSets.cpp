/*
 * Shared helpers for the readers of text data-set files. ReadSetFileText loads a regular file
 * whole into memory through FilePread; TSetLines gathers checked frequency lines and hands them
 * over as a TData; the remaining functions compose the failures, the several-sets result and the
 * note of skipped content. TSetLines keeps the last accepted frequency so that each Add can refuse
 * a decrease. Take moves the lists out and leaves the object's own lists moved-from, so it belongs
 * after the last Add.
 */
#include "files/DataSets.h"
#include "files/SetText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "Strings.h"
#include "text/Format.h"
#include "text/Plural.h"
#include "text/Translate.h"
#include "text/Visible.h"

namespace {

TLoadResult Failure(TFileError error, const std::string& path, const std::string& cause) {
  TLoadResult r;
  r.Error = error;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), cause.c_str());
  return r;
}

std::string Quoted(std::string_view token) { return "\"" + VisibleText(token) + "\""; }

}  // namespace

bool ReadSetFileText(const std::string& path, std::string& text, TLoadResult& failure) {
  // O_NONBLOCK: opening a pipe by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    failure = Failure(TFileError::CannotOpen, path, FileErrorCause(errno) + ".");
    return false;
  }
  struct TCloser {
    int fd;
    ~TCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    failure = Failure(TFileError::CannotOpen, path, FileErrorCause(errno) + ".");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    failure = Failure(TFileError::NotAFile, path,
                      (S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) : std::string(Tr("это не обычный файл"))) + ".");
    return false;
  }
  // The size is checked before the buffer is allocated, so an oversized file is refused as
  // Malformed without allocating memory for it.
  if (static_cast<unsigned long long>(st.st_size) > kMaxSetFileBytes) {
    failure = Failure(TFileError::Malformed, path, std::string(Tr("файл слишком велик для файла данных")) + ".");
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  text.assign(size, '\0');
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop resumes at `got`; EINTR is retried. A
  // return of 0 means the file shrank after fstat. Bytes added beyond the fstat size are not read.
  while (got < size) {
    const ssize_t r = FilePread(fd, text.data() + got, size - got, static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      failure = Failure(TFileError::CannotOpen, path, Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(errno).c_str()));
      return false;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  if (got < size) {
    failure = Failure(TFileError::Malformed, path, Tr("файл укоротился во время чтения."));
    return false;
  }
  return true;
}

// Returns an empty string on success and the reason otherwise. A line with equal frequencies
// passes, since only hertz < Last is refused. `s` must hold four samples for a two-port and one
// otherwise. Nothing is appended until every element has passed, so a refused line leaves all
// lists the same length.
std::string TSetLines::Add(double hertz, const std::complex<double>* s, std::string_view shown) {
  if (!std::isfinite(hertz)) return Sprintf(Tr("частота %s вне допустимого диапазона."), Quoted(shown).c_str());
  if (hertz < 0.0) return Sprintf(Tr("отрицательная частота %s."), Quoted(shown).c_str());
  if (!Frequencies.empty() && hertz < Last)
    return Sprintf(Tr("частота %s ниже предыдущей: частоты не должны убывать."), Quoted(shown).c_str());
  if (Frequencies.size() >= static_cast<std::size_t>(kMaxLines))
    return Sprintf(Tr("частот больше %d: столько не помещается."), kMaxLines);
  const int elements = Ports == 2 ? 4 : 1;
  const double largest = std::numeric_limits<float>::max();
  TComplexPoint p[4];
  for (int k = 0; k < elements; ++k) {
    p[k] = s[k];
    // Written as !(x <= largest) so that NaN, for which every comparison is false, is refused
    // along with values that are too large.
    if (!(std::fabs(p[k].real()) <= largest) || !(std::fabs(p[k].imag()) <= largest))
      return Tr("значение вне диапазона чисел одинарной точности.");
    // Every later use takes |S| (dB, КСВ, the CSV's modulus): it must be a float too.
    if (!MagnitudeFitsFloat(p[k])) return LoadString(kMagnitudeBeyondFloat);
  }
  for (int k = 0; k < elements; ++k) Matrix[k].push_back(p[k]);
  Frequencies.push_back(hertz);
  Last = hertz;
  return {};
}

std::unique_ptr<TData> TSetLines::Take(float rg) {
  auto data = std::make_unique<TData>(static_cast<std::uint16_t>(Ports == 2 ? 4 : 1), rg);
  data->CountFrequency = static_cast<std::int32_t>(Frequencies.size());
  data->Frequencies = std::move(Frequencies);
  for (int k = 0; k < 4; ++k) data->Matrix[k] = std::move(Matrix[k]);
  return data;
}

TLoadResult SetFileFailure(const std::string& name, int line, const std::string& reason) {
  // A line of 0 or below drops the "line N: " prefix; SeveralSetsResult uses this for file-wide
  // faults.
  const std::string where = line > 0 ? Sprintf(Tr("строка %d: "), line) : std::string();
  return Failure(TFileError::Malformed, name, where + reason);
}

std::string DataSetList(const std::vector<std::string>& sets) {
  constexpr std::size_t kNamed = 20;
  std::string list;
  // At most 20 sets are named, numbered from 1. With 25 sets the list ends "20) …; …".
  for (std::size_t i = 0; i < sets.size() && i < kNamed; ++i) {
    if (i > 0) list += "; ";
    list += Sprintf("%zu) %s", i + 1, sets[i].c_str());
  }
  if (sets.size() > kNamed) list += "; …";
  return list;
}

TLoadResult SeveralSetsResult(const std::string& name, std::vector<std::string> sets, int chosen) {
  const std::string count = CountOf(static_cast<long long>(sets.size()), N_("набор данных"), N_("набора данных"),
                                    N_("наборов данных"));
  TLoadResult r;
  // When a set number was given, the list goes into a plain Malformed failure without Sets. Only
  // when no choice was made does the result carry SeveralSets and the list for the user to pick
  // from.
  if (chosen > 0) {
    r = SetFileFailure(name, 0,
                       Sprintf(Tr("в файле %s, а выбран %d-й: %s."), count.c_str(), chosen, DataSetList(sets).c_str()));
    return r;
  }
  r = SetFileFailure(name, 0,
                     Sprintf(Tr("в файле %s (развёртка по параметру), нужно выбрать один: %s."), count.c_str(),
                             DataSetList(sets).c_str()));
  r.Error = TFileError::SeveralSets;
  r.Sets = std::move(sets);
  return r;
}

// Duplicates are dropped. After 12 distinct items, one "…" is appended as the 13th entry. The
// list's size is then 13, which matches neither branch, so every later item is ignored.
void AddPassedOver(std::vector<std::string>& list, const std::string& item) {
  constexpr std::size_t kNamed = 12;
  for (const std::string& known : list)
    if (known == item) return;
  if (list.size() < kNamed) list.push_back(item);
  else if (list.size() == kNamed) list.push_back("…");
}

std::string PassedOverNote(const std::string& name, const std::vector<std::string>& list) {
  if (list.empty()) return {};
  std::string items;
  // Items are joined with ", " and no separator comes before the first.
  for (const std::string& item : list) items += (items.empty() ? "" : ", ") + item;
  return Sprintf(Tr("В файле \"%s\" пропущено то, что программа не показывает: %s."), name.c_str(), items.c_str());
}

namespace settext {

std::string Shown(std::string_view word) { return "\"" + VisibleText(word) + "\""; }

}  // namespace settext
