// The output writer over hand-filled omitted lists: what is left out, where the
// estimated birth lines go, the own source record, line ends and the trailer.
#include "output/gedcom_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gedcom/line_reader.h"
#include "output/final_pass.h"
#include "base/file_system.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Appends `end` after each line, so inputs with any line ending and the CR LF output can be built
// the same way; for example, Lines({"0 HEAD", "0 TRLR"}, "\n") gives "0 HEAD\n0 TRLR\n".
std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
  std::string text;
  for (const char* line : lines) text += std::string(line) + end;
  return text;
}

// Fills the omitted lists by hand, builds the tables in the in-memory file system, and runs the
// writer once for each Write call; tests set the run state flags before calling Write.
class GedcomWriterTest : public ::testing::Test {
 protected:
  // The tables are created under "/work", the folder given here; ctx_ refers to settings_, state_,
  // ui_ and fs_, which are declared before it and so exist when it is built.
  GedcomWriterTest()
      : settings_(DefaultRunSettings(2024, "/work")), ctx_{settings_, state_, ui_, fs_} {
    // Estimated persons get birth lines only with this on; SourceCitationForms turns it off in its
    // last case.
    settings_.AddEstimates = true;
    // The plain copy rules; what removed persons leave behind is followed by
    // whole runs (leftovers_run_test).
    settings_.KeepOrphans = true;
    settings_.IgnoreRestrictions = true;
    state_.HasSourceRecords = true;  // citations point to the own record
  }

  // An entry number of 0 leaves the person out entirely, together with every link to it, as the
  // records-and-links test shows; calling this for an id already given to Estimate replaces that
  // entry.
  void OmitPerson(const char* id) { persons_[MakeXrefKey(id)] = 0; }
  // Families are kept in call order; PrepareOmittedLists sorts this list when it has more than one
  // entry.
  void OmitFamily(const char* id) { families_.push_back(MakeXrefKey(id)); }
  // The person is listed with its 1-based position in the indi table, so the first Estimate gives
  // entry 1 and the second gives 2; a positive number means the person is published with the
  // estimate that record holds.
  void Estimate(const char* id, float low, float high) {
    IndiRecord r;
    r.XrefId = MakeXrefKey(id);
    r.BirthLow = low;
    r.BirthHigh = high;
    indi_records_.push_back(r);
    persons_[r.XrefId] = static_cast<double>(indi_records_.size());
  }

  // Runs the writer over `input` and returns the output file.
  std::string Write(const std::string& input) {
    // The tables live only for this call, so every Write starts empty; the context pointers to
    // them are cleared before returning so that none of them is left dangling.
    IndiTable indi;
    IndOmiTable ind_omi;
    FamOmiTable fam_omi;
    EXPECT_TRUE(indi.Create(&fs_, "/work/indi").ok());
    EXPECT_TRUE(ind_omi.Create(&fs_, "/work/indomi").ok());
    EXPECT_TRUE(fam_omi.Create(&fs_, "/work/famomi").ok());
    for (const IndiRecord& r : indi_records_) EXPECT_TRUE(indi.AppendRecord(r).ok());
    for (const auto& [key, number] : persons_) {  // the map keeps keys ascending
      IndOmiRecord e;
      e.XrefId = key;
      e.IndiRecordNo = number;
      EXPECT_TRUE(ind_omi.AppendRecord(e).ok());
    }
    for (const XrefKey& key : families_) {
      FamOmiRecord e;
      e.XrefId = key;
      EXPECT_TRUE(fam_omi.AppendRecord(e).ok());
    }
    // Lookups by id in the indi table need this before PrepareOmittedLists and the writer run.
    indi.SetSearchBound();
    ctx_.indi = &indi;
    ctx_.ind_omi = &ind_omi;
    ctx_.fam_omi = &fam_omi;
    // Sorts the lists where needed and makes them searchable, which the writer requires.
    EXPECT_TRUE(PrepareOmittedLists(&ctx_).ok());

    // The first pass decides the line-ending mode; the writer starts over.
    fs_.SetFile("/in.ged", input);
    std::unique_ptr<SequentialFile> in_file;
    EXPECT_TRUE(fs_.OpenSequential("/in.ged", &in_file).ok());
    GedcomLineReader reader(std::move(in_file));
    // Reading the first line settles the line-ending mode; Reopen then rewinds to the start, as
    // the writer requires.
    std::string first;
    EXPECT_TRUE(reader.ReadFirstLine(&first).ok());
    EXPECT_TRUE(reader.Reopen().ok());
    // The writer reports progress from this factor at each level-0 line, so it is set from the
    // size of this input.
    state_.ProgressFactor = 12800.0 / static_cast<double>(input.size());

    std::unique_ptr<WritableFile> out_file;
    EXPECT_TRUE(fs_.CreateWritable("/out.ged", &out_file).ok());
    LineWriter out(std::move(out_file));
    // Writes fail only after the output file exists, so creating it succeeds; the failure is
    // turned off again below so that later cases in the same test write normally.
    if (fail_writes_) fs_.FailWritesFrom(1);
    status_ = WriteOutputGedcom(&ctx_, &reader, &out);
    // Close always runs, but its status is kept only when the writer succeeded, so a writer
    // failure such as a full disk stays the one the test sees.
    Status closed = out.Close();
    if (status_.ok()) status_ = closed;
    fs_.FailWritesFrom(0);
    ctx_.indi = nullptr;
    ctx_.ind_omi = nullptr;
    ctx_.fam_omi = nullptr;
    return fs_.GetFile("/out.ged");
  }

  // The writer leaves this message to the driver, so the tests that call this expect it to be
  // absent.
  bool DoneShown() const {
    for (const auto& m : ui_.messages) {
      if (m.text == "Done!" && m.kind == MessageKind::kPlain && m.title == "TARNIX") return true;
    }
    return false;
  }

  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
  RunState state_;
  RunContext ctx_;
  // Maps an id to its entry number: 0 removes the person, and a positive number is its estimate's
  // indi record.
  std::map<XrefKey, double> persons_;
  std::vector<XrefKey> families_;
  std::vector<IndiRecord> indi_records_;
  bool fail_writes_ = false;
  Status status_;
};

// I3 has no BIRT, so the estimate's BIRT, DATE and SOUR lines go after its last line and before
// I4, which has no entry and is copied unchanged; the own source record comes just before TRLR
// because HasOwnSourceRecord is false.
TEST_F(GedcomWriterTest, PersonWithoutBirthGetsItAtTheEndOfTheRecord) {
  Estimate("I3", 1820, 1830);
  std::string out = Write(Lines({"0 HEAD", "1 CHAR ASCII", "0 @I3@ INDI", "1 NAME John /Smith/",
                                 "1 DEAT", "2 DATE 1890", "0 @I4@ INDI", "1 NAME Ann /Smith/",
                                 "0 TRLR"}));
  EXPECT_TRUE(status_.ok()) << status_.message();
  EXPECT_EQ(out, Lines({"0 HEAD", "1 CHAR ASCII", "0 @I3@ INDI", "1 NAME John /Smith/", "1 DEAT",
                        "2 DATE 1890", "1 BIRT", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@",
                        "0 @I4@ INDI", "1 NAME Ann /Smith/", "0 @TARNIX40@ SOUR",
                        "1 TEXT Date estimate by TARNIX 4.0.", "0 TRLR"}));
  EXPECT_TRUE(status_.ok());
  EXPECT_FALSE(DoneShown());  // the driver's, once the results are in place
  // One progress value per record start, the header and the trailer included.
  EXPECT_EQ(ui_.progress.size(), 4u);
}

// A range of 1824 to 1826 is written as ABT 1825, while 1820 to 1830 elsewhere is written as BET
// 1820 AND 1830; the replaced DATE loses its TIME line, and the own SOUR goes right after the new
// DATE, ahead of the existing SOUR.
TEST_F(GedcomWriterTest, EstimateReplacesTheFirstBirthDate) {
  Estimate("I3", 1824, 1826);
  std::string out = Write(Lines({"0 HEAD", "0 @I3@ INDI", "1 BIRT", "2 PLAC Boston",
                                 "2 DATE BET 1815 AND 1835", "3 TIME 10:00", "2 SOUR @S1@",
                                 "1 DEAT", "0 TRLR"}));
  EXPECT_EQ(out, Lines({"0 HEAD", "0 @I3@ INDI", "1 BIRT", "2 PLAC Boston", "2 DATE ABT 1825",
                        "2 SOUR @TARNIX40@", "2 SOUR @S1@", "1 DEAT", "0 @TARNIX40@ SOUR",
                        "1 TEXT Date estimate by TARNIX 4.0.", "0 TRLR"}));
}

TEST_F(GedcomWriterTest, BirthStructurePlacements) {
  struct Case {
    const char* name;
    std::string record;    // lines after "0 @I1@ INDI"
    std::string expected;  // the same lines as written
  };
  const Case cases[] = {
      {"first BIRT without DATE gets it at the end of that structure",
       Lines({"1 BIRT", "2 PLAC Boston", "1 DEAT"}),
       Lines({"1 BIRT", "2 PLAC Boston", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@",
              "1 DEAT"})},
      {"first BIRT without DATE at the record's end",
       Lines({"1 NAME A", "1 BIRT", "2 PLAC Boston"}),
       Lines({"1 NAME A", "1 BIRT", "2 PLAC Boston", "2 DATE BET 1820 AND 1830",
              "2 SOUR @TARNIX40@"})},
      {"source after the replaced date when the record ends",
       Lines({"1 BIRT", "2 DATE UNKNOWN", "3 NOTE gone"}),
       Lines({"1 BIRT", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@"})},
      {"a SOUR before the DATE takes the source first",
       Lines({"1 BIRT", "2 SOUR @S1@", "3 PAGE 4", "2 DATE ABT 1800", "2 NOTE n"}),
       Lines({"1 BIRT", "2 SOUR @TARNIX40@", "2 SOUR @S1@", "3 PAGE 4",
              "2 DATE BET 1820 AND 1830", "2 NOTE n"})},
      {"a second DATE of the first BIRT is copied",
       Lines({"1 BIRT", "2 DATE ABT 1800", "2 DATE ABT 1801"}),
       Lines({"1 BIRT", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@", "2 DATE ABT 1801"})},
      {"later BIRT structures keep their dates",
       Lines({"1 BIRT", "2 PLAC P", "1 BIRT", "2 DATE 1790"}),
       Lines({"1 BIRT", "2 PLAC P", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@", "1 BIRT",
              "2 DATE 1790"})},
      {"level-2 DATE of another event is not the birth",
       Lines({"1 CHR", "2 DATE 1825", "1 BIRT", "2 DATE 1800"}),
       Lines({"1 CHR", "2 DATE 1825", "1 BIRT", "2 DATE BET 1820 AND 1830",
              "2 SOUR @TARNIX40@"})},
      {"lower-case tags are matched",
       Lines({"1 birt", "2 date abt 1800", "2 sour @S1@"}),
       Lines({"1 birt", "2 DATE BET 1820 AND 1830", "2 SOUR @TARNIX40@", "2 sour @S1@"})},
      {"a deeper DATE under the birth is not the birth date",
       Lines({"1 BIRT", "2 SOUR @S1@", "3 DATE 1900", "2 DATE x"}),
       Lines({"1 BIRT", "2 SOUR @TARNIX40@", "2 SOUR @S1@", "3 DATE 1900",
              "2 DATE BET 1820 AND 1830"})},
  };
  // Each case starts with only I1 estimated at 1820 to 1830; with source records off and the own
  // record flagged as present, nothing is added before the trailer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    persons_.clear();
    indi_records_.clear();
    Estimate("I1", 1820, 1830);
    state_.HasSourceRecords = false;
    state_.HasOwnSourceRecord = true;  // keeps the trailer short
    std::string out = Write("0 HEAD\r\n0 @I1@ INDI\r\n" + c.record + "0 TRLR\r\n");
    EXPECT_EQ(out, "0 HEAD\r\n0 @I1@ INDI\r\n" + c.expected + "0 TRLR\r\n");
  }
}

// An omitted family's record and every FAMC, FAMS or ASSO line to it go with their sublines such
// as PEDI and RELA; lines naming omitted persons go too, along with sublines such as _FREL; a link
// to the unknown @X9@ is kept.
TEST_F(GedcomWriterTest, RecordsAndLinksOfOmittedPersonsAndFamiliesAreLeftOut) {
  OmitPerson("I1");  // living husband
  OmitPerson("I2");  // living wife
  OmitPerson("I5");  // living child
  OmitFamily("F1");
  Estimate("I4", 1900, 1910);
  state_.HasOwnSourceRecord = true;
  std::string out = Write(Lines({
      "0 HEAD",
      "0 @I1@ INDI", "1 NAME Living /One/", "1 FAMS @F1@",
      "0 @I2@ INDI", "1 FAMS @F1@",
      "0 @I3@ INDI", "1 FAMC @F1@", "2 PEDI birth", "1 FAMS @F2@", "1 ALIA @I5@", "1 ALIA @I4@",
      "1 ASSO @F1@", "2 RELA godfather", "1 ASSO @I5@", "1 ASSO @I4@", "1 NOTE kept",
      "1 FAMC @F2@",
      "0 @I4@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "1 BIRT", "2 FAMC @F1@", "2 DATE 1905",
      "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
      "0 @F2@ FAM", "1 HUSB @I3@", "1 WIFE @I2@", "1 CHIL @I5@", "2 _FREL Natural",
      "1 CHIL @I4@", "1 CHIL @I5@", "1 CHIL @X9@", "1 MARR", "2 DATE 1890",
      "0 TRLR"}));
  EXPECT_EQ(out, Lines({
      "0 HEAD",
      "0 @I3@ INDI", "1 FAMS @F2@", "1 ALIA @I4@", "1 ASSO @I4@", "1 NOTE kept",
      "1 FAMC @F2@",
      "0 @I4@ INDI", "1 FAMC @F2@", "1 BIRT", "2 DATE BET 1900 AND 1910",
      "2 SOUR @TARNIX40@",
      "0 @F2@ FAM", "1 HUSB @I3@", "1 CHIL @I4@", "1 CHIL @X9@", "1 MARR", "2 DATE 1890",
      "0 TRLR"}));
}

// A level-2 FAMC naming the omitted F1 is dropped with its sublines under BIRT, ADOP, SLGC and CHR
// but kept under BAPM; a FAMC at level 3 is copied even when it names F1.
TEST_F(GedcomWriterTest, FamcUnderBirthStructuresIsJudgedOnlyThere) {
  OmitFamily("F1");
  state_.HasOwnSourceRecord = true;
  std::string out = Write(Lines({"0 HEAD", "0 @I1@ INDI", "1 BIRT", "2 FAMC @F1@", "3 NOTE x",
                                 "2 PLAC P", "1 ADOP", "2 FAMC @F1@", "1 SLGC", "2 FAMC @F1@",
                                 "1 CHR", "2 FAMC @F1@", "1 BAPM", "2 FAMC @F1@", "1 BIRT",
                                 "2 FAMC @F2@", "3 FAMC @F1@", "0 TRLR"}));
  EXPECT_EQ(out, Lines({"0 HEAD", "0 @I1@ INDI", "1 BIRT", "2 PLAC P", "1 ADOP", "1 SLGC",
                        "1 CHR", "1 BAPM", "2 FAMC @F1@", "1 BIRT", "2 FAMC @F2@",
                        "3 FAMC @F1@", "0 TRLR"}));
}

// A ROLE line with a value before the omitted person's pointer goes with its NOTE; one whose only
// field is the pointer stays; the same ROLE line also goes when it follows a bare "0" line.
TEST_F(GedcomWriterTest, EventRecordsLoseRolesOfOmittedPersons) {
  OmitPerson("I1");
  std::string out = Write(Lines({"0 HEAD", "0 @E1@ EVEN", "1 ROLE WITN @I1@", "2 NOTE n",
                                 "1 ROLE WITN @I2@", "1 ROLE @I1@", "0", "1 ROLE WITN @I1@",
                                 "0 TRLR"}));
  EXPECT_EQ(out, Lines({"0 HEAD", "0 @E1@ EVEN", "1 ROLE WITN @I2@", "1 ROLE @I1@", "0",
                        "0 @TARNIX40@ SOUR", "1 TEXT Date estimate by TARNIX 4.0.", "0 TRLR"}));
}

// The citation is a pointer unless the input has citations but no source records, in which case it
// is text; the own record is added only for the pointer form when the input lacks it.
TEST_F(GedcomWriterTest, SourceCitationForms) {
  struct Case {
    const char* name;
    bool add_estimates, has_sources, has_own, has_citations;
    std::string added;       // lines added to the person
    std::string own_record;  // before the trailer
  };
  const std::string pointer = Lines({"1 BIRT", "2 DATE ABT 1850", "2 SOUR @TARNIX40@"});
  const std::string text =
      Lines({"1 BIRT", "2 DATE ABT 1850", "2 SOUR Date estimate by TARNIX 4.0."});
  const std::string own = Lines({"0 @TARNIX40@ SOUR", "1 TEXT Date estimate by TARNIX 4.0."});
  const Case cases[] = {
      {"source records: pointer and own record", true, true, false, true, pointer, own},
      {"own record already in the input", true, true, true, true, pointer, ""},
      {"citations but no source records: text", true, false, false, true, text, ""},
      {"neither: pointer and own record", true, false, false, false, pointer, own},
      {"estimates off: nothing added", false, true, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    persons_.clear();
    indi_records_.clear();
    // A range whose ends are both 1850 is written as ABT 1850.
    Estimate("I1", 1850, 1850);
    settings_.AddEstimates = c.add_estimates;
    state_.HasSourceRecords = c.has_sources;
    state_.HasOwnSourceRecord = c.has_own;
    state_.HasEventCitations = c.has_citations;
    // Every input already holds a @TARNIX40@ record, yet the first and fourth cases still get one
    // added: the writer goes by HasOwnSourceRecord, not by what it copies.
    std::string out = Write(Lines({"0 HEAD", "0 @I1@ INDI", "0 @TARNIX40@ SOUR", "0 TRLR"}));
    EXPECT_EQ(out, "0 HEAD\r\n0 @I1@ INDI\r\n" + c.added + "0 @TARNIX40@ SOUR\r\n" + c.own_record +
                       "0 TRLR\r\n");
  }
}

// With AddEstimates on and nobody estimated, the own record is still written before TRLR, since
// the source flags call for it.
TEST_F(GedcomWriterTest, OwnRecordIsDueWithoutAnyEstimate) {
  std::string out = Write(Lines({"0 HEAD", "0 @S1@ SOUR", "0 TRLR"}));
  EXPECT_EQ(out, Lines({"0 HEAD", "0 @S1@ SOUR", "0 @TARNIX40@ SOUR",
                        "1 TEXT Date estimate by TARNIX 4.0.", "0 TRLR"}));
}

// CR, LF, LF CR and CR LF are each read as a line end and written as CR LF; non-ASCII bytes, tabs,
// and doubled and trailing spaces pass through unchanged.
TEST_F(GedcomWriterTest, LineEndsBecomeCrLfAndLinesAreCopiedByteForByte) {
  state_.HasOwnSourceRecord = true;
  const std::string expected =
      Lines({"0 HEAD", "1 NOTE \xE9t\xE9  \tx  ", "0 @N1@ NOTE", "1 CONT a", "0 TRLR"});
  for (const char* end : {"\r", "\n", "\n\r", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    EXPECT_EQ(Write(Lines({"0 HEAD", "1 NOTE \xE9t\xE9  \tx  ", "0 @N1@ NOTE", "1 CONT a",
                           "0 TRLR"},
                          end)),
              expected);
  }
}

// Empty lines, a bare level number and leading spaces are copied as they are.
TEST_F(GedcomWriterTest, CopiedRecordsKeepEmptyAndShortLines) {
  state_.HasOwnSourceRecord = true;
  std::string in = Lines({"0 HEAD", "0 @N1@ NOTE", "", "0", "  1 CONT  x ", "0 TRLR"});
  EXPECT_EQ(Write(in), in);
}

// "0 TRLR X" has three fields and does not end the copy; the two-field "0 trlr" does, despite its
// case, and nothing after it is written.
TEST_F(GedcomWriterTest, OnlyTheTwoFieldTrailerEndsTheOutput) {
  state_.HasOwnSourceRecord = true;
  std::string out = Write(Lines({"0 HEAD", "0 TRLR X", "1 NOTE stray", "0 @I1@ INDI",
                                 "1 NAME After /Stray/", "0 trlr", "0 @I2@ INDI"}));
  EXPECT_EQ(out, Lines({"0 HEAD", "0 TRLR X", "1 NOTE stray", "0 @I1@ INDI",
                        "1 NAME After /Stray/", "0 trlr"}));
  EXPECT_TRUE(status_.ok());
  EXPECT_FALSE(DoneShown());  // the driver's, once the results are in place
}

// A write failure surfaces as a disk-full status.
TEST_F(GedcomWriterTest, FullDiskShowsNoDone) {
  fail_writes_ = true;
  Write(Lines({"0 HEAD", "0 TRLR"}));
  EXPECT_TRUE(status_.IsDiskFull());
  EXPECT_FALSE(DoneShown());
}

// Input that ends with no two-field trailer is reported as an input error.
TEST_F(GedcomWriterTest, InputEndingBeforeTheTrailerIsAnInputFailure) {
  Write(Lines({"0 HEAD", "0 @I1@ INDI"}));
  EXPECT_TRUE(status_.IsInputError());
  EXPECT_FALSE(DoneShown());
}

}  // namespace
}  // namespace tarnix
