// Xref ids of the common numbered form: one prefix and a number ("I1", "I2",
// ... or "I0001", "I0002", ...). A table of such ids is sorted by placing each
// record at its number and searched through an array by number instead of
// hash slots: a family's members, numbered close together, then lie close
// together in memory too.
#ifndef TARNIX_TABLES_NUMBERED_IDS_H_
#define TARNIX_TABLES_NUMBERED_IDS_H_

#include <cstdint>

#include "base/xref_key.h"

namespace tarnix {

inline constexpr int kMaxNumberDigits = 9;  // below 2^32

// The number at the end of a key (kXrefKeyLength bytes): the count of its
// digits (0 when the key ends in none, or in more than kMaxNumberDigits) and
// its value.
int TrailingNumber(const char* key, uint32_t* value);

// The ids of one prefix whose numbers are written in exactly one way: with
// at least `width` digits, zero-padded to width (so no two such ids share a
// number, and a number names one id). Ids of this form order as their
// numbers do.
class NumberedIds {
 public:
  // Takes the form of the key; false when it has no trailing number.
  bool Learn(const char* key);
  // The number of a key of the learnt form; false for any other key.
  bool NumberOf(const char* key, uint32_t* number) const {
    const int digits = TrailingNumber(key, number);
    if (digits == 0 || !patterns_[digits].usable) return false;
    if (digits != width_ && (digits < width_ || key[kXrefKeyLength - digits] == '0')) return false;
    const Pattern& p = patterns_[digits];
    uint64_t w[3] = {0, 0, 0};
    LoadWords(key, w);
    return (((w[0] & p.mask[0]) ^ p.want[0]) | ((w[1] & p.mask[1]) ^ p.want[1]) |
            ((w[2] & p.mask[2]) ^ p.want[2])) == 0;
  }

 private:
  // For a number of d digits: the bytes before it, blanks and the prefix;
  // the digits themselves are masked out.
  struct Pattern {
    bool usable = false;
    uint64_t want[3] = {};
    uint64_t mask[3] = {};
  };
  // A key as three words: bytes 0-7, 8-15 and 16-19.
  static void LoadWords(const char* key, uint64_t* w);

  int width_ = 1;
  Pattern patterns_[kMaxNumberDigits + 1];
};

}  // namespace tarnix

#endif  // TARNIX_TABLES_NUMBERED_IDS_H_
