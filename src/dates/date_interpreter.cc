#include "dates/date_interpreter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/ascii.h"
#include "base/years.h"

namespace tarnix {

namespace {

// Keyword tables: a word is looked up by where it first occurs in the text,
// so only a word that occurs at the start of a table word is recognised
// (LIVE occurs only inside ALIVE and is no after-word).
constexpr std::string_view kMonthTable =
    "   JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC";
constexpr std::string_view kAfterTable =
    "AFTER POST FOLLOWING SUBSEQUENTLY SUCCEEDING LIVING ALIVE FROM";
constexpr std::string_view kBeforeTable =
    "BEFORE PRECEDING PREVIOUS PRIOR EARLIER ANTECEDENTLY";
constexpr std::string_view kBetweenWord = "BETWEEN";
constexpr std::string_view kCenturyWord = "CENTURY";
// Column k (12 wide) begins at position 12 * k, counted from 1.
constexpr std::string_view kOrdinalTable =
    "           "
    "FIRST       SECOND      THIRD       FOURTH      FIFTH       "
    "SIXTH       SEVENTH     EIGHTH      NINTH       TENTH       "
    "ELEVENTH    TWELFTH     THIRTEENTH  FOURTEENTH  FIFTEENTH   "
    "SIXTEENTH   SEVENTEENTH EIGHTEENTH  NINETEENTH  TWENTIETH   "
    "TWENTY-FIRST";
constexpr int kOrdinalColumn = 12;
static_assert(kOrdinalTable.size() == 11 + 21 * kOrdinalColumn);

// Stands for "no year yet" while the extremes are sought.
constexpr double kNoHighYear = kNoYearLow;
constexpr double kNoLowYear = kNoYearHigh;
constexpr float kEarliestValidYear = -1200;

enum class Era { kNone, kAd, kBc };

// Position (from 1) of the first occurrence of `word` in `table`; 0 if none.
int TablePosition(std::string_view table, std::string_view word) {
  const size_t at = table.find(word);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool StartsTableWord(std::string_view table, int position) {
  return position == 1 || (position > 1 && table[position - 2] == ' ');
}

// A prefix of at least three letters of one of the words of `table`.
bool IsWordPrefix(std::string_view table, std::string_view word) {
  if (word.size() < 3) return false;
  return StartsTableWord(table, TablePosition(table, word));
}

int MonthNumber(std::string_view word) {
  if (word.size() != 3) return 0;
  const int position = TablePosition(kMonthTable, word);
  return position % 4 == 0 ? position / 4 : 0;
}

bool IsAfterWord(std::string_view word) {
  return word == "LATER" || IsWordPrefix(kAfterTable, word);
}

struct WordValue {
  std::string_view word;
  int value;
};

// The tens that begin a compound ordinal (TWENTY-FIRST ... NINETY-NINTH).
// FOURTY is a common spelling in old records.
constexpr std::array<WordValue, 9> kTensWords = {{{"TWENTY", 20},
                                                  {"THIRTY", 30},
                                                  {"FORTY", 40},
                                                  {"FOURTY", 40},
                                                  {"FIFTY", 50},
                                                  {"SIXTY", 60},
                                                  {"SEVENTY", 70},
                                                  {"EIGHTY", 80},
                                                  {"NINETY", 90}}};

// Round ordinals beyond the table (days 30 of a month, distant centuries).
constexpr std::array<WordValue, 8> kTensOrdinals = {{{"THIRTIETH", 30},
                                                     {"FORTIETH", 40},
                                                     {"FOURTIETH", 40},
                                                     {"FIFTIETH", 50},
                                                     {"SIXTIETH", 60},
                                                     {"SEVENTIETH", 70},
                                                     {"EIGHTIETH", 80},
                                                     {"NINETIETH", 90}}};

int TensValue(std::string_view word) {
  for (const WordValue& w : kTensWords) {
    if (word == w.word) return w.value;
  }
  return 0;
}

// Ordinal value from the word table alone (FIFTEEN = 15, TWENTY = 21).
int TableOrdinalValue(std::string_view word) {
  if (word.size() < 5) return 0;
  const int position = TablePosition(kOrdinalTable, word);
  return position % kOrdinalColumn == 0 ? position / kOrdinalColumn : 0;
}

// FIRST ... NINTH (and their leading parts such as SEVEN): the second half of
// a compound ordinal; 0 for any other word.
int UnitOrdinalValue(std::string_view word) {
  const int value = TableOrdinalValue(word);
  return value >= 1 && value <= 9 ? value : 0;
}

// A compound written as one word (THIRTYFIRST = 31); 0 if it is none.
int JoinedCompoundValue(std::string_view word) {
  for (const WordValue& w : kTensWords) {
    if (word.size() > w.word.size() && word.starts_with(w.word)) {
      const int unit = UnitOrdinalValue(word.substr(w.word.size()));
      if (unit != 0) return w.value + unit;
    }
  }
  return 0;
}

// Ordinal value of a single word (FIFTEEN = 15, TWENTY = 21,
// THIRTIETH = 30, FORTYSECOND = 42), 0 if it is none.
int OrdinalValue(std::string_view word) {
  if (word == "TWENTYETH") return 20;
  for (const WordValue& w : kTensOrdinals) {
    if (word == w.word) return w.value;
  }
  const int joined = JoinedCompoundValue(word);
  if (joined != 0) return joined;
  return TableOrdinalValue(word);
}

// Digits with an optional leading "-"; a number too long for a double is
// infinite (and ends as the largest single, see ToYear).
double NumberValue(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  return negative ? 0.0 - value : value;  // "-0" is 0, not -0
}

// Years are singles; a value beyond their range keeps the largest one rather
// than becoming infinite.
float ToYear(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// What the forward scan learns of one phrase. Positions are token numbers;
// each holds the last token that matched, 0 none.
struct PhraseFacts {
  int first = 0;
  int last = 0;
  bool after = false;
  bool before = false;
  int after_pos = 0;
  int before_pos = 0;
  int from_pos = 0;
  int to_pos = 0;
  int greater_pos = 0;
  int less_pos = 0;
  int between_pos = 0;
  int and_pos = 0;
  int bc_pos = 0;
  int ad_pos = 0;
  bool century = false;
  bool century_settled = false;
  bool decade = false;
  int month = 0;  // of the last alphabetic token, 0 if that is no month
  int first_number = 0;
  int last_number = 0;
  int number_count = 0;
};

// "TO" first in the phrase opens it downwards; "TO" two or more places after
// an after-word closes a FROM ... TO range. True when the word is settled.
bool ClassifyTo(int i, PhraseFacts* f) {
  if (i == f->first) {
    f->before = true;
    f->before_pos = i;
    f->to_pos = i;
    return true;
  }
  f->to_pos = i;
  if (f->after_pos != 0 && i >= f->after_pos + 2) {
    f->after = false;
    f->from_pos = f->after_pos;
    f->after_pos = 0;
    return true;
  }
  return false;
}

// Era markers, century word and decade "S". B.C., B.C.E., A.D. and C.E. come
// as separate letters and count at their last letter.
void ClassifyMarkers(const DateTokens& tokens, int i, PhraseFacts* f) {
  const std::string_view word = tokens.Text(i);
  const std::string_view prev = tokens.Text(i - 1);
  const bool after_b_c = prev == "C" && tokens.Text(i - 2) == "B";
  if (word == "BC" || word == "BCE" || ((word == "C" || word == "CE") && prev == "B") ||
      (word == "E" && after_b_c)) {
    f->bc_pos = i;
  }
  if (word == "AD" || word == "CE" || (word == "D" && prev == "A") ||
      (word == "E" && prev == "C" && !after_b_c)) {
    f->ad_pos = i;
  }
  if (!f->century_settled && word.size() >= 3) {
    const int position = TablePosition(kCenturyWord, word);
    if (position > 0) {
      f->century_settled = true;
      f->century = position == 1;
    }
  }
  if (word == "S") f->decade = true;
}

// REQUIRES: token i is alphabetic and upper-cased.
void ClassifyWord(const DateTokens& tokens, int i, PhraseFacts* f) {
  const std::string_view word = tokens.Text(i);
  f->month = MonthNumber(word);
  if (f->month != 0) return;
  if (IsAfterWord(word)) {
    f->after = true;
    f->after_pos = i;
  } else if (word == ">") {
    f->greater_pos = i;
  } else if (IsWordPrefix(kBeforeTable, word)) {
    f->before = true;
    f->before_pos = i;
  } else if (word == "TO" && ClassifyTo(i, f)) {
    return;
  } else if (word == "<") {
    f->less_pos = i;
  } else if (word.size() >= 3 && TablePosition(kBetweenWord, word) == 1) {
    f->between_pos = i;
  } else if (word == "AND" || word == "&") {
    f->and_pos = i;
  } else {
    ClassifyMarkers(tokens, i, f);
  }
}

PhraseFacts ClassifyPhrase(DateTokens* tokens, int first, int last) {
  PhraseFacts f;
  f.first = first;
  f.last = last;
  for (int i = first; i <= last; ++i) {
    if (tokens->Kind(i) == DateTokenKind::kNumeric) {
      if (f.first_number == 0) f.first_number = i;
      f.last_number = i;
      ++f.number_count;
    } else {
      tokens->UpperCase(i);
      ClassifyWord(*tokens, i, &f);
    }
  }
  return f;
}

// An era word in front of the numbers belongs to the first number, and to
// the last one too when that ends the phrase right behind it (BC 500 300).
int AdjustMarker(int marker, const PhraseFacts& f) {
  if (marker == 0) return 0;
  if (marker < f.first_number) marker = f.first_number;
  if (f.last_number == f.last && f.last_number == marker + 1) marker = f.last_number;
  return marker;
}

bool IsRightAfter(int position, int word_pos) {
  return word_pos != 0 && position == word_pos + 1;
}

// BET n AND m, or FROM n TO m, with nothing else between.
bool HasRangeShape(const PhraseFacts& f) {
  auto shaped = [&f](int opener, int closer) {
    return opener != 0 && f.first_number == opener + 1 && closer == opener + 2 &&
           f.last_number == opener + 3;
  };
  return shaped(f.between_pos, f.and_pos) || shaped(f.from_pos, f.to_pos);
}

// A lone number that is the whole phrase, or ends it right after BEF or AFT.
bool HasLoneYearShape(const PhraseFacts& f) {
  if (f.number_count > 1) return false;
  if (f.first == f.last) return true;
  return f.number_count == 1 && f.last_number == f.last &&
         (IsRightAfter(f.last_number, f.before_pos) ||
          IsRightAfter(f.last_number, f.after_pos));
}

// Small numbers are days or months unless the phrase shows they are years.
bool CountsAsYear(double value, Era era, bool year_shape) {
  return value > 99 || value < 0 || era != Era::kNone || year_shape;
}

bool IsAlphabetic(const DateTokens& tokens, int i) {
  return tokens.Kind(i) == DateTokenKind::kAlphabetic;
}

// Tens word i followed, inside the phrase, by FIRST ... NINTH: the two words
// name one ordinal (TWENTY FIRST and TWENTY-FIRST are 21, not 21 and 1).
int CompoundValue(const DateTokens& tokens, int i, const PhraseFacts& f) {
  if (i >= f.last || !IsAlphabetic(tokens, i + 1)) return 0;
  const int tens = TensValue(tokens.Text(i));
  if (tens == 0) return 0;
  const int unit = UnitOrdinalValue(tokens.Text(i + 1));
  return unit == 0 ? 0 : tens + unit;
}

// The value of token i before era, decade and century; false if it has none.
// A compound ordinal counts once, at its tens word.
bool TokenValue(const DateTokens& tokens, int i, const PhraseFacts& f, double* value) {
  if (tokens.Kind(i) == DateTokenKind::kNumeric) {
    *value = NumberValue(tokens.Text(i));
    return true;
  }
  if (i > f.first && CompoundValue(tokens, i - 1, f) != 0) return false;
  const int compound = CompoundValue(tokens, i, f);
  const int ordinal = compound != 0 ? compound : OrdinalValue(tokens.Text(i));
  *value = ordinal;
  return ordinal != 0;
}

struct Extremes {
  bool counted = false;
  double high = kNoHighYear;
  double low = kNoLowYear;
  int high_pos = 0;
  int low_pos = 0;
};

// Backward, so that an era word behind the numbers reaches them.
Extremes ScanValues(const DateTokens& tokens, const PhraseFacts& f) {
  const bool year_shape = HasRangeShape(f) || HasLoneYearShape(f);
  Extremes x;
  Era era = Era::kNone;
  for (int i = f.last; i >= f.first; --i) {
    if (i == f.ad_pos) era = Era::kAd;
    if (i == f.bc_pos) era = Era::kBc;  // BC wins where both meet
    double value = 0;
    if (!TokenValue(tokens, i, f, &value)) continue;
    if (f.decade && value > 0 && era != Era::kBc) value += 10;
    if (era == Era::kBc) value = 1 - value;
    if (f.century) value *= 100;
    if (!CountsAsYear(value, era, year_shape)) continue;
    x.counted = true;
    // Strict comparisons: on a tie the rightmost token stays.
    if (value > x.high) {
      x.high = value;
      x.high_pos = i;
    }
    if (value < x.low) {
      x.low = value;
      x.low_pos = i;
    }
  }
  return x;
}

// FEB 1750/1751: an Old Style / New Style double year of January to March
// means the later year.
bool IsDualYear(const YearRange& r, const Extremes& x, const PhraseFacts& f) {
  return r.LowYear == r.HighYear - 1 && f.last - f.first + 1 >= 3 &&
         x.high_pos == f.last && x.low_pos == f.last - 1 && r.HighYear > 1000 &&
         r.HighYear <= 1800 && f.month >= 1 && f.month <= 3;
}

YearRange Finish(const Extremes& x, const PhraseFacts& f, float latest_valid_year) {
  if (!x.counted) return YearRange{};
  YearRange r;
  r.Invalid = false;
  r.LowYear = ToYear(x.low);
  r.HighYear = ToYear(x.high);
  r.After = f.after;
  r.Before = f.before;
  if (f.century && r.LowYear == r.HighYear) r.LowYear = r.HighYear - 100;
  if (f.decade && r.LowYear == r.HighYear) r.LowYear = r.HighYear - 10;
  if (IsRightAfter(x.high_pos, f.greater_pos)) r.After = true;
  if (IsRightAfter(x.high_pos, f.less_pos) && f.greater_pos == 0) r.Before = true;
  if (r.After) r.Before = false;
  if (IsDualYear(r, x, f)) r.LowYear = r.HighYear;
  if (r.HighYear < kEarliestValidYear || r.HighYear > latest_valid_year) {
    return YearRange{};
  }
  return r;
}

void AppendYear(float year, std::string* out) {
  char buffer[64];
  // Adding 0 turns -0 into 0; fixed keeps large years out of exponent form.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, year + 0.0f, std::chars_format::fixed);
  out->append(buffer, result.ptr);
}

}  // namespace

YearRange InterpretDatePhrase(DateTokens* tokens, int first, int last,
                              float latest_valid_year) {
  first = std::max(first, 1);
  last = std::min(last, tokens->Count());
  if (last < first) return YearRange{};
  PhraseFacts f = ClassifyPhrase(tokens, first, last);
  f.ad_pos = AdjustMarker(f.ad_pos, f);
  f.bc_pos = AdjustMarker(f.bc_pos, f);
  return Finish(ScanValues(*tokens, f), f, latest_valid_year);
}

YearRange InterpretDateLine(std::string_view line, float latest_valid_year,
                            DateTokens* scratch) {
  TokenizeDatePhrase(line, scratch);
  return InterpretDatePhrase(scratch, 3, scratch->Count(), latest_valid_year);
}

namespace {

// Entries of the DateLineReader: a few thousand distinct dates of a file
// stay; a new one takes the place of an old one of the same slot.
constexpr int kDateSlotBits = 14;

uint64_t HashDateLine(std::string_view text) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 29);
}

// What may stand in front of a year of three or four digits without changing
// it: a month name, a day of one or two digits and a month name, or one of
// ABT, CAL and EST (in any case). None of these is a before-, after- or era
// word, and a day or a month next to such a year never counts as a year.
bool IsPlainYearPrefix(std::string_view text) {
  if (text.size() >= 5 && IsAsciiDigit(text[0])) {
    const size_t day = IsAsciiDigit(text[1]) ? 2 : 1;
    if (text.size() != day + 4 || text[day] != ' ') return false;
    text.remove_prefix(day + 1);
  }
  if (text.size() != 3 || !IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1]) ||
      !IsAsciiLetter(text[2])) {
    return false;
  }
  const char upper[3] = {UpperAscii(text[0]), UpperAscii(text[1]), UpperAscii(text[2])};
  const std::string_view word(upper, 3);
  return MonthNumber(word) != 0 || word == "ABT" || word == "CAL" || word == "EST";
}

// The shapes most DATE lines have, read at once: after a one-digit level and
// a tag of four letters, a year of one to four digits alone, or of three or
// four digits after a plain prefix (IsPlainYearPrefix), one blank between
// each, the year above 99 after a prefix. Such a line names that year and
// nothing more. False for any other line, which is read in full.
bool ReadPlainYear(std::string_view line, float latest_valid_year, YearRange* range) {
  constexpr size_t kTagEnd = 6;  // "2 DATE"
  if (line.size() <= kTagEnd + 1 || !IsAsciiDigit(line[0]) || line[1] != ' ' ||
      line[kTagEnd] != ' ') {
    return false;
  }
  for (size_t i = 2; i < kTagEnd; ++i) {
    if (!IsAsciiLetter(line[i])) return false;
  }
  std::string_view rest = line.substr(kTagEnd + 1);
  size_t digits = 0;
  while (digits < rest.size() && IsAsciiDigit(rest[rest.size() - 1 - digits])) ++digits;
  if (digits == 0 || digits > 4) return false;
  int year = 0;
  for (char c : rest.substr(rest.size() - digits)) year = year * 10 + (c - '0');
  if (digits < rest.size()) {
    // Not alone, a number up to 99 is no year ("JUN 050" has none).
    const std::string_view prefix = rest.substr(0, rest.size() - digits);
    if (digits < 3 || year <= 99 || prefix.back() != ' ' ||
        !IsPlainYearPrefix(prefix.substr(0, prefix.size() - 1))) {
      return false;
    }
  }
  *range = YearRange{};
  if (static_cast<float>(year) > latest_valid_year) return true;  // too late: no usable year
  range->Invalid = false;
  range->LowYear = range->HighYear = static_cast<float>(year);
  return true;
}

}  // namespace

DateLineReader::DateLineReader(float latest_valid_year)
    : latest_valid_year_(latest_valid_year), entries_(size_t{1} << kDateSlotBits) {}

YearRange DateLineReader::Interpret(std::string_view line) {
  const std::string_view key = TrimLeadingBlanks(line);
  YearRange plain;
  if (ReadPlainYear(key, latest_valid_year_, &plain)) return plain;
  if (key.empty() || key.size() > kKeptLength) {
    return InterpretDateLine(line, latest_valid_year_, &tokens_);
  }
  Entry& e = entries_[HashDateLine(key) >> (64 - kDateSlotBits)];
  if (e.length == key.size() && std::memcmp(e.text, key.data(), key.size()) == 0) return e.range;
  e.range = InterpretDateLine(line, latest_valid_year_, &tokens_);
  e.length = static_cast<uint8_t>(key.size());
  std::memcpy(e.text, key.data(), key.size());
  return e.range;
}

std::string ExplainDatePhrase(std::string_view phrase, float latest_valid_year) {
  std::string line = "2 DATE ";
  line.append(phrase);
  DateTokens tokens;
  const YearRange r = InterpretDateLine(line, latest_valid_year, &tokens);
  if (r.Invalid) return "invalid";
  std::string out;
  AppendYear(r.LowYear, &out);
  out += ' ';
  AppendYear(r.HighYear, &out);
  if (r.After) out += " after";
  if (r.Before) out += " before";
  return out;
}

}  // namespace tarnix
