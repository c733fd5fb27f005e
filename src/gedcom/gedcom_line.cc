#include "gedcom/gedcom_line.h"

#include "base/ascii.h"

namespace tarnix {

GedcomLineTokens SplitGedcomLine(std::string_view line) {
  GedcomLineTokens t;
  std::string_view s = TrimBlanks(line);
  if (s.empty()) return t;
  if (s.size() > kMaxSplitLength) s = s.substr(0, kMaxSplitLength);
  const size_t len = s.size();

  // Positions count from 1 as the rule is written: a position past the end
  // reads as no character, which can yield a final empty field after an
  // "@" field whose closing "@" is followed by exactly one character.
  // Fields are short: a plain scan beats a library search call per field.
  const char* d = s.data();
  size_t p = 0;
  for (;;) {
    ++p;
    while (p <= len && d[p - 1] == ' ') ++p;
    size_t e = len + 1;  // no end found: the field runs to the end
    if (p <= len && d[p - 1] == '@') {
      size_t close = p;  // 0-based index p is position p + 1
      while (close < len && d[close] != '@') ++close;
      if (close < len) e = close + 2;
    } else if (p <= len) {
      size_t blank = p - 1;
      while (blank < len && d[blank] != ' ') ++blank;
      if (blank < len) e = blank + 1;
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

int LineLevel(const GedcomLineTokens& tokens) {
  if (tokens.Count == 0) return kDeepestLevel;
  std::string_view f = tokens.Field(1);
  if (f.empty() || f.size() > 6 || (f.size() > 1 && f[0] == '0')) return kDeepestLevel;
  int level = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return kDeepestLevel;
    level = level * 10 + (c - '0');
  }
  return level;
}

std::string_view PointerId(const GedcomLineTokens& tokens) {
  if (tokens.Count < 3) return {};
  // Continuation lines hold text, whatever it looks like.
  if (EqualsUpper(tokens.Field(2), "CONT") || EqualsUpper(tokens.Field(2), "CONC")) return {};
  std::string_view id = UnwrapXref(tokens.Field(3));
  if (id.empty() || id.front() == '#' || id == "VOID") return {};
  return id;
}

bool IsPrivacyMark(std::string_view line, const GedcomLineTokens& tokens) {
  if (tokens.Count < 3 || !EqualsUpper(tokens.Field(2), "RESN")) return false;
  std::string_view value = tokens.Field(3);
  size_t from = static_cast<size_t>(value.data() - line.data());
  if (from > line.size()) return false;
  value = line.substr(from);
  while (!value.empty()) {
    size_t end = value.find_first_of(", ");
    std::string_view word = value.substr(0, end);
    if (EqualsUpper(word, "PRIVACY") || EqualsUpper(word, "CONFIDENTIAL")) return true;
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace tarnix
