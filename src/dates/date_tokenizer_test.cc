/*
 * Checks TokenizeDatePhrase against a table of inputs and their expected tokens, with each list
 * turned into one string by Render so that a failing row shows the whole cut at once. Further
 * tests cover the edges of DateTokens: indexes outside 1..Count(), reuse of one list for several
 * texts, the 1020-character limit, and upper-casing a single token in place.
 */
#include "dates/date_tokenizer.h"

#include <string>

#include <gtest/gtest.h>

#include "support/row_names.h"

namespace tarnix {
namespace {

// Tokens as "text:kind" separated by blanks, kind a (alphabetic) or n.
std::string Render(const DateTokens& tokens) {
  std::string out;
  for (int n = 1; n <= tokens.Count(); ++n) {
    if (n > 1) out += ' ';
    out.append(tokens.Text(n));
    // Within 1..Count() every token is numeric or alphabetic, so anything that is not kNumeric
    // prints as a.
    out += tokens.Kind(n) == DateTokenKind::kNumeric ? ":n" : ":a";
  }
  return out;
}

struct TokenCase {
  const char* text;
  const char* tokens;
};

class DateTokenTableTest : public testing::TestWithParam<TokenCase> {};

// gtest uses this to name a failing row by its input text instead of printing the struct's raw
// bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

TEST_P(DateTokenTableTest, CutsAsExpected) {
  // The one-off overload gives each row a fresh list, so no row can see tokens left over from
  // another.
  EXPECT_EQ(Render(TokenizeDatePhrase(GetParam().text)), GetParam().tokens)
      << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DateTokenTableTest,
    testing::Values(
        TokenCase{"2 DATE ABT 1850", "2:n DATE:a ABT:a 1850:n"},
        TokenCase{"2 DATE 19TH CENTURY", "2:n DATE:a 19:n TH:a CENTURY:a"},
        TokenCase{"2 DATE 1850-1860", "2:n DATE:a 1850:n 1860:n"},
        TokenCase{"2 DATE ABT -500", "2:n DATE:a ABT:a -500:n"},
        TokenCase{"2 DATE 1850 -1860", "2:n DATE:a 1850:n -1860:n"},
        TokenCase{"2 DATE - 500", "2:n DATE:a 500:n"},
        TokenCase{"2 DATE A-5", "2:n DATE:a A:a 5:n"},
        TokenCase{"2 DATE <1850", "2:n DATE:a <:a 1850:n"},
        TokenCase{"2 DATE FEB 1750/51", "2:n DATE:a FEB:a 1750:n 51:n"},
        TokenCase{"2 DATE 500 B.C.", "2:n DATE:a 500:n B:a C:a"},
        TokenCase{"2 DATE 1890's", "2:n DATE:a 1890:n s:a"},
        TokenCase{"2 DATE 12FEB1850", "2:n DATE:a 12:n FEB:a 1850:n"},
        TokenCase{"-500", "-500:n"},
        TokenCase{"X X ", "X:a X:a"},
        TokenCase{"", ""},
        TokenCase{"    ", ""},
        // A hyphen after a digit separates; one after another separator signs.
        TokenCase{"1850--1860", "1850:n -1860:n"},
        TokenCase{"ABT-500", "ABT:a 500:n"},
        TokenCase{"(-5)", "-5:n"},
        TokenCase{"--5", "-5:n"},
        // The sign only goes where a number starts.
        TokenCase{"A -B5", "A:a B:a 5:n"},
        // Every separator ends a token and none is kept.
        TokenCase{"1 2-3,4.5/6\\7(8)9|1:2;3[4]5'6",
                  "1:n 2:n 3:n 4:n 5:n 6:n 7:n 8:n 9:n 1:n 2:n 3:n 4:n 5:n 6:n"},
        // Tabs, signs and bytes outside ASCII are alphabetic; only leading
        // spaces are dropped.
        TokenCase{"\t1850", "\t:a 1850:n"},
        TokenCase{"~? &>1850\xE9", "~?:a &>:a 1850:n \xE9:a"},
        TokenCase{"  abt 1850", "abt:a 1850:n"}),
    [](const testing::TestParamInfo<TokenCase>& info) { return RowName(info.index, info.param.text); });

TEST(DateTokenizer, SlotsOutsideTheListAreEmpty) {
  const DateTokens tokens = TokenizeDatePhrase("2 DATE 1850");
  ASSERT_EQ(tokens.Count(), 3);
  // kMaxDateTokens still lies inside the room taken at construction, so this checks that the bound
  // is Count() and not the size of the slot storage.
  for (int n : {-1, 0, 4, kMaxDateTokens, kMaxDateTokens + 1}) {
    EXPECT_EQ(tokens.Text(n), "") << n;
    EXPECT_EQ(tokens.Kind(n), DateTokenKind::kNone) << n;
  }
}

TEST(DateTokenizer, ReusedListIsReplacedWhole) {
  DateTokens tokens;
  TokenizeDatePhrase("2 DATE BET 1840 AND 1845", &tokens);
  // This text has 1 token where the first had 6; slots 2 to 6 still hold the old entries, and none
  // of them may show through Text or Kind.
  TokenizeDatePhrase("1850", &tokens);
  EXPECT_EQ(Render(tokens), "1850:n");
  EXPECT_EQ(tokens.Text(2), "");
  EXPECT_EQ(tokens.Kind(5), DateTokenKind::kNone);
  // Blanks only: trimming leaves nothing, so the early return sets the count to 0.
  TokenizeDatePhrase("   ", &tokens);
  EXPECT_EQ(tokens.Count(), 0);
}

TEST(DateTokenizer, OnlyTheFirst1020CharactersAfterLeadingSpacesCount) {
  // Alternating digits and letters give one token per character.
  std::string text = "     ";
  // 5 spaces, then 1500 characters. After trimming, indexes 0 to 1019 are kept, and index 1019 is
  // odd, so the last token is an A.
  for (int i = 0; i < 750; ++i) text += "1A";
  const DateTokens tokens = TokenizeDatePhrase(text);
  ASSERT_EQ(tokens.Count(), kMaxDateTokens);
  EXPECT_EQ(tokens.Text(1), "1");
  EXPECT_EQ(tokens.Text(kMaxDateTokens), "A");

  // A token cut at the limit keeps the characters in front of it.
  const std::string number = "0" + std::string(1016, '/') + "1234567";
  const DateTokens cut = TokenizeDatePhrase(number);
  EXPECT_EQ(Render(cut), "0:n 123:n");
}

TEST(DateTokenizer, UpperCaseChangesOnlyLettersOfThatToken) {
  // The tokens are 2, date, abt\xE9x, 1850 and s; the non-ASCII byte stays inside the alphabetic
  // token and survives upper-casing.
  DateTokens tokens = TokenizeDatePhrase("2 date abt\xE9x 1850s");
  tokens.UpperCase(3);
  tokens.UpperCase(5);
  // 0 and 9 lie outside 1..5, so neither call may change anything.
  tokens.UpperCase(0);
  tokens.UpperCase(9);
  EXPECT_EQ(Render(tokens), "2:n date:a ABT\xE9X:a 1850:n S:a");
}

}  // namespace
}  // namespace tarnix
