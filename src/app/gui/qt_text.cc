/*
 * Converts engine byte strings to Qt strings and back, and turns "description|patterns|..." filter
 * strings into Qt's ";;"-joined filter form. ToQt tries UTF-8 and falls back to Latin-1, and
 * DisplayText and both filter helpers build on it. File paths go through QFile's local 8-bit
 * encoding instead.
 */
#include "app/gui/qt_text.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>
#include <vector>

namespace tarnix {
namespace {

// Always returns at least one part: "" gives {""}, "a;;b" gives {"a", "", "b"}, and a trailing
// separator yields an empty last part. The views point into the caller's buffer, so that buffer
// must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Empty parts from doubled or trailing ";" are skipped, so "*.ged;*.*;" becomes "*.ged *".
QString QtPatterns(std::string_view patterns) {
  QStringList out;
  for (std::string_view p : SplitAt(patterns, ';')) {
    if (p.empty()) continue;
    out << (p == "*.*" ? QStringLiteral("*") : ToQt(p));
  }
  return out.join(u' ');
}

}  // namespace

QString ToQt(std::string_view text) {
  // Stateless keeps no partial sequence from one call to the next, so hasError speaks only of this
  // text.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QString decoded = utf8.decode(bytes);
  if (!utf8.hasError()) return decoded;
  // Latin-1 maps each byte to exactly one character, so this fallback cannot fail.
  return QString::fromLatin1(bytes);
}

std::string FromQt(const QString& text) { return text.toStdString(); }

QString DisplayText(std::string_view text) {
  QString s = ToQt(text);
  // CR LF is replaced first, so it becomes one line break rather than two.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  return s;
}

QString ToQtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

std::string FromQtPath(const QString& path) {
  QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString QtFilterList(std::string_view filters) {
  std::vector<std::string_view> parts = SplitAt(filters, '|');
  QStringList out;
  // Parts are taken in pairs; an odd last part, a description without patterns, is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString description = ToQt(parts[i]);
    QString patterns = QtPatterns(parts[i + 1]);
    // The description usually shows its patterns already; Qt reads the
    // patterns from that bracket, so it must hold Qt's form.
    QString shown = QStringLiteral("(") + ToQt(parts[i + 1]) + QStringLiteral(")");
    // Example: "All Files (*.*)" ends with "(*.*)", is chopped and trimmed to "All Files", and
    // comes out as "All Files (*)".
    if (description.endsWith(shown)) {
      description.chop(shown.size());
      description = description.trimmed();
    }
    out << description + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return out.join(QStringLiteral(";;"));
}

}  // namespace tarnix
