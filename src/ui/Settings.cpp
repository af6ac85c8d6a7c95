#include "ui/Settings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "ui/FileNames.h"

namespace {

QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("koldran"),
                   QStringLiteral("koldran"));
}

// A value stored by this program is text (the file is plain text); a foreign
// file may hold anything, so only what reads back as expected counts.
std::optional<QString> Raw(const char* key) {
  const QVariant value = Store().value(QLatin1String(key));
  if (!value.isValid() || value.metaType().id() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

}  // namespace

namespace Settings {

std::optional<bool> Flag(const char* key) {
  const auto raw = Raw(key);
  if (raw == QStringLiteral("true")) return true;
  if (raw == QStringLiteral("false")) return false;
  return std::nullopt;
}

std::optional<int> Number(const char* key, int min, int max) {
  const auto raw = Raw(key);
  if (!raw) return std::nullopt;
  bool ok = false;
  const int n = raw->toInt(&ok);
  if (!ok || n < min || n > max) return std::nullopt;
  return n;
}

std::optional<QColor> Colour(const char* key) {
  const auto raw = Raw(key);
  // Only the "#rrggbb" form this program writes; names and other forms are foreign.
  if (!raw || raw->size() != 7 || !raw->startsWith(QLatin1Char('#'))) return std::nullopt;
  const QColor c = QColor::fromString(*raw);
  if (!c.isValid()) return std::nullopt;
  return c;
}

QString Text(const char* key) { return Raw(key).value_or(QString()); }

QStringList Texts(const char* key) {
  const QVariant value = Store().value(QLatin1String(key));
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList();
  if (value.metaType().id() == QMetaType::QString) return {value.toString()};  // a list of one
  return {};
}

QByteArray Bytes(const char* key) {
  const QVariant value = Store().value(QLatin1String(key));
  return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void SetFlag(const char* key, bool value) {
  Store().setValue(QLatin1String(key), value ? QStringLiteral("true") : QStringLiteral("false"));
}
void SetNumber(const char* key, int value) { Store().setValue(QLatin1String(key), QString::number(value)); }
void SetColour(const char* key, const QColor& value) {
  Store().setValue(QLatin1String(key), value.name(QColor::HexRgb));
}
void SetText(const char* key, const QString& value) { Store().setValue(QLatin1String(key), value); }
void SetTexts(const char* key, const QStringList& value) { Store().setValue(QLatin1String(key), value); }
void SetBytes(const char* key, const QByteArray& value) { Store().setValue(QLatin1String(key), value); }

std::uint32_t ToColorRef(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

QColor FromColorRef(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

QString Folder(const char* key) {
  const QString folder = Text(key);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(const char* key, const QString& chosenFile) {
  SetText(key, QFileInfo(chosenFile).absolutePath());
}

void OfferFile(QFileDialog& dialog, const char* key, const QString& dataFile, const QString& offered) {
  const QString folder = Folder(key);
  if (dataFile.contains(QLatin1Char('/')) || folder.isEmpty()) {
    // Exactly the offered file; when its folder has gone, the nearest folder
    // above it that still exists (never the name taken from another folder).
    const TSaveOffer offer = SaveOffer(offered);
    dialog.setDirectory(offer.Folder);
    dialog.selectFile(offer.Name);
    return;
  }
  dialog.setDirectory(folder);
  dialog.selectFile(QFileInfo(offered).fileName());
}

QStringList WithRecentFile(QStringList list, const QString& path) {
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > RecentFileCount) list.removeLast();
  return list;
}

}  // namespace Settings
