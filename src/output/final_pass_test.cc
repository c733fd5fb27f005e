// The final pass over hand-written work files: the three outcomes, the texts
// of the side lists and reviews, the review answers, the families that lose
// their spouses; and the preparation of the omitted lists.
#include "output/final_pass.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "estimate/work_record.h"
#include "estimate/work_table.h"
#include "output/omitted_lists.h"
#include "base/file_system.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Paths in the MemFileSystem: the person work file and the two side lists.
constexpr const char* kWork = "/work/#ALIVE1#.$EQ";
constexpr const char* kAlive = "/out/Tnxalive.txt";
constexpr const char* kDates = "/out/Tnxdates.txt";

// Key text as KeyId gives it. A blanked spouse slot reads as "", which the "+" checks below depend
// on.
std::string Id(const XrefKey& key) { return std::string(KeyId(key)); }

class FinalPassTest : public ::testing::Test {
 protected:
  // The living year is 2000, so a death year of 2000 or later means living. Reviews are off unless
  // a test turns them on.
  FinalPassTest() : settings_(DefaultRunSettings(2024, "/work")), ctx_{settings_, state_, ui_, fs_} {
    settings_.LivingYear = 2000;
    settings_.ReviewLivingRequested = false;
    settings_.ReviewEstimatesRequested = false;
  }

  // The sex code goes through DecodeSexCode. As the cases show, an added 'e' asks for an estimate,
  // a lower-case letter forces living, and the list shows the upper-case letter.
  PersonWorkRecord& AddPerson(const char* id, const char* sex, float low, float high,
                              float death) {
    PersonWorkRecord r;
    DecodeSexCode(sex, &r);
    // low fills both BirthLow and BirthFloor.
    r.BirthLow = r.BirthFloor = low;
    r.BirthHigh = high;
    r.DeathYear = death;
    r.Name = "N /A/";
    r.XrefId = MakeXrefKey(id);
    r.HasLinks = true;
    // Persons get OwnRecordNo 10, 20, 30 and so on, which an estimate's entry carries as
    // IndiRecordNo. The returned reference is valid only until the next AddPerson, since push_back
    // may reallocate.
    r.Links.OwnRecordNo = static_cast<RecordNumber>(persons_.size() + 1) * 10;
    persons_.push_back(r);
    return persons_.back();
  }

  // Appends a family record; returns its number.
  RecordNumber AddFamily(const char* id, const char* husband, const char* wife) {
    FamRecord f;
    f.XrefId = MakeXrefKey(id);
    f.HusbandId = MakeXrefKey(husband);
    f.WifeId = MakeXrefKey(wife);
    families_.push_back(f);
    return static_cast<RecordNumber>(families_.size());
  }

  // The id and the record number go into the same slot k. ReleaseFamilies reads the family by
  // FamRecordNo and lists FamilyIds[k] when the family is left out.
  static void AddSpouseFamily(PersonWorkRecord* p, const char* id, RecordNumber number) {
    size_t k = static_cast<size_t>(p->FamilyCount);
    p->FamilyIds[k] = MakeXrefKey(id);
    p->Links.Families[k].FamRecordNo = number;
    p->FamilyCount += 1;
  }

  // Builds fresh tables for each run, runs the pass and copies back what the tests check: each
  // omitted person with its IndiRecordNo, each omitted family, and the family records after
  // blanking.
  void Run(bool alive_file = true, bool dates_file = true) {
    PersonWorkTable work;
    ASSERT_TRUE(work.Create(&fs_, kWork).ok());
    // Persons are copied, and HasLinks is set on each copy before it is appended.
    for (PersonWorkRecord p : persons_) {
      p.HasLinks = true;
      ASSERT_TRUE(work.Append(p).ok());
    }
    FamTable fam;
    IndOmiTable ind_omi;
    FamOmiTable fam_omi;
    ASSERT_TRUE(fam.Create(&fs_, "/work/fam").ok());
    ASSERT_TRUE(ind_omi.Create(&fs_, "/work/indomi").ok());
    ASSERT_TRUE(fam_omi.Create(&fs_, "/work/famomi").ok());
    for (const FamRecord& f : families_) ASSERT_TRUE(fam.AppendRecord(f).ok());
    ctx_.fam = &fam;
    ctx_.ind_omi = &ind_omi;
    ctx_.fam_omi = &fam_omi;

    std::unique_ptr<LineWriter> alive, dates;
    if (alive_file) alive = OpenWriter(kAlive);
    if (dates_file) dates = OpenWriter(kDates);
    status_ = RunFinalPass(&ctx_, &work, alive.get(), dates.get());
    // The lists are closed before the tests read their files back from fs_.
    for (auto* list : {alive.get(), dates.get()}) {
      if (list) {
        EXPECT_TRUE(list->Close().ok());
      }
    }

    omitted_persons_.clear();
    omitted_families_.clear();
    for (RecordNumber n = 1; n <= ind_omi.RecordCount(); ++n) {
      IndOmiRecord e;
      ASSERT_TRUE(ind_omi.ReadRecord(n, &e).ok());
      omitted_persons_.emplace_back(Id(e.XrefId), e.IndiRecordNo);
    }
    for (RecordNumber n = 1; n <= fam_omi.RecordCount(); ++n) {
      FamOmiRecord e;
      ASSERT_TRUE(fam_omi.ReadRecord(n, &e).ok());
      omitted_families_.push_back(Id(e.XrefId));
    }
    // Overwrites families_ with the records as the pass left them, so spouse slots blanked by
    // ReleaseFamilies show up.
    for (size_t i = 0; i < families_.size(); ++i) {
      ASSERT_TRUE(fam.ReadRecord(static_cast<RecordNumber>(i + 1), &families_[i]).ok());
    }
    // The tables are locals of Run, so the context must not keep pointers to them.
    ctx_.fam = nullptr;
    ctx_.ind_omi = nullptr;
    ctx_.fam_omi = nullptr;
  }

  std::unique_ptr<LineWriter> OpenWriter(const char* path) {
    std::unique_ptr<WritableFile> file;
    EXPECT_TRUE(fs_.CreateWritable(path, &file).ok());
    return std::make_unique<LineWriter>(std::move(file));
  }

  // ctx_ is built from fs_, ui_, settings_ and state_. They are declared above it, so they exist
  // before it is constructed.
  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
  RunState state_;
  RunContext ctx_;
  std::vector<PersonWorkRecord> persons_;
  std::vector<FamRecord> families_;
  Status status_;
  std::vector<std::pair<std::string, double>> omitted_persons_;
  std::vector<std::string> omitted_families_;
};

// Which side list, if any, gets the person's line.
enum class Outcome { kNone, kLiving, kEstimate };

TEST_F(FinalPassTest, DecidesEachPersonAndWritesItsLine) {
  struct Case {
    const char* name;
    const char* sex;
    float low, high, death;
    int16_t birth_after, birth_before, death_after;
    Outcome outcome;
    const char* line;  // of the list the outcome writes to
  };
  // Worked cases. 1949.5 prints as 1950, since floor(1949.5 + 0.5) = 1950. A span of 2 is About
  // (1848..1850 gives 1849), and a span of 2.5 is Between (floor 1847.5 gives 1847). A middle of
  // 1849.5 gives 1850. 1854 over 1850 is contradictory, but 1853.5 over 1850 passes and is About
  // (1851.75 + 0.5 floors to 1852). Forced living is decided before the estimate mark. Lower ends
  // near -1e9 lie below kUnboundedLow, so those persons get no estimate.
  const Case cases[] = {
      {"dead before the living year", "M", 1800, 1800, 1870, 0, 0, 0, Outcome::kNone, ""},
      {"forced despite an early death", "m", 1800, 1800, 1870, 0, 0, 0, Outcome::kLiving,
       "@I1@ N /A/,M,1800,1870"},
      {"forced wins over the estimate mark", "me", 1820, 1830, 1870, 0, 0, 0, Outcome::kLiving,
       "@I1@ N /A/,M,1830,1870"},
      {"death in the living year", "F", 1900, 1900, 2000, 0, 0, 0, Outcome::kLiving,
       "@I1@ N /A/,F,1900,2000"},
      {"qualifiers", "F", 1900, 1949.5, 2049.5, -1, 0, -1, Outcome::kLiving,
       "@I1@ N /A/,F,After 1950,After 2050"},
      {"before", "U", 1900, 1950, 2050, 0, -1, 0, Outcome::kLiving,
       "@I1@ N /A/,U,Before 1950,2050"},
      {"span of 2 is About", "Me", 1848, 1850, 1900, 0, 0, 0, Outcome::kEstimate,
       "@I1@ N /A/,M,About 1849"},
      {"span of 2.5 is Between", "Me", 1847.5, 1850, 1900, 0, 0, 0, Outcome::kEstimate,
       "@I1@ N /A/,M,Between 1847 and 1850"},
      {"half years round up", "Fe", 1849, 1850, 1900, 0, 0, 0, Outcome::kEstimate,
       "@I1@ N /A/,F,About 1850"},
      {"contradictory range", "Me", 1854, 1850, 1900, 0, 0, 0, Outcome::kNone, ""},
      {"crossed but below 4 years", "Me", 1853.5, 1850, 1900, 0, 0, 0, Outcome::kEstimate,
       "@I1@ N /A/,M,About 1852"},
      {"negative years", "Ue", -50, -40, 20, 0, 0, 0, Outcome::kEstimate,
       "@I1@ N /A/,U,Between -50 and -40"},
      // No earliest year was ever found: there is no range to publish.
      {"no lower end", "Me", -1e9f, 1913, 1983, 0, 0, 0, Outcome::kNone, ""},
      {"no lower end after rounding", "Me", -999999936.0f, 1913, 1983, 0, 0, 0, Outcome::kNone,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    persons_.clear();
    PersonWorkRecord& p = AddPerson("I1", c.sex, c.low, c.high, c.death);
    p.BirthAfter = c.birth_after;
    p.BirthBefore = c.birth_before;
    p.DeathAfter = c.death_after;
    Run();
    ASSERT_TRUE(status_.ok()) << status_.message();
    // Each list holds one CR LF-ended line only for its own outcome. The other list must exist and
    // be empty.
    std::string living_line = c.outcome == Outcome::kLiving ? std::string(c.line) + "\r\n" : "";
    std::string dates_line = c.outcome == Outcome::kEstimate ? std::string(c.line) + "\r\n" : "";
    EXPECT_EQ(fs_.GetFile(kAlive), living_line);
    EXPECT_EQ(fs_.GetFile(kDates), dates_line);
    EXPECT_TRUE(fs_.HasFile(kAlive) && fs_.HasFile(kDates));
    std::vector<std::pair<std::string, double>> expected;
    // A living person's entry has IndiRecordNo 0. An estimate's entry has the person's
    // OwnRecordNo, 10 for the first person.
    if (c.outcome == Outcome::kLiving) expected = {{"I1", 0}};
    if (c.outcome == Outcome::kEstimate) expected = {{"I1", 10}};
    EXPECT_EQ(omitted_persons_, expected);
    EXPECT_EQ(state_.PersonsRemoved, c.outcome == Outcome::kLiving ? 1 : 0);
    EXPECT_EQ(state_.EstimatesAdded, c.outcome == Outcome::kEstimate ? 1 : 0);
  }
}

// Names go into the lists unchanged, commas and empty surnames included, although commas also
// separate the fields.
TEST_F(FinalPassTest, NamesAreWrittenAsTheyAre) {
  AddPerson("I7", "F", 1950, 1950, 2050).Name = "Mary, Jr. /Jones/";
  AddPerson("I12", "Me", 1820, 1830, 1900).Name = "//";
  Run();
  EXPECT_EQ(fs_.GetFile(kAlive), "@I7@ Mary, Jr. /Jones/,F,1950,2050\r\n");
  EXPECT_EQ(fs_.GetFile(kDates), "@I12@ //,M,Between 1820 and 1830\r\n");
}

// With null writers no list file is made, but both persons still get omitted-list entries.
TEST_F(FinalPassTest, ListsThatAreNotRequestedAreNotWritten) {
  AddPerson("I1", "F", 1950, 1950, 2050);
  AddPerson("I2", "Me", 1820, 1830, 1900);
  Run(/*alive_file=*/false, /*dates_file=*/false);
  ASSERT_TRUE(status_.ok());
  EXPECT_FALSE(fs_.HasFile(kAlive));
  EXPECT_FALSE(fs_.HasFile(kDates));
  EXPECT_EQ(omitted_persons_.size(), 2u);
}

// The counting lines take the totals from LivingCount and EstimatedCount. Each review numbers its
// persons from 1. The living review is kLivingPerson because no placeholder is written here.
TEST_F(FinalPassTest, ReviewTexts) {
  settings_.ReviewLivingRequested = true;
  settings_.ReviewEstimatesRequested = true;
  state_.LivingCount = 4;
  state_.EstimatedCount = 3;
  AddPerson("I7", "f", 1950, 1949.5, 2049.5).DeathAfter = -1;
  AddPerson("I12", "Me", 1820, 1830, 1900).Name = "John /Smith/";
  ui_.review_answers = {ReviewChoice::kYes, ReviewChoice::kYes};
  Run();
  ASSERT_EQ(ui_.review_calls.size(), 2u);
  EXPECT_EQ(ui_.review_calls[0].kind, ReviewKind::kLivingPerson);
  EXPECT_EQ(ui_.review_calls[0].text,
            "(This is person number 1 of 4 determined to be living.)\r\n\r\n"
            "N /A/    Sex: F\r\nI7\r\n"
            "Actual or estimated birth: 1950\r\nActual or projected death: After 2050");
  EXPECT_EQ(ui_.review_calls[1].kind, ReviewKind::kEstimatedBirth);
  EXPECT_EQ(ui_.review_calls[1].text,
            "(This is person number 1 of 3 with estimated birth dates.)\r\n\r\n"
            "John /Smith/    Sex: M\r\nI12\r\nEstimated birth: Between 1820 and 1830.");
}

// Trace: I1 is No and stays as is. I2 is No and gets no date. I3 is Yes to all, which clears the
// living review, so I5 is removed unasked. I4 is Yes. I6 is Yes to all, so I7 gets its date
// unasked. That makes five questions and two redraws.
TEST_F(FinalPassTest, ReviewAnswersNoAndYesToAllRemaining) {
  settings_.ReviewLivingRequested = true;
  settings_.ReviewEstimatesRequested = true;
  state_.LivingCount = 3;
  state_.EstimatedCount = 3;
  AddPerson("I1", "M", 1950, 1950, 2050);
  AddPerson("I2", "Me", 1820, 1830, 1900);
  AddPerson("I3", "M", 1950, 1950, 2050);
  AddPerson("I4", "Me", 1820, 1830, 1900);
  AddPerson("I5", "M", 1950, 1950, 2050);
  AddPerson("I6", "Me", 1820, 1830, 1900);
  AddPerson("I7", "Fe", 1820, 1830, 1900);
  ui_.review_answers = {ReviewChoice::kNo,  // I1 stays
                        ReviewChoice::kNo,  // I2 gets no date
                        ReviewChoice::kYesToAllRemaining,  // I3, and I5 without asking
                        ReviewChoice::kYes,
                        ReviewChoice::kYesToAllRemaining};  // I6, and I7 without asking
  Run();
  ASSERT_TRUE(status_.ok());
  std::vector<std::string> numbers;
  // 26 characters reach just past the person number, which is what each call must show.
  for (const auto& call : ui_.review_calls) numbers.push_back(call.text.substr(0, 26));
  EXPECT_EQ(numbers, (std::vector<std::string>{
                         "(This is person number 1 o", "(This is person number 1 o",
                         "(This is person number 2 o", "(This is person number 2 o",
                         "(This is person number 3 o"}));
  EXPECT_FALSE(settings_.ReviewLivingRequested);
  EXPECT_FALSE(settings_.ReviewEstimatesRequested);
  EXPECT_EQ(ui_.redraws, 2);
  EXPECT_EQ(omitted_persons_, (std::vector<std::pair<std::string, double>>{
                                  {"I3", 0}, {"I4", 40}, {"I5", 0}, {"I6", 60}, {"I7", 70}}));
  EXPECT_EQ(fs_.GetFile(kAlive), "@I3@ N /A/,M,1950,2050\r\n@I5@ N /A/,M,1950,2050\r\n");
  EXPECT_EQ(fs_.GetFile(kDates),
            "@I4@ N /A/,M,Between 1820 and 1830\r\n@I6@ N /A/,M,Between 1820 and 1830\r\n"
            "@I7@ N /A/,F,Between 1820 and 1830\r\n");
  EXPECT_EQ(state_.PersonsRemoved, 2);
  EXPECT_EQ(state_.EstimatesAdded, 3);
}

// Trace: I1 blanks F1, F2 and F3. F2 had no wife and is left out first. I2 then blanks F1's wife,
// so F1 is left out second. I4 is absent and keeps F3. I5 died in 1850, before the living year, so
// F4 is untouched. I6's second F5 slot finds no match and skips. The review keeps I8, so only I9's
// slot in F6 is blanked.
TEST_F(FinalPassTest, FamiliesAreLeftOutWhenTheirLastSpouseIsRemoved) {
  RecordNumber f1 = AddFamily("F1", "I1", "I2");   // both living
  RecordNumber f2 = AddFamily("F2", "I1", "");     // one spouse only
  RecordNumber f3 = AddFamily("F3", "I1", "I4");   // wife dead, kept
  RecordNumber f4 = AddFamily("F4", "I5", "");     // forced, died early
  RecordNumber f5 = AddFamily("F5", "I6", "I7");   // listed twice by I6; I7 dead
  RecordNumber f6 = AddFamily("F6", "I8", "I9");   // I8 kept by the review
  PersonWorkRecord& i1 = AddPerson("I1", "M", 1950, 1950, 2050);
  AddSpouseFamily(&i1, "F1", f1);
  AddSpouseFamily(&i1, "F2", f2);
  AddSpouseFamily(&i1, "F3", f3);
  AddSpouseFamily(&AddPerson("I2", "F", 1950, 1950, 2050), "F1", f1);
  AddSpouseFamily(&AddPerson("I5", "m", 1800, 1800, 1850), "F4", f4);
  PersonWorkRecord& i6 = AddPerson("I6", "M", 1950, 1950, 2050);
  AddSpouseFamily(&i6, "F5", f5);
  AddSpouseFamily(&i6, "F5", f5);
  AddSpouseFamily(&AddPerson("I8", "M", 1950, 1950, 2050), "F6", f6);
  AddSpouseFamily(&AddPerson("I9", "F", 1950, 1950, 2050), "F6", f6);
  settings_.ReviewLivingRequested = true;
  ui_.review_answers = {ReviewChoice::kYes, ReviewChoice::kYes, ReviewChoice::kYes,
                        ReviewChoice::kYes, ReviewChoice::kNo, ReviewChoice::kYes};
  Run();
  ASSERT_TRUE(status_.ok()) << status_.message();
  EXPECT_EQ(omitted_families_, (std::vector<std::string>{"F2", "F1"}));
  EXPECT_EQ(state_.FamiliesRemoved, 2);
  auto spouses = [&](RecordNumber n) {
    const FamRecord& f = families_[static_cast<size_t>(n - 1)];
    return Id(f.HusbandId) + "+" + Id(f.WifeId);
  };
  EXPECT_EQ(spouses(f1), "+");
  EXPECT_EQ(spouses(f2), "+");
  EXPECT_EQ(spouses(f3), "+I4");
  EXPECT_EQ(spouses(f4), "I5+");
  EXPECT_EQ(spouses(f5), "+I7");
  EXPECT_EQ(spouses(f6), "I8+");
}

// Progress is RecordsRead times ProgressFactor after each record: 1 × 50 and then 2 × 50.
TEST_F(FinalPassTest, ProgressCountsRecordsRead) {
  AddPerson("I1", "M", 1800, 1800, 1870);
  AddPerson("I2", "M", 1800, 1800, 1870);
  state_.ProgressFactor = 50;
  Run();
  EXPECT_EQ(ui_.progress, (std::vector<float>{50, 100}));
  EXPECT_EQ(state_.RecordsRead, 2);
}

// Both omitted tables are created empty and hooked into ctx_ before each test adds entries.
class OmittedListsTest : public ::testing::Test {
 protected:
  OmittedListsTest() : settings_(DefaultRunSettings(2024, "/work")), ctx_{settings_, state_, ui_, fs_} {
    EXPECT_TRUE(ind_omi_.Create(&fs_, "/work/indomi").ok());
    EXPECT_TRUE(fam_omi_.Create(&fs_, "/work/famomi").ok());
    ctx_.ind_omi = &ind_omi_;
    ctx_.fam_omi = &fam_omi_;
  }

  void AddPersons(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
      IndOmiRecord e;
      e.XrefId = MakeXrefKey(id);
      EXPECT_TRUE(ind_omi_.AppendRecord(e).ok());
    }
  }
  void AddFamilies(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
      FamOmiRecord e;
      e.XrefId = MakeXrefKey(id);
      EXPECT_TRUE(fam_omi_.AppendRecord(e).ok());
    }
  }
  // The record type comes from the table's buffer() with const and reference removed, so one
  // helper reads either table.
  template <class Table>
  std::vector<std::string> Ids(Table* table) {
    std::vector<std::string> ids;
    for (RecordNumber n = 1; n <= table->RecordCount(); ++n) {
      std::remove_cvref_t<decltype(table->buffer())> r;
      EXPECT_TRUE(table->ReadRecord(n, &r).ok());
      ids.push_back(Id(r.XrefId));
    }
    return ids;
  }

  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
  RunState state_;
  RunContext ctx_;
  IndOmiTable ind_omi_;
  FamOmiTable fam_omi_;
};

// The entries are stored as I10, I9, I2. With IndiInOrder set they are left unsorted and no
// caption shows. Without it they sort by number as I2, I9, I10, not by text, and I9 is found at
// record 2.
TEST_F(OmittedListsTest, PersonsAreSortedOnlyWhenTheInputWasOutOfOrder) {
  AddPersons({"I10", "I9", "I2"});
  state_.IndiInOrder = true;
  ASSERT_TRUE(PrepareOmittedLists(&ctx_).ok());
  EXPECT_TRUE(ui_.captions.empty());

  state_.IndiInOrder = false;
  ASSERT_TRUE(PrepareOmittedLists(&ctx_).ok());
  EXPECT_EQ(ui_.captions, std::vector<std::string>{"Sorting the list of omitted persons."});
  EXPECT_EQ(Ids(&ind_omi_), (std::vector<std::string>{"I2", "I9", "I10"}));
  RecordNumber found = 0;
  ASSERT_TRUE(ind_omi_.FindXrefId(MakeXrefKey("I9"), &found).ok());
  EXPECT_EQ(found, 2);
}

// A single entry is not sorted even when the input was out of order, yet it can still be found.
TEST_F(OmittedListsTest, SingleEntriesAreNotSorted) {
  AddPersons({"I1"});
  AddFamilies({"F1"});
  state_.IndiInOrder = false;
  ASSERT_TRUE(PrepareOmittedLists(&ctx_).ok());
  EXPECT_TRUE(ui_.captions.empty());
  RecordNumber found = 0;
  ASSERT_TRUE(fam_omi_.FindXrefId(MakeXrefKey("F1"), &found).ok());
  EXPECT_EQ(found, 1);
}

// An id given to two INDI records (a duplicate the first pass cannot catch
// once the ids have left ascending order) has two entries; when either is a
// removal, every record of that id must stay out of the output.
TEST_F(OmittedListsTest, AnIdRemovedOnceIsOmittedWhateverEntryTheSearchFinds) {
  // entries hold the id and IndiRecordNo of each omitted-list entry. omitted and estimate are what
  // LookUpPerson must report for I1.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, double>> entries;  // in sorted order
    bool omitted;
    RecordNumber estimate;
  };
  // A 0 entry for I1 anywhere among its entries makes I1 omitted. Entries of neighbouring ids must
  // not count. A placeholder entry is neither omitted nor an estimate.
  const Case cases[] = {
      {"removal after the entry found", {{"I0", 0}, {"I1", 5}, {"I1", 0}}, true, 0},
      {"removal before the entry found", {{"I1", 0}, {"I1", 5}, {"I2", 0}}, true, 0},
      {"removal found first", {{"I1", 5}, {"I1", 0}}, true, 0},
      {"two estimates", {{"I1", 5}, {"I1", 7}}, false, 7},
      {"neighbours of another id", {{"I0", 0}, {"I1", 5}, {"I2", 0}}, false, 5},
      {"an estimate of another record", {{"I1", 3}}, false, 3},
      {"a placeholder", {{"I0", 0}, {"I1", kPlaceholderEntry}}, false, 0},
  };
  // The output asks through the answers worked out once per person record;
  // they must agree with the list. I1 is IndiTable record 5.
  IndiTable indi;
  FamTable fam;
  ASSERT_TRUE(indi.Create(&fs_, "/work/indi").ok());
  ASSERT_TRUE(fam.Create(&fs_, "/work/fam").ok());
  // Six records, so I1 is IndiTable record 5 and I6 is record 6.
  for (const char* id : {"A1", "A2", "A3", "A4", "I1", "I6"}) {
    IndiRecord r;
    r.XrefId = MakeXrefKey(id);
    ASSERT_TRUE(indi.AppendRecord(r).ok());
  }
  indi.SetSearchBound();
  fam.SetSearchBound();
  ctx_.indi = &indi;
  ctx_.fam = &fam;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh list.
    ASSERT_TRUE(ind_omi_.Create(&fs_, "/work/indomi").ok());
    for (const auto& [id, number] : c.entries) {
      IndOmiRecord e;
      e.XrefId = MakeXrefKey(id);
      e.IndiRecordNo = number;
      ASSERT_TRUE(ind_omi_.AppendRecord(e).ok());
    }
    ind_omi_.SetSearchBound();
    PersonListing listing;
    ASSERT_TRUE(LookUpPerson(&ind_omi_, MakeXrefKey("I1"), &listing).ok());
    EXPECT_EQ(listing.omitted, c.omitted);
    EXPECT_EQ(listing.estimate_record, c.estimate);

    PublishedRecords published;
    ASSERT_TRUE(published.Build(&ctx_).ok());
    ctx_.published = &published;
    // The record the sort put the person at is a hint only: another
    // person's record, or none, must give the same answer.
    for (RecordNumber likely : {0, 5, 6, 1, 99}) {
      SCOPED_TRACE(likely);
      PersonListing fast;
      ASSERT_TRUE(ListPerson(&ctx_, MakeXrefKey("I1"), &fast, likely).ok());
      EXPECT_EQ(fast.omitted, listing.omitted);
      EXPECT_EQ(fast.placeholder, listing.placeholder);
      EXPECT_EQ(fast.estimate_record, listing.estimate_record);
    }
    ctx_.published = nullptr;
  }
}

// Persons and families of the tables' numbered form are answered by their
// numbers: every id, of that form or another, present or not, is published
// or not exactly as the search of the tables and the lists tell.
TEST_F(OmittedListsTest, AnswersByIdNumberAgreeWithTheSearch) {
  // I7 is missing while I007 is present, and X5 is not of the numbered form. Lookups by number
  // must not answer I7 from I007's record or miss X5.
  IndiTable indi;
  FamTable fam;
  ASSERT_TRUE(indi.Create(&fs_, "/work/indi").ok());
  ASSERT_TRUE(fam.Create(&fs_, "/work/fam").ok());
  std::vector<std::string> persons = {"X5", "I007"};
  for (int i = 40; i >= 1; --i) {
    if (i != 7) persons.push_back("I" + std::to_string(i));
  }
  for (const std::string& id : persons) {
    IndiRecord r;
    r.XrefId = MakeXrefKey(id);
    ASSERT_TRUE(indi.AppendRecord(r).ok());
  }
  // F3 is absent, FX is not numbered, and the ids are appended out of order before the sort.
  for (const char* id : {"F20", "FX", "F1", "F2", "F4", "F19", "F5", "F6", "F7", "F8", "F9"}) {
    FamRecord r;
    r.XrefId = MakeXrefKey(id);
    ASSERT_TRUE(fam.AppendRecord(r).ok());
  }
  ASSERT_TRUE(indi.SortByXrefId(&ui_, "sort").ok());
  ASSERT_TRUE(fam.SortByXrefId(&ui_, "sort").ok());
  indi.SetSearchBound();
  fam.SetSearchBound();
  // I2 and X5 removed, I5 a placeholder, I9 with an estimate; F4 and FX left out.
  for (const auto& [id, number] : std::vector<std::pair<const char*, double>>{
           {"I2", 0}, {"I5", kPlaceholderEntry}, {"I9", 3}, {"X5", 0}}) {
    IndOmiRecord e;
    e.XrefId = MakeXrefKey(id);
    e.IndiRecordNo = number;
    ASSERT_TRUE(ind_omi_.AppendRecord(e).ok());
  }
  AddFamilies({"F4", "FX"});
  ASSERT_TRUE(ind_omi_.SortByXrefId(&ui_, "sort").ok());
  ASSERT_TRUE(fam_omi_.SortByXrefId(&ui_, "sort").ok());
  ind_omi_.SetSearchBound();
  fam_omi_.SetSearchBound();
  ctx_.indi = &indi;
  ctx_.fam = &fam;
  PublishedRecords published;
  ASSERT_TRUE(published.Build(&ctx_).ok());
  ASSERT_GT(indi.NumberCount(), 0u);  // else nothing here is answered by number
  ASSERT_GT(fam.NumberCount(), 0u);

  // The queried ids include present ids, absent ids, numbers out of range, leading zeros, other
  // letters and a bare digit. Each is asked with all three hints.
  for (const char* id : {"I1", "I2", "I5", "I7", "I9", "I40", "I41", "I99999", "I0", "I007", "X5",
                         "F1", "F3", "F4", "F20", "F21", "FX", "F007", "Z", "1"}) {
    for (PointerHint hint : {PointerHint::kPerson, PointerHint::kFamily, PointerHint::kOther}) {
      SCOPED_TRACE(std::string(id) + " hint " + std::to_string(static_cast<int>(hint)));
      // The two results start opposite, so each IsPublished call must set its output. A value left
      // untouched would make the comparison fail.
      bool by_lists = true;
      ctx_.published = nullptr;
      ASSERT_TRUE(IsPublished(&ctx_, MakeXrefKey(id), hint, &by_lists).ok());
      bool by_number = !by_lists;
      ctx_.published = &published;
      ASSERT_TRUE(IsPublished(&ctx_, MakeXrefKey(id), hint, &by_number).ok());
      EXPECT_EQ(by_number, by_lists);
    }
  }
  ctx_.published = nullptr;
}

// Families are sorted even when IndiInOrder is set, by number: F1, F9, F10.
TEST_F(OmittedListsTest, FamiliesAreAlwaysSorted) {
  AddFamilies({"F9", "F10", "F1"});
  state_.IndiInOrder = true;
  ASSERT_TRUE(PrepareOmittedLists(&ctx_).ok());
  EXPECT_EQ(ui_.captions, std::vector<std::string>{"Sorting the list of omitted families."});
  EXPECT_EQ(Ids(&fam_omi_), (std::vector<std::string>{"F1", "F9", "F10"}));
}

}  // namespace
}  // namespace tarnix
