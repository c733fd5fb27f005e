// UTF-16 files for tests, written from UTF-8 text.
#ifndef TARNIX_TESTS_SUPPORT_UTF16_TEXT_H_
#define TARNIX_TESTS_SUPPORT_UTF16_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnix {

enum class Utf16Form { kLittleEndian, kBigEndian };

// The text (well-formed UTF-8) in UTF-16 of the given byte order, with a
// byte-order mark first when `mark`.
inline std::string Utf16Of(std::string_view utf8, Utf16Form form, bool mark) {
  std::string out;
  auto unit = [&](uint32_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (form == Utf16Form::kLittleEndian) {
      out += lo;
      out += hi;
    } else {
      out += hi;
      out += lo;
    }
  };
  if (mark) unit(0xFEFF);
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_UTF16_TEXT_H_
