// Conversions between the engine's 8-bit texts and Qt strings, and between
// the filter lists of the file choosers and Qt's form.
#ifndef TARNIX_APP_GUI_QT_TEXT_H_
#define TARNIX_APP_GUI_QT_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace tarnix {

// Engine texts carry no character set: bytes that form valid UTF-8 are read
// as UTF-8, anything else as Latin-1, so no byte is ever lost on screen.
QString ToQt(std::string_view text);
// What the user typed, as UTF-8 bytes.
std::string FromQt(const QString& text);

// A text for a label or message: CR LF (or a lone CR or LF) becomes a line
// break.
QString DisplayText(std::string_view text);

// File names in the local 8-bit encoding of the file system.
QString ToQtPath(const std::string& path);
std::string FromQtPath(const QString& path);

// "GEDCOM Files (*.ged)|*.ged|All Files (*.*)|*.*" becomes
// "GEDCOM Files (*.ged);;All Files (*)": description and patterns pair up,
// patterns are separated by ";" in the old form and by blanks in Qt's, and
// "*.*" stands for every file, also those without an extension.
QString QtFilterList(std::string_view filters);

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_QT_TEXT_H_
