// XrefKey: an xref id without its "@" characters, right-aligned in exactly 20
// characters behind blanks. Keys compare ordinally, so shorter ids sort first.
#ifndef TARNIX_BASE_XREF_KEY_H_
#define TARNIX_BASE_XREF_KEY_H_

#include <array>
#include <cstring>
#include <string_view>

#include "base/ascii.h"

namespace tarnix {

inline constexpr size_t kXrefKeyLength = 20;
using XrefKey = std::array<char, kXrefKeyLength>;

// GEDCOM 7's null pointer: a link line that holds it links nothing.
inline constexpr std::string_view kVoidPointer = "@VOID@";

inline constexpr XrefKey kBlankKey = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Twenty blanks in front of the id, then its last 20 characters.
inline XrefKey MakeXrefKey(std::string_view id) {
  XrefKey key = kBlankKey;
  if (id.empty()) return key;  // an empty view may carry no pointer at all
  if (id.size() > kXrefKeyLength) id = id.substr(id.size() - kXrefKeyLength);
  std::memcpy(key.data() + (kXrefKeyLength - id.size()), id.data(), id.size());
  return key;
}

// <0, 0, >0 by character code.
inline int CompareXrefKeys(const XrefKey& a, const XrefKey& b) {
  return std::memcmp(a.data(), b.data(), kXrefKeyLength);
}

inline std::string_view KeyText(const XrefKey& key) {
  return std::string_view(key.data(), kXrefKeyLength);
}

// The id without its leading blanks.
inline std::string_view KeyId(const XrefKey& key) {
  return TrimLeadingBlanks(KeyText(key));
}

}  // namespace tarnix

#endif  // TARNIX_BASE_XREF_KEY_H_
