// The current data file's name as the frame keeps it, and what the save
// dialog offers for it.
#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes, and not every name is UTF-8. A name keeps its bytes
// through a QString this way: valid UTF-8 is read as text, and every byte of
// an invalid sequence becomes the lone code unit U+DC80 + byte (0x80..0xFF),
// which FileNameBytes turns back into that byte. (Qt's own QFile::decodeName
// makes U+FFFD of such bytes, and the name is lost.) Names from the system
// (arguments, file dialogs of the program, the settings) go through
// FileNameFromBytes, and names handed to the system through FileNameBytes.
QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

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
