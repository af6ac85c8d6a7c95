// A test's own empty print setting: no CUPS scheduler at the address it
// names, so there is no default printer and the print command offers a PDF
// file instead.
#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

struct TNoPrinter {
  QTemporaryDir dir;
  TNoPrinter() {
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-such.sock")).toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }
};
