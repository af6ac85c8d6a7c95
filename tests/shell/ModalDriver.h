// Drives modal dialogs and message boxes in widget tests: each step waits
// for the next modal widget to appear, acts on it and records its text.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

class TModalDriver : public QObject {
 public:
  using TStep = std::function<void(QWidget* modal)>;

  TModalDriver() {
    Timer.setInterval(10);
    connect(&Timer, &QTimer::timeout, this, [this] { Poll(); });
    Timer.start();
  }

  // The next modal widget (other than one already handled) gets `step`.
  void Then(TStep step) { Steps.push_back(std::move(step)); }
  // The next modal widget is a message box: record it and press `button`.
  void Answer(QMessageBox::StandardButton button) {
    Then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) {
        Unexpected << modal->metaObject()->className();
        modal->close();
        return;
      }
      Texts << box->text();
      Captions << box->windowTitle();
      Icons << box->icon();
      if (QAbstractButton* b = box->button(button)) b->click();
      else box->close();
    });
  }
  bool Done() const { return Steps.empty(); }

  QStringList Texts, Captions, Unexpected;
  QList<QMessageBox::Icon> Icons;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == Last || Steps.empty()) return;
    Last = modal;
    TStep step = std::move(Steps.front());
    Steps.pop_front();
    // Run outside the timer's slot, so that a step that opens another modal
    // widget does not hold up the timer that drives the next step.
    QPointer<QWidget> target = modal;
    QMetaObject::invokeMethod(this, [step = std::move(step), target] {
      if (target) step(target);
    }, Qt::QueuedConnection);
  }

  QTimer Timer;
  std::deque<TStep> Steps;
  QPointer<QWidget> Last;
};
