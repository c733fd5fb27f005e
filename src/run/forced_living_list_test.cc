/*
 * Tests the list-file reader over an in-memory file system and the edit rules of ForcedLivingList.
 * The reader cases are table-driven: each FileCase gives file contents, the expected outcome and
 * plain ids, which Key turns into 20-character key texts to compare with Texts of the result. The
 * list tests act as a user would, with Enter standing for typing then pressing Enter, and Pick for
 * clicking an entry.
 */
#include "run/forced_living_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/mem_file_system.h"

namespace tarnix {
namespace {

// The entry text the list stores for an id, for comparing with entries() and with key texts.
std::string Key(const std::string& id) { return std::string(KeyText(MakeXrefKey(id))); }

std::vector<std::string> Texts(const std::vector<XrefKey>& keys) {
  std::vector<std::string> out;
  for (const XrefKey& k : keys) out.emplace_back(KeyText(k));
  return out;
}

struct FileCase {
  const char* name;
  const char* contents;
  ListFileResult::Outcome outcome;
  std::vector<std::string> ids;  // plain ids, made into keys for the comparison
};

class ReadListFileTest : public ::testing::TestWithParam<FileCase> {};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ReadListFileTest, ReadsIdsUpToTheFirstBrokenOne) {
  const FileCase& c = GetParam();
  MemFileSystem fs;
  fs.SetFile("/work/list.dat", c.contents);
  ListFileResult r = ReadForcedLivingFile(&fs, "/work/list.dat");
  EXPECT_EQ(r.outcome, c.outcome);
  std::vector<std::string> want;
  for (const std::string& id : c.ids) want.push_back(Key(id));
  EXPECT_EQ(Texts(r.ids), want);
}

using O = ListFileResult::Outcome;
// Names come from FileCase::name. In LongIdKeepsLast20 the 26 letters keep only their last 20,
// GHIJ to Z; in StopsAtDoubleAt "@@" ends the read, so I3 is never taken; BlankLinesSkipped mixes
// lone CRs, blank lines and a last line without a terminator.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadListFileTest,
    ::testing::Values(
        FileCase{"WithAndWithoutAts", "I27\r\n@I28@ John Smith\r\n", O::kOk, {"I27", "I28"}},
        FileCase{"SameIdTwoWays", "I27\r\n@I27@ John Smith\r\n", O::kOk, {"I27", "I27"}},
        FileCase{"LeadingBlanks", "   I1\n      @I2@  x\n", O::kOk, {"I1", "I2"}},
        FileCase{"BlankLinesSkipped", "\r\n   \r\nI1\r\rI2", O::kOk, {"I1", "I2"}},
        FileCase{"LetterCaseKept", "i27\n", O::kOk, {"i27"}},
        FileCase{
            "LongIdKeepsLast20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", O::kOk, {"GHIJKLMNOPQRSTUVWXYZ"}},
        FileCase{"StopsAtDoubleAt", "I1\n@I2@\n@@\nI3\n", O::kInvalidXref, {"I1", "I2"}},
        FileCase{"StopsAtUnclosedAt", "I1\n@I2 John\nI3\n", O::kInvalidXref, {"I1"}},
        FileCase{"BrokenLastLineWithoutTerminator", "I1\n@", O::kInvalidXref, {"I1"}},
        FileCase{"EmptyFile", "", O::kOk, {}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(ReadListFile, MissingOrUnreadableFileGivesTheUnreadableMessage) {
  MemFileSystem fs;
  ListFileResult missing = ReadForcedLivingFile(&fs, "/work/none.dat");
  EXPECT_EQ(missing.outcome, O::kUnreadable);
  EXPECT_STREQ(missing.Message(),
               "Unable to open or interpret the file. Enter new filename (or Cancel).");

  fs.SetFile("/work/bad.dat", "I1\n");
  // Opening succeeds here; the failure comes from Read, the reader's second kUnreadable path.
  fs.FailReadsOf("/work/bad.dat");
  EXPECT_EQ(ReadForcedLivingFile(&fs, "/work/bad.dat").outcome, O::kUnreadable);
}

TEST(ReadListFile, DevicesAndFoldersAreRefused) {
  MemFileSystem fs;
  // Both paths exist but neither is a regular file, and each is expected to come back kUnreadable.
  fs.AddSpecial("/dev/zero");
  fs.AddFolder("/work/lists");
  EXPECT_EQ(ReadForcedLivingFile(&fs, "/dev/zero").outcome, O::kUnreadable);
  EXPECT_EQ(ReadForcedLivingFile(&fs, "/work/lists").outcome, O::kUnreadable);
}

TEST(ReadListFile, EndlessLineKeepsItsFirstFieldOnly) {
  MemFileSystem fs;
  // Each line runs 4 MiB, far past one read block, and the second has no terminator; the line is
  // cut at kMaxSplitLength before splitting, so each still yields its id.
  fs.SetFile("/work/long.dat", "@I7@ " + std::string(4 << 20, 'x') + "\nI8 " +
                                   std::string(4 << 20, 'y'));
  ListFileResult r = ReadForcedLivingFile(&fs, "/work/long.dat");
  EXPECT_EQ(r.outcome, O::kOk);
  ASSERT_EQ(r.ids.size(), 2u);
  EXPECT_EQ(r.ids[0], MakeXrefKey("I7"));
  EXPECT_EQ(r.ids[1], MakeXrefKey("I8"));
}

TEST(ReadListFile, MessagesOfTheOutcomes) {
  ListFileResult r;
  EXPECT_EQ(r.Message(), nullptr);
  r.outcome = O::kInvalidXref;
  EXPECT_STREQ(r.Message(), "Invalid xref_id encountered in file. Enter new filename (or Cancel).");
}

class ForcedLivingListTest : public ::testing::Test {
 protected:
  // Types text into the edit field and presses Enter.
  bool Enter(const std::string& text) {
    edit_ = text;
    // Typing drops the selection before Add, as the edit field does.
    list_.Unselect();
    return list_.Add(&edit_);
  }
  size_t IndexOf(const std::string& id) const {
    const auto& e = list_.entries();
    // Gives entries().size() when the id is absent.
    return static_cast<size_t>(std::find(e.begin(), e.end(), Key(id)) - e.begin());
  }

  ForcedLivingList list_;
  std::string edit_;
};

TEST_F(ForcedLivingListTest, BlankEditTextAddsNothing) {
  EXPECT_FALSE(Enter(""));
  EXPECT_FALSE(Enter("    "));
  EXPECT_TRUE(list_.entries().empty());
}

TEST_F(ForcedLivingListTest, UpperCaseSwitchesTheAddedText) {
  ASSERT_TRUE(list_.upper_case());
  EXPECT_TRUE(Enter("i27"));
  list_.set_upper_case(false);
  EXPECT_TRUE(Enter("i27"));
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I27"), Key("i27")}));
  EXPECT_EQ(edit_, "");
}

TEST_F(ForcedLivingListTest, TrailingBlanksAndAtsStayPartOfTheId) {
  list_.set_upper_case(false);
  Enter("@I1@");
  Enter("I2 ");
  // With upper case off, "@" and a trailing blank stay part of the id; right-aligned, the
  // 3-character "I2 " has one more leading blank than "@I1@", so it sorts first.
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I2 "), Key("@I1@")}));
}

TEST_F(ForcedLivingListTest, DuplicatesAreAddedAgainAndSorted) {
  Enter("I27");
  Enter("I3");
  Enter("I27");
  // Right-aligned keys: the shorter id sorts first.
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I3"), Key("I27"), Key("I27")}));
}

TEST_F(ForcedLivingListTest, PickedEntryIsNotAddedAgain) {
  Enter("I1");
  // Pick makes the entry chosen, and the edit text now equals its text, so Add refuses it.
  edit_ = list_.Pick(0);
  EXPECT_FALSE(list_.Add(&edit_));
  EXPECT_EQ(list_.entries().size(), 1u);
  // The choice is remembered after typing elsewhere too.
  edit_ = Key("I1");
  EXPECT_FALSE(list_.Add(&edit_));
}

TEST_F(ForcedLivingListTest, ReplaceSwapsThePickedEntry) {
  Enter("I1");
  Enter("I2");
  edit_ = list_.Pick(IndexOf("I1"));
  edit_ = "I9";
  // The I1 entry goes from its chosen position and I9 is added in sorted order after I2.
  EXPECT_TRUE(list_.Replace(&edit_));
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I2"), Key("I9")}));
}

TEST_F(ForcedLivingListTest, ReplaceWithEmptyTextRemovesThePickedEntry) {
  Enter("I1");
  Enter("I2");
  list_.Pick(IndexOf("I2"));
  edit_ = "";
  // Blank text: the erase happens, Add adds nothing, and Replace still reports a change.
  EXPECT_TRUE(list_.Replace(&edit_));
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I1")}));
}

TEST_F(ForcedLivingListTest, ReplaceNeedsAChoiceAndAChange) {
  Enter("I1");
  edit_ = "I5";
  EXPECT_FALSE(list_.Replace(&edit_));  // nothing chosen yet
  edit_ = list_.Pick(0);
  EXPECT_FALSE(list_.Replace(&edit_));  // unchanged text
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I1")}));
}

TEST_F(ForcedLivingListTest, ReplaceAtAVanishedPositionKeepsTheList) {
  Enter("I1");
  Enter("I2");
  // Position 1 is chosen and then deleted, leaving one entry; Replace finds the chosen position
  // past the end and leaves the list and the edit text unchanged.
  list_.Pick(1);
  ASSERT_TRUE(list_.Delete());
  edit_ = "I3";
  EXPECT_FALSE(list_.Replace(&edit_));
  EXPECT_EQ(list_.entries(), (std::vector<std::string>{Key("I1")}));
  EXPECT_EQ(edit_, "I3");
}

TEST_F(ForcedLivingListTest, DeleteNeedsASelectedEntry) {
  Enter("I1");
  list_.Pick(0);
  list_.Unselect();  // typing in the edit field
  // Unselect keeps the choice but drops the selection Delete needs.
  EXPECT_FALSE(list_.Delete());
  list_.Pick(0);
  EXPECT_TRUE(list_.Delete());
  EXPECT_TRUE(list_.entries().empty());
  EXPECT_FALSE(list_.Delete());
}

TEST_F(ForcedLivingListTest, KeysFromAFileAreNotUpperCased) {
  list_.AddKeys({MakeXrefKey("i2"), MakeXrefKey("I1")});
  // AddKeys keeps "i2" lower-case; at equal length, code order puts "I1" before "i2".
  EXPECT_EQ(Texts(list_.Keys()), (std::vector<std::string>{Key("I1"), Key("i2")}));
  list_.Clear();
  EXPECT_TRUE(list_.Keys().empty());
}

}  // namespace
}  // namespace tarnix
