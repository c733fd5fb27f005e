#include "gedcom/gedcom_line.h"

namespace tarnix {

GedcomLineTokens SplitGedcomLine(std::string_view line) {
  GedcomLineTokens t;
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return t;
  size_t last = line.find_last_not_of(' ');
  std::string_view s = line.substr(first, last - first + 1);
  if (s.size() > kMaxSplitLength) s = s.substr(0, kMaxSplitLength);
  const size_t len = s.size();

  // Positions count from 1 as the rule is written: a position past the end
  // reads as no character, which can yield a final empty field after an
  // "@" field whose closing "@" is followed by exactly one character.
  size_t p = 0;
  for (;;) {
    ++p;
    while (p <= len && s[p - 1] == ' ') ++p;
    size_t e;
    if (p <= len && s[p - 1] == '@') {
      size_t close = s.find('@', p);  // 0-based index p is position p + 1
      e = close == std::string_view::npos ? len + 1 : close + 2;
    } else {
      size_t blank = p <= len ? s.find(' ', p - 1) : std::string_view::npos;
      e = blank == std::string_view::npos ? len + 1 : blank + 1;
    }
    std::string_view field = p <= len ? s.substr(p - 1, e - p) : std::string_view();
    t.Fields[static_cast<size_t>(t.Count)] = field;
    ++t.Count;
    p = e;
    if (p >= len + 1 || t.Count == 4) break;
  }
  return t;
}

std::string_view UnwrapXref(std::string_view field) {
  if (field.size() < 3 || field.front() != '@' || field.back() != '@') return {};
  return field.substr(1, field.size() - 2);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool EqualsUpper(std::string_view text, std::string_view upper_word) {
  if (text.size() != upper_word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (UpperAscii(text[i]) != upper_word[i]) return false;
  }
  return true;
}

}  // namespace tarnix
