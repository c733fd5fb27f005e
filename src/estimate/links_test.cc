/*
 * Tests ValidateLineageLinks, which turns a person's spouse families and parent family into record
 * numbers in PersonLinks. The fixture registers I1..I9 in a Scene, lists spouse families with
 * Spouse and the parent family with Child, then seals the scene and validates through a
 * FamilyMemberCache. Other tests cover blank and repeated entries and a twenty-child list. They
 * also cover every broken link, run both with and without a cache, and a cache shared by several
 * members of one family. The last group covers the parent-and-child warning, whose dialog answers
 * come from the scripted UI's queue.
 */
#include "estimate/links.h"

#include "estimate/estimate_test_scene.h"

namespace tarnix {
namespace {

// Persons I1 .. I9 are records 1 .. 9; the person validated is I1.
class LinksTest : public ::testing::Test {
 protected:
  LinksTest() {
    // Registration order sets the record numbers the tests expect, just as I10..I29 later become
    // records 10..29.
    for (const char* id : {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9"}) s_.Unknown(id);
    // Starts false so the first test can see that validation sets it.
    s_.person.HasLinks = false;
  }

  void Spouse(const char* family) {
    // The order of Spouse calls is the order of Families in the result: the first call fills
    // Families[0].
    s_.person.FamilyIds[s_.person.FamilyCount++] = MakeXrefKey(family);
  }
  // There is a single parent-family slot, so a second call replaces the first.
  void Child(const char* family) { s_.person.ParentFamilyId = MakeXrefKey(family); }

  // With a cache, as the estimation pass does it.
  Status Validate() {
    // Sealing comes after the test body's AddFam calls and before validation, the same order the
    // fatal and cache tests keep.
    s_.Seal();
    return ValidateLineageLinks(&s_.ctx, &s_.person, &cache_);
  }

  const PersonLinks& links() const { return s_.person.Links; }

  Scene s_;
  FamilyMemberCache cache_;
};

// F1 names I1 as husband, so the spouse is I2 with SpouseMaxOlder 30. F3 names I1 as wife, so the
// spouse is I9 with 45. In F2's child list I7, I1, I8, SiblingCount 3 includes the person's own
// slot, and BirthPosition 2 is 1-based. MarriedBefore and MarriedAfter show up as MarrBefore and
// ParentMarrAfter equal to -1.
TEST_F(LinksTest, ResolvesFamiliesSpousesChildrenParentsAndSiblings) {
  s_.AddFam("F1", "I1", "I2", {"I3", "I4"}, MarriedBefore(1850));
  s_.AddFam("F2", "I5", "I6", {"I7", "I1", "I8"}, MarriedAfter(1820));
  s_.AddFam("F3", "I9", "I1", {}, Married(1870));
  Spouse("F1");
  Spouse("F3");
  Child("F2");
  ASSERT_TRUE(Validate().ok());

  EXPECT_TRUE(s_.person.HasLinks);
  EXPECT_EQ(links().OwnRecordNo, 1);
  const SpouseFamilyLink& f1 = links().Families[0];
  EXPECT_EQ(f1.FamRecordNo, 1);
  EXPECT_EQ(f1.MarrUnknown, 0);
  EXPECT_EQ(f1.MarrYear, 1850);
  EXPECT_EQ(f1.MarrBefore, -1);
  EXPECT_EQ(f1.SpouseRecordNo, 2);
  EXPECT_EQ(f1.SpouseMaxOlder, 30);  // the person is the husband: his wife may be 30 older
  EXPECT_EQ(f1.ChildCount, 2);
  EXPECT_EQ(f1.ChildRecordNo[0], 3);
  EXPECT_EQ(f1.ChildRecordNo[1], 4);
  const SpouseFamilyLink& f3 = links().Families[1];
  EXPECT_EQ(f3.FamRecordNo, 3);
  EXPECT_EQ(f3.SpouseRecordNo, 9);
  EXPECT_EQ(f3.SpouseMaxOlder, 45);  // the person is the wife
  EXPECT_EQ(f3.ChildCount, 0);
  // The sum of ChildCount over both spouse families: 2 + 0.
  EXPECT_EQ(links().TotalChildCount, 2);

  const ParentFamilyLink& p = links().Parent;
  EXPECT_EQ(p.ParentMarrUnknown, 0);
  EXPECT_EQ(p.ParentMarrYear, 1820);
  EXPECT_EQ(p.ParentMarrAfter, -1);
  EXPECT_EQ(p.FatherRecordNo, 5);
  EXPECT_EQ(p.MotherRecordNo, 6);
  EXPECT_EQ(p.SiblingCount, 3);
  EXPECT_EQ(p.BirthPosition, 2);
  EXPECT_EQ(p.SiblingRecordNo[0], 7);
  // The person's own place in the child list holds 0, not its record number.
  EXPECT_EQ(p.SiblingRecordNo[1], 0);
  EXPECT_EQ(p.SiblingRecordNo[2], 8);
  EXPECT_TRUE(s_.ui.messages.empty());
}

TEST_F(LinksTest, PersonWithoutFamiliesGetsOnlyOwnRecord) {
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().OwnRecordNo, 1);
  EXPECT_EQ(links().Parent.FatherRecordNo, 0);
  // BirthPosition 0 means the person was placed in no child list.
  EXPECT_EQ(links().Parent.BirthPosition, 0);
  EXPECT_EQ(links().TotalChildCount, 0);
}

TEST_F(LinksTest, BlankSpousesAreNoError) {
  // A blank HUSB or WIFE id resolves to record 0 instead of raising a "Can't find" error.
  s_.AddFam("F1", "", "I1", {});
  s_.AddFam("F2", "", "", {"I1"});
  Spouse("F1");
  Child("F2");
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().Families[0].SpouseRecordNo, 0);
  EXPECT_EQ(links().Parent.FatherRecordNo, 0);
  EXPECT_EQ(links().Parent.MotherRecordNo, 0);
}

TEST_F(LinksTest, BothHusbandAndWifeMakesThePersonHusbandAndOwnSpouse) {
  // The person is listed as both husband and wife, so it is treated as the husband: the spouse is
  // its own record 1 and the husband's margin of 30 applies.
  s_.AddFam("F1", "I1", "I1", {});
  Spouse("F1");
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().Families[0].SpouseRecordNo, 1);
  EXPECT_EQ(links().Families[0].SpouseMaxOlder, 30);
}

TEST_F(LinksTest, ParentsWithoutChildrenListAreNoError) {
  // An empty child list gives BirthPosition 0 without the "not listed as CHIL" error that F6
  // raises in the fatal table, where the list names someone else.
  s_.AddFam("F1", "I5", "I6", {});
  Child("F1");
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().Parent.SiblingCount, 0);
  EXPECT_EQ(links().Parent.BirthPosition, 0);
}

TEST_F(LinksTest, ListedTwiceKeepsTheLaterPlace) {
  // I1 stands at places 1 and 3. BirthPosition ends at 3 and both slots hold 0, while I7 keeps
  // record 7 in slot 1.
  s_.AddFam("F1", "I5", "I6", {"I1", "I7", "I1"});
  Child("F1");
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().Parent.BirthPosition, 3);
  EXPECT_EQ(links().Parent.SiblingRecordNo[0], 0);
  EXPECT_EQ(links().Parent.SiblingRecordNo[1], 7);
  EXPECT_EQ(links().Parent.SiblingRecordNo[2], 0);
}

// With twenty children and the person absent from them, the person gets the last position, 20,
// instead of the not-listed error that F6's one-entry list raises.
TEST_F(LinksTest, FullListWithoutThePersonPlacesItTwentieth) {
  std::vector<std::string> ids;
  for (int k = 10; k < 30; ++k) ids.push_back("I" + std::to_string(k));
  for (const std::string& id : ids) s_.Unknown(id.c_str());  // records 10 .. 29
  std::vector<const char*> kids;
  // The c_str pointers stay valid because ids is not changed after this point.
  for (const std::string& id : ids) kids.push_back(id.c_str());
  s_.AddFam("F1", "", "", kids);
  Child("F1");
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(links().Parent.SiblingCount, 20);
  EXPECT_EQ(links().Parent.BirthPosition, 20);
  EXPECT_EQ(links().Parent.SiblingRecordNo[19], 29);
}

// name labels the trace. spouse_families and parent_family are the ids given to the person, with
// "" for no parent family. text is the one message expected.
struct FatalCase {
  const char* name;
  std::vector<const char*> spouse_families;
  const char* parent_family;
  const char* text;
};

// I8 and I9 are never registered, F1 leaves I1 out, and F6 lists only I2 as a child. Each case
// runs without and then with a cache and must yield one critical TARNIX message, no dialog and no
// log line. The last case shows that the FAMS check runs first and stops the run before F1 and F6
// are read.
TEST(LinksFatalTest, EachBrokenLinkEndsTheRunWithItsMessage) {
  const FatalCase cases[] = {
      {"family not found", {"F7"}, "", "Can't find FAMS# F7\r\nreferenced by INDI# I1"},
      {"not husband or wife", {"F1"}, "", "INDI# I1 not listed as\r\nHUSB/WIFE in FAM# F1"},
      {"spouse not found", {"F2"}, "", "Can't find HUSB#/WIFE# I8\r\nreferenced by FAM# F2"},
      {"child not found", {"F3"}, "", "Can't find CHIL# I9\r\nreferenced by FAM# F3"},
      {"parents' family not found", {}, "F7", "Can't find FAMC# F7\r\nreferenced by INDI# I1"},
      {"father not found", {}, "F4", "Can't find HUSB# I8\r\nreferenced by FAM# F4"},
      {"mother not found", {}, "F5", "Can't find WIFE# I8\r\nreferenced by FAM# F5"},
      {"sibling not found", {}, "F3", "Can't find CHIL# I9\r\nreferenced by FAM# F3"},
      {"not listed as child", {}, "F6", "INDI# I1 not listed as\r\nCHIL in FAM# F6"},
      {"the first failure ends the checks", {"F7", "F1"}, "F6",
       "Can't find FAMS# F7\r\nreferenced by INDI# I1"},
  };
  for (const FatalCase& c : cases) {
    for (bool cached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cached ? ", cached" : ""));
      Scene s;
      // HaltAndWarn is on, yet inter_texts must stay empty: a broken link goes out as a critical
      // message, never as the continue/quit dialog.
      s.settings.HaltAndWarn = true;
      for (const char* id : {"I1", "I2", "I3"}) s.Unknown(id);
      s.AddFam("F1", "I2", "I3", {});
      s.AddFam("F2", "I1", "I8", {});
      s.AddFam("F3", "I2", "I1", {"I1", "I9"});
      s.AddFam("F4", "I8", "I3", {"I1"});
      s.AddFam("F5", "I2", "I8", {"I1"});
      s.AddFam("F6", "I2", "I3", {"I2"});
      s.Seal();
      s.person.HasLinks = false;
      for (const char* f : c.spouse_families) {
        s.person.FamilyIds[s.person.FamilyCount++] = MakeXrefKey(f);
      }
      s.person.ParentFamilyId = MakeXrefKey(c.parent_family);

      FamilyMemberCache cache;
      // Passing nullptr runs the uncached path; both paths must produce the same text.
      Status st = ValidateLineageLinks(&s.ctx, &s.person, cached ? &cache : nullptr);
      EXPECT_TRUE(st.IsBrokenLink());
      ASSERT_EQ(s.ui.messages.size(), 1u);
      EXPECT_EQ(s.ui.messages[0].text, c.text);
      EXPECT_EQ(s.ui.messages[0].kind, MessageKind::kCritical);
      EXPECT_EQ(s.ui.messages[0].title, "TARNIX");
      EXPECT_TRUE(s.ui.inter_texts.empty());
      EXPECT_TRUE(s.LogLines().empty());
    }
  }
}

// A family's members searched once serve every later member alike, and a
// later member still hears of an id the family names that no person has.
TEST_F(LinksTest, FamiliesFromTheCacheAnswerLaterMembersAlike) {
  s_.AddFam("F1", "I1", "I2", {"I3", "I4"}, Married(1850));
  s_.AddFam("F2", "I5", "I2", {"I6", "I99"});  // no person I99
  s_.Seal();
  // Each call builds a fresh PersonWorkRecord but shares cache_. The status and a copy of the
  // links are returned together.
  auto validate = [this](const char* id, const char* spouse_of, const char* child_of) {
    PersonWorkRecord p;
    p.XrefId = MakeXrefKey(id);
    if (*spouse_of != 0) p.FamilyIds[p.FamilyCount++] = MakeXrefKey(spouse_of);
    p.ParentFamilyId = MakeXrefKey(child_of);
    Status st = ValidateLineageLinks(&s_.ctx, &p, &cache_);
    return std::make_pair(st, p.Links);
  };
  auto [st1, i1] = validate("I1", "F1", "");
  ASSERT_TRUE(st1.ok());
  EXPECT_EQ(i1.Families[0].SpouseRecordNo, 2);
  EXPECT_EQ(i1.Families[0].SpouseMaxOlder, 30);  // husband
  // I2 reads F1 as the wife: the spouse is record 1, SpouseMaxOlder is 45, and the marriage and
  // children match what I1 saw.
  auto [st2, i2] = validate("I2", "F1", "");
  ASSERT_TRUE(st2.ok());
  EXPECT_EQ(i2.Families[0].FamRecordNo, 1);
  EXPECT_EQ(i2.Families[0].SpouseRecordNo, 1);
  EXPECT_EQ(i2.Families[0].SpouseMaxOlder, 45);  // wife
  EXPECT_EQ(i2.Families[0].MarrYear, 1850);
  EXPECT_EQ(i2.Families[0].ChildCount, 2);
  EXPECT_EQ(i2.Families[0].ChildRecordNo[1], 4);
  // I4 is the second child of F1: slot 0 holds I3's record 3 and slot 1, its own, holds 0.
  auto [st4, i4] = validate("I4", "", "F1");
  ASSERT_TRUE(st4.ok());
  EXPECT_EQ(i4.Parent.FatherRecordNo, 1);
  EXPECT_EQ(i4.Parent.MotherRecordNo, 2);
  EXPECT_EQ(i4.Parent.ParentMarrYear, 1850);
  EXPECT_EQ(i4.Parent.BirthPosition, 2);
  EXPECT_EQ(i4.Parent.SiblingRecordNo[0], 3);
  EXPECT_EQ(i4.Parent.SiblingRecordNo[1], 0);
  EXPECT_TRUE(s_.ui.messages.empty());

  // F2's read fails on I99. Later members using the cached F2 (I5 as spouse, I3 as child) still
  // get the same message, so a failed lookup is not cached away.
  EXPECT_TRUE(validate("I6", "", "F2").first.IsBrokenLink());  // reads F2
  EXPECT_TRUE(validate("I5", "F2", "").first.IsBrokenLink());  // F2 from the cache
  EXPECT_TRUE(validate("I7", "F1", "").first.IsBrokenLink());
  EXPECT_TRUE(validate("I3", "", "F2").first.IsBrokenLink());
  std::vector<std::string> texts;
  for (const auto& m : s_.ui.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Can't find CHIL# I99\r\nreferenced by FAM# F2",
                       "Can't find CHIL# I99\r\nreferenced by FAM# F2",
                       "INDI# I7 not listed as\r\nHUSB/WIFE in FAM# F1",
                       "Can't find CHIL# I99\r\nreferenced by FAM# F2"}));
}

// Sets up I1 as a child of F2 (father I5, mother I6) and as a parent in F1 of the given children.
class ParentAndChildTest : public LinksTest {
 protected:
  // I1 is a child of F2 (father I5, mother I6) and, in F1, a parent of `kids`.
  void Build(const std::vector<const char*>& kids) {
    s_.AddFam("F1", "I1", "I2", kids);
    s_.AddFam("F2", "I5", "I6", {"I1"});
    Spouse("F1");
    Child("F2");
  }
};

// The texts are compared exactly, so the father and mother variants keep their own wording and
// punctuation.
constexpr const char* kFatherLog = "I1 John /Doe/ is both a parent and a child of I5.";
constexpr const char* kMotherLog = "I1 John /Doe/ is both a parent and a child of I6";
constexpr const char* kFatherDialog =
    "Warning: Error in lineage links.\r\nJohn /Doe/\r\n"
    "I1 is both a parent and a child of the person with Xref_id I5.\r\n"
    "This may adversely affect the operation of this program.";
constexpr const char* kMotherDialog =
    "Warning: error in lineage links.\r\nJohn /Doe/\r\n"
    "I1 is both a parent and a child of the person with Xref_id I6\r\n"
    "This may adversely affect the operation of this program.";

// Children I5, I6, I5 give one dialog and one log line per occurrence. The two father hits come
// before the mother hit, and each Continue answer is consumed in turn. The warning leaves the
// links as resolved.
TEST_F(ParentAndChildTest, FatherTwiceThenMotherEachReported) {
  s_.settings.HaltAndWarn = true;
  s_.ui.inter_answers = {InconsistencyChoice::kContinue, InconsistencyChoice::kContinue,
                         InconsistencyChoice::kContinue};
  Build({"I5", "I6", "I5"});
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(s_.ui.inter_texts,
            (std::vector<std::string>{kFatherDialog, kFatherDialog, kMotherDialog}));
  EXPECT_EQ(s_.LogLines(), (std::vector<std::string>{kFatherLog, kFatherLog, kMotherLog}));
  EXPECT_EQ(links().Families[0].ChildRecordNo[0], 5);  // the links stay as they are
}

// IgnoreRemaining at the first dialog clears HaltAndWarn, so the mother's occurrence is only
// logged.
TEST_F(ParentAndChildTest, IgnoreRemainingSilencesTheRest) {
  s_.settings.HaltAndWarn = true;
  s_.ui.inter_answers = {InconsistencyChoice::kIgnoreRemaining};
  Build({"I5", "I6"});
  ASSERT_TRUE(Validate().ok());
  EXPECT_EQ(s_.ui.inter_texts.size(), 1u);
  EXPECT_FALSE(s_.settings.HaltAndWarn);
  EXPECT_EQ(s_.LogLines(), (std::vector<std::string>{kFatherLog, kMotherLog}));
}

// Although I6 comes first in the list, the first dialog is the father's. Quit there ends
// validation before the mother is reported.
TEST_F(ParentAndChildTest, QuitEndsTheRun) {
  s_.settings.HaltAndWarn = true;
  s_.ui.inter_answers = {InconsistencyChoice::kQuit};
  Build({"I6", "I5"});
  EXPECT_TRUE(Validate().IsUserQuit());
  EXPECT_EQ(s_.ui.inter_texts, (std::vector<std::string>{kFatherDialog}));
}

// With HaltAndWarn left off, the warning reaches only the log.
TEST_F(ParentAndChildTest, WithoutHaltOnlyTheLogLine) {
  Build({"I6"});
  ASSERT_TRUE(Validate().ok());
  EXPECT_TRUE(s_.ui.inter_texts.empty());
  EXPECT_EQ(s_.LogLines(), (std::vector<std::string>{kMotherLog}));
}

}  // namespace
}  // namespace tarnix
