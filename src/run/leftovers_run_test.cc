// Whole runs over small trees, in memory: what the output leaves out with the
// persons removed as living (their families' events, records only they used,
// pointers to them), privacy marks, and the two options that give the plain
// copy rules back. Living year 2000: "Old" persons died long ago, "Young"
// ones are living.
#include <gtest/gtest.h>

#include <string>

#include "run/memory_run_test.h"

namespace tarnix {
namespace {

class LeftoversRunTest : public MemoryRunTest {
 protected:
  LeftoversRunTest() : MemoryRunTest(2024, "/work") {
    request_.living_year = 2000;
    request_.options.add_estimates = false;
    request_.options.estimates_file = false;
  }

  // The output of a run over the lines of `records` between a header and a
  // trailer.
  std::string Run(const std::string& records) {
    SetInput("0 HEAD\n" + records + "0 TRLR\n");
    result_ = StartRun();
    EXPECT_EQ(result_.end, RunEnd::kDone);
    std::string out = fs_.GetFile("/out/out.ged");
    // Compare without the CR of each line end.
    std::string plain;
    for (char c : out) {
      if (c != '\r') plain += c;
    }
    return plain;
  }

  void PlainCopyRules() {
    request_.options.keep_orphans = true;
    request_.options.ignore_restrictions = true;
  }

  StartResult result_;
};

// Persons shared by the cases: I1 died long ago, I2 is living.
const std::string kOldMan =
    "0 @I1@ INDI\n1 NAME Old /Man/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1980\n";
const std::string kYoungWife = "0 @I2@ INDI\n1 NAME Young /Wife/\n1 SEX F\n1 BIRT\n2 DATE 1950\n";

// ---- Families that lost a member ----

TEST_F(LeftoversRunTest, FamilyThatLostASpouseKeepsOnlyItsLinksAndBookkeeping) {
  std::string out = Run(kOldMan + "1 FAMS @F1@\n" + kYoungWife + "1 FAMS @F1@\n" +
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1970\n"
                        "2 TYPE Marriage of Man and Wife\n2 PLAC Boston\n1 NOTE @N1@\n1 NCHI 2\n"
                        "1 REFN 17\n2 TYPE user\n1 RIN 4\n1 _UID abc\n1 CHAN\n2 DATE 1 JAN 2000\n"
                        "1 _CUSTOM x\n1 DIV\n"
                        "0 @N1@ NOTE Phone number of the wife\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 FAMS @F1@\n" +
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 REFN 17\n2 TYPE user\n1 RIN 4\n1 _UID abc\n"
                     "1 CHAN\n2 DATE 1 JAN 2000\n0 TRLR\n");
  EXPECT_EQ(result_.state.PersonsRemoved, 1);
  EXPECT_EQ(result_.state.RecordsLeftOut, 1);        // the note
  EXPECT_EQ(result_.state.EventsLeftOut, 2);         // MARR, DIV
  EXPECT_EQ(result_.state.PointerLinesLeftOut, 1);   // WIFE
}

TEST_F(LeftoversRunTest, FamilyThatLostOnlyAChildDropsItsChildCount) {
  std::string out = Run(kOldMan + "1 FAMS @F1@\n" +
                        "0 @I3@ INDI\n1 NAME Old /Wife/\n1 BIRT\n2 DATE 1905\n1 DEAT\n2 DATE 1990\n"
                        "1 FAMS @F1@\n" +
                        "0 @I4@ INDI\n1 NAME Young /Child/\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n1 NCHI 1\n1 MARR\n"
                        "2 DATE 1940\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 FAMS @F1@\n" +
                     "0 @I3@ INDI\n1 NAME Old /Wife/\n1 BIRT\n2 DATE 1905\n1 DEAT\n2 DATE 1990\n"
                     "1 FAMS @F1@\n"
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 1940\n0 TRLR\n");
}

// ---- Pointers ----

TEST_F(LeftoversRunTest, PointersToRecordsNotInTheOutputGoWithTheirSubstructure) {
  std::string out = Run(
      "1 _HME @I2@\n1 SUBM @U1@\n" + kOldMan +
      "1 _ASSO @I2@\n2 RELA friend\n1 _WITN @I9@\n1 HUSB @I2@\n1 _LINK @VOID@\n"
      "1 NOTE see @I2@\n2 CONT @I2@ wrote this\n1 ASSO @I1@\n" +
      kYoungWife + "0 @U1@ SUBM\n1 NAME Submitter\n1 _REF @I2@\n");
  EXPECT_EQ(out, "0 HEAD\n1 SUBM @U1@\n" + kOldMan +
                     "1 _LINK @VOID@\n1 NOTE see @I2@\n2 CONT @I2@ wrote this\n1 ASSO @I1@\n"
                     "0 @U1@ SUBM\n1 NAME Submitter\n0 TRLR\n");
  EXPECT_EQ(result_.state.PointerLinesLeftOut, 5);
}

// ---- Records left behind ----

TEST_F(LeftoversRunTest, RecordsOnlyRemovedPersonsUsedGoThroughEveryStep) {
  std::string out = Run(
      "1 SUBM @U1@\n" + kOldMan +
      "1 SOUR @S2@\n1 ASSO @I2@\n2 OBJE @O1@\n2 NOTE @N4@\n1 NOTE @N4@\n" +
      kYoungWife +
      "1 SOUR @S1@\n1 NOTE @N5@\n1 OBJE @O1@\n1 SUBM @U1@\n"
      "0 @S1@ SOUR\n1 TITL Birth certificate\n1 REPO @R1@\n"
      "0 @R1@ REPO\n1 NAME Registry\n"
      "0 @S2@ SOUR\n1 TITL Parish book\n1 REPO @R2@\n"
      "0 @R2@ REPO\n1 NAME Parish\n"
      "0 @O1@ OBJE\n1 FILE passport.jpg\n"
      "0 @N4@ NOTE Kept by a line that stays\n"
      "0 @N5@ NOTE Living child's phone\n1 _SEE @N6@\n"
      "0 @N6@ NOTE\n1 _SEE @N5@\n"
      "0 @N9@ NOTE Nobody refers to this\n"
      "0 @U1@ SUBM\n1 NAME Submitter\n");
  EXPECT_EQ(out, "0 HEAD\n1 SUBM @U1@\n" + kOldMan + "1 SOUR @S2@\n1 NOTE @N4@\n" +
                     "0 @S2@ SOUR\n1 TITL Parish book\n1 REPO @R2@\n"
                     "0 @R2@ REPO\n1 NAME Parish\n"
                     "0 @N4@ NOTE Kept by a line that stays\n"
                     "0 @N9@ NOTE Nobody refers to this\n"
                     "0 @U1@ SUBM\n1 NAME Submitter\n0 TRLR\n");
  EXPECT_EQ(result_.state.RecordsLeftOut, 5);  // S1, R1, O1, N5, N6
}

// GEDCOM 7 shared notes are records like any other: one only the living
// person used goes, one a published line uses stays.
TEST_F(LeftoversRunTest, SharedNotesFollowTheirUsers) {
  std::string out = Run(kOldMan + "1 SNOTE @N1@\n1 BIRT\n2 SNOTE @N2@\n" + kYoungWife +
                        "1 SNOTE @N2@\n1 SNOTE @N3@\n" +
                        "0 @N1@ SNOTE Shared by both\n0 @N2@ SNOTE Also shared\n"
                        "0 @N3@ SNOTE Only the living wife\n1 MIME text/plain\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 SNOTE @N1@\n1 BIRT\n2 SNOTE @N2@\n" +
                     "0 @N1@ SNOTE Shared by both\n0 @N2@ SNOTE Also shared\n0 TRLR\n");
  EXPECT_EQ(result_.state.RecordsLeftOut, 1);
}

// ---- Privacy marks ----

TEST_F(LeftoversRunTest, PrivacyMarksTakeWhatHoldsThem) {
  std::string out = Run(
      kOldMan + "1 FAMS @F1@\n1 EVEN\n2 TYPE Graduation\n2 SOUR @S3@\n3 RESN confidential\n"
      "2 RESN privacy\n1 CENS\n2 DATE 1930\n2 SOUR @S3@\n3 PAGE 4\n3 RESN privacy\n"
      "1 RESN locked\n1 NOTE @N1@\n1 FAMS @F2@\n"
      "0 @I3@ INDI\n1 NAME Private /Person/\n1 RESN privacy\n1 BIRT\n2 DATE 1800\n1 DEAT\n"
      "2 DATE 1870\n1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Old /Wife/\n1 BIRT\n2 DATE 1905\n1 DEAT\n2 DATE 1990\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 RESN CONFIDENTIAL, LOCKED\n"
      "0 @N1@ NOTE Secret\n1 RESN Privacy\n"
      "0 NOTE without an id\n1 RESN privacy\n"
      "0 @S3@ SOUR\n1 TITL Cited only where marks take it\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 FAMS @F1@\n1 CENS\n2 DATE 1930\n1 RESN locked\n" +
                     "0 @I4@ INDI\n1 NAME Old /Wife/\n1 BIRT\n2 DATE 1905\n1 DEAT\n2 DATE 1990\n"
                     "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt"), "@I3@ Private /Person/,U,1800,1870,RESN\r\n");
  EXPECT_EQ(result_.state.RecordsLeftOut, 4);  // F2, N1, the note without id, S3
}

TEST_F(LeftoversRunTest, IgnoredRestrictionsPublishMarkedRecords) {
  request_.options.ignore_restrictions = true;
  std::string records = kOldMan + "1 BIRT\n2 RESN privacy\n" +
                        "0 @N1@ NOTE Secret\n1 RESN privacy\n"
                        "0 @I3@ INDI\n1 NAME Private /Person/\n1 RESN privacy\n1 DEAT\n2 DATE 1870\n";
  EXPECT_EQ(Run(records), "0 HEAD\n" + records + "0 TRLR\n");
  EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt"), "");
}

// ---- The plain copy rules ----

TEST_F(LeftoversRunTest, BothOptionsCopyEverythingButTheSpecifiedLinks) {
  PlainCopyRules();
  std::string out = Run(kOldMan + "1 FAMS @F1@\n1 _ASSO @I2@\n1 SOUR @S1@\n" + kYoungWife +
                        "1 FAMS @F1@\n1 RESN privacy\n" +
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n1 NCHI 0\n"
                        "0 @S1@ SOUR\n1 TITL Only the living wife cites it\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 FAMS @F1@\n1 _ASSO @I2@\n1 SOUR @S1@\n" +
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n1 NCHI 0\n"
                     "0 @S1@ SOUR\n1 TITL Only the living wife cites it\n0 TRLR\n");
  EXPECT_EQ(result_.state.RecordsLeftOut, 0);
  EXPECT_EQ(result_.state.EventsLeftOut, 0);
}

TEST_F(LeftoversRunTest, KeptOrphansStillLoseWhatPrivacyMarksTake) {
  request_.options.keep_orphans = true;
  std::string out = Run(kOldMan + "1 FAMS @F1@\n1 NOTE @N1@\n1 BIRT\n2 RESN privacy\n" +
                        "0 @I3@ INDI\n1 NAME Old /Wife/\n1 DEAT\n2 DATE 1990\n1 FAMS @F1@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 RESN privacy\n"
                        "0 @N1@ NOTE Secret\n1 RESN privacy\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "0 @I3@ INDI\n1 NAME Old /Wife/\n1 DEAT\n2 DATE 1990\n" +
                     "0 TRLR\n");
}

// ---- Placeholders ----

// A living wife, a living couple and a living child, with everything a record
// can tell: notes, sources, an association, a pedigree, a privacy-marked
// family. S3 is cited by the old man too.
const std::string kLivingFamilies =
    kOldMan + "1 FAMS @F1@\n1 SOUR @S3@\n1 ASSO @I2@\n2 RELA friend\n" + kYoungWife +
    "1 FAMS @F1@\n1 FAMC @F2@\n2 PEDI adopted\n1 FAMS @F3@ odd text\n1 FAMC @F4@\n"
    "1 NOTE @N1@\n1 SOUR @S3@\n1 ASSO @I1@\n1 OCCU Nurse\n"
    "0 @I3@ INDI\n1 NAME Young /Husband/\n1 SEX M\n1 BIRT\n2 DATE 1952\n1 FAMS @F3@\n"
    "0 @I4@ INDI\n1 NAME Young /Child/\n1 BIRT\n2 DATE 1975\n1 FAMC @F3@\n1 FAMC @VOID@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1970\n1 NCHI 0\n1 _UID u1\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 NCHI 1\n1 MARR\n2 DATE 1940\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 PLAC Boston\n"
    "0 @F4@ FAM\n1 RESN privacy\n"
    "0 @N1@ NOTE The wife's phone\n"
    "0 @S3@ SOUR\n1 TITL Census\n";

// The stubs of the three living persons, in input order.
const std::string kStubs =
    "0 @I2@ INDI\n1 NAME Living //\n1 FAMS @F1@\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @I3@ INDI\n1 NAME Living //\n1 FAMS @F3@\n"
    "0 @I4@ INDI\n1 NAME Living //\n1 FAMC @F3@\n";

// The old man and the stubs, then the families as they stay beside the stubs.
const std::string kPlaceholderPersons =
    kOldMan + "1 FAMS @F1@\n1 SOUR @S3@\n1 ASSO @I2@\n2 RELA friend\n" + kStubs;
const std::string kPlaceholderFamilies =
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _UID u1\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 MARR\n2 DATE 1940\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I4@\n";

TEST_F(LeftoversRunTest, PlaceholdersKeepTheShapeAndTellNothing) {
  request_.options.placeholders = true;
  std::string out = Run(kLivingFamilies);
  EXPECT_EQ(out, "0 HEAD\n" + kPlaceholderPersons + kPlaceholderFamilies +
                     "0 @S3@ SOUR\n1 TITL Census\n0 TRLR\n");
  EXPECT_EQ(result_.state.PlaceholdersWritten, 3);
  EXPECT_EQ(result_.state.PersonsRemoved, 0);
  EXPECT_EQ(result_.state.FamiliesRemoved, 0);
  EXPECT_EQ(result_.state.RecordsLeftOut, 2);  // F4 (private), N1
  EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt"),
            "@I2@ Young /Wife/,F,1950,2050\r\n@I3@ Young /Husband/,M,1952,2052\r\n"
            "@I4@ Young /Child/,U,1975,2075\r\n");
}

// The living review asks about placeholders; a person answered No stays
// whole, as without the option.
TEST_F(LeftoversRunTest, ReviewAsksWhetherToKeepAPlaceholder) {
  request_.options.placeholders = true;
  request_.options.review_living_requested = true;
  ui_.review_answers = {ReviewChoice::kNo, ReviewChoice::kYesToAllRemaining};
  std::string out = Run(kOldMan + kYoungWife + "0 @I3@ INDI\n1 NAME Young /Man/\n1 BIRT\n"
                        "2 DATE 1960\n");
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + kYoungWife + "0 @I3@ INDI\n1 NAME Living //\n0 TRLR\n");
  ASSERT_EQ(ui_.review_calls.size(), 2u);
  EXPECT_EQ(ui_.review_calls[0].kind, ReviewKind::kLivingPlaceholder);
  EXPECT_EQ(dialog_text::ForReview(ReviewKind::kLivingPlaceholder).question,
            std::string("Do you wish to replace this person by a placeholder in the output "
                        "GEDCOM?"));
}

// Kept orphans keep the notes and sources only placeholders used, but the
// families of placeholders still tell nothing about them.
TEST_F(LeftoversRunTest, PlaceholdersWithKeptOrphansStillHideTheirFamilies) {
  request_.options.placeholders = true;
  request_.options.keep_orphans = true;
  std::string out = Run(kLivingFamilies);
  EXPECT_EQ(out, "0 HEAD\n" + kPlaceholderPersons + kPlaceholderFamilies +
                     "0 @N1@ NOTE The wife's phone\n0 @S3@ SOUR\n1 TITL Census\n0 TRLR\n");
}

// Without the option the same tree loses the living persons and the family
// of the living couple.
TEST_F(LeftoversRunTest, WithoutPlaceholdersLivingPersonsAreRemoved) {
  std::string out = Run(kLivingFamilies);
  EXPECT_EQ(out, "0 HEAD\n" + kOldMan + "1 FAMS @F1@\n1 SOUR @S3@\n" +
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 _UID u1\n"
                     "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1940\n"
                     "0 @S3@ SOUR\n1 TITL Census\n0 TRLR\n");
  EXPECT_EQ(result_.state.PersonsRemoved, 3);
  EXPECT_EQ(result_.state.PlaceholdersWritten, 0);
  EXPECT_EQ(result_.state.FamiliesRemoved, 1);  // F3
}

}  // namespace
}  // namespace tarnix
