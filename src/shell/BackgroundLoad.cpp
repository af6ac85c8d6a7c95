#include "shell/BackgroundLoad.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "text/Format.h"
#include "ui/Translated.h"

namespace {

// Steps of the progress bar.
constexpr int kProgressSteps = 1000;
// How often the progress bar follows the reader, milliseconds.
constexpr int kProgressTick = 50;
// How long a read is waited for without the event loop, milliseconds.
constexpr int kQuietWait = 40;

// While a read runs: drops clicks, keys, wheel turns and drops meant for any
// window but the progress dialog (Qt's modality only starts once the dialog
// is shown); a close of the owner cancels the read and is remembered.
class TInputHold : public QObject {
 public:
  TInputHold(QWidget* owner, QWidget* dialog, TLoadProgress& progress)
      : Owner(owner), Dialog(dialog), Progress(progress) {
    qApp->installEventFilter(this);
  }
  ~TInputHold() override { qApp->removeEventFilter(this); }

  bool CloseAsked = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      if (!Owner || watched != Owner) return false;
      Progress.Cancel = true;
      CloseAsked = true;
      event->ignore();
      return true;
    }
    // An accepted override tells the shortcut map that the key is taken: no
    // menu shortcut fires (Esc is "Выход" elsewhere), and keys reach their
    // widget as keys, Esc in the dialog its cancel.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (!IsUserInput(event->type()) || InDialog(watched)) return false;
    event->ignore();
    return true;
  }

 private:
  // The dialog, its controls and its window; anything else (the program's
  // other windows, their actions and shortcuts) is not.
  bool InDialog(QObject* watched) const {
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == Dialog;
    if (auto* window = qobject_cast<QWindow*>(watched)) return window == Dialog->windowHandle();
    return false;
  }

  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Shortcut:
      case QEvent::ContextMenu: case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
      case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

  QPointer<QWidget> Owner;
  QWidget* Dialog;
  TLoadProgress& Progress;
};

TLoadResult Failure(const std::string& path, const char* why) {
  TLoadResult r;
  r.Error = TFileError::CannotOpen;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why);
  return r;
}

// Runs the event loop until the reader posts its end to `loop`, with the
// progress dialog and input held back; true when the owner was closed meanwhile.
bool WaitResponsively(QWidget* owner, const QString& shownName, TLoadProgress& progress, QEventLoop& loop,
                      int elapsedMs) {
  QProgressDialog dialog(TrQ("Чтение файла «%1» …").arg(shownName), TrQ("Отмена"), 0,
                         kProgressSteps, owner);
  dialog.setObjectName(QStringLiteral("LoadProgress"));
  dialog.setWindowTitle(TrQ("Загрузка данных"));
  dialog.setAccessibleName(TrQ("Чтение файла"));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // Shown only when the read is still running after the delay: value 0
  // starts the dialog's own timer for it. The bar follows the reader only
  // once the dialog is shown (earlier values would let the dialog guess
  // from them whether to show itself).
  dialog.setMinimumDuration(std::max(kLoadDialogDelay - elapsedMs, 0));
  dialog.setValue(0);
  // "Отмена", closing the dialog and Esc (which rejects it without a
  // cancel of its own) all stop the read.
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.Cancel = true; });
  QObject::connect(&dialog, &QDialog::rejected, &dialog, [&progress] { progress.Cancel = true; });
  TInputHold hold(owner, &dialog, progress);

  QTimer tick;
  tick.setInterval(kProgressTick);
  QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
    if (dialog.isVisible() && !progress.Cancel)
      dialog.setValue(static_cast<int>(progress.Done.load(std::memory_order_relaxed) * kProgressSteps));
  });
  tick.start();
  loop.exec();
  return hold.CloseAsked;
}

}  // namespace

TLoadResult LoadInBackground(QWidget* owner, const QString& shownName, const std::string& path,
                             const TLoadFunction& read) {
  TLoadProgress progress;
  TLoadResult result;
  QEventLoop loop;
  std::mutex lock;
  std::condition_variable ended;
  bool finished = false;

  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    try {
      result = read(path, &progress);
    } catch (const std::bad_alloc&) {
      result = Failure(path, Tr("не хватает памяти."));
    } catch (const std::exception& e) {
      result = Failure(path, (std::string(Tr("ошибка чтения (")) + e.what() + ").").c_str());
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      finished = true;
    }
    ended.notify_one();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // A read over within a blink is simply waited for: nothing else runs
  // meanwhile, as when the window thread reads itself.
  bool closeAsked = false;
  std::unique_lock<std::mutex> wait(lock);
  if (!ended.wait_for(wait, std::chrono::milliseconds(kQuietWait), [&] { return finished; })) {
    wait.unlock();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    closeAsked = WaitResponsively(owner, shownName, progress, loop, static_cast<int>(elapsed.count()));
    wait.lock();
    // The loop also ends when the program quits: the read is told to stop.
    if (!finished) progress.Cancel = true;
  }
  wait.unlock();
  worker.join();

  // Once the user has cancelled, a read that happened to finish anyway is not used.
  if (progress.Cancel && result.Error != TFileError::Cancelled) {
    result = TLoadResult{};
    result.Error = TFileError::Cancelled;
  }
  if (closeAsked && owner) QMetaObject::invokeMethod(owner, [owner] { owner->close(); }, Qt::QueuedConnection);
  return result;
}
