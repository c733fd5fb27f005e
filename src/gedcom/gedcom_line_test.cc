/*
 * Checks the splitter's fields on typical and malformed lines, the cut at kMaxSplitLength, how
 * UnwrapXref strips framing "@" characters, and how MakeXrefKey pads, truncates and orders keys.
 */
#include "gedcom/gedcom_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xref_key.h"

namespace tarnix {
namespace {

// One split case: the input line and the fields expected, in order; its size is the expected
// Count.
struct SplitCase {
  std::string line;
  std::vector<std::string> fields;
};

TEST(SplitGedcomLine, FieldsOfTypicalAndOddLines) {
  const SplitCase cases[] = {
      {"0 @I1@ INDI", {"0", "@I1@", "INDI"}},
      {"1 NOTE This is a long note", {"1", "NOTE", "This", "is"}},
      {"   2   DATE   ABT   1850   ", {"2", "DATE", "ABT", "1850"}},
      {"0 @I 1@ INDI", {"0", "@I 1@", "INDI"}},
      {"0 @I1@INDI", {"0", "@I1@", "NDI"}},
      {"0 @I1 INDI", {"0", "@I1 INDI"}},
      {"", {}},
      {"     ", {}},
      {"1\tSEX M", {"1\tSEX", "M"}},
      // The character after a closing "@" is dropped even when it ends the line.
      {"0 @I1@X", {"0", "@I1@", ""}},
      {"0 @I1@", {"0", "@I1@"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    GedcomLineTokens t = SplitGedcomLine(c.line);
    ASSERT_EQ(t.Count, static_cast<int16_t>(c.fields.size()));
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(t.Field(static_cast<int>(i) + 1), c.fields[i]);
    // Fields past Count must come back empty, never left over from a longer line.
    for (size_t i = c.fields.size(); i < 4; ++i) EXPECT_EQ(t.Field(static_cast<int>(i) + 1), "");
  }
}

TEST(SplitGedcomLine, LooksAtTheFirst1020CharactersOnly) {
  // 1,020 characters after trimming end inside the run of a's: "tail" is cut off.
  // The fields view the line, so each line outlives its tokens.
  const std::string cut = "  1 NOTE " + std::string(1100, 'a') + " tail";
  GedcomLineTokens t = SplitGedcomLine(cut);
  ASSERT_EQ(t.Count, 3);
  // Trimming drops the two leading blanks, so the cut lands 1,020 characters into "1 NOTE aaa...":
  // 7 go to "1 NOTE ", leaving 1,013 a's and no fourth field.
  EXPECT_EQ(t.Field(3).size(), 1020u - 7u);
  // 7 + 1,011 + 2 is exactly 1,020 characters, so nothing is cut and "b" survives.
  const std::string whole = "1 NOTE " + std::string(1011, 'a') + " b";
  GedcomLineTokens fits = SplitGedcomLine(whole);
  ASSERT_EQ(fits.Count, 4);
  EXPECT_EQ(fits.Field(4), "b");
}

TEST(UnwrapXref, TakesOffTheFramingAts) {
  EXPECT_EQ(UnwrapXref("@I1@"), "I1");
  EXPECT_EQ(UnwrapXref("@@"), "");
  EXPECT_EQ(UnwrapXref("@"), "");
  EXPECT_EQ(UnwrapXref("I1"), "");
  EXPECT_EQ(UnwrapXref("@I1"), "");
  // Only the outer pair is removed; inner "@" characters stay.
  EXPECT_EQ(UnwrapXref("@A@B@"), "A@B");
}

TEST(MakeXrefKey, RightAlignsInTwentyCharacters) {
  EXPECT_EQ(std::string(KeyText(MakeXrefKey("I1"))), std::string(18, ' ') + "I1");
  // A 25-character id keeps its last twenty.
  EXPECT_EQ(std::string(KeyText(MakeXrefKey("ABCDEFGHIJKLMNOPQRSTUVWXY"))), "FGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(MakeXrefKey(""), kBlankKey);
  EXPECT_EQ(MakeXrefKey(std::string_view()), kBlankKey);  // as a missing field gives
  // Right-aligned padding puts a blank before "I9", so it sorts below "I10".
  EXPECT_LT(CompareXrefKeys(MakeXrefKey("I9"), MakeXrefKey("I10")), 0);
  EXPECT_LT(CompareXrefKeys(MakeXrefKey("I1"), MakeXrefKey("i1")), 0);
}

}  // namespace
}  // namespace tarnix
