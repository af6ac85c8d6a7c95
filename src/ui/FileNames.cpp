#include "ui/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString AbsoluteFileName(const QString& path) {
  if (path.isEmpty()) return path;
  const QFileInfo info(QDir::current(), path);
  const QString folder = info.dir().canonicalPath();  // empty when the folder does not exist
  if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
  return folder == QStringLiteral("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

TSaveOffer SaveOffer(const QString& fileName) {
  const QFileInfo info(AbsoluteFileName(fileName));
  QString folder = info.absolutePath();
  // Up to the nearest folder that exists; the root always does.
  while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/")) {
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder) break;
    folder = parent;
  }
  return {folder, info.fileName()};
}
