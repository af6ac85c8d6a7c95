/*
 * Picks the reader for a data file and the writer for a save. Loading goes through
 * ReadAnyDataFile, which chooses by extension first and by the first bytes when the extension
 * names no format. Each result then passes CheckLoadedDataSet, so a data set that fails
 * DataSetFault never reaches the caller. Saving refuses CITI and MDIF names, sends Touchstone
 * names to the Touchstone writer and everything else to the .dev writer. It also refuses a
 * Touchstone name whose port count differs from the data.
 */
#include "files/Loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Citi.h"
#include "files/Mdif.h"
#include "files/Touchstone.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

// OR-ing with 0x20 lowercases an ASCII letter, so ".DEV" and ".Dev" match as well as ".dev".
bool HasDevExtension(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ext = path.substr(path.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'e' && (ext[3] | 0x20) == 'v';
}

// The first bytes of a file (up to 64 KB) that names no format: enough to
// tell a CITI or an MDIF text by its first lines. Empty when unreadable; the
// reader that follows then names the fault.
std::string FirstBytes(const std::string& path) {
  std::string bytes;
  // O_NONBLOCK keeps a pipe from blocking; anything that is not a regular file gives no bytes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(std::size_t{64} << 10);
    const ssize_t got = FilePread(fd, bytes.data(), bytes.size(), 0);
    // A failed read, or one that returns nothing, leaves the string empty.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return bytes;
}

TLoadResult ReadAnyDataFile(const std::string& path, TLoadProgress* progress, int dataset) {
  // The checks run in order: ".dev", CITI name, MDIF name, Touchstone name, then content. Only the
  // CITI and MDIF readers receive the chosen data set.
  if (HasDevExtension(path)) return ReadDataFile(path);
  if (IsCitiName(path)) return ReadCitiFile(path, dataset);
  if (IsMdifName(path)) return ReadMdifFile(path, dataset);
  const int ports = TouchstonePortsFromName(path);
  if (ports >= 0) return ReadTouchstoneFile(path, progress);
  // Unknown extension: the first bytes decide.
  const std::string first = FirstBytes(path);
  if (LooksLikeCiti(first)) return ReadCitiFile(path, dataset);
  if (LooksLikeMdif(first)) return ReadMdifFile(path, dataset);
  return ReadFileByContent(path, progress);
}

}  // namespace

TFileFormat SaveFormatFor(std::string_view path) {
  // Any name without a Touchstone extension, an unknown one included, is saved in the .dev format.
  return TouchstonePortsFromName(path) >= 0 ? TFileFormat::Touchstone : TFileFormat::Dev;
}

// Data set 0 means none is chosen, so a file with several sets returns their list.
TLoadResult LoadDataFile(const std::string& path, TLoadProgress* progress) { return LoadDataSet(path, 0, progress); }

TLoadResult LoadDataSet(const std::string& path, int dataset, TLoadProgress* progress) {
  // Whatever read the file, only a consistent data set gets through.
  return CheckLoadedDataSet(ReadAnyDataFile(path, progress, dataset), path);
}

bool IsReadOnlyFormat(std::string_view path) { return IsCitiName(path) || IsMdifName(path); }

TLoadResult CheckLoadedDataSet(TLoadResult loaded, const std::string& path) {
  // A result without data, such as a failure or a list of sets, passes through unchanged.
  if (!loaded.Data) return loaded;
  const std::string fault = DataSetFault(*loaded.Data);
  if (fault.empty()) return loaded;
  TLoadResult refused;
  refused.Error = TFileError::Malformed;
  refused.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(),
                            Sprintf(Tr("набор данных несогласован: %s"), fault.c_str()).c_str());
  return refused;
}

TSaveResult SaveDataFile(const TData& data, const std::string& path, bool replaceReadOnly) {
  if (IsReadOnlyFormat(path)) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(),
                        Tr("файлы CITI и MDIF программа только читает; запишите данные в .s1p, .s2p, .ts или .dev."));
    return r;
  }
  if (SaveFormatFor(path) == TFileFormat::Dev) {
    TSaveResult r = WriteDataFile(data, path, replaceReadOnly);
    // The note is added only when the write succeeded and there was noise data to drop.
    if (r && !data.Noise.empty())
      r.Note = Tr("Шумовые параметры отброшены: в файле \".dev\" для них нет места (запишите данные в .s2p или .ts).");
    return r;
  }
  const int ports = TouchstonePortsFromName(path);
  // CountPlots 4 means a two-port; any other count is treated as a one-port. One-port data saved
  // as "x.s2p" gives ports 2 against dataPorts 1, so the save is refused.
  const int dataPorts = data.CountPlots == 4 ? 2 : 1;
  // A port count of 0 is not checked, so either kind of data may be written under such a name.
  if (ports != 0 && ports != dataPorts) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    const std::string why =
        Sprintf(dataPorts == 1
                    ? Tr("однополюсник записывается в файл .s1p, а имя файла говорит о %d-портовой цепи.")
                    : Tr("четырехполюсник записывается в файл .s2p, а имя файла говорит о %d-портовой цепи."),
                ports);
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), why.c_str());
    return r;
  }
  return WriteTouchstoneFile(data, path, replaceReadOnly);
}
