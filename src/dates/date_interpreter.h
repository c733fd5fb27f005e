// Reading the range of years that a date phrase can mean: GEDCOM date
// keywords (ABT, BEF, AFT, BET ... AND, FROM ... TO) and English wording
// (before 1.2.1750, 1890's, 19th century, 500 B.C., FEB 1750/51).
#ifndef TARNIX_DATES_DATE_INTERPRETER_H_
#define TARNIX_DATES_DATE_INTERPRETER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_tokenizer.h"

namespace tarnix {

// The years a date phrase allows. Years before year 1 count the astronomical
// way (1 BC is 0, 500 BC is -499). A default YearRange is Invalid.
// A valid range has LowYear <= HighYear, never both After and Before, and
// -1200 <= HighYear <= the latest valid year it was read with.
struct YearRange {
  float LowYear = 0;
  float HighYear = 0;
  bool After = false;   // the year lies after HighYear: open upwards
  bool Before = false;  // the year lies before HighYear: open downwards
  bool Invalid = true;  // no usable year; then both years 0, both flags clear

  bool operator==(const YearRange&) const = default;
};

// Interprets tokens first..last of *tokens as one date phrase.
// The tokens at first-2 and first-1 (in practice the level and tag of a
// GEDCOM line) are read, never changed, so that "B.C." split across them and
// the phrase still counts. Every alphabetic token of the phrase is upper-cased
// in place. `latest_valid_year` is the latest year a phrase may name (the
// clock year at program start plus 100). A phrase that is empty (last <
// first, also after clamping last to Count()), names no year, or names a
// year outside -1200..latest_valid_year gives an Invalid range. Never fails;
// allocates nothing; time linear in the length of the phrase.
YearRange InterpretDatePhrase(DateTokens* tokens, int first, int last,
                              float latest_valid_year);

// What every caller does: tokenizes the whole `line` into *scratch and
// interprets its tokens 3 to Count. `line` is either a complete GEDCOM DATE
// line ("2 DATE ABT 1850", level and tag included) or a typed date behind two
// dummy words ("X X " + text). *scratch holds the upper-cased tokens
// afterwards; reuse it across calls to avoid allocation.
YearRange InterpretDateLine(std::string_view line, float latest_valid_year,
                            DateTokens* scratch);

// InterpretDateLine for the DATE lines of a whole file, with the answers for
// short lines kept: a file repeats its dates ("ABT 1850", "1 JAN 1900"), and
// reading a phrase costs many times more than finding it again. The answer
// depends on the line (from its first non-blank) and the year limit alone, so
// a kept answer is exactly the one reading would give. The commonest shapes
// ("1850", "JUN 1850", "24 JUN 1850", "ABT 1850") name their year and
// nothing more, and are read at once without keeping.
class DateLineReader {
 public:
  explicit DateLineReader(float latest_valid_year);
  YearRange Interpret(std::string_view line);

 private:
  static constexpr size_t kKeptLength = 38;  // longer lines are read every time
  struct Entry {
    uint8_t length = 0;  // 0 = empty (an empty line is never kept)
    char text[kKeptLength] = {};
    YearRange range;
  };
  float latest_valid_year_;
  DateTokens tokens_;
  std::vector<Entry> entries_;
};

// One line for a person to check a phrase by: `phrase` is the value of a
// DATE line (what follows "2 DATE "). Gives "LOW HIGH", then " after" or
// " before" when that flag is set ("1900 1900 after"), or "invalid". Years
// are plain decimals with a minus sign when negative and a fraction only when
// the year has one.
std::string ExplainDatePhrase(std::string_view phrase, float latest_valid_year);

}  // namespace tarnix

#endif  // TARNIX_DATES_DATE_INTERPRETER_H_
