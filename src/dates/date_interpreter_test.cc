/*
 * Tests the date interpreter against hand-checked answers. Most tests are gtest parameter tables
 * of phrases, each put behind "2 DATE " by Interpret, read with a fresh DateTokens, and compared
 * with an expected range through Describe, so a failure prints both whole ranges as text. Separate
 * tests cover the compound ordinals, the "B.C." split across the tag and the phrase, upper-casing
 * in place, clamped or empty token positions, the caller's year limit, and the one-line text of
 * ExplainDatePhrase. The DateLineReader tests check that kept answers and the fast path for common
 * shapes give exactly what InterpretDateLine gives, for two different year limits.
 */
#include "dates/date_interpreter.h"

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/row_names.h"

namespace tarnix {

namespace {

// The default latest valid year for the tables: "2105" is valid and "2106" invalid, and
// "TWENTY-SECOND CENTURY" (2100 to 2200) falls outside it.
constexpr float kLatest = 2105;

// Every field, so that a failure shows the whole range.
std::string Describe(const YearRange& r) {
  std::ostringstream out;
  // With the stream's default of six significant digits, -9999999999999 and its neighbouring
  // singles would all print as -1e+13, and rows that differ only there could not fail.
  out << std::setprecision(9);  // enough to tell any two singles apart
  out << r.LowYear << " " << r.HighYear << (r.After ? " after" : "")
      << (r.Before ? " before" : "") << (r.Invalid ? " invalid" : "");
  return out.str();
}

// One outcome per row, so a row can never ask for both After and Before, matching the rule a valid
// YearRange keeps.
enum class Flag { kNone, kAfter, kBefore, kInvalid };

struct PhraseCase {
  const char* phrase;  // what follows "2 DATE "
  float low;
  float high;
  Flag flag;
};

// An invalid row gives the default YearRange (both years 0, flags clear, Invalid set), so the low
// and high written in an invalid row are never compared.
YearRange Expected(const PhraseCase& c) {
  YearRange r;
  if (c.flag == Flag::kInvalid) return r;
  r.Invalid = false;
  r.LowYear = c.low;
  r.HighYear = c.high;
  r.After = c.flag == Flag::kAfter;
  r.Before = c.flag == Flag::kBefore;
  return r;
}

// The "2 DATE " prefix fills tokens 1 and 2, so the phrase starts at token 3, where
// InterpretDateLine begins. A new DateTokens on each call keeps one row's upper-cased tokens from
// carrying into the next.
YearRange Interpret(const std::string& phrase, float latest = kLatest) {
  DateTokens tokens;
  return InterpretDateLine("2 DATE " + phrase, latest, &tokens);
}

class DatePhraseTableTest : public testing::TestWithParam<PhraseCase> {};

// gtest calls this overload to show the parameter in failure output. It prints the quoted phrase
// instead of the struct's raw bytes.
void PrintTo(const PhraseCase& c, std::ostream* os) { *os << '"' << c.phrase << '"'; }
constexpr auto kPhraseRowName = [](const testing::TestParamInfo<PhraseCase>& info) {
  return RowName(info.index, info.param.phrase);
};

// Comparing Describe strings instead of YearRange values makes a failing row print every field of
// both ranges, not just "not equal".
TEST_P(DatePhraseTableTest, GivesExpectedRange) {
  EXPECT_EQ(Describe(Interpret(GetParam().phrase)), Describe(Expected(GetParam())))
      << "phrase: \"" << GetParam().phrase << "\"";
}

// Short aliases keep each table row on one line.
constexpr Flag kNone = Flag::kNone;
constexpr Flag kAfter = Flag::kAfter;
constexpr Flag kBefore = Flag::kBefore;
constexpr Flag kInvalid = Flag::kInvalid;

// Read in pairs: "FEB 1750/51" keeps 1750 while "FEB 1750/1751" gives 1751, and "APR" widens it to
// 1750..1751. "500 BC" is -499 because 1 BC counts as 0. "ABT 50" is invalid, yet "50" is valid.
// In "1850 -1860" the minus is a sign, which gives -1860..1850.
INSTANTIATE_TEST_SUITE_P(
    Rows, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"ABT 1850", 1850, 1850, kNone},
        PhraseCase{"12 JAN 1850", 1850, 1850, kNone},
        PhraseCase{"BET 1840 AND 1845", 1840, 1845, kNone},
        PhraseCase{"BET 1850 AND 1840", 1840, 1850, kNone},
        PhraseCase{"AFT 1900", 1900, 1900, kAfter},
        PhraseCase{"BEF 1.2.1750", 1750, 1750, kBefore},
        PhraseCase{"FROM 1800 TO 1810", 1800, 1810, kNone},
        PhraseCase{"FROM 1800", 1800, 1800, kAfter},
        PhraseCase{"TO 1810", 1810, 1810, kBefore},
        PhraseCase{"1850-1860", 1850, 1860, kNone},
        PhraseCase{"> 1850", 1850, 1850, kAfter},
        PhraseCase{"< 1850", 1850, 1850, kBefore},
        PhraseCase{"1850 >", 1850, 1850, kNone},
        PhraseCase{"> 1850 < 1860", 1850, 1860, kNone},
        PhraseCase{"LATER THAN 1850", 1850, 1850, kAfter},
        PhraseCase{"ALIVE IN 1850", 1850, 1850, kAfter},
        PhraseCase{"PRIOR TO 1850", 1850, 1850, kBefore},
        PhraseCase{"AFTER 1850 BEFORE 1860", 1850, 1860, kAfter},
        PhraseCase{"FEB 1750/51", 1750, 1750, kNone},
        PhraseCase{"FEB 1750/1751", 1751, 1751, kNone},
        PhraseCase{"12 FEB 1750/1751", 1751, 1751, kNone},
        PhraseCase{"APR 1750/1751", 1750, 1751, kNone},
        PhraseCase{"FEBRUARY 1750/1751", 1750, 1751, kNone},
        PhraseCase{"MAR 1800/1801", 1800, 1801, kNone},
        PhraseCase{"JAN 1000/1001", 1001, 1001, kNone},
        PhraseCase{"1890S", 1890, 1900, kNone},
        PhraseCase{"1890'S", 1890, 1900, kNone},
        PhraseCase{"19TH CENTURY", 1800, 1900, kNone},
        PhraseCase{"NINETEENTH CENTURY", 1800, 1900, kNone},
        PhraseCase{"TWENTYETH CENTURY", 1900, 2000, kNone},
        PhraseCase{"1ST CENTURY", 0, 100, kNone},
        PhraseCase{"TWENTY-FIRST CENTURY", 2000, 2100, kNone},
        PhraseCase{"500 BC", -499, -499, kNone},
        PhraseCase{"500 B.C.", -499, -499, kNone},
        PhraseCase{"BC 500", -499, -499, kNone},
        PhraseCase{"5TH CENTURY BC", -500, -400, kNone},
        PhraseCase{"500S BC", -509, -499, kNone},
        PhraseCase{"500 BC TO AD 10", -499, 10, kNone},
        PhraseCase{"1300 BC TO 500 BC", -1299, -499, kNone},
        PhraseCase{"1201 BC", -1200, -1200, kNone},
        PhraseCase{"1202 BC", 0, 0, kInvalid},
        PhraseCase{"3000", 0, 0, kInvalid},
        PhraseCase{"ABT 50", 0, 0, kInvalid},
        PhraseCase{"50", 50, 50, kNone},
        PhraseCase{"BEF 50", 50, 50, kBefore},
        PhraseCase{"BET 50 AND 60", 50, 60, kNone},
        PhraseCase{"BET 5 JAN 50 AND 60", 0, 0, kInvalid},
        PhraseCase{"50 AD", 50, 50, kNone},
        PhraseCase{"ABT -500", -500, -500, kNone},
        PhraseCase{"1850 -1860", -1860, 1850, kNone},
        PhraseCase{"FIFTEEN", 15, 15, kNone},
        PhraseCase{"LIVING", 0, 0, kInvalid},
        PhraseCase{"", 0, 0, kInvalid}),
    kPhraseRowName);

// Word tables: a word counts only where it first occurs at the start of a
// table word.
INSTANTIATE_TEST_SUITE_P(
    Words, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"LIVE 1850", 1850, 1850, kNone},  // only inside ALIVE
        PhraseCase{"LIV 1850", 1850, 1850, kAfter},
        PhraseCase{"AF 1850", 1850, 1850, kNone},  // shorter than 3
        PhraseCase{"POST 1850", 1850, 1850, kAfter},
        PhraseCase{"FOLL 1850", 1850, 1850, kAfter},
        PhraseCase{"SUBSEQ 1850", 1850, 1850, kAfter},
        PhraseCase{"SUCC 1850", 1850, 1850, kAfter},
        PhraseCase{"ALI 1850", 1850, 1850, kAfter},
        PhraseCase{"LATER 1850", 1850, 1850, kAfter},
        PhraseCase{"LATE 1850", 1850, 1850, kNone},
        PhraseCase{"AFTERWARDS 1850", 1850, 1850, kNone},
        PhraseCase{"PRE 1850", 1850, 1850, kBefore},
        PhraseCase{"PREV 1850", 1850, 1850, kBefore},
        PhraseCase{"EAR 1850", 1850, 1850, kBefore},
        PhraseCase{"ANTE 1850", 1850, 1850, kBefore},
        PhraseCase{"CEDING 1850", 1850, 1850, kNone},  // inside PRECEDING
        PhraseCase{"bef 1850", 1850, 1850, kBefore},
        PhraseCase{"betw 50 and 60", 50, 60, kNone},
        PhraseCase{"TWEEN 50 AND 60", 0, 0, kInvalid},
        PhraseCase{"BET 50 & 60", 50, 60, kNone},
        PhraseCase{"TWENTY", 21, 21, kNone},
        PhraseCase{"SEVEN", 7, 7, kNone},
        PhraseCase{"EIGHT", 8, 8, kNone},
        PhraseCase{"TWENTYFIRST", 21, 21, kNone},
        PhraseCase{"TENTH", 10, 10, kNone},
        PhraseCase{"TEENTH", 0, 0, kInvalid},  // only inside a word
        PhraseCase{"19TH CENT", 1800, 1900, kNone},
        PhraseCase{"URY 19TH CENTURY", 0, 0, kInvalid},  // URY settles it first
        PhraseCase{"19TH CENTURIES", 0, 0, kInvalid},
        PhraseCase{"C 1850", 1850, 1850, kNone}),
    kPhraseRowName);

// TO closing a range, comparison signs, the month that the dual-year rule
// sees, and when a small number or an ordinal counts as a year.
INSTANTIATE_TEST_SUITE_P(
    Rules, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"FROM 50 TO 60", 50, 60, kNone},
        PhraseCase{"FROM 5 JAN TO 10", 0, 0, kInvalid},
        PhraseCase{"AFT 1800 TO 1810", 1800, 1810, kNone},  // any after-word opens it
        PhraseCase{"FROM TO 1810", 1810, 1810, kAfter},     // TO right behind FROM
        PhraseCase{"1850 TO 1860", 1850, 1860, kNone},
        PhraseCase{"TO 50", 50, 50, kBefore},
        PhraseCase{"BEF 1850 AFT 1860", 1850, 1860, kAfter},
        PhraseCase{"< 1850 > 1860", 1850, 1860, kAfter},
        PhraseCase{"< 1860 > 1850", 1850, 1860, kNone},  // any ">" silences "<"
        PhraseCase{"FEB ABT 1750/1751", 1750, 1751, kNone},  // ABT resets the month
        PhraseCase{"ABT FEB 1750/1751", 1751, 1751, kNone},
        PhraseCase{"JAN 999/1000", 999, 1000, kNone},
        PhraseCase{"-500S", -510, -500, kNone},  // no 10 added to a negative year
        PhraseCase{"BET 19TH AND 20TH CENTURY", 1900, 2000, kNone},
        PhraseCase{"50 BEF", 0, 0, kInvalid},
        PhraseCase{"ABT FIFTEEN", 0, 0, kInvalid},
        PhraseCase{"TWENT", 20, 20, kNone},  // first met inside TWENTIETH
        PhraseCase{"EIGHTEEN", 18, 18, kNone}),
    kPhraseRowName);

// Era markers, including split abbreviations counted at their last letter.
INSTANTIATE_TEST_SUITE_P(
    Eras, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"500 B.C.E.", -499, -499, kNone},
        PhraseCase{"B.C. 500", -499, -499, kNone},
        PhraseCase{"500 b.c.", -499, -499, kNone},
        PhraseCase{"500 BCE", -499, -499, kNone},
        PhraseCase{"50 A.D.", 50, 50, kNone},
        PhraseCase{"50 C.E.", 50, 50, kNone},
        PhraseCase{"50 CE", 50, 50, kNone},
        PhraseCase{"AD 50", 50, 50, kNone},
        // Where both markers meet on one token, BC wins.
        PhraseCase{"500 B CE", -499, -499, kNone},
        PhraseCase{"AD BC 500", -499, -499, kNone},
        PhraseCase{"BC AD 500", -499, -499, kNone},
        // The marker also takes a last number right behind it.
        PhraseCase{"500 BC 300", -499, -299, kNone},
        PhraseCase{"AD 5 10", 5, 10, kNone}),
    kPhraseRowName);

// The validity window, dual years at their edges, and odd numbers.
INSTANTIATE_TEST_SUITE_P(
    Limits, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"2105", 2105, 2105, kNone},
        PhraseCase{"2106", 0, 0, kInvalid},
        PhraseCase{"ABT -1200", -1200, -1200, kNone},
        PhraseCase{"ABT -1201", 0, 0, kInvalid},
        PhraseCase{"AFT 2106", 0, 0, kInvalid},  // flags do not survive
        PhraseCase{"MAR 1799/1800", 1800, 1800, kNone},
        PhraseCase{"FEB 1750/1751 OS", 1750, 1751, kNone},
        PhraseCase{"FEB 1750 1751", 1751, 1751, kNone},
        PhraseCase{"BET 0001850 AND 1860", 1850, 1860, kNone},
        PhraseCase{"99999999999999999999999999999999", 0, 0, kInvalid},
        PhraseCase{"-99999999999999999999999999999999 BC", 0, 0, kInvalid},
        PhraseCase{"-0", 0, 0, kNone},
        // A long number keeps its value as a single; beyond the singles'
        // range it stays at the largest one.
        PhraseCase{"-9999999999999 AND 1850", -9999999999999.0f, 1850, kNone},
        PhraseCase{"BET -99999999999999999999999999999999999999999 AND 1850",
                   -std::numeric_limits<float>::max(), 1850, kNone},
        PhraseCase{"? (ABT) CAL EST INT", 0, 0, kInvalid}),
    kPhraseRowName);

// Compound ordinals, written apart, hyphenated or joined, name one number
// wherever ordinals count.
INSTANTIATE_TEST_SUITE_P(
    CompoundOrdinals, DatePhraseTableTest,
    testing::Values(
        PhraseCase{"TWENTY FIRST CENTURY", 2000, 2100, kNone},
        PhraseCase{"twenty-first century", 2000, 2100, kNone},
        PhraseCase{"21ST CENTURY", 2000, 2100, kNone},
        PhraseCase{"TWENTYFIRST CENTURY", 2000, 2100, kNone},
        PhraseCase{"ABT TWENTY FIRST CENT", 2000, 2100, kNone},
        PhraseCase{"BET FIFTEENTH AND TWENTY-FIRST CENTURY", 1500, 2100, kNone},
        PhraseCase{"TWENTY-SECOND CENTURY", 0, 0, kInvalid},  // beyond the latest year
        PhraseCase{"TWENTY-FIRST MAR 1850", 1850, 1850, kNone},  // a day
        PhraseCase{"THE THIRTY-FIRST OF MAY 1850", 1850, 1850, kNone},
        PhraseCase{"TWENTYSECOND", 22, 22, kNone},
        PhraseCase{"FORTYFIRST", 41, 41, kNone},
        PhraseCase{"NINETYNINTH", 99, 99, kNone},
        PhraseCase{"THIRTIETH", 30, 30, kNone},
        PhraseCase{"TWENTY", 21, 21, kNone},  // alone it keeps the table's reading
        PhraseCase{"FIRST TWENTY", 0, 0, kInvalid}),
    kPhraseRowName);

// Builds each compound ordinal from TWENTY FIRST to NINETY NINTH, joined by a space, a hyphen or
// nothing, and checks three readings of it: a century BC, the day of a month, and a century AD.
TEST(DateInterpreter, ReadsEveryCompoundOrdinalUpToNinetyNinth) {
  const char* tens[] = {"TWENTY", "THIRTY", "FORTY",   "FIFTY",
                        "SIXTY",  "SEVENTY", "EIGHTY", "NINETY"};
  const char* units[] = {"FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH",
                         "SIXTH", "SEVENTH", "EIGHTH", "NINTH"};
  for (int t = 0; t < 8; ++t) {
    for (int u = 0; u < 9; ++u) {
      // The number the words name, e.g. t = 0 and u = 0 give 21 (TWENTY FIRST), and t = 7 and u =
      // 8 give 99 (NINETY NINTH).
      const int value = 20 + 10 * t + u + 1;
      for (const char* joint : {" ", "-", ""}) {
        const std::string phrase = std::string(tens[t]) + joint + units[u] + " CENTURY BC";
        // A limit of 100000 keeps every AD century here valid; the highest, the ninety-ninth, ends
        // at 9900.
        const YearRange r = Interpret(phrase, 100000);
        const float high = 100.0f * (1 - value);
        if (high < -1200) {
          EXPECT_TRUE(r.Invalid) << phrase;
        } else {
          EXPECT_EQ(r.HighYear, high) << phrase;
        }
        // Before "DAY OF JAN 1850" the ordinal must be read as a day. Only 1850 may count, with no
        // flag.
        const std::string day = std::string(tens[t]) + joint + units[u] + " DAY OF JAN 1850";
        EXPECT_EQ(Describe(Interpret(day)), "1850 1850") << day;
        const YearRange ad = Interpret(std::string(tens[t]) + joint + units[u] + " CENTURY",
                                       100000);
        // A century N spans 100 * (N - 1) to 100 * N, e.g. TWENTY-FIRST gives 2000 to 2100.
        EXPECT_EQ(ad.HighYear, 100.0f * value) << phrase;
        EXPECT_EQ(ad.LowYear, 100.0f * value - 100) << phrase;
      }
    }
  }
}

// Positions are 1-based, so the phrase is "C 500" and tokens 1 and 2 sit in front of it. With "B"
// as token 2, the "C" completes "BC" and 500 becomes -499. With "X" there, the "C" stands alone
// and 500 stays 500, as "C 1850" does in the tables.
TEST(DateInterpreter, ReadsBcLettersInFrontOfThePhrase) {
  DateTokens tokens = TokenizeDatePhrase("X B C 500");
  YearRange r = InterpretDatePhrase(&tokens, 3, tokens.Count(), kLatest);
  EXPECT_EQ(r.HighYear, -499);

  tokens = TokenizeDatePhrase("X X C 500");
  r = InterpretDatePhrase(&tokens, 3, tokens.Count(), kLatest);
  EXPECT_EQ(r.HighYear, 500);
}

// Token 2 lies outside the phrase and keeps its lower case, while tokens 3 to 6 inside it are
// upper-cased. 850 BC reads as 1 - 850 = -849.
TEST(DateInterpreter, UpperCasesOnlyThePhraseInPlace) {
  DateTokens tokens;
  const YearRange r = InterpretDateLine("2 date abt 850 b.c.", kLatest, &tokens);
  EXPECT_EQ(r.HighYear, -849);
  EXPECT_EQ(tokens.Text(2), "date");
  EXPECT_EQ(tokens.Text(3), "ABT");
  EXPECT_EQ(tokens.Text(6), "C");
}

// "2 DATE" has only two tokens, so first = 3 > last = 2 and the phrase is empty. The second case
// passes last < first outright. Both must give the default invalid range.
TEST(DateInterpreter, EmptyOrOutOfRangePhraseIsInvalid) {
  DateTokens tokens = TokenizeDatePhrase("2 DATE");
  EXPECT_EQ(Describe(InterpretDatePhrase(&tokens, 3, tokens.Count(), kLatest)), "0 0 invalid");
  tokens = TokenizeDatePhrase("1850 1860");
  EXPECT_EQ(Describe(InterpretDatePhrase(&tokens, 2, 1, kLatest)), "0 0 invalid");
  // Positions outside the list are clamped to it.
  const YearRange r = InterpretDatePhrase(&tokens, -5, 99, kLatest);
  EXPECT_EQ(r.LowYear, 1850);
  EXPECT_EQ(r.HighYear, 1860);
}

// The same phrase flips between valid and invalid only through the limit passed in, so the
// interpreter keeps no year limit of its own.
TEST(DateInterpreter, LatestValidYearIsTheCallersOwn) {
  EXPECT_TRUE(Interpret("2120", 2105).Invalid);
  EXPECT_FALSE(Interpret("2120", 2126).Invalid);
}

// One row of ExplainDatePhrase: the phrase as it follows "2 DATE ", the year limit to read it
// with, and the exact line expected.
struct ExplainCase {
  const char* phrase;
  float latest;
  const char* line;
};

class ExplainDatePhraseTest : public testing::TestWithParam<ExplainCase> {};

void PrintTo(const ExplainCase& c, std::ostream* os) {
  *os << '"' << c.phrase << "\" up to " << c.latest;
}
constexpr auto kExplainRowName = [](const testing::TestParamInfo<ExplainCase>& info) {
  return RowName(info.index, info.param.phrase);
};

// Compares the whole text, so a wrong spacing, a wrong flag word or a stray fraction also fails.
TEST_P(ExplainDatePhraseTest, WritesOneLine) {
  EXPECT_EQ(ExplainDatePhrase(GetParam().phrase, GetParam().latest), GetParam().line);
}

// "3000" stays invalid even with the limit at 2126. The last row shows a single's rounding:
// -99999999 has no exact float, rounds to -100000000, and is written in plain digits rather than
// exponent form.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExplainDatePhraseTest,
    testing::Values(ExplainCase{"BET 1840 AND 1845", 2105, "1840 1845"},
                    ExplainCase{"AFT 1900", 2105, "1900 1900 after"},
                    ExplainCase{"3000", 2105, "invalid"},
                    ExplainCase{"3000", 2126, "invalid"},
                    ExplainCase{"BEF 1850", 2126, "1850 1850 before"},
                    ExplainCase{"500 BC", 2126, "-499 -499"},
                    ExplainCase{"1ST CENTURY", 2126, "0 100"},
                    ExplainCase{"", 2126, "invalid"},
                    ExplainCase{"-99999999 AND 1850", 2126, "-100000000 1850"}),
    kExplainRowName);

}  // namespace
// The reader that keeps answers gives what reading the line gives, for lines
// met once, again (kept, or pushed out by others), with other leading blanks,
// and too long to keep; with its own year limit.
TEST(DateLineReader, GivesWhatReadingTheLineGives) {
  // The day repeats every 28 lines, the month wording every 3, and the year every 997. The first
  // repeat comes after 28 * 3 * 997 = 83748 lines, so all 20000 lines differ. In the second round,
  // a line can only be found again if it survived being pushed out.
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {  // more than the reader keeps
    lines.push_back("2 DATE " + std::to_string(i % 28 + 1) + " " +
                    (i % 3 ? "MAR" : "abt 1 dec") + " " + std::to_string(1000 + i % 997));
  }
  // From its first non-blank the line is 7 + 40 + 4 = 51 characters, more than the 38 an entry
  // holds, so it is read every time.
  lines.push_back("2 DATE " + std::string(40, ' ') + "1850");  // long: never kept
  // Must give the same answer as the next line, since the answer depends on the line from its
  // first non-blank only.
  lines.push_back("   2 DATE 1850");
  lines.push_back("2 DATE 1850");
  // Invalid under 2105 but valid under 2300, so an answer kept under one limit would be wrong
  // under the other. Each limit therefore gets its own reader at 454.
  lines.push_back("2 DATE 2200");
  // An empty phrase and an empty line, both invalid. An empty line must never be kept, since
  // length 0 marks an empty entry.
  lines.push_back("2 DATE ");
  lines.push_back("");
  for (float latest : {kLatest, 2300.0f}) {
    DateLineReader reader(latest);
    // Round 0 fills the entries. Round 1 then meets kept answers, or reads again lines that were
    // pushed out, and both must agree with reading afresh.
    for (int round = 0; round < 2; ++round) {
      for (const std::string& line : lines) {
        // A fresh DateTokens for the reference reading, so it shares no tokens with the reader's
        // own.
        DateTokens tokens;
        ASSERT_EQ(Describe(reader.Interpret(line)),
                  Describe(InterpretDateLine(line, latest, &tokens)))
            << line << " round " << round;
      }
    }
  }
}

// The commonest shapes are read without the full reading: every year alone,
// and after every plain prefix (months, days, ABT, CAL, EST, in any case),
// gives what reading the whole line gives; so do lines of nearly that shape,
// which are read in full.
TEST(DateLineReader, CommonShapesGiveWhatReadingTheLineGives) {
  // Every four-digit or shorter year alone, from 0 to 9999. These are the plainest shape, which
  // must never go through keeping.
  std::vector<std::string> lines;
  for (int year = 0; year <= 9999; ++year) lines.push_back("2 DATE " + std::to_string(year));
  // Months and ABT, CAL and EST in each letter case, mixed with near misses the fast path must not
  // accept: longer or shorter words (JUNE, JU, ABOUT, ADX), range and flag words, days out of
  // range or signed, doubled blanks, a hyphen, reversed order, and era markers.
  const std::string prefixes[] = {
      "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC",
      "jun", "Jun", "ABT", "abt", "CAL", "EST", "BCE", "AFT", "BEF", "JUNE", "JU", "ABOUT",
      "BET", "TO", "AND", "ADX", "1 JUN", "31 DEC", "00 JAN", "5 abt", "100 JUN", "-1 JUN",
      "I JUN", "24  JUN", "24-JUN", "JUN 24", "B.C.", "24 JUN BC"};
  // Leading zeros, such as 099 and 0099, and five digits probe where the number ends. 1760 lies
  // below both limits at 492, while 2026 lies between them.
  std::vector<std::string> years = {"0", "5", "50", "99", "099", "0099", "100", "0100", "999",
                                    "1000", "1760", "2026", "2027", "9999", "17600"};
  for (const std::string& prefix : prefixes) {
    for (const std::string& year : years) lines.push_back("2 DATE " + prefix + " " + year);
  }
  // Days 0 to 99 in front of a month, including 0 and days past 31.
  for (int day = 0; day <= 99; ++day) {
    lines.push_back("2 DATE " + std::to_string(day) + " JUN 1760");
  }
  // One-character departures from "2 DATE 1760": a doubled or trailing blank, another level, a
  // shorter or digit-bearing tag, lower case, a sign, a range, a dual year, BC, an empty phrase
  // and a five-digit year. Each must fall through to the full reading and still agree.
  for (const char* odd : {"2 DATE 24 JUN  1760", "2 DATE  1760", "12 DATE 1760", "2 DAT 1760",
                          "2 DATE1 1760", "2 DATE 1760 ", "2 DATE -500", "2 DATE 1850-1860",
                          "2 DATE 1760/61", "2 DATE 1760 BC", "2 D4TE 1760", "2 DATE ",
                          "  2 DATE 1760", "2 date 1760", "2 DATE 12345"}) {
    lines.push_back(odd);
  }
  // With 1800 as the limit, years 1801 to 9999 turn invalid, so the fast path must apply the
  // reader's own limit too.
  for (float latest : {kLatest, 1800.0f}) {
    DateLineReader reader(latest);
    for (const std::string& line : lines) {
      DateTokens tokens;
      ASSERT_EQ(Describe(reader.Interpret(line)),
                Describe(InterpretDateLine(line, latest, &tokens)))
          << line;
    }
  }
}

}  // namespace tarnix
