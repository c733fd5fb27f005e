/*
 * Reads the number at the end of a right-aligned key, and learns a prefix-and-width form from one
 * key. For each digit count it stores a word mask and the expected bytes, which NumberOf compares
 * three words at a time.
 */
#include "tables/numbered_ids.h"

#include <cstring>
#include <string_view>

#include "base/ascii.h"

namespace tarnix {

// Reads back from the last byte. For a key ending in "I007", the digits 7, 0 and 0 give value 7
// and a count of 3.
int TrailingNumber(const char* key, uint32_t* value) {
  uint32_t v = 0;
  uint32_t scale = 1;
  int digits = 0;
  while (digits < kMaxNumberDigits && IsAsciiDigit(key[kXrefKeyLength - 1 - digits])) {
    v += static_cast<uint32_t>(key[kXrefKeyLength - 1 - digits] - '0') * scale;
    scale *= 10;
    ++digits;
  }
  if (digits == kMaxNumberDigits && IsAsciiDigit(key[kXrefKeyLength - 1 - digits])) return 0;
  *value = v;
  return digits;
}

void NumberedIds::LoadWords(const char* key, uint64_t* w) {
  std::memcpy(&w[0], key, 8);
  std::memcpy(&w[1], key + 8, 8);
  std::memcpy(&w[2], key + 16, 4);
}

bool NumberedIds::Learn(const char* key) {
  uint32_t value = 0;
  const int digits = TrailingNumber(key, &value);
  if (digits == 0) return false;
  const char* end = key + kXrefKeyLength - digits;
  const char* begin = key;
  while (begin < end && *begin == ' ') ++begin;
  const std::string_view prefix(begin, static_cast<size_t>(end - begin));
  // The width equals the digit count only when there is a leading zero: "I0512" gives 4, while
  // "I17" and "I0" give 1.
  width_ = digits > 1 && *end == '0' ? digits : 1;
  for (int d = 1; d <= kMaxNumberDigits; ++d) {
    Pattern& p = patterns_[d];
    const size_t before = kXrefKeyLength - static_cast<size_t>(d);
    // The prefix must fit in front of d digits; otherwise keys with that many digits never match.
    p.usable = prefix.size() <= before;
    if (!p.usable) continue;
    char want[kXrefKeyLength];
    char mask[kXrefKeyLength];
    std::memset(want, ' ', kXrefKeyLength);
    std::memcpy(want + before - prefix.size(), prefix.data(), prefix.size());
    std::memset(mask, 0, kXrefKeyLength);
    std::memset(mask, 0xFF, before);
    uint64_t w[3] = {0, 0, 0};
    LoadWords(want, w);
    LoadWords(mask, p.mask);
    for (int k = 0; k < 3; ++k) p.want[k] = w[k] & p.mask[k];
  }
  return true;
}

}  // namespace tarnix
