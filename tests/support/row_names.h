// Readable names for the rows of parameterised tests. A test name may hold
// only letters, digits and '_', and a row without a printer is shown as its
// raw bytes ("48-byte object <EB-07 ...>").
#ifndef TARNIX_TESTS_SUPPORT_ROW_NAMES_H_
#define TARNIX_TESTS_SUPPORT_ROW_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// "3_BET_1840_AND_1845" for row 3 with the text "BET 1840 AND 1845": the
// index keeps rows with the same text apart, every run of other characters
// becomes one '_'.
inline std::string RowName(size_t index, std::string_view text) {
  std::string name = std::to_string(index) + "_";
  for (char c : text) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word) {
      name += c;
    } else if (name.back() != '_') {
      name += '_';
    }
  }
  if (name.back() == '_') name.pop_back();
  return name;
}

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_ROW_NAMES_H_
