#include "ui/Settings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "Strings.h"
#include "text/Format.h"
#include "ui/FileNames.h"

namespace {

// The settings file: $XDG_CONFIG_HOME/koldran/koldran.conf (~/.config/…).
QString StoreFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/koldran/koldran.conf");
}

// The settings, or null when the file is there but is no regular file: a
// pipe would keep the program waiting for a writer at start, and a device
// or a folder is not ours to read or replace. Then every reader gives its
// default, nothing is written, and standard error tells so once.
std::unique_ptr<QSettings> Store() {
  const QString file = StoreFile();
  const QByteArray bytes = FileNameBytes(file);
  struct stat st {};
  if (::stat(bytes.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    static bool told = false;
    if (!told) {
      std::fprintf(stderr, "koldran: %s\n", Sprintf(LoadString(kSettingsNotRegular), bytes.constData()).c_str());
      told = true;
    }
    return nullptr;
  }
  // This one file only (the native format's further files under /etc/xdg are not read).
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QVariant Value(const char* key) {
  const auto store = Store();
  return store ? store->value(QLatin1String(key)) : QVariant();
}

void Put(const char* key, const QVariant& value) {
  if (const auto store = Store()) store->setValue(QLatin1String(key), value);
}

// A value stored by this program is text (the file is plain text); a foreign
// file may hold anything, so only what reads back as expected counts.
std::optional<QString> Raw(const char* key) {
  const QVariant value = Value(key);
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
  const QVariant value = Value(key);
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList();
  if (value.metaType().id() == QMetaType::QString) return {value.toString()};  // a list of one
  return {};
}

QByteArray Bytes(const char* key) {
  const QVariant value = Value(key);
  return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void SetFlag(const char* key, bool value) { Put(key, value ? QStringLiteral("true") : QStringLiteral("false")); }
void SetNumber(const char* key, int value) { Put(key, QString::number(value)); }
void SetColour(const char* key, const QColor& value) { Put(key, value.name(QColor::HexRgb)); }
void SetText(const char* key, const QString& value) { Put(key, value); }
void SetTexts(const char* key, const QStringList& value) { Put(key, value); }
void SetBytes(const char* key, const QByteArray& value) { Put(key, value); }

std::uint32_t ToColorRef(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}


QString Folder(const char* key) {
  const QString folder = Text(key);
  struct stat st {};
  return !folder.isEmpty() && ::stat(FileNameBytes(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? folder
                                                                                                       : QString();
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
