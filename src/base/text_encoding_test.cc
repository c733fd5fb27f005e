/*
 * Tests the text conversions. TextToUtf8 is run over tables of input and expected output for each
 * charset, and every result must also pass IsValidUtf8. A sweep over all byte values does the same
 * for both charsets. Further cases cover charset names, UTF-8 validity, character-counted prefixes
 * and UTF-16 detection. The Utf16Decoder is fed its input in pieces of several sizes, and each
 * size must give the same text and error.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using namespace std::string_literals;

struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

// In ANSEL a mark precedes its letter. The output either composes the two into one letter or puts
// the combining mark after the letter, as in the case without a precomposed letter. Two marks
// compose whatever their order. A mark with nothing behind it stays a bare combining mark. Bytes
// with no meaning become U+FFFD.
TEST(TextToUtf8, Ansel) {
  const TextCase cases[] = {
      {"ascii unchanged", "John /Smith/", "John /Smith/"},
      {"acute before e", "Ren\xE2" "e", "René"},
      {"cedilla", "Fran\xF0" "cois", "François"},
      {"umlaut", "M\xE8" "uller", "Müller"},
      {"caron on upper case", "\xE9" "Capek", "Čapek"},
      {"ring", "\xEA" "Angstr\xE8" "om", "Ångström"},
      {"double acute", "Erd\xEE" "os", "Erdős"},
      {"ogonek", "Mi\xF1" "eso", "Mięso"},
      {"spacing letters", "\xA1" "\xB1" "\xA2" "\xB2" "\xA3" "\xB3" "\xA4" "\xB4" "\xA5" "\xB5" "\xA6" "\xB6",
       "ŁłØøĐđÞþÆæŒœ"},
      {"hook letters", "\xAC" "\xBC" "\xAD" "\xBD", "ƠơƯư"},
      {"symbols", "\xC3 1997 \xC0 \xAB \xB9 \xC5 \xC6", "© 1997 ° ± £ ¿ ¡"},
      {"eszett, both codes", "Stra\xCF" "e Stra\xC7" "e", "Straße Straße"},
      {"dotless i, eth", "\xB8\xBA", "ıð"},
      {"mark on a spacing letter", "\xE2\xA2", "Ǿ"},
      // Two marks that both compose, in either order of classes.
      {"circumflex then acute", "\xE3\xE2" "a", "ấ"},
      {"dot below first", "\xF2\xE3" "a", "ậ"},
      {"dot below second", "\xE3\xF2" "a", "ậ"},
      {"no precomposed letter", "\xE9" "q", "q\u030C"},
      {"second mark left over", "\xE5\xE2" "x", "x\u0304\u0301"},
      {"first composes, second not", "\xE2\xF5" "e", "é\u0333"},
      {"ligature halves", "\xEB" "t\xEC" "s", "t\uFE20s\uFE21"},
      {"mark at the end", "abc\xE2", "abc\u0301"},
      {"unassigned bytes", "a\xD5" "b\xFC", "a\uFFFDb\uFFFD"},
      {"non-sort markers dropped", "\x88" "The\x89 Book", "The Book"},
      {"joiners", "a\x8D" "b\x8E" "c", "a\u200Db\u200Cc"},
      // A name that is valid UTF-8 was exported as UTF-8 whatever the header says.
      {"utf-8 in an ansel file", "Ren\xC3\xA9", "René"},
  };
  for (const TextCase& c : cases) {
    // Checking validity as well catches output that matches a wrong expectation only by chance.
    std::string got = TextToUtf8(c.in, TextCharset::kAnsel);
    EXPECT_EQ(got, c.out) << c.name;
    EXPECT_TRUE(IsValidUtf8(got)) << c.name;
  }
}

// Whole UTF-8 sequences are kept, and any other byte is read alone as Windows-1252. So an overlong
// pair, an encoded surrogate and a sequence cut off at the end each come back as one character per
// byte, never as U+FFFD. The one exception is a Windows-1252 byte with no character.
TEST(TextToUtf8, Utf8WithWindows1252Bytes) {
  const TextCase cases[] = {
      {"ascii unchanged", "John /Smith/", "John /Smith/"},
      {"utf-8 kept", "Ren\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "René € 😀"},
      {"latin-1 byte", "Ren\xE9", "René"},
      {"windows bytes", "\x80 \x93x\x94 \x8A\x9A \x9F", "€ “x” Šš Ÿ"},
      {"unassigned windows byte", "a\x81" "b", "a\uFFFDb"},
      {"mixed", "\xC3\xA9\xE9", "éé"},
      {"overlong form", "\xC0\xAF", "À¯"},
      {"encoded surrogate", "\xED\xA0\x80", "í\u00A0€"},
      {"cut sequence at the end", "x\xE2\x82", "xâ‚"},
      {"lone continuation byte", "\xA9 2000", "© 2000"},
  };
  for (const TextCase& c : cases) {
    std::string got = TextToUtf8(c.in, TextCharset::kUtf8);
    EXPECT_EQ(got, c.out) << c.name;
    EXPECT_TRUE(IsValidUtf8(got)) << c.name;
  }
}

TEST(TextToUtf8, EveryByteGivesValidUtf8) {
  for (TextCharset cs : {TextCharset::kUtf8, TextCharset::kAnsel}) {
    for (int b = 0; b < 256; ++b) {
      // Each byte is placed both first and last, so a lead byte or a mark sees a following letter
      // once and the end of the text once.
      for (const std::string& text : {std::string(1, static_cast<char>(b)) + "a",
                                      "a" + std::string(1, static_cast<char>(b))}) {
        EXPECT_TRUE(IsValidUtf8(TextToUtf8(text, cs))) << b;
      }
    }
  }
}

// Letter case and surrounding blanks are ignored; every other value, the empty one included, reads
// as UTF-8 with Windows-1252 bytes.
TEST(CharsetOfCharValue, OnlyAnselIsAnsel) {
  EXPECT_EQ(CharsetOfCharValue("ANSEL"), TextCharset::kAnsel);
  EXPECT_EQ(CharsetOfCharValue(" ansel "), TextCharset::kAnsel);
  for (const char* other : {"UTF-8", "ANSI", "ASCII", "UNICODE", "IBMPC", ""}) {
    EXPECT_EQ(CharsetOfCharValue(other), TextCharset::kUtf8) << other;
  }
}

TEST(IsValidUtf8, Cases) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"abc", true},
      {"\xC3\xA9", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xED\xBF\xBF", false},      // surrogate
      {"\xC3", false},
      {"\xA9", false},
      {"\xFF", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

// The limit counts characters: "a😀b" cut at 2 keeps all four bytes of the emoji. A limit beyond
// the text returns it whole.
TEST(Utf8Prefix, CountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Prefix("abc", 2), "ab");
  EXPECT_EQ(Utf8Prefix("abc", 5), "abc");
  EXPECT_EQ(Utf8Prefix("éèê", 2), "éè");
  EXPECT_EQ(Utf8Prefix("a😀b", 2), "a😀");
  EXPECT_EQ(Utf8Prefix("", 3), "");
}

// A UTF-8 mark is not UTF-16. Two bytes are too few to show the zero-byte pattern, so "0\0" alone
// gives kNone.
TEST(DetectUtf16, FromMarkOrZeroBytes) {
  struct Case {
    std::string head;
    Utf16Order order;
    size_t mark;
  };
  const Case cases[] = {
      {"\xFF\xFE" "0\0"s, Utf16Order::kLittleEndian, 2},
      {"\xFE\xFF\0" "0"s, Utf16Order::kBigEndian, 2},
      {"0\0 \0H\0"s, Utf16Order::kLittleEndian, 0},
      {"\0" "0\0 \0H"s, Utf16Order::kBigEndian, 0},
      {"0 HEAD", Utf16Order::kNone, 0},
      {"\xEF\xBB\xBF" "0 HEAD", Utf16Order::kNone, 0},
      {"0\0", Utf16Order::kNone, 0},
      {"", Utf16Order::kNone, 0},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that DetectUtf16 writes 0 itself when there is no mark.
    size_t mark = 99;
    EXPECT_EQ(DetectUtf16(c.head, &mark), c.order) << c.head;
    EXPECT_EQ(mark, c.mark) << c.head;
  }
}

// The whole input decoded in pieces of `piece` bytes.
std::string Decode(Utf16Order order, const std::string& in, size_t piece, std::string* error) {
  Utf16Decoder d;
  d.Start(order);
  std::string out;
  // Decoding stops at the first failure. Each piece gets its own buffer of MaxOutput(n) bytes.
  for (size_t i = 0; i < in.size() && !d.failed(); i += piece) {
    size_t n = std::min(piece, in.size() - i);
    std::vector<char> buf(Utf16Decoder::MaxOutput(n));
    out.append(buf.data(), d.Decode(in.data() + i, n, buf.data()));
  }
  // Finish runs only when no piece failed, so the error reported is the first one found.
  if (!d.failed()) d.Finish();
  *error = d.error();
  return out;
}

// After a damaged unit nothing more is written, so "b" behind a lone high surrogate is lost.
// Leftovers at the end (a high surrogate, an odd byte) are found only by Finish.
TEST(Utf16Decoder, DecodesInAnyPieces) {
  struct Case {
    const char* name;
    Utf16Order order;
    std::string in;
    std::string out;
    std::string error;
  };
  const Case cases[] = {
      {"ascii le", Utf16Order::kLittleEndian, "0\0 \0H\0"s, "0 H", ""},
      {"ascii be", Utf16Order::kBigEndian, "\0" "0\0 \0H"s, "0 H", ""},
      {"two and three bytes", Utf16Order::kLittleEndian, "\xE9\0\xAC\x20"s, "é€", ""},
      {"pair le", Utf16Order::kLittleEndian, "\x3D\xD8\x00\xDE"s, "😀", ""},
      {"pair be", Utf16Order::kBigEndian, "\xD8\x3D\xDE\x00"s, "😀", ""},
      {"lone high", Utf16Order::kLittleEndian, "a\0\x3D\xD8" "b\0"s, "a",
       "a lone surrogate U+D83D"},
      {"lone low", Utf16Order::kBigEndian, "\0a\xDE\x00"s, "a", "a lone surrogate U+DE00"},
      {"high at the end", Utf16Order::kLittleEndian, "a\0\x3D\xD8"s, "a",
       "a lone surrogate U+D83D"},
      {"odd byte at the end", Utf16Order::kLittleEndian, "a\0b"s, "a", "an odd number of bytes"},
  };
  for (const Case& c : cases) {
    // Pieces of 1 byte split every unit between calls. Pieces of 3 bytes split units and surrogate
    // pairs at changing offsets. The whole input at once is the baseline.
    for (size_t piece : {size_t{1}, size_t{3}, c.in.size()}) {
      std::string error;
      EXPECT_EQ(Decode(c.order, c.in, piece, &error), c.out) << c.name << " " << piece;
      EXPECT_EQ(error, c.error) << c.name << " " << piece;
    }
  }
}

}  // namespace
}  // namespace tarnix
