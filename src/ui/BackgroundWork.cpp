#include "ui/BackgroundWork.h"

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
#include <thread>

#include "ui/Translated.h"

namespace {

// Steps of the progress bar.
constexpr int kProgressSteps = 1000;
// How often the progress bar follows the work, milliseconds.
constexpr int kProgressTick = 50;

// While work runs: drops clicks, keys, wheel turns and drops meant for any
// window but the progress dialog (Qt's modality only starts once the dialog
// is shown); a close of the owner cancels the work and is remembered.
class TInputHold : public QObject {
 public:
  TInputHold(QWidget* owner, QWidget* dialog, std::atomic<bool>& cancel) : Owner(owner), Dialog(dialog), Cancel(cancel) {
    qApp->installEventFilter(this);
  }
  ~TInputHold() override { qApp->removeEventFilter(this); }

  bool CloseAsked = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      if (!Owner || watched != Owner) return false;
      Cancel = true;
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
    if (!Dialog) return false;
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
  QPointer<QWidget> Dialog;
  std::atomic<bool>& Cancel;
};

// Runs the event loop until the work posts its end to `loop`, with the
// progress dialog and input held back; true when the owner was closed meanwhile.
bool WaitResponsively(QWidget* owner, const TWorkTexts& texts, std::atomic<float>& done, std::atomic<bool>& cancel,
                      QEventLoop& loop, int elapsedMs) {
  // On the heap: should its owner go while the loop turns, the dialog goes with it.
  const QPointer<QProgressDialog> dialog = new QProgressDialog(texts.Label, TrQ("Отмена"), 0, kProgressSteps, owner);
  dialog->setObjectName(texts.ObjectName);
  dialog->setWindowTitle(texts.Title);
  dialog->setAccessibleName(texts.AccessibleName);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // Shown only when the work is still running after the delay: value 0
  // starts the dialog's own timer for it. The bar follows the work only
  // once the dialog is shown (earlier values would let the dialog guess
  // from them whether to show itself).
  dialog->setMinimumDuration(std::max(kWorkDialogDelay - elapsedMs, 0));
  dialog->setValue(0);
  // "Отмена", closing the dialog and Esc (which rejects it without a
  // cancel of its own) all stop the work.
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&cancel] { cancel = true; });
  QObject::connect(dialog, &QDialog::rejected, dialog, [&cancel] { cancel = true; });
  TInputHold hold(owner, dialog, cancel);

  QTimer tick;
  tick.setInterval(kProgressTick);
  QObject::connect(&tick, &QTimer::timeout, dialog, [&] {
    if (dialog->isVisible() && !cancel)
      dialog->setValue(static_cast<int>(done.load(std::memory_order_relaxed) * kProgressSteps));
  });
  tick.start();
  loop.exec();
  delete dialog.data();
  return hold.CloseAsked;
}

}  // namespace

TWorkEnd RunInBackground(QWidget* owner, const TWorkTexts& texts, int quietMs, std::atomic<float>& done,
                         std::atomic<bool>& cancel, const std::function<void()>& work) {
  QEventLoop loop;
  std::mutex lock;
  std::condition_variable ended;
  bool finished = false;
  std::exception_ptr thrown;

  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      finished = true;
    }
    ended.notify_one();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Work over within a blink is simply waited for: nothing else runs
  // meanwhile, as when the window thread does it itself.
  bool closeAsked = false;
  std::unique_lock<std::mutex> wait(lock);
  if (!ended.wait_for(wait, std::chrono::milliseconds(std::max(quietMs, 0)), [&] { return finished; })) {
    wait.unlock();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    closeAsked = WaitResponsively(owner, texts, done, cancel, loop, static_cast<int>(elapsed.count()));
    wait.lock();
    // The loop also ends when the program quits: the work is told to stop.
    if (!finished) cancel = true;
  }
  wait.unlock();
  worker.join();

  if (closeAsked && owner) QMetaObject::invokeMethod(owner, [owner] { owner->close(); }, Qt::QueuedConnection);
  if (thrown) std::rethrow_exception(thrown);
  return {cancel.load()};
}
