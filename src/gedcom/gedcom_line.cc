#include "gedcom/gedcom_line.h"

#include <array>

#include "base/ascii.h"

namespace tarnix {

GedcomLineTokens SplitGedcomLine(std::string_view line) {
  GedcomLineTokens t;
  SplitGedcomLine(line, &t);
  return t;
}

void SplitGedcomLine(std::string_view line, GedcomLineTokens* tokens) {
  std::array<std::string_view, 4>& fields = tokens->Fields;
  int count = 0;
  const char* d = line.data();
  const char* end = d + line.size();
  while (d < end && *d == ' ') ++d;
  while (end > d && end[-1] == ' ') --end;
  if (static_cast<size_t>(end - d) > kMaxSplitLength) end = d + kMaxSplitLength;

  // A field ends at a blank, an "@" field at its closing "@"; the character
  // after that "@" is passed over like a blank, whatever it is, which can
  // yield a final empty field ("0 @I1@X"). A field with no end runs to the
  // end of the line, and the line ends with it. Every line is split, so the
  // scan stays on raw pointers.
  // An empty line has no field; once a field is taken, the breaks end the loop.
  for (const char* p = d; p < end || count > 0;) {
    while (p < end && *p == ' ') ++p;
    if (p == end) {  // after "@I1@X"
      fields[static_cast<size_t>(count++)] = std::string_view();
      break;
    }
    const char* field = p;
    const char* next = nullptr;  // where the next field's search starts; null: none
    if (*p == '@') {
      const char* close = p + 1;
      while (close < end && *close != '@') ++close;
      if (close < end) {
        p = close + 1;
        if (close + 1 < end) next = close + 2;
      } else {
        p = end;
      }
    } else {
      while (p < end && *p != ' ') ++p;
      if (p < end) next = p + 1;
    }
    fields[static_cast<size_t>(count++)] = std::string_view(field, static_cast<size_t>(p - field));
    if (next == nullptr || count == 4) break;
    p = next;
  }
  for (int k = count; k < 4; ++k) fields[static_cast<size_t>(k)] = std::string_view();
  tokens->Count = static_cast<int16_t>(count);
}

std::string_view UnwrapXref(std::string_view field) {
  if (field.size() < 3 || field.front() != '@' || field.back() != '@') return {};
  return field.substr(1, field.size() - 2);
}

int LineLevelOfField(const GedcomLineTokens& tokens) {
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
  // Most lines hold no pointer: told by the first character of the value.
  if (tokens.Count < 3 || tokens.Field(3).empty() || tokens.Field(3).front() != '@') return {};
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
