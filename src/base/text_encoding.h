// Character sets of GEDCOM input. UTF-16 input is decoded to UTF-8 as it is
// read, so every pass sees UTF-8 lines. Text the program shows or writes
// into its side lists is made valid UTF-8 from the file's 8-bit character
// set: ANSEL, or UTF-8 with any byte that is not part of a UTF-8 sequence
// read as Windows-1252 (the usual content of files marked ANSI, ASCII or
// nothing at all). The output GEDCOM of an 8-bit file is never converted.
#ifndef TARNIX_BASE_TEXT_ENCODING_H_
#define TARNIX_BASE_TEXT_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/xref_key.h"

namespace tarnix {

// ---- UTF-16 input ----

enum class Utf16Order : uint8_t { kNone, kLittleEndian, kBigEndian };

// The byte order of a file that begins with `head`: from a byte-order mark
// (FF FE, FE FF; *mark_length becomes 2), or from "0 " written with zero
// bytes (30 00 20 00, 00 30 00 20; no mark). kNone for anything else.
Utf16Order DetectUtf16(std::string_view head, size_t* mark_length);

// Decodes UTF-16 to UTF-8 piece by piece; a piece may end inside a character.
class Utf16Decoder {
 public:
  void Start(Utf16Order order);

  // Room Decode may need for n bytes of input.
  static constexpr size_t MaxOutput(size_t n) { return (n / 2 + 1) * 3 + 1; }

  // Writes the UTF-8 of in[0, n) to out and returns its length. At a damaged
  // sequence it stops: out holds what came before, and failed() is true.
  size_t Decode(const char* in, size_t n, char* out);
  // The end of the input: false (and failed()) when a byte or the first half
  // of a surrogate pair is left over.
  bool Finish();

  bool failed() const { return !error_.empty(); }
  // What is damaged, in words: "a lone surrogate U+DC00".
  const std::string& error() const { return error_; }

 private:
  Utf16Order order_ = Utf16Order::kLittleEndian;
  int pending_byte_ = -1;  // first byte of a unit split between pieces
  uint32_t high_ = 0;      // a high surrogate waiting for its pair
  std::string error_;
};

// ---- 8-bit text ----

enum class TextCharset : uint8_t {
  kUtf8,   // UTF-8; a byte that is not part of a UTF-8 sequence is Windows-1252
  kAnsel,  // ANSEL (ANSI Z39.47) with the GEDCOM additions
};

// The charset of a header's CHAR value ("ANSEL", "UTF-8", "ANSI", ...).
TextCharset CharsetOfCharValue(std::string_view value);

// The text as valid UTF-8. Plain ASCII comes back unchanged.
std::string TextToUtf8(std::string_view text, TextCharset charset);

// An xref id as shown and listed, valid UTF-8 whatever bytes the input gave
// it: a byte that is not part of a UTF-8 sequence is read as Windows-1252.
std::string ShownKeyId(const XrefKey& key);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// At most max_characters characters of UTF-8 text, never cutting one.
std::string_view Utf8Prefix(std::string_view text, size_t max_characters);

// Appends the UTF-8 form of a code point.
void AppendUtf8(uint32_t code_point, std::string* out);

}  // namespace tarnix

#endif  // TARNIX_BASE_TEXT_ENCODING_H_
