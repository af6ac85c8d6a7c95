// The current data file's name as the frame keeps it, and what the save
// dialog offers for it.
#pragma once

#include <QString>

// `path` as an absolute name: a relative one is taken from the current
// folder, and an existing folder is named by its canonical path, so that a
// later change of the current folder cannot make the name point elsewhere.
QString AbsoluteFileName(const QString& path);

// Where the save dialog starts for the current file `fileName`: its own
// folder when that exists, otherwise the nearest existing parent folder;
// the name is the file's own name in either case.
struct TSaveOffer {
  QString Folder;
  QString Name;
};
TSaveOffer SaveOffer(const QString& fileName);
