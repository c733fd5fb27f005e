// Cutting a date text into alphabetic and numeric tokens, the input of the
// date interpreter (date_interpreter.h).
#ifndef TARNIX_DATES_DATE_TOKENIZER_H_
#define TARNIX_DATES_DATE_TOKENIZER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// Only this many characters of a text (after its leading spaces) are
// examined, so no list ever holds more tokens than this.
inline constexpr int kMaxDateTokens = 1020;

// Values as the first pass and the dialogs store them.
enum class DateTokenKind : int16_t {
  kNone = 0,
  kAlphabetic = 1,
  kNumeric = -1,
};

// The tokens of one text, numbered from 1. Every call of TokenizeDatePhrase
// replaces the whole list. Token texts live in one buffer owned by the list;
// reuse one DateTokens for many calls and nothing is allocated after the
// first few. Texts returned by Text() stay valid until the next
// TokenizeDatePhrase on the same list.
class DateTokens {
 public:
  DateTokens();

  int Count() const { return count_; }

  // Token n as it stood in the input (a numeric token may begin with "-");
  // "" for any n outside 1..Count().
  std::string_view Text(int n) const;
  // kNone for any n outside 1..Count().
  DateTokenKind Kind(int n) const;

  // Upper-cases the letters a to z of token n in place; any other byte stays.
  // Does nothing for n outside 1..Count().
  void UpperCase(int n);

 private:
  friend void TokenizeDatePhrase(std::string_view text, DateTokens* tokens);

  struct Slot {
    uint16_t begin = 0;
    uint16_t length = 0;
    DateTokenKind kind = DateTokenKind::kNone;
  };

  // Room for every token a phrase can have, taken once: every date of a file
  // is tokenized here, and filling fixed room costs no checks.
  std::string chars_;        // all token texts back to back
  std::vector<Slot> slots_;  // the first count_ are the tokens
  int count_ = 0;
};

// Cuts `text` into tokens and puts them into *tokens, replacing what it held.
// Separators are the 14 characters " -,./\()|:;[]'"; digits form numeric
// tokens; every other byte (letters, "<", ">", "?", tab, non-ASCII) forms
// alphabetic tokens, whose case is kept. A change between digit and non-digit
// starts a new token. A hyphen directly in front of a number's first digit
// makes the number negative when the hyphen begins the text or follows
// another separator ("ABT -500", "1850 -1860"), but not after a letter or a
// digit ("1850-1860" is two positive numbers). Leading spaces are dropped and
// only the first kMaxDateTokens characters after them are examined. Never
// fails.
void TokenizeDatePhrase(std::string_view text, DateTokens* tokens);

// The same, into a new list (allocates; for one-off use).
DateTokens TokenizeDatePhrase(std::string_view text);

}  // namespace tarnix

#endif  // TARNIX_DATES_DATE_TOKENIZER_H_
