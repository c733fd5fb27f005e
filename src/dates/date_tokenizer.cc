#include "dates/date_tokenizer.h"

#include <array>

#include "base/ascii.h"

namespace tarnix {

namespace {

// The hyphen is the only separator with a role of its own: a sign.
constexpr std::string_view kSeparators = " -,./\\()|:;[]'";

// One lookup per character instead of a search of the separators.
constexpr std::array<bool, 256> kIsSeparator = [] {
  std::array<bool, 256> table{};
  for (char c : kSeparators) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool IsSeparator(char c) { return kIsSeparator[static_cast<unsigned char>(c)]; }

// Room for every examined character plus a sign for every number.
constexpr size_t kMaxTokenChars = kMaxDateTokens + kMaxDateTokens / 2 + 1;

// What the scan remembers of the separators behind the current character.
struct SeparatorState {
  bool previous_is_separator = true;  // also true before the first character
  bool last_is_hyphen = false;
  bool last_follows_separator = false;  // or was the first character
};

}  // namespace

DateTokens::DateTokens() : chars_(kMaxTokenChars, '\0'), slots_(kMaxDateTokens) {}

std::string_view DateTokens::Text(int n) const {
  if (n < 1 || n > Count()) return {};
  const Slot& slot = slots_[static_cast<size_t>(n - 1)];
  return std::string_view(chars_.data() + slot.begin, slot.length);
}

DateTokenKind DateTokens::Kind(int n) const {
  if (n < 1 || n > Count()) return DateTokenKind::kNone;
  return slots_[static_cast<size_t>(n - 1)].kind;
}

void DateTokens::UpperCase(int n) {
  if (n < 1 || n > Count()) return;
  const Slot& slot = slots_[static_cast<size_t>(n - 1)];
  for (size_t i = slot.begin; i < slot.begin + slot.length; ++i) {
    chars_[i] = UpperAscii(chars_[i]);
  }
}

void TokenizeDatePhrase(std::string_view text, DateTokens* tokens) {
  tokens->count_ = 0;
  text = TrimLeadingBlanks(text);
  if (text.empty()) return;
  text = text.substr(0, kMaxDateTokens);

  // At most one token per character and one sign per number: the room taken
  // at construction always suffices.
  char* const chars = tokens->chars_.data();
  DateTokens::Slot* const slots = tokens->slots_.data();
  uint16_t used = 0;  // characters
  int count = 0;      // tokens
  auto start_token = [&](DateTokenKind kind) {
    slots[count] = DateTokens::Slot{used, 0, kind};
    ++count;
  };
  auto append = [&](char c) {
    chars[used++] = c;
    ++slots[count - 1].length;
  };

  SeparatorState sep;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSeparator(c)) {
      sep.last_follows_separator = (i == 0) || sep.previous_is_separator;
      sep.last_is_hyphen = (c == '-');
      sep.previous_is_separator = true;
      continue;
    }
    // A token without a kind exists only between these two steps.
    const bool fresh = sep.previous_is_separator;
    sep.previous_is_separator = false;
    const DateTokenKind current = fresh ? DateTokenKind::kNone : slots[count - 1].kind;
    if (IsAsciiDigit(c)) {
      if (current == DateTokenKind::kNone) {
        start_token(DateTokenKind::kNumeric);
        // Only a hyphen that stands alone between a separator (or the start)
        // and the digit is a sign; "1850-1860" is a range.
        if (i > 0 && text[i - 1] == '-' && sep.last_follows_separator) append('-');
      } else if (current == DateTokenKind::kAlphabetic) {
        start_token(DateTokenKind::kNumeric);
      }
    } else if (current != DateTokenKind::kAlphabetic) {
      start_token(DateTokenKind::kAlphabetic);
    }
    append(c);
  }
  tokens->count_ = count;
}

DateTokens TokenizeDatePhrase(std::string_view text) {
  DateTokens tokens;
  TokenizeDatePhrase(text, &tokens);
  return tokens;
}

}  // namespace tarnix
