#include "files/Loader.h"

#include "files/Touchstone.h"

namespace {

bool HasDevExtension(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ext = path.substr(path.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'e' && (ext[3] | 0x20) == 'v';
}

TLoadResult ReadAnyDataFile(const std::string& path, TLoadProgress* progress) {
  if (HasDevExtension(path)) return ReadDataFile(path);
  const int ports = TouchstonePortsFromName(path);
  if (ports >= 0) return ReadTouchstoneFile(path, progress);
  // Unknown extension: the first bytes decide.
  return ReadFileByContent(path, progress);
}

}  // namespace

TFileFormat SaveFormatFor(std::string_view path) {
  return TouchstonePortsFromName(path) >= 0 ? TFileFormat::Touchstone : TFileFormat::Dev;
}

TLoadResult LoadDataFile(const std::string& path, TLoadProgress* progress) {
  // Whatever read the file, only a consistent data set gets through.
  return CheckLoadedDataSet(ReadAnyDataFile(path, progress), path);
}

TLoadResult CheckLoadedDataSet(TLoadResult loaded, const std::string& path) {
  if (!loaded.Data) return loaded;
  const std::string fault = DataSetFault(*loaded.Data);
  if (fault.empty()) return loaded;
  TLoadResult refused;
  refused.Error = TFileError::Malformed;
  refused.Message = "Файл \"" + path + "\" не прочитан: набор данных несогласован: " + fault;
  return refused;
}

TSaveResult SaveDataFile(const TData& data, const std::string& path, bool replaceReadOnly) {
  if (SaveFormatFor(path) == TFileFormat::Dev) return WriteDataFile(data, path, replaceReadOnly);
  const int ports = TouchstonePortsFromName(path);
  const int dataPorts = data.CountPlots == 4 ? 2 : 1;
  if (ports != 0 && ports != dataPorts) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = "Файл \"" + path + "\" не записан: " +
                (dataPorts == 1 ? std::string("однополюсник записывается в файл .s1p")
                                : std::string("четырехполюсник записывается в файл .s2p")) +
                ", а имя файла говорит о " + std::to_string(ports) + "-портовой цепи.";
    return r;
  }
  return WriteTouchstoneFile(data, path, replaceReadOnly);
}
