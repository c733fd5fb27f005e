// Splitting one GEDCOM line into at most four blank-separated fields, and
// taking an xref id out of its "@" characters.
#ifndef TARNIX_GEDCOM_GEDCOM_LINE_H_
#define TARNIX_GEDCOM_GEDCOM_LINE_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace tarnix {

// Only the first this many characters of a line (after trimming) are split.
inline constexpr size_t kMaxSplitLength = 1020;

// The fields of one line. The fields view the line that was split: they are
// valid only while that text lives unchanged.
struct GedcomLineTokens {
  int16_t Count = 0;
  std::array<std::string_view, 4> Fields{};

  // Field n, numbered from 1; "" beyond Count.
  std::string_view Field(int n) const { return Fields[static_cast<size_t>(n - 1)]; }
};

GedcomLineTokens SplitGedcomLine(std::string_view line);
// The same into *tokens, for the loops that split every line of a file (a
// returned copy of the fields stalls on the stores just made).
void SplitGedcomLine(std::string_view line, GedcomLineTokens* tokens);

// "@I1@" gives "I1"; anything not at least 3 long and framed by "@" gives "".
std::string_view UnwrapXref(std::string_view field);

// The level of a line's first field: "0", "1", "2", ... as numbers; anything
// else (a leading zero, a sign, letters, no field) counts as deeper than any
// numbered level, kDeepestLevel.
inline constexpr int kDeepestLevel = 1 << 20;
int LineLevelOfField(const GedcomLineTokens& tokens);
inline int LineLevel(const GedcomLineTokens& tokens) {
  // One digit, the level of nearly every line, without a call.
  const std::string_view f = tokens.Fields[0];
  if (tokens.Count > 0 && f.size() == 1 && f[0] >= '0' && f[0] <= '9') return f[0] - '0';
  return LineLevelOfField(tokens);
}

// The id a line points to: its third field when that is an xref id in "@"
// characters. "@VOID@" (a pointer to nothing) and "@#...@" escapes are no
// pointers and give "", and so do CONT and CONC lines, which hold text.
std::string_view PointerId(const GedcomLineTokens& tokens);

// A RESN line whose value names privacy or confidential (any case, among a
// comma-separated list); "locked" alone is no privacy mark.
bool IsPrivacyMark(std::string_view line, const GedcomLineTokens& tokens);

}  // namespace tarnix

#endif  // TARNIX_GEDCOM_GEDCOM_LINE_H_
