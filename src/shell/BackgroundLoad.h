// Reading a data file without freezing the program: the reader runs as
// background work (ui/BackgroundWork.h). A read that ends within a blink is
// simply waited for; during a longer one the event loop goes on, while clicks
// and keys meant for the program's windows are dropped, so that nothing
// changes the data set or starts a second read. A read that takes longer than
// half a second shows "Чтение файла …" with a progress bar and "Отмена".
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "files/DataFile.h"
#include "ui/BackgroundWork.h"

class QWidget;

// The reader: LoadDataFile, or a stand-in of a test.
using TLoadFunction = std::function<TLoadResult(const std::string& path, TLoadProgress* progress)>;

// How long a read runs before its progress dialog appears, milliseconds.
inline constexpr int kLoadDialogDelay = kWorkDialogDelay;

// Reads `path` (a local file name) with `read` on a worker thread and returns
// its result once it has finished; TFileError::Cancelled when the user pressed
// "Отмена" (or closed `owner`) first. `shownName` is named in the dialog,
// which belongs to `owner`. A close of `owner` during the read cancels it and
// is carried out after the read has stopped.
TLoadResult LoadInBackground(QWidget* owner, const QString& shownName, const std::string& path,
                             const TLoadFunction& read);
