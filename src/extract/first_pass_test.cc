#include "base/ascii.h"
#include "extract/first_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "estimate/error_log.h"
#include "estimate/work_record.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "tables/forced_living.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Paths in the in-memory file system: each Run replaces the input, and the log exists only once
// OpenLog creates it.
constexpr const char* kInput = "/in/input.ged";
constexpr const char* kLog = "/out/Tnxerror.log";

// CR LF lines with a header in front and, unless told otherwise, a trailer.
std::string Ged(const std::vector<std::string>& body, bool trailer = true) {
  std::string text = "0 HEAD\r\n1 CHAR ANSEL\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  // Without the trailer the pass runs into the end of the input, which EndOfInputBeforeTheTrailer
  // relies on.
  if (trailer) text += "0 TRLR\r\n";
  return text;
}

class FirstPassTest : public ::testing::Test {
 protected:
  // ctx_ holds references to settings_, state_, ui_ and fs_, so it must be declared after them;
  // declared earlier, it would be built before them. Halting and the errors file are off, so
  // inconsistent dates neither ask a question nor write a log unless a test turns them on.
  FirstPassTest() : settings_(DefaultRunSettings(2005, "/work")), ctx_{settings_, state_, ui_, fs_} {
    settings_.HaltAndWarn = false;
    settings_.ErrorsFile = false;
  }

  // Puts the given ids on the forced-living list and hands the table to ctx_, where IsForcedLiving
  // looks the person up by xref.
  void ForceLiving(const std::vector<const char*>& ids) {
    std::vector<XrefKey> keys;
    for (const char* id : ids) keys.push_back(MakeXrefKey(id));
    ASSERT_TRUE(HandForcedLivingListToRun(&fs_, &settings_, keys, &ind_omi_).ok());
    // The pass expects a sorted list, but a single key needs no sort.
    if (keys.size() >= 2) {
      ASSERT_TRUE(ind_omi_.SortByXrefId(&ui_, "sort").ok());
    }
    ind_omi_.SetSearchBound();
    ctx_.ind_omi = &ind_omi_;
  }

  // Turns the errors file on and gives the context a log on kLog, so inconsistent dates are
  // written there. The log must be closed before its text is read.
  void OpenLog() {
    settings_.ErrorsFile = true;
    std::unique_ptr<WritableFile> file;
    ASSERT_TRUE(fs_.CreateWritable(kLog, &file).ok());
    log_ = std::make_unique<ErrorLog>(std::move(file));
    ctx_.error_log = log_.get();
  }

  // The header step and the pass over `text`, as the run driver makes them.
  Status Run(const std::string& text) {
    // Every call builds a fresh input, fresh tables and a fresh work file, so one fixture can run
    // many cases. reader_ stays a member so a test can ask afterwards whether the input was used
    // up.
    fs_.SetFile(kInput, text);
    std::unique_ptr<SequentialFile> file;
    EXPECT_TRUE(fs_.OpenSequential(kInput, &file).ok());
    reader_ = std::make_unique<GedcomLineReader>(std::move(file));
    indi_ = std::make_unique<IndiTable>();
    fam_ = std::make_unique<FamTable>();
    EXPECT_TRUE(indi_->Create(&fs_, settings_.ScratchPath(kIndiTableName)).ok());
    EXPECT_TRUE(fam_->Create(&fs_, settings_.ScratchPath(kFamTableName)).ok());
    ctx_.indi = indi_.get();
    ctx_.fam = fam_.get();
    std::unique_ptr<WritableFile> work;
    EXPECT_TRUE(fs_.CreateWritable(settings_.ScratchPath(kWorkFile1), &work).ok());
    LineWriter work_out(std::move(work));
    // Scales the bytes consumed to progress by the input's size; ProgressAtEveryLevelZeroLine
    // expects values that grow with the position and stay below 100.
    state_.ProgressFactor = 12800.0 / static_cast<double>(text.size());
    std::string line;
    GedcomLineTokens tokens;
    // The pass requires line and tokens to hold the first level-0 line after the header, so it
    // runs only when the header step succeeded.
    Status s = ReadHeader(reader_.get(), &state_, &line, &tokens);
    if (s.ok()) s = RunExtractionPass(&ctx_, reader_.get(), &line, &tokens, &work_out);
    // Closed before its text is taken. The close is checked on its own, and the status returned is
    // the pass's.
    EXPECT_TRUE(work_out.Close().ok());
    work_text_ = fs_.GetFile(settings_.ScratchPath(kWorkFile1));
    return s;
  }

  // An input failure names the line by its text and leaves state_.LineNumber at that line's
  // number, header lines included.
  void ExpectInputError(const Status& s, double line_number, const std::string& text) {
    EXPECT_TRUE(s.IsInputError()) << s.message();
    EXPECT_EQ(s.message(), text);
    EXPECT_EQ(state_.LineNumber, line_number) << text;
  }

  // Table records are numbered from 1, so entry i of the result is record i + 1, in input order.
  std::vector<IndiRecord> Indis() {
    std::vector<IndiRecord> out(static_cast<size_t>(indi_->RecordCount()));
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_TRUE(indi_->ReadRecord(static_cast<RecordNumber>(i + 1), &out[i]).ok());
    }
    return out;
  }
  std::vector<FamRecord> Fams() {
    std::vector<FamRecord> out(static_cast<size_t>(fam_->RecordCount()));
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_TRUE(fam_->ReadRecord(static_cast<RecordNumber>(i + 1), &out[i]).ok());
    }
    return out;
  }
  // Reads the work file back from a copy, in CR LF mode and the ids-only layout, until the reader
  // is used up. The count must match PersonRecordCount, which WriteWorkRecord increments once per
  // record.
  std::vector<PersonWorkRecord> WorkRecords() {
    const std::string path = "/work/copy";
    fs_.SetFile(path, work_text_);
    std::unique_ptr<SequentialFile> file;
    EXPECT_TRUE(fs_.OpenSequential(path, &file).ok());
    GedcomLineReader in(std::move(file));
    in.SetMode(LineEndingMode::kCrLfMode);
    std::vector<PersonWorkRecord> out;
    while (!in.UsedUp()) {
      out.emplace_back();
      EXPECT_TRUE(ReadPersonWorkRecord(&in, WorkRecordLayout::kIdsOnly, &out.back()).ok());
    }
    EXPECT_EQ(state_.PersonRecordCount, static_cast<double>(out.size()));
    return out;
  }
  // The one IndiTable record of a single-person input.
  IndiRecord OnlyIndi() {
    // With other than one record the test fails and an empty record comes back, rather than
    // indexing an empty vector.
    auto all = Indis();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? IndiRecord() : all[0];
  }
  FamRecord OnlyFam() {
    auto all = Fams();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? FamRecord() : all[0];
  }

  // Declared before ctx_, which refers to them.
  RunSettings settings_;
  RunState state_;
  ScriptedUi ui_;
  MemFileSystem fs_;
  std::unique_ptr<IndiTable> indi_;
  std::unique_ptr<FamTable> fam_;
  IndOmiTable ind_omi_;
  std::unique_ptr<ErrorLog> log_;
  std::unique_ptr<GedcomLineReader> reader_;
  std::string work_text_;
  // Last member, so it is built after every object it refers to.
  RunContext ctx_;
};

// ---- Input failures ----

TEST_F(FirstPassTest, InputFailuresNameTheLineAndItsNumber) {
  // line is where the pass gives up, and text is that line exactly as it stands, blanks included.
  struct Case {
    std::vector<std::string> body;
    double line;  // counted with the two header lines
    const char* text;
  };
  // Each case stops at its first bad line. The bad lines are: an id without @ or an empty id, and
  // a repeated record key. Inside a record, a line of fewer than two fields, and a link or SEX
  // line without a value or with a value not in @. A FAMC is checked even when the parent family
  // is already known. RESI and DIV take every date, so a second empty DATE under them fails; under
  // BIRT or MARR it would be passed over.
  const Case cases[] = {
      {{"0 I1 INDI"}, 3, "0 I1 INDI"},
      {{"0 @@ FAM"}, 3, "0 @@ FAM"},
      {{"0 @I1@ INDI", "0 @I1@ INDI"}, 4, "0 @I1@ INDI"},
      {{"0 @F1@ FAM", "0 @F2@ FAM", "0 @F2@ FAM"}, 5, "0 @F2@ FAM"},
      {{"0 @I1@ INDI", "1 NAME A", ""}, 5, ""},
      {{"0 @I1@ INDI", "1"}, 4, "1"},
      {{"0 @F1@ FAM", "   2   "}, 4, "   2   "},
      {{"0 @I1@ INDI", "1 SEX"}, 4, "1 SEX"},
      {{"0 @I1@ INDI", "1 FAMS"}, 4, "1 FAMS"},
      {{"0 @I1@ INDI", "1 FAMS F1"}, 4, "1 FAMS F1"},
      {{"0 @I1@ INDI", "1 FAMC"}, 4, "1 FAMC"},
      {{"0 @I1@ INDI", "1 FAMC @F1"}, 4, "1 FAMC @F1"},
      {{"0 @I1@ INDI", "1 FAMC @F1@", "1 FAMC F2"}, 5, "1 FAMC F2"},  // known, still checked
      {{"0 @I1@ INDI", "1 BIRT", "2 FAMC F1"}, 5, "2 FAMC F1"},
      {{"0 @I1@ INDI", "1 BIRT", "2 FAMC @F1@", "1 FAMC F2"}, 6, "1 FAMC F2"},
      {{"0 @I1@ INDI", "1 CHR", "2 FAMC"}, 5, "2 FAMC"},
      {{"0 @I1@ INDI", "1 BIRT", "2 DATE"}, 5, "2 DATE"},
      {{"0 @I1@ INDI", "1 RESI", "2 DATE 1850", "2 DATE"}, 6, "2 DATE"},
      {{"0 @I1@ INDI", "1 ADOP", "2 DATE"}, 5, "2 DATE"},
      {{"0 @F1@ FAM", "1 HUSB"}, 4, "1 HUSB"},
      {{"0 @F1@ FAM", "1 WIFE I2"}, 4, "1 WIFE I2"},
      {{"0 @F1@ FAM", "1 CHIL"}, 4, "1 CHIL"},
      {{"0 @F1@ FAM", "1 CHIL @I3"}, 4, "1 CHIL @I3"},
      {{"0 @F1@ FAM", "1 MARR", "2 DATE"}, 5, "2 DATE"},
      {{"0 @F1@ FAM", "1 DIV", "2 DATE 1850", "2 DATE"}, 6, "2 DATE"},
  };
  // state_ is reset so LineNumber and the flags start over; Run replaces the input and tables
  // itself.
  for (const Case& c : cases) {
    state_ = RunState();
    ExpectInputError(Run(Ged(c.body)), c.line, c.text);
  }
}

TEST_F(FirstPassTest, EndOfInputBeforeTheTrailer) {
  struct Case {
    std::vector<std::string> body;
    double line;
    const char* text;  // the last line delivered
  };
  // LineNumber is one past the last line delivered, because NextLine counts before it reads. A
  // trailer with a third field is not a trailer to Run, so its record is skipped until the input
  // ends.
  const Case cases[] = {
      {{"0 @I1@ INDI", "1 NAME A"}, 5, "1 NAME A"},
      {{"0 @F1@ FAM"}, 4, "0 @F1@ FAM"},
      {{"0 @N1@ NOTE", "1 CONT x"}, 5, "1 CONT x"},
      {{"0 TRLR X"}, 4, "0 TRLR X"},  // a trailer with a third field is passed over
  };
  for (const Case& c : cases) {
    state_ = RunState();
    Status s = Run(Ged(c.body, false));
    ExpectInputError(s, c.line, c.text);
    // The reader has handed out every line, so the failure is the end of the input, not a bad
    // line.
    EXPECT_TRUE(reader_->UsedUp());
  }
}

TEST_F(FirstPassTest, UnusedDatesAndOtherContentAreIgnored) {
  // Under BIRT and MARR, a DATE line is passed over once a usable date is held, whether empty or
  // not. A FAMC under DEAT is never read, so its bad value goes unchecked. SEX, FAMC, CHIL and the
  // unknown FOO open no group, so the lines below them are ignored whatever they hold.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 BIRT", "2 DATE 1850", "2 DATE", "1 SEX M", "1 SEX F",
                       "3 DATE", "2 DATE", "1 FOO", "2 DATE", "1 FAMC @F1@", "2 FAMC",
                       "1 DEAT", "2 FAMC bad", "0 @F1@ FAM", "1 MARR", "2 DATE 1870", "2 DATE",
                       "1 CHIL @I1@", "2 DATE", "5 anything"}))
                  .ok());
  EXPECT_EQ(OnlyIndi().BirthHigh, 1850);
  EXPECT_EQ(OnlyFam().MarrYear, 1870);
}

TEST_F(FirstPassTest, OtherRecordsArePassedOverWhateverTheirLines) {
  // A record of another kind is skipped up to the next level-0 line, so empty lines, lone levels
  // and fields without values all pass. A level-0 INDI without an xref has only two fields and is
  // skipped too, and nothing after the trailer is read.
  ASSERT_TRUE(Run(Ged({"0 @N1@ NOTE", "", "1", "1 CONT", "   ", "0 NOTE two fields",
                       "x", "0 INDI", "1 SEX", "0 @R1@ REPO", "0 @O1@ OBJE", "0 @U1@ SUBM",
                       "0 @I1@ INDI", "0 TRLR", "garbage after the trailer", ""}, false))
                  .ok());
  EXPECT_EQ(Indis().size(), 1u);
  // Two header lines and fourteen body lines put the trailer at line sixteen, where the count
  // stops.
  EXPECT_EQ(state_.LineNumber, 16);  // the trailer's line
}

// ---- Tag tables ----

TEST_F(FirstPassTest, TagsAreLookedUpByTheirLeadingPart) {
  struct Case {
    std::vector<std::string> body;
    float birth_high;
    float birth_floor;
  };
  // FindTag selects entry k only when the first match starts at 1-based position 5k. So B selects
  // BIRT, and BA selects BARM (1863 minus 13 gives 1850). A first matches inside NAME and AD
  // inside GRAD: both select nothing and end the search at that table. BIRTH matches in no table.
  // 2005 and -1e9f are what the summary gives a person whose birth stays unknown.
  const Case cases[] = {
      {{"1 B", "2 DATE 1850"}, 1850, 1850},    // B selects BIRT
      {{"1 BA", "2 DATE 1863"}, 1850, 1850},   // BA selects BARM: 13 years earlier
      {{"1 BAS", "2 DATE 1863"}, 1850, 1850},  // BASM
      {{"1 BAP", "2 DATE 1850"}, 1850, 1780},  // BAPM, a christening
      {{"1 A", "2 DATE 1850"}, 2005, -1e9f},   // A occurs inside NAME: nothing
      {{"1 E", "2 DATE 1850"}, 2005, -1e9f},
      {{"1 RES", "2 DATE 1870"}, 1870, 1770},  // RESI of the other events
      {{"1 resi", "2 date 1870"}, 1870, 1770},
      {{"1 ADO", "2 DATE 1870"}, 1870, 1770},  // ADOP
      {{"1 AD", "2 DATE 1870"}, 2005, -1e9f},  // AD occurs inside GRAD: nothing
      {{"1 BIRTH", "2 DATE 1850"}, 2005, -1e9f},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    std::vector<std::string> body = {"0 @I1@ INDI"};
    body.insert(body.end(), c.body.begin(), c.body.end());
    ASSERT_TRUE(Run(Ged(body)).ok()) << c.body[0];
    IndiRecord r = OnlyIndi();
    EXPECT_EQ(r.BirthHigh, c.birth_high) << c.body[0];
    EXPECT_EQ(r.BirthLow, c.birth_floor) << c.body[0];
  }
}

// A tag met again later in the file (in any case) means what it meant the
// first time; tags too long to be kept are looked up every time.
TEST_F(FirstPassTest, RepeatedTagsKeepTheirMeaning) {
  // bir and BIR make the same memo key, because the key is built from the upper-cased letters and
  // the length, so the second person reuses the BIRT answer. BIRTHDAY has eight characters, so its
  // key is 0: it is never kept, is looked up anew each time, and still matches nothing.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 bir", "2 DATE 1850",          // BIRT
                       "0 @I2@ INDI", "1 BIR", "2 DATE 1851",          // BIRT again
                       "0 @I3@ INDI", "1 A", "2 DATE 1852",            // nothing
                       "0 @I4@ INDI", "1 a", "2 DATE 1853",            // nothing again
                       "0 @I5@ INDI", "1 BIRTHDAY", "2 DATE 1854",     // too long: nothing
                       "0 @I6@ INDI", "1 BIRTHDAY", "2 DATE 1855",
                       "0 @F1@ FAM", "1 m", "2 DATE 1860",              // MARR
                       "0 @F2@ FAM", "1 MA", "2 DATE 1861"}))
                  .ok());
  std::vector<IndiRecord> persons = Indis();
  ASSERT_EQ(persons.size(), 6u);
  // Only the first two persons have a birth year; the rest keep the 2005 of an unknown birth under
  // these settings.
  const float want[] = {1850, 1851, 2005, 2005, 2005, 2005};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(persons[i].BirthHigh, want[i]) << i;
  std::vector<FamRecord> families = Fams();
  ASSERT_EQ(families.size(), 2u);
  EXPECT_EQ(families[0].MarrYear, 1860);
  EXPECT_EQ(families[1].MarrYear, 1861);
}

TEST_F(FirstPassTest, FamilyTagsAreLookedUpByTheirLeadingPart) {
  struct Case {
    const char* tag;
    float year;
    int16_t unknown, before;
  };
  // MAR and m (upper-cased) first match MARR in kFamTags. D is absent there and matches DIV, entry
  // 4 of the family events, giving 1850 as a before-year. ENG matches ENGA, entry 7, a
  // pre-marriage event, so 1850 plus 2 gives 1852. A matches inside MARR, so main is 0 and ANUL is
  // never tried: the family has no date, MarrYear 0 and MarrUnknown -1.
  const Case cases[] = {
      {"1 MAR", 1850, 0, 0},   // MARR
      {"1 m", 1850, 0, 0},
      {"1 D", 1850, 0, -1},    // DIV, from the family events
      {"1 ENG", 1852, 0, -1},  // ENGA, before a marriage
      {"1 A", 0, -1, 0},       // inside MARR: nothing, ANUL is not consulted
      {"1 MARRIAGE", 0, -1, 0},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    ASSERT_TRUE(Run(Ged({"0 @F1@ FAM", c.tag, "2 DATE 1850"})).ok()) << c.tag;
    FamRecord f = OnlyFam();
    EXPECT_EQ(f.MarrYear, c.year) << c.tag;
    EXPECT_EQ(f.MarrUnknown, c.unknown) << c.tag;
    EXPECT_EQ(f.MarrBefore, c.before) << c.tag;
  }
}

// ---- Individuals ----

TEST_F(FirstPassTest, WhichDateCountsInABirthGroup) {
  struct Case {
    std::vector<std::string> body;
    float birth_high;
  };
  // BIRT, BARM and BASM share one birth slot, and the first usable date wins. A BARM date is taken
  // 13 years earlier. A BIRT without a date leaves the slot open for the BARM, while a BIRT after
  // a dated BARM is passed over (1873 - 13 = 1860). An unusable date leaves the slot open for the
  // next one, and a christening date never replaces a birth date.
  const Case cases[] = {
      {{"1 BIRT", "2 DATE ABT 1850", "1 BARM", "2 DATE 1863"}, 1850},
      {{"1 BIRT", "1 BARM", "2 DATE 1863"}, 1850},
      {{"1 BARM", "2 DATE 1873", "1 BIRT", "2 DATE 1850"}, 1860},
      {{"1 BIRT", "2 DATE unknown", "2 DATE 1851", "2 DATE 1852"}, 1851},
      {{"1 BIRT", "2 DATE 1850", "1 CHR", "2 DATE 1849"}, 1850},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    std::vector<std::string> body = {"0 @I1@ INDI"};
    body.insert(body.end(), c.body.begin(), c.body.end());
    ASSERT_TRUE(Run(Ged(body)).ok());
    EXPECT_EQ(OnlyIndi().BirthHigh, c.birth_high) << c.body[1];
  }
}

TEST_F(FirstPassTest, EarliestOtherEventUsesPlainDatesOnly) {
  // Other events feed EarliestEventYear with plain dates only: 1880 and 1875 give 1875, BEF 1860
  // and AFT 1850 are passed over, and 1878 is later. The summary turns that year into a birth
  // before 1875.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 RESI", "2 DATE 1880", "2 DATE 1875", "1 OCCU",
                       "2 DATE BEF 1860", "1 CENS", "2 DATE AFT 1850", "1 EVEN",
                       "2 DATE 1878"}))
                  .ok());
  IndiRecord r = OnlyIndi();
  EXPECT_EQ(r.BirthHigh, 1875);
  EXPECT_EQ(r.BirthBefore, -1);
  EXPECT_EQ(r.DeathYear, 1975);
}

TEST_F(FirstPassTest, AdoptionDatesCountOnlyWithoutABirthDate) {
  // An ADOP date counts, like another event's date, only while the birth date is unusable, so I1's
  // 1860 becomes its birth bound. I2's ADOP dates return before any check, so even the empty DATE
  // under them is no failure.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 ADOP", "2 DATE 1860", "0 @I2@ INDI", "1 BIRT",
                       "2 DATE 1850", "1 ADOP", "2 DATE 1840", "2 DATE"}))
                  .ok());
  auto all = Indis();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].BirthHigh, 1860);
  EXPECT_EQ(all[1].BirthHigh, 1850);
}

TEST_F(FirstPassTest, ParentFamilyFromALevelTwoFamc) {
  // The first parent family found wins. For I1, the FAMC under BIRT comes before F2, and the later
  // one under CHR is passed over. A level-2 FAMC under DEAT is not taken, so I2 gets F5, while one
  // under ADOP is taken.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 BIRT", "2 FAMC @F1@", "1 FAMC @F2@", "1 CHR",
                       "2 FAMC @F3@", "0 @I2@ INDI", "1 DEAT", "2 FAMC @F4@", "1 FAMC @F5@",
                       "0 @I3@ INDI", "1 ADOP", "2 FAMC @F6@"}))
                  .ok());
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].ParentFamilyId, MakeXrefKey("F1"));
  EXPECT_EQ(recs[1].ParentFamilyId, MakeXrefKey("F5"));  // not under a death
  EXPECT_EQ(recs[2].ParentFamilyId, MakeXrefKey("F6"));
}

TEST_F(FirstPassTest, SpouseFamiliesStopAtSixteen) {
  std::vector<std::string> body = {"0 @I1@ INDI"};
  for (int k = 1; k <= 16; ++k) body.push_back("1 FAMS @F" + std::to_string(k) + "@");
  // FAMS lines after the sixteenth stop before KeyOfField3, so neither an invalid id nor a valid
  // one is checked or kept.
  body.push_back("1 FAMS not-an-id");  // the 17th is not examined
  body.push_back("1 FAMS @F18@");
  ASSERT_TRUE(Run(Ged(body)).ok());
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].FamilyCount, 16);
  EXPECT_EQ(recs[0].FamilyIds[15], MakeXrefKey("F16"));

  body.push_back("1 FAMS");  // but it still needs a value
  state_ = RunState();
  ExpectInputError(Run(Ged(body)), 22, "1 FAMS");
}

TEST_F(FirstPassTest, NameAndSexRules) {
  struct Case {
    std::vector<std::string> lines;
    std::string name;
    const char* sex;
  };
  const std::string long_name = "1 NAME " + std::string(76, 'x') + " yz";
  // A name is taken only while the name is still the blank //. An empty NAME gives the empty name
  // and blocks later ones, while NAME // leaves room for Later. The long line keeps 77 characters,
  // 76 x and a blank, and the blank is then trimmed. Sex is taken only while it is still U, from
  // the upper-cased first character; a non-letter gives U.
  const Case cases[] = {
      {{"1 NAME John /Smith/"}, "John /Smith/", "U"},
      {{"1   NAME Elizabeth_II /Windsor/  "}, "Elizabeth_II /Windsor/", "U"},
      {{"1 NAM Ann", "1 NAME Other"}, "Ann", "U"},
      {{"1 NAME", "1 NAME Later"}, "", "U"},
      {{"1 NAME //", "1 NAME Later"}, "Later", "U"},
      {{long_name}, std::string(76, 'x'), "U"},  // cut at 77, trailing blank gone
      {{"1 SEX M", "1 SEX F"}, "//", "M"},
      {{"1 SEX U", "1 SEX F"}, "//", "F"},
      {{"1 SEX m"}, "//", "M"},
      {{"1 SEX male"}, "//", "M"},
      {{"1 SEX f"}, "//", "F"},
      {{"1 SEX ?", "1 SEX F"}, "//", "F"},
      {{"1 SEX 1"}, "//", "U"},
      {{"1 SEX X,Y"}, "//", "X"},
  };
  // With AddEstimates off no person wants an estimate, so the expected codes carry only the sex
  // letter.
  settings_.AddEstimates = false;
  for (const Case& c : cases) {
    state_ = RunState();
    std::vector<std::string> body = {"0 @I1@ INDI"};
    body.insert(body.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(Run(Ged(body)).ok()) << c.lines[0];
    auto recs = WorkRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Name, c.name) << c.lines[0];
    EXPECT_EQ(EncodeSexCode(recs[0]), c.sex) << c.lines[0];
  }
}

// Names reach the questions and the side lists as UTF-8, read in the
// character set the header names; the 77 characters never cut one.
TEST_F(FirstPassTest, NamesAreUtf8FromTheHeadersCharset) {
  struct Case {
    const char* header;  // the CHAR line, or none
    std::string name_line;
    std::string name;
  };
  const std::string x76(76, 'x');
  // The cut counts characters after conversion to UTF-8. The 77th character is kept whole, and
  // when it is a blank it is trimmed away.
  const Case cases[] = {
      {"1 CHAR ANSEL", "1 NAME Ren\xE2" "e /Dupr\xE2" "e/", "René /Dupré/"},
      {"1 CHAR ANSEL", "1 NAME \xA1ucja /W\xF1" "egrzyn/", "Łucja /Węgrzyn/"},
      {"1 CHAR ANSEL", "1 NAME " + x76 + "\xE8" "u yz", x76 + "ü"},
      {"1 CHAR ANSEL", "1 NAME Ren\xC3\xA9", "René"},  // UTF-8 despite the header
      {"", "1 NAME Ren\xE9 /M\xFCller/", "René /Müller/"},
      {"1 CHAR ANSI", "1 NAME \x8Aime /\x8E" "ak/", "Šime /Žak/"},
      {"1 CHAR ASCII", "1 NAME Jos\xE9", "José"},
      {"1 CHAR UTF-8", "1 NAME Jos\xC3\xA9 /Ko\xC5\x82\x6F/", "José /Koło/"},
      {"1 CHAR UTF-8", "1 NAME " + x76 + "\xC3\xA9 yz", x76 + "é"},
      {"1 CHAR UTF-8", "1 NAME " + x76 + " \xC3\xA9", x76},
  };
  settings_.AddEstimates = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_line);
    state_ = RunState();
    std::string text = "0 HEAD\r\n";
    // An empty header entry gives a header with no CHAR line.
    if (*c.header) text += std::string(c.header) + "\r\n";
    text += "0 @I1@ INDI\r\n" + c.name_line + "\r\n0 TRLR\r\n";
    ASSERT_TRUE(Run(text).ok());
    auto recs = WorkRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Name, c.name);
  }
}

// ---- Work file ----

TEST_F(FirstPassTest, WhoEntersTheWorkFile) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    float living_year;
    bool replace_dates;
    const char* sex_code;  // nullptr: not in the work file
  };
  // No dates, or a christening only, leave the birth open, so the person enters wanting an
  // estimate (e). A range such as BET 1840 AND 1845 also enters, but wants an estimate only when
  // ReplaceDates allows replacing its usable date. ABT 1850 enters for living years 1940 and 1950
  // but not for 2005: its birth is pinned, and the death derived for it reaches 1950 but not 2005.
  const Case cases[] = {
      {"no dates", {}, 2005, false, "Me"},
      {"born and died", {"1 BIRT", "2 DATE 12 JAN 1850", "1 DEAT", "2 DATE 1920"}, 2005, false,
       nullptr},
      {"ABT 1850, living year 2005", {"1 BIRT", "2 DATE ABT 1850"}, 2005, false, nullptr},
      {"ABT 1850, living year 1940", {"1 BIRT", "2 DATE ABT 1850"}, 1940, false, "M"},
      {"ABT 1850, living year 1950", {"1 BIRT", "2 DATE ABT 1850"}, 1950, false, "M"},
      {"BET 1840 AND 1845", {"1 BIRT", "2 DATE BET 1840 AND 1845"}, 2005, false, "M"},
      {"BET 1840 AND 1845, replace", {"1 BIRT", "2 DATE BET 1840 AND 1845"}, 2005, true, "Me"},
      {"christened only", {"1 CHR", "2 DATE 1850"}, 2005, false, "Me"},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    // Every case sets both LivingYear and ReplaceDates, since settings_ is shared across cases.
    settings_.LivingYear = c.living_year;
    settings_.ReplaceDates = c.replace_dates;
    std::vector<std::string> body = {"0 @I1@ INDI", "1 SEX M"};
    body.insert(body.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(Run(Ged(body)).ok()) << c.what;
    EXPECT_EQ(Indis().size(), 1u) << c.what;
    auto recs = WorkRecords();
    if (c.sex_code == nullptr) {
      EXPECT_TRUE(recs.empty()) << c.what;
    } else {
      ASSERT_EQ(recs.size(), 1u) << c.what;
      EXPECT_EQ(EncodeSexCode(recs[0]), c.sex_code) << c.what;
    }
  }
}

TEST_F(FirstPassTest, WithoutEstimatesNoMarkIsAdded) {
  // The open birth still makes a person with no dates of interest, but no estimate mark is added.
  settings_.AddEstimates = false;
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 SEX F"})).ok());
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(EncodeSexCode(recs[0]), "F");
}

TEST_F(FirstPassTest, ForcedLivingPersonsAreMarkedInLowerCase) {
  // The ids are listed out of order so ForceLiving has to sort them. A listed person enters even
  // with settled dates and is marked in lower case: I1 has a pinned birth and wants no estimate.
  // I2 has the same dates but is not listed, so it stays out. I4's SEX ? gives U.
  ForceLiving({"I3", "I1", "I4"});
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 SEX M", "1 BIRT", "2 DATE 12 JAN 1850", "1 DEAT",
                       "2 DATE 1920", "0 @I2@ INDI", "1 SEX F", "1 BIRT", "2 DATE 1850",
                       "1 DEAT", "2 DATE 1920", "0 @I3@ INDI", "1 SEX M", "0 @I4@ INDI",
                       "1 SEX ?"}))
                  .ok());
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(EncodeSexCode(recs[0]), "m");
  EXPECT_EQ(EncodeSexCode(recs[1]), "me");
  EXPECT_EQ(EncodeSexCode(recs[2]), "ue");
  EXPECT_EQ(KeyId(recs[2].XrefId), "I4");
}

TEST_F(FirstPassTest, WorkRecordAndTablesHoldThePersonsValues) {
  // I1 has a before-year birth, two families and a parent family, so it enters the work file. I2
  // was born 1850 and died 1900, before the living year, so only IndiTable holds it. The floor
  // 1780 and the death 1950 are what the summary derives from BEF 1850.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX M", "1 FAMC @F0@",
                       "1 FAMS @F1@", "1 FAMS @F2@", "1 BIRT", "2 DATE BEF 1850", "0 @I2@ INDI",
                       "1 BIRT", "2 DATE 1850", "1 DEAT", "2 DATE 1900"}))
                  .ok());
  // M,1850,0,1950,0,1780,-1,1780,2 / John /Smith/ / I1 / F0 / F1 F2
  std::vector<PersonWorkRecord> work = WorkRecords();
  ASSERT_EQ(work.size(), 1u);
  const PersonWorkRecord& w = work[0];
  EXPECT_EQ(EncodeSexCode(w), "M");
  EXPECT_EQ(w.BirthHigh, 1850);
  EXPECT_EQ(w.BirthAfter, 0);
  EXPECT_EQ(w.DeathYear, 1950);
  EXPECT_EQ(w.DeathAfter, 0);
  EXPECT_EQ(w.BirthFloor, 1780);
  EXPECT_EQ(w.BirthBefore, -1);
  EXPECT_EQ(w.BirthLow, 1780);
  EXPECT_EQ(w.Name, "John /Smith/");
  EXPECT_EQ(w.XrefId, MakeXrefKey("I1"));
  EXPECT_EQ(w.ParentFamilyId, MakeXrefKey("F0"));
  ASSERT_EQ(w.FamilyCount, 2);
  EXPECT_EQ(w.FamilyIds[0], MakeXrefKey("F1"));
  EXPECT_EQ(w.FamilyIds[1], MakeXrefKey("F2"));
  // WriteWorkRecord always clears HasLinks in this pass.
  EXPECT_FALSE(w.HasLinks);
  auto all = Indis();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].XrefId, MakeXrefKey("I1"));
  EXPECT_EQ(all[0].BirthHigh, 1850);
  EXPECT_EQ(all[0].BirthAfter, 0);
  EXPECT_EQ(all[0].BirthLow, 1780);
  EXPECT_EQ(all[0].BirthBefore, -1);
  EXPECT_EQ(all[0].DeathYear, 1950);
  EXPECT_EQ(all[0].DeathAfter, 0);
  EXPECT_EQ(all[1].XrefId, MakeXrefKey("I2"));
  EXPECT_EQ(all[1].DeathYear, 1900);
  EXPECT_EQ(state_.PersonRecordCount, 1);
}

// ---- Families ----

TEST_F(FirstPassTest, MarriageFields) {
  struct Case {
    std::vector<std::string> lines;
    float year;
    int16_t unknown, after, before;
  };
  // EndFamily uses the earliest other family event only when the marriage date is unusable. DIV
  // 1850 becomes a before-year; ENGA 1840 plus 2 gives 1842; MARB's 1842 and ANUL's 1841 give
  // 1841. Another event's after-date is refused, leaving the marriage unknown with year 0, while a
  // before-date is taken. A marriage date overrides the events, and the first usable marriage date
  // wins.
  const Case cases[] = {
      {{}, 0, -1, 0, 0},
      {{"1 MARR", "2 DATE 1850"}, 1850, 0, 0, 0},
      {{"1 MARR", "2 DATE AFT 1850"}, 1850, 0, -1, 0},
      {{"1 MARR", "2 DATE BEF 1850"}, 1850, 0, 0, -1},
      {{"1 DIV", "2 DATE 1850"}, 1850, 0, 0, -1},
      {{"1 ENGA", "2 DATE 1840"}, 1842, 0, 0, -1},
      {{"1 MARB", "2 DATE 1840", "1 ANUL", "2 DATE 1841"}, 1841, 0, 0, -1},
      {{"1 DIV", "2 DATE AFT 1850"}, 0, -1, 0, 0},
      {{"1 DIV", "2 DATE BEF 1850"}, 1850, 0, 0, -1},  // only After is refused
      {{"1 DIV", "2 DATE 1850", "1 MARR", "2 DATE 1860"}, 1860, 0, 0, 0},
      {{"1 MARR", "2 DATE unknown", "2 DATE 1855", "2 DATE 1856"}, 1855, 0, 0, 0},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    std::vector<std::string> body = {"0 @F1@ FAM"};
    body.insert(body.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(Run(Ged(body)).ok());
    FamRecord f = OnlyFam();
    std::string what = c.lines.empty() ? "none" : c.lines[0] + " " + c.lines[1];
    EXPECT_EQ(f.MarrYear, c.year) << what;
    EXPECT_EQ(f.MarrUnknown, c.unknown) << what;
    EXPECT_EQ(f.MarrAfter, c.after) << what;
    EXPECT_EQ(f.MarrBefore, c.before) << what;
  }
}

TEST_F(FirstPassTest, SpousesAndChildren) {
  std::vector<std::string> body = {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 HUSB @I9@"};
  for (int k = 1; k <= 20; ++k) body.push_back("1 CHIL @C" + std::to_string(k) + "@");
  body.push_back("1 CHIL not-an-id");  // the 21st is not examined
  ASSERT_TRUE(Run(Ged(body)).ok());
  FamRecord f = OnlyFam();
  EXPECT_EQ(f.XrefId, MakeXrefKey("F1"));
  EXPECT_EQ(f.HusbandId, MakeXrefKey("I9"));  // a later HUSB replaces it
  EXPECT_EQ(f.WifeId, MakeXrefKey("I2"));
  EXPECT_EQ(f.ChildCount, 20);
  EXPECT_EQ(f.ChildIds[0], MakeXrefKey("C1"));
  EXPECT_EQ(f.ChildIds[19], MakeXrefKey("C20"));

  body.push_back("1 CHIL");  // but it still needs a value
  state_ = RunState();
  ExpectInputError(Run(Ged(body)), 28, "1 CHIL");
}

// GEDCOM 7's "@VOID@" in any link line links nothing: no family, no
// parents' family, no spouse, no child.
TEST_F(FirstPassTest, VoidPointersLinkNothing) {
  // @VOID@ gives the blank key. The FAMS and CHIL counts skip it, and a FAMC stores it while
  // leaving the parent family blank, so the later F2 still becomes I1's parent family. The match
  // against kVoidPointer is exact, so @void@ is an ordinary id.
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 FAMS @VOID@", "1 FAMS @F1@", "1 FAMC @VOID@",
                       "1 FAMC @F2@", "0 @I2@ INDI", "1 BIRT", "2 FAMC @VOID@", "0 @F1@ FAM",
                       "1 HUSB @VOID@", "1 WIFE @I1@", "1 CHIL @VOID@", "1 CHIL @I2@",
                       "1 CHIL @void@"}))
                  .ok());
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].FamilyCount, 1);
  EXPECT_EQ(recs[0].FamilyIds[0], MakeXrefKey("F1"));
  EXPECT_EQ(recs[0].ParentFamilyId, MakeXrefKey("F2"));  // the first real one
  EXPECT_EQ(recs[1].ParentFamilyId, kBlankKey);
  FamRecord f = OnlyFam();
  EXPECT_EQ(f.HusbandId, kBlankKey);
  EXPECT_EQ(f.WifeId, MakeXrefKey("I1"));
  ASSERT_EQ(f.ChildCount, 2);  // the pointer is case-sensitive: @void@ is an id
  EXPECT_EQ(f.ChildIds[0], MakeXrefKey("I2"));
  EXPECT_EQ(f.ChildIds[1], MakeXrefKey("void"));
}

// ---- Order and source flags ----

TEST_F(FirstPassTest, OrderFlagsAndDuplicates) {
  struct Case {
    std::vector<std::string> body;
    bool ok, indi_in_order, fam_in_order;
  };
  // RecordKey updates the last key and the order flag only while keys ascend. After I2 breaks the
  // run 1, 3, 2, the last key stays I2: later I1 and I3 pass, but a second I2 fails as a
  // duplicate. The expected flags also show that I10 compares after I2, and that ids differing
  // only in case are different keys.
  const Case cases[] = {
      {{"0 @I1@ INDI", "0 @I2@ INDI", "0 @I10@ INDI", "0 @F1@ FAM", "0 @F2@ FAM"}, true, true,
       true},
      {{"0 @I2@ INDI", "0 @I10@ INDI", "0 @I9@ INDI", "0 @F2@ FAM", "0 @F1@ FAM"}, true, false,
       false},
      // Once the order broke, only a repeat of the key that broke it is caught.
      {{"0 @I1@ INDI", "0 @I3@ INDI", "0 @I2@ INDI", "0 @I1@ INDI", "0 @I3@ INDI"}, true, false,
       true},
      {{"0 @I1@ INDI", "0 @I3@ INDI", "0 @I2@ INDI", "0 @I4@ INDI", "0 @I2@ INDI"}, false,
       false, true},
      {{"0 @i1@ INDI", "0 @I1@ INDI"}, true, false, true},  // ids keep their case
  };
  for (const Case& c : cases) {
    state_ = RunState();
    Status s = Run(Ged(c.body));
    EXPECT_EQ(s.ok(), c.ok) << c.body[0] << " " << c.body[2];
    EXPECT_EQ(state_.IndiInOrder, c.indi_in_order) << c.body[2];
    EXPECT_EQ(state_.FamInOrder, c.fam_in_order) << c.body[2];
  }
}

TEST_F(FirstPassTest, SourceFlags) {
  struct Case {
    std::vector<std::string> body;
    bool sources, own, citations;
  };
  // Any level-0 SOUR record sets HasSourceRecords, and only an exact match of its id sets the
  // own-source flag. HasEventCitations needs a level-2 SOUR under an open event group; NAME and
  // CHIL open none, so their citations do not count.
  const Case cases[] = {
      {{"0 @I1@ INDI", "1 SOUR @S1@"}, false, false, false},
      {{"0 @S1@ SOUR", "1 TITL x"}, true, false, false},
      {{"0 @TARNIX40@ SOUR"}, true, true, false},
      {{"0 @tarnix40@ SOUR"}, true, false, false},
      {{"0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@"}, false, false, true},
      {{"0 @I1@ INDI", "1 RESI", "2 SOUR @S1@"}, false, false, true},
      {{"0 @I1@ INDI", "1 NAME x", "2 SOUR @S1@"}, false, false, false},
      {{"0 @F1@ FAM", "1 MARR", "2 SOUR @S1@"}, false, false, true},
      {{"0 @F1@ FAM", "1 EVEN", "2 SOUR @S1@"}, false, false, true},
      {{"0 @F1@ FAM", "1 CHIL @I1@", "2 SOUR @S1@"}, false, false, false},
  };
  for (const Case& c : cases) {
    state_ = RunState();
    ASSERT_TRUE(Run(Ged(c.body)).ok());
    EXPECT_EQ(state_.HasSourceRecords, c.sources) << c.body.back();
    EXPECT_EQ(state_.HasOwnSourceRecord, c.own) << c.body.back();
    EXPECT_EQ(state_.HasEventCitations, c.citations) << c.body.back();
  }
}

// ---- Person dates on the way ----

TEST_F(FirstPassTest, QuitInTheDialogEndsThePassBeforeThePersonIsStored) {
  // The scripted answer quits at the first inconsistency: I2's birth 1900 comes after its death
  // 1850. Its summary fails before AppendRecord, so only I1 is stored.
  settings_.HaltAndWarn = true;
  ui_.intra_answers.push_back({InconsistencyChoice::kQuit, "", ""});
  Status s = Run(Ged({"0 @I1@ INDI", "0 @I2@ INDI", "1 BIRT", "2 DATE 1900", "1 DEAT",
                      "2 DATE 1850", "0 @I3@ INDI"}));
  EXPECT_TRUE(s.IsUserQuit());
  auto all = Indis();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].XrefId, MakeXrefKey("I1"));
}

TEST_F(FirstPassTest, TypedYearsReachTheTablesAndTheLogKeepsTheDerivedOnes) {
  OpenLog();
  settings_.HaltAndWarn = true;
  // The typed years replace I1's, and IgnoreRemaining lets I2's inconsistency be logged without a
  // second question. I1 then has a pinned 1850 birth and a death after 1900; it enters the work
  // file because DecideInterest compares 1960 with 1900 plus AfterCushion.
  settings_.LivingYear = 1960;
  // Typed: born 1850, died after 1900; the death is then only "after".
  ui_.intra_answers.push_back({InconsistencyChoice::kIgnoreRemaining, "1850", "After 1900"});
  ASSERT_TRUE(Run(Ged({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 BIRT", "2 DATE 1900", "1 DEAT",
                       "2 DATE 1850", "0 @I2@ INDI", "1 BIRT", "2 DATE 1700", "1 DEAT",
                       "2 DATE 1900"}))
                  .ok());
  auto all = Indis();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].BirthHigh, 1850);
  EXPECT_EQ(all[0].BirthLow, 1850);
  EXPECT_EQ(all[0].DeathYear, 1900);
  EXPECT_EQ(all[0].DeathAfter, -1);
  EXPECT_EQ(ui_.intra_calls.size(), 1u);  // the second person is only logged
  // Pinned birth, death after 1900: living in 1960 unless 1900 + 70 < 1960.
  auto recs = WorkRecords();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(EncodeSexCode(recs[0]), "U");
  ASSERT_TRUE(log_->Close().ok());
  // The log keeps the years read from the file, not the typed ones.
  EXPECT_EQ(fs_.GetFile(kLog),
            "I1 Ann /Lee/ has birth 1900 and death 1850.\r\n"
            "I2 // has birth 1700 and death 1900.\r\n");
}

TEST_F(FirstPassTest, ProgressAtEveryLevelZeroLine) {
  // The 300-character name moves the later level-0 lines well past the start, so their progress
  // values exceed the first.
  std::string text = Ged({"0 @I1@ INDI", "1 NAME " + std::string(300, 'a'), "0 @N1@ NOTE",
                          "0 @F1@ FAM"});
  ASSERT_TRUE(Run(text).ok());
  // INDI, NOTE, FAM and the trailer.
  ASSERT_EQ(ui_.progress.size(), 4u);
  EXPECT_EQ(ui_.progress[0], 0);  // within the first 128 bytes
  EXPECT_GT(ui_.progress[1], ui_.progress[0]);
  EXPECT_LT(ui_.progress[3], 100);
}

// ---- Real files ----

struct CorpusFile {
  const char* name;
  // The expected line number of an input failure; 0 means the file must read through to its
  // trailer.
  double refused_at;  // 0: read to the trailer
  size_t indis, fams;
  bool indi_in_order;
};

// Counts of level-0 INDI and FAM records with an xref, and the order of the
// INDI ids, as the corpus notes give them.
const CorpusFile kCorpus[] = {
    {"TGC551.ged", 0, 15, 7, false},
    {"TGC55CLF.ged", 0, 15, 7, false},
    {"allged.ged", 0, 8, 4, true},
    {"5.5.1_sample_3.ged", 0, 4578, 1305, true},
    {"unicode-littleendian-crlf.ged", 0, 35, 1, false},  // UTF-16, read as UTF-8
    {"pres2020.ged", 0, 2322, 1115, false},
    {"royal92.ged", 0, 3010, 1422, true},
    {"imp_sample.ged", 0, 42, 15, false},
    {"maximal70.ged", 0, 4, 2, true},
    {"minimal70.ged", 0, 0, 0, true},
    {"date.ged", 0, 8, 0, false},
    {"remarriage1.ged", 0, 3, 2, true},
    {"remarriage2.ged", 0, 3, 3, true},
    {"same-sex-marriage.ged", 0, 2, 1, true},
    {"voidptr.ged", 0, 2, 1, true},
    {"xref.ged", 0, 6, 0, false},  // "0 INDI" without an xref is passed over
};

TEST(FirstPassCorpusTest, EveryCorpusFileGoesThrough) {
  namespace fs = std::filesystem;
  const fs::path dir = TARNIX_CORPUS_DIR;
  // Skipped, not failed, when the corpus directory is missing.
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  for (const CorpusFile& c : kCorpus) {
    SCOPED_TRACE(c.name);
    std::ifstream in(dir / c.name, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream bytes;
    bytes << in.rdbuf();

    // Each file gets its own settings, state, file system and tables, built in the same steps as
    // the fixture's Run, with the errors log open.
    RunSettings settings = DefaultRunSettings(2005, "/work");
    settings.HaltAndWarn = false;
    RunState state;
    ScriptedUi ui;
    MemFileSystem mem;
    RunContext ctx{settings, state, ui, mem};
    mem.SetFile(kInput, bytes.str());
    IndiTable indi;
    FamTable fam;
    ASSERT_TRUE(indi.Create(&mem, "/work/indi").ok());
    ASSERT_TRUE(fam.Create(&mem, "/work/fam").ok());
    ctx.indi = &indi;
    ctx.fam = &fam;
    std::unique_ptr<WritableFile> log_file, work_file;
    ASSERT_TRUE(mem.CreateWritable(kLog, &log_file).ok());
    ASSERT_TRUE(mem.CreateWritable("/work/work", &work_file).ok());
    ErrorLog log(std::move(log_file));
    ctx.error_log = &log;
    LineWriter work(std::move(work_file));
    std::unique_ptr<SequentialFile> file;
    ASSERT_TRUE(mem.OpenSequential(kInput, &file).ok());
    GedcomLineReader reader(std::move(file));
    state.ProgressFactor = 12800.0 / static_cast<double>(bytes.str().size());
    std::string line;
    GedcomLineTokens tokens;
    Status s = ReadHeader(&reader, &state, &line, &tokens);
    if (s.ok()) s = RunExtractionPass(&ctx, &reader, &line, &tokens, &work);
    EXPECT_TRUE(work.Close().ok());
    if (c.refused_at > 0) {
      EXPECT_TRUE(s.IsInputError()) << s.message();
      EXPECT_EQ(state.LineNumber, c.refused_at);
      continue;
    }
    ASSERT_TRUE(s.ok()) << "refused at line " << state.LineNumber << ": " << s.message();
    // The line left to the caller is the trailer.
    EXPECT_TRUE(EqualsUpper(line.substr(0, 6), "0 TRLR")) << line;
    EXPECT_EQ(indi.RecordCount(), static_cast<RecordNumber>(c.indis));
    EXPECT_EQ(fam.RecordCount(), static_cast<RecordNumber>(c.fams));
    EXPECT_EQ(state.IndiInOrder, c.indi_in_order);
    // Every work record reads back.
    std::unique_ptr<SequentialFile> written;
    ASSERT_TRUE(mem.OpenSequential("/work/work", &written).ok());
    GedcomLineReader back(std::move(written));
    back.SetMode(LineEndingMode::kCrLfMode);
    double records = 0;
    PersonWorkRecord r;
    while (!back.UsedUp()) {
      ASSERT_TRUE(ReadPersonWorkRecord(&back, WorkRecordLayout::kIdsOnly, &r).ok());
      records += 1;
    }
    // Every record written reads back with the ids-only layout, and the number read equals
    // PersonRecordCount.
    EXPECT_EQ(records, state.PersonRecordCount);
  }
}

}  // namespace
}  // namespace tarnix
