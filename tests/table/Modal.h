// Driving modal dialogs and message boxes from a test: the action runs on
// the next modal widget once its event loop is running.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include "support/TestScope.h"

inline void OnModal(std::function<void(QWidget*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, TestScope(), [act = std::move(act), triesLeft]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible()) act(w);
    else if (triesLeft > 0) OnModal(std::move(act), triesLeft - 1);
  });
}

// Waits for the next modal window of type T and hands it to `act`; a test
// fails when none comes within about five seconds.
template <class T>
void WhenModal(std::function<void(T*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, TestScope(), [act, triesLeft] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(w);
    } else if (triesLeft > 0) {
      WhenModal<T>(act, triesLeft - 1);
    } else {
      ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
    }
  });
}

// What a message box showed, and the button it was answered with.
struct TBoxSeen {
  bool Shown = false;
  QString Title, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
};

// Answers the next message box with `button` and records it in `seen`.
inline void AnswerBox(QMessageBox::StandardButton button, TBoxSeen* seen) {
  OnModal([button, seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    seen->Shown = true;
    seen->Title = box->windowTitle();
    seen->Text = box->text();
    seen->Icon = box->icon();
    seen->Buttons = box->standardButtons();
    box->button(button) ? box->button(button)->click() : box->reject();
  });
}
