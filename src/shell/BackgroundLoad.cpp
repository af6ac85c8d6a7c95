#include "shell/BackgroundLoad.h"

#include <exception>
#include <new>

#include "text/Format.h"
#include "ui/BackgroundWork.h"
#include "ui/Translated.h"

namespace {

// How long a read is waited for without the event loop, milliseconds.
constexpr int kQuietWait = 40;

TLoadResult Failure(const std::string& path, const char* why) {
  TLoadResult r;
  r.Error = TFileError::CannotOpen;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why);
  return r;
}

}  // namespace

TLoadResult LoadInBackground(QWidget* owner, const QString& shownName, const std::string& path,
                             const TLoadFunction& read) {
  TLoadProgress progress;
  TLoadResult result;
  const TWorkTexts texts{QStringLiteral("LoadProgress"), TrQ("Загрузка данных"),
                         TrQ("Чтение файла «%1» …").arg(shownName), TrQ("Чтение файла")};
  const TWorkEnd end = RunInBackground(owner, texts, kQuietWait, progress.Done, progress.Cancel, [&] {
    try {
      result = read(path, &progress);
    } catch (const std::bad_alloc&) {
      result = Failure(path, Tr("не хватает памяти."));
    } catch (const std::exception& e) {
      result = Failure(path, (std::string(Tr("ошибка чтения (")) + e.what() + ").").c_str());
    }
  });
  // Once the user has cancelled, a read that happened to finish anyway is not used.
  if (end.Cancelled && result.Error != TFileError::Cancelled) {
    result = TLoadResult{};
    result.Error = TFileError::Cancelled;
  }
  return result;
}
