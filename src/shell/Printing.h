// The print command: report selection dialog and the printed report.
#pragma once

#include <QString>

class QWidget;

// Runs the print dialog and prints the report of MainData on the default
// printer; `fileName` is the current file as the status line shows it.
void CMFilePrint(QWidget* frame, const QString& fileName);
