// Small helpers of the frame's source files.
#pragma once

#include <QFile>
#include <QString>

#include <string>

#include "Strings.h"

class QFileDialog;

// A string-table text as a QString.
inline QString Text(unsigned id) { return QString::fromUtf8(LoadString(id)); }
// A path as the file functions of the core take it (the local 8-bit encoding).
inline std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
// The labels of the program's own file dialog templates, with `acceptText`
// on the accept button.
void LabelFileDialog(QFileDialog& dialog, const QString& acceptText);
