/*
 * Converts file names between raw bytes and QString so that any byte sequence survives the round
 * trip, and derives absolute names and save-dialog starting points from them. FileNameFromBytes
 * decodes strict UTF-8 and keeps each byte of an invalid sequence as the code unit U+DC00 + byte.
 * FileNameBytes encodes back to UTF-8 and turns exactly those code units back into their bytes.
 * SaveOffer builds on AbsoluteFileName, which canonicalises only the folder part of a name.
 */
#include "ui/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString FileNameFromBytes(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      out += QChar(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    // The strict forms only: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
    int length = 0;
    char32_t code = 0, least = 0;
    // Lead bytes 0x80–0xC1 and 0xF5–0xFF leave length at 0 and so count as invalid; 0xC0 and 0xC1
    // could only start overlong forms.
    if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07, least = 0x10000;
    // A sequence cut short by the end of the bytes is invalid.
    bool valid = length > 0 && i + length <= n;
    for (int k = 1; valid && k < length; ++k) {
      // Each continuation byte must have the form 10xxxxxx; the loop stops at the first one that
      // does not.
      valid = (p[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    // The `least` bound rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      // Only the lead byte is kept and i advances by one, so the following bytes are examined
      // afresh. Because c ≥ 0x80, the unit falls in U+DC80–U+DCFF; for example, 0xFF becomes
      // U+DCFF.
      out += QChar(static_cast<char16_t>(0xDC00 + c));
      ++i;
      continue;
    }
    out += QString::fromUcs4(&code, 1);
    i += length;
  }
  return out;
}

QByteArray FileNameBytes(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  auto put = [&](char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name.at(i).unicode();
    // A well-formed surrogate pair is joined into one code point and written in the four-byte
    // form.
    if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
      put(QChar::surrogateToUcs4(u, name.at(i + 1).unicode()));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      // For example, U+DCFF becomes the byte 0xFF again.
      out += static_cast<char>(u - 0xDC00);  // a byte kept by FileNameFromBytes
    } else if (QChar::isSurrogate(u)) {
      // Any other lone surrogate has no UTF-8 form and is written as U+FFFD.
      put(0xFFFD);
    } else {
      put(u);
    }
  }
  return out;
}

QString AbsoluteFileName(const QString& path) {
  if (path.isEmpty()) return path;
  const QFileInfo info(QDir::current(), path);
  // Only the folder is made canonical, so the file itself need not exist.
  const QString folder = info.dir().canonicalPath();  // empty when the folder does not exist
  if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
  // At the root, the extra slash is left out so the name does not read "//name".
  return folder == QStringLiteral("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

TSaveOffer SaveOffer(const QString& fileName) {
  const QFileInfo info(AbsoluteFileName(fileName));
  QString folder = info.absolutePath();
  // Up to the nearest folder that exists; the root always does.
  while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/")) {
    const QString parent = QFileInfo(folder).absolutePath();
    // Stops if absolutePath no longer shortens the path, so the loop cannot run forever.
    if (parent == folder) break;
    folder = parent;
  }
  return {folder, info.fileName()};
}
