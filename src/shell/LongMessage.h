// Message boxes for texts of any length (a workspace's notes may name dozens
// of files, each path up to thousands of characters).
#pragma once

#include <QMessageBox>

// Makes `box` fit the screen whatever its text: a text that would make the box
// taller than half the screen, or hold a word wider than the box, is shown in
// a read-only text field that scrolls (and wraps long words anywhere), so the
// box and its button stay on the screen. A short text is left as QMessageBox
// shows it. The box's text() stays the whole text.
void FitMessageBoxToScreen(QMessageBox& box);

// A message box of `icon` with the button "OK", fitted to the screen, shown
// modally; `objectName` names it for the tests and accessibility.
void ShowLongMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                     const QString& objectName = {});
