// Long work without freezing the program. The work runs on a worker thread.
// Work that ends within a blink is simply waited for; during longer work the
// event loop goes on: the windows repaint, timers and the calculation
// server's messages are served, while clicks and keys meant for the
// program's windows are dropped, so that nothing starts a second piece of
// work or changes what the first one works on. Work still running after
// kWorkDialogDelay shows a progress dialog with "Отмена".
#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// How long work runs before its progress dialog appears, milliseconds.
inline constexpr int kWorkDialogDelay = 500;

// What the progress dialog says.
struct TWorkTexts {
  QString ObjectName;      // of the dialog, for tests and accessibility tools
  QString Title;           // its window title
  QString Label;           // the line above the bar
  QString AccessibleName;  // its name for screen readers
};

// How the work ended.
struct TWorkEnd {
  bool Cancelled = false;  // "Отмена", Esc or a close of the owner came first: the work was told to stop
};

// Runs `work` on a worker thread and returns once it has ended. `done` (0 … 1)
// is the work's progress for the bar; `cancel` is set when the user cancels
// (or closes `owner`), and the work is to stop soon after it sees it. The
// work is waited for `quietMs` without the event loop first (0: the loop
// turns from the start). The dialog belongs to `owner`; a close of `owner`
// during the work cancels it and is carried out after the work has stopped.
// Whatever `work` throws is thrown again here, on the caller's thread.
TWorkEnd RunInBackground(QWidget* owner, const TWorkTexts& texts, int quietMs, std::atomic<float>& done,
                         std::atomic<bool>& cancel, const std::function<void()>& work);
