#include "files/Loader.h"

#include "files/Touchstone.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

bool HasDevExtension(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ext = path.substr(path.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'e' && (ext[3] | 0x20) == 'v';
}

bool StartsLikeDev(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x02 && bytes[1] == '[';
}

TLoadResult ReadAnyDataFile(const std::string& path, TLoadProgress* progress) {
  if (HasDevExtension(path)) return ReadDataFile(path);
  const int ports = TouchstonePortsFromName(path);
  if (ports >= 0) return ReadTouchstoneFile(path, progress);
  // Unknown extension: the bytes decide.
  TFileBytes bytes;
  TLoadResult failure = ReadFileBytes(path, bytes);
  if (failure.Error != TFileError::None) return failure;
  const std::string_view text = bytes.View();
  if (!StartsLikeDev(text) && LooksLikeTouchstone(text)) return DecodeTouchstone(text, path, 0, progress);
  return DecodeDataFile(text, path);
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
  refused.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(),
                            Sprintf(Tr("набор данных несогласован: %s"), fault.c_str()).c_str());
  return refused;
}

TSaveResult SaveDataFile(const TData& data, const std::string& path, bool replaceReadOnly) {
  if (SaveFormatFor(path) == TFileFormat::Dev) return WriteDataFile(data, path, replaceReadOnly);
  const int ports = TouchstonePortsFromName(path);
  const int dataPorts = data.CountPlots == 4 ? 2 : 1;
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
