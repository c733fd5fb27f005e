// Letter case and blanks the way GEDCOM text needs them: ASCII only, never
// the locale, so that bytes above 127 pass through as they are.
#ifndef TARNIX_BASE_ASCII_H_
#define TARNIX_BASE_ASCII_H_

#include <string>
#include <string_view>

namespace tarnix {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters a to z upper-cased, every other byte unchanged.
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
// Letters A to Z lower-cased, every other byte unchanged.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline std::string UpperAsciiText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

inline std::string LowerAsciiText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// True when text, upper-cased, is upper_word (which is given in upper case).
inline bool EqualsUpper(std::string_view text, std::string_view upper_word) {
  if (text.size() != upper_word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (UpperAscii(text[i]) != upper_word[i]) return false;
  }
  return true;
}

// Without leading blanks (spaces only; tabs are text in GEDCOM values).
inline std::string_view TrimLeadingBlanks(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// Without trailing blanks.
inline std::string_view TrimTrailingBlanks(std::string_view s) {
  size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// Without blanks at either end.
inline std::string_view TrimBlanks(std::string_view s) {
  return TrimTrailingBlanks(TrimLeadingBlanks(s));
}

}  // namespace tarnix

#endif  // TARNIX_BASE_ASCII_H_
