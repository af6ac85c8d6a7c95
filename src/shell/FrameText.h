// Small helpers of the frame's source files.
#pragma once

#include <QFile>
#include <QString>

#include <string>

#include "Strings.h"
#include "ui/FileNames.h"

class QFileDialog;
class QWidget;

// A string-table text as a QString.
inline QString Text(unsigned id) { return QString::fromUtf8(LoadString(id)); }
// A path as the file functions of the core take it: its bytes (see FileNameBytes).
inline std::string LocalPath(const QString& path) { return FileNameBytes(path).toStdString(); }
// Whether a write to `path` may go ahead: a read-only file is replaced only
// when the user says so in a question box captioned `caption`; then
// `replaceReadOnly` is set for the writer.
bool AllowWrite(QWidget* parent, const QString& caption, const QString& path, bool& replaceReadOnly);
// The labels of the program's own file dialog templates, with `acceptText`
// on the accept button.
// (Labels set before setAcceptMode would be lost: the mode makes the buttons anew.)
void LabelFileDialog(QFileDialog& dialog, const QString& acceptText);
// The program's save dialog: "&Записать" and "&Отказ", any file name.
void SaveFileDialog(QFileDialog& dialog);
