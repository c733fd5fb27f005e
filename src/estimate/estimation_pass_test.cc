/*
 * Tests the estimation passes end to end. A small fixed family (A, his mother M, his child B)
 * checks link resolution, how bounds spread within one pass and into the next, broken links, a
 * quit from a report, an empty work file and the dropping of settled persons. A random forest of
 * families then compares runs with and without QuietPersons. WriteFirstWorkFile stands in for the
 * extraction pass's output and RunPass repeats the driver's setup before each pass; both work on
 * one Scene's in-memory file system and tables. The order is: fill IndiTable and FamTable, Seal,
 * PrepareEstimation, write the work file, then call RunPass repeatedly from PassNumber 0.
 */
#include "estimate/estimation_pass.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "estimate/estimate_test_scene.h"
#include "estimate/work_table.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"

namespace tarnix {
namespace {

// The first pass reads this file; every later pass reads and rewrites the PersonWorkTable stored
// at kWork2.
constexpr const char* kWork1 = "/w/#ALIVE1#.$EQ";
constexpr const char* kWork2 = "/w/#ALIVE2#.$EQ";  // the table

// Writes the records as the extraction pass would. It is void so that ASSERT_TRUE can return early
// on failure.
void WriteFirstWorkFile(Scene* s, const std::vector<PersonWorkRecord>& records) {
  std::unique_ptr<WritableFile> file;
  ASSERT_TRUE(s->fs.CreateWritable(kWork1, &file).ok());
  LineWriter w(std::move(file));
  for (const PersonWorkRecord& r : records) WritePersonWorkRecord(r, &w);
  ASSERT_TRUE(w.Close().ok());
  // The next RunPass derives its ProgressFactor from this count: two records give 100 / 2 = 50, so
  // the progress values are 50 and then 100.
  s->state.PersonRecordCount = static_cast<double>(records.size());
}

// One pass as the run driver makes it: the first from the extraction pass's
// file into the table, every later one on the table.
Status RunPass(Scene* s, PersonWorkTable* table, QuietPersons* quiet = nullptr) {
  // Does what the header requires of the driver: advance PassNumber, then reset the counters and
  // PassChanged.
  RunState& st = s->state;
  st.PassNumber += 1;
  // Must run before the reset below, because it uses the previous pass's PersonRecordCount. A
  // count of 0 gives a factor of 0 rather than a division by zero.
  st.ProgressFactor = st.PersonRecordCount > 0 ? 100.0 / st.PersonRecordCount : 0.0;
  st.PassChanged = false;
  st.LivingCount = st.EstimatedCount = st.PersonRecordCount = st.RecordsRead = 0;
  // Later passes pass no reader; the header says `extracted` is then unused.
  if (st.PassNumber > 1) return RunEstimationPass(&s->ctx, nullptr, table, quiet);
  std::unique_ptr<SequentialFile> file;
  Status status = s->fs.OpenSequential(kWork1, &file);
  if (!status.ok()) return status;
  GedcomLineReader reader(std::move(file));
  // The header requires the first pass's file to be read in CrLfMode.
  reader.SetMode(LineEndingMode::kCrLfMode);
  return RunEstimationPass(&s->ctx, &reader, table, quiet);
}

// A work record for a person whose table record is r.
PersonWorkRecord WorkRecordOf(const IndiRecord& r, const char* sex, std::string_view parents,
                              const std::vector<std::string>& families) {
  // Only the ids of the relatives and families are set; Links stay default, and the first pass
  // resolves them. BirthFloor starts equal to BirthLow.
  PersonWorkRecord p;
  DecodeSexCode(sex, &p);
  p.Name = "Person " + std::string(KeyId(r.XrefId));
  p.XrefId = r.XrefId;
  p.BirthHigh = r.BirthHigh;
  p.BirthLow = p.BirthFloor = r.BirthLow;
  p.BirthBefore = r.BirthBefore;
  p.BirthAfter = r.BirthAfter;
  p.DeathYear = r.DeathYear;
  p.DeathAfter = r.DeathAfter;
  p.ParentFamilyId = MakeXrefKey(parents);
  for (const std::string& f : families) p.FamilyIds[p.FamilyCount++] = MakeXrefKey(f);
  return p;
}

// A (I1, born 1700..1900, died 2000) is the son of M (I3, born 1750, died
// 1800) and the father of B (I2, nothing known). Only A and B are in the work
// file.
class EstimationPassTest : public ::testing::Test {
 protected:
  // Record numbers follow the order of Add: A = 1, B = 2, M = 3, and in FamTable F0 = 1, F1 = 2,
  // as the assertions below expect. Ids are added in ascending order, as Seal requires.
  EstimationPassTest() {
    a_ = Person(Dates("I1", 1700, 1900, 2000), "F0", {"F1"});
    b_ = Person(Dates("I2", kNone, 2005, 2105, 0, 0, -1), "F1", {});
    s_.Add(Dates("I3", 1750, 1750, 1800));
    s_.AddFam("F0", "", "I3", {"I1"});
    s_.AddFam("F1", "I1", "", {"I2"});
    s_.Seal();
    PrepareEstimation(&s_.ctx);
    EXPECT_TRUE(table_.Create(&s_.fs, kWork2).ok());
  }

  // Adds the record to IndiTable and returns the matching work record, so the work file and the
  // table start with the same dates.
  PersonWorkRecord Person(const IndiRecord& r, const char* parents,
                          const std::vector<std::string>& families) {
    s_.Add(r);
    return WorkRecordOf(r, "M", parents, families);
  }

  void WriteFirstWorkFile(const std::vector<PersonWorkRecord>& records) {
    ::tarnix::WriteFirstWorkFile(&s_, records);
  }
  Status RunPass() { return ::tarnix::RunPass(&s_, &table_); }

  // Rewinds the table and reads every kept record, as a later pass does.
  std::vector<PersonWorkRecord> ReadTable() {
    std::vector<PersonWorkRecord> records;
    EXPECT_TRUE(table_.Rewind().ok());
    for (;;) {
      PersonWorkRecord r;
      bool got = false;
      EXPECT_TRUE(table_.Next(&r, &got).ok());
      if (!got) return records;
      records.push_back(r);
    }
  }

  // Reads the IndiTable record as the last pass left it.
  IndiRecord Table(RecordNumber n) {
    IndiRecord r;
    EXPECT_TRUE(s_.indi.ReadRecord(n, &r).ok());
    return r;
  }

  Scene s_;
  PersonWorkTable table_;
  PersonWorkRecord a_, b_;
};

TEST_F(EstimationPassTest, FirstPassResolvesLinksAndKeepsThem) {
  // Starting at 0 makes RunPass advance to pass 1, the link-resolving first pass.
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({a_, b_});
  ASSERT_TRUE(RunPass().ok());

  std::vector<PersonWorkRecord> out = ReadTable();
  ASSERT_EQ(out.size(), 2u);
  const PersonWorkRecord& a = out[0];
  EXPECT_EQ(a.XrefId, MakeXrefKey("I1"));
  EXPECT_EQ(a.Links.OwnRecordNo, 1);
  EXPECT_EQ(a.Links.Families[0].FamRecordNo, 2);
  EXPECT_EQ(a.Links.Families[0].ChildCount, 1);
  EXPECT_EQ(a.Links.Families[0].ChildRecordNo[0], 2);
  EXPECT_EQ(a.Links.Parent.MotherRecordNo, 3);
  EXPECT_EQ(a.Links.Parent.SiblingCount, 1);
  // A is the only child listed in F0, so the sibling list holds just his own place.
  EXPECT_EQ(a.Links.Parent.BirthPosition, 1);
  // The mother's birth and death bound A: born 1764 .. 1800, so dead by 1900.
  EXPECT_EQ(a.BirthLow, 1764);
  EXPECT_EQ(a.BirthHigh, 1800);
  EXPECT_EQ(a.DeathYear, 1900);
  EXPECT_EQ(out[1].Links.Parent.FatherRecordNo, 1);

  EXPECT_TRUE(s_.state.PassChanged);
  EXPECT_EQ(s_.state.RecordsRead, 2);
  EXPECT_EQ(s_.state.PersonRecordCount, 2);
  EXPECT_EQ(s_.state.LivingCount, 0);
  // Two records give a factor of 50, so the progress values are 1 x 50 and 2 x 50.
  EXPECT_EQ(s_.ui.progress, (std::vector<float>{50, 100}));
}

// B comes after A in the work file, so B's turn reads the IndiTable record that A's turn has
// already rewritten.
TEST_F(EstimationPassTest, ChangeIsSeenByLaterPersonsOfTheSamePass) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({a_, b_});
  ASSERT_TRUE(RunPass().ok());
  // B saw A's new birth 1764 .. 1800: born 1780 .. 1895.
  EXPECT_EQ(Table(2).BirthLow, 1780);
  EXPECT_EQ(Table(2).BirthHigh, 1895);
  EXPECT_EQ(Table(2).BirthBefore, 0);
  EXPECT_EQ(Table(2).DeathYear, 1995);
}

// B comes first, so B's first turn still sees A at 1700 .. 1900. Only the second pass shows B A's
// narrowed range, and the third pass finds nothing left to change.
TEST_F(EstimationPassTest, EarlierPersonsSeeAChangeInTheNextPass) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({b_, a_});
  ASSERT_TRUE(RunPass().ok());
  EXPECT_EQ(Table(2).BirthHigh, 1995);  // A still unknown beyond 1700 .. 1900
  EXPECT_EQ(Table(2).BirthLow, 1716);
  EXPECT_EQ(Table(1).BirthHigh, 1800);

  ASSERT_TRUE(RunPass().ok());  // reads the links back, searches nothing
  EXPECT_EQ(s_.state.RecordsRead, 2);
  EXPECT_EQ(Table(2).BirthHigh, 1895);
  EXPECT_EQ(Table(2).BirthLow, 1780);
  EXPECT_TRUE(s_.state.PassChanged);

  ASSERT_TRUE(RunPass().ok());
  EXPECT_FALSE(s_.state.PassChanged);
  EXPECT_EQ(ReadTable().size(), 2u);
}

TEST_F(EstimationPassTest, BrokenLinkEndsThePass) {
  s_.state.PassNumber = 0;
  // No FamTable record has id F7, so resolving B's parent family fails, and RunPass must return
  // BrokenLink after showing exactly one message.
  b_.ParentFamilyId = MakeXrefKey("F7");
  WriteFirstWorkFile({a_, b_});
  Status s = RunPass();
  EXPECT_TRUE(s.IsBrokenLink());
  ASSERT_EQ(s_.ui.messages.size(), 1u);
  EXPECT_EQ(s_.ui.messages[0].text, "Can't find FAMC# F7\r\nreferenced by INDI# I2");
}

// With HaltAndWarn the inconsistency is put to the UI. Answering Quit ends the run during A's
// turn, so B is never read.
TEST_F(EstimationPassTest, QuitInAReportEndsThePass) {
  s_.state.PassNumber = 0;
  s_.settings.HaltAndWarn = true;
  s_.ui.inter_answers = {InconsistencyChoice::kQuit};
  a_.DeathYear = 1760;  // before the mother's earliest motherhood (1764): kind 8
  WriteFirstWorkFile({a_, b_});
  EXPECT_TRUE(RunPass().IsUserQuit());
  EXPECT_EQ(s_.ui.inter_texts.size(), 1u);
  EXPECT_EQ(s_.state.RecordsRead, 1);
}

// With no records there is no turn, so no progress value is set and nothing is marked changed.
TEST_F(EstimationPassTest, EmptyWorkFileChangesNothing) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({});
  ASSERT_TRUE(RunPass().ok());
  EXPECT_FALSE(s_.state.PassChanged);
  EXPECT_EQ(s_.state.PersonRecordCount, 0);
  EXPECT_TRUE(ReadTable().empty());
  EXPECT_TRUE(s_.ui.progress.empty());
}

// Past DropAfterPass a settled person without an estimate who died before the
// living year leaves the table; the next pass does not read the person.
TEST_F(EstimationPassTest, LaterPassDropsSettledPersons) {
  // B is made female and wants an estimate, so B stays in the table. A is settled and is dropped
  // once the pass number passes 2.
  s_.state.PassNumber = 0;
  s_.state.DropAfterPass = 2;
  b_.Sex = 'F';
  b_.EstimateWanted = true;
  WriteFirstWorkFile({a_, b_});
  ASSERT_TRUE(RunPass().ok());
  ASSERT_EQ(ReadTable().size(), 2u);
  ASSERT_TRUE(RunPass().ok());
  EXPECT_EQ(s_.state.PersonRecordCount, 1);
  std::vector<PersonWorkRecord> kept = ReadTable();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].XrefId, MakeXrefKey("I2"));
  EXPECT_EQ(kept[0].BirthHigh, Table(2).BirthHigh);  // rewritten in place
  EXPECT_EQ(kept[0].Sex, 'F');
  ASSERT_TRUE(RunPass().ok());
  EXPECT_EQ(s_.state.RecordsRead, 1);
}

// The constructor has already called PrepareEstimation with the default settings; turning off
// AddEstimates changes the prepared drop pass.
TEST_F(EstimationPassTest, DropAfterPassIsPrepared) {
  EXPECT_EQ(s_.state.DropAfterPass, 32767);
  s_.settings.AddEstimates = false;
  PrepareEstimation(&s_.ctx);
  EXPECT_EQ(s_.state.DropAfterPass, 6);
}

// A random forest of families over one scene: persons with known, partly
// known and unknown dates, in random order in the work file, so that changes
// travel over several passes.
void BuildForest(uint32_t seed, Scene* s) {
  // Every use of randomness draws from this one generator, so two calls with the same seed build
  // the same scene.
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  constexpr int kPersons = 600;
  constexpr int kFounders = 40;
  struct Member {
    std::string parents;
    std::vector<std::string> families;
    int born = 0;
    bool male = false;
  };
  std::vector<Member> persons(kPersons + 1);
  // The int vector holds the husband, then the wife (0 when absent), then the children.
  std::vector<std::pair<std::string, std::vector<int>>> families;  // id, husband, wife, children
  auto id_of = [](char kind, int n) {
    std::string digits = std::to_string(n);
    // Zero-pads to four digits, for example id_of('I', 7) = "I0007", so ids come out in ascending
    // order, which Seal requires.
    return kind + std::string(4 - digits.size(), '0') + digits;
  };
  for (int k = 1; k <= kPersons; ++k) {
    persons[k].male = chance(50);
    persons[k].born = k <= kFounders ? 1600 + static_cast<int>(rng() % 80) : 0;
  }
  for (int next = kFounders + 1; next <= kPersons;) {
    // Parents among the persons before, of either sex, each in at most a few families.
    int husband = 1 + static_cast<int>(rng() % static_cast<uint32_t>(next - 1));
    int wife = 1 + static_cast<int>(rng() % static_cast<uint32_t>(next - 1));
    if (persons[husband].families.size() >= 3 || persons[wife].families.size() >= 3 ||
        husband == wife) {
      continue;
    }
    const std::string fam = id_of('F', static_cast<int>(families.size()) + 1);
    // A parent slot is left empty with a chance of 10 percent, but the children still get this
    // family as their parents.
    std::vector<int> members = {chance(10) ? 0 : husband, chance(10) ? 0 : wife};
    // Children are born 20 to 44 years after the later-born parent.
    const int start = std::max(persons[husband].born, persons[wife].born) + 20;
    // From one to five children, stopping at kPersons. Each family therefore has at least one
    // child, because the outer loop only runs while next <= kPersons.
    for (int c = 1 + static_cast<int>(rng() % 5); c > 0 && next <= kPersons; --c, ++next) {
      members.push_back(next);
      persons[next].parents = fam;
      persons[next].born = start + static_cast<int>(rng() % 25);
    }
    for (int k = 0; k < 2; ++k) {
      if (members[k] != 0) persons[members[k]].families.push_back(fam);
    }
    families.emplace_back(fam, members);
  }
  std::vector<PersonWorkRecord> work;
  for (int k = 1; k <= kPersons; ++k) {
    const Member& m = persons[k];
    const float born = static_cast<float>(m.born);
    // By default a person is unknown (Scene::Unknown's values). Otherwise a person gets an exact
    // birth with death 40 to 89 years later; or a birth of plus or minus 5 years, alive to 2005
    // and sometimes BirthAfter; or only an upper bound with BirthBefore, death at 70 and sometimes
    // DeathAfter.
    IndiRecord r = Dates(id_of('I', k).c_str(), kNone, 2005, 2105);
    if (chance(25)) {
      r = Dates(id_of('I', k).c_str(), born, born, born + 40 + static_cast<float>(rng() % 50));
    } else if (chance(20)) {
      r = Dates(id_of('I', k).c_str(), born - 5, born + 5, 2005, chance(20) ? -1 : 0);
    } else if (chance(15)) {
      r = Dates(id_of('I', k).c_str(), kNone, born + 10, born + 70, 0, chance(30) ? -1 : 0,
                -1);
    }
    s->Add(r);
    work.push_back(WorkRecordOf(r, m.male ? "M" : "F", m.parents, m.families));
  }
  for (const auto& [fam, members] : families) {
    std::vector<std::string> children;
    for (size_t k = 2; k < members.size(); ++k) children.push_back(id_of('I', members[k]));
    std::vector<const char*> child_ids;
    for (const std::string& c : children) child_ids.push_back(c.c_str());
    const std::string husband = members[0] != 0 ? id_of('I', members[0]) : "";
    const std::string wife = members[1] != 0 ? id_of('I', members[1]) : "";
    // The marriage, when set (30 percent), falls one year before the first child's birth.
    const int first_born = persons[members.size() > 2 ? members[2] : 1].born;
    s->AddFam(fam.c_str(), husband.c_str(), wife.c_str(), child_ids,
              chance(30) ? Married(static_cast<float>(first_born - 1)) : NoMarriage());
  }
  s->Seal();
  // Shuffling the work file makes changes reach persons already read only in later passes.
  std::shuffle(work.begin(), work.end(), rng);
  WriteFirstWorkFile(s, work);
}

// Passing over the quiet persons changes nothing a pass leaves behind: the
// table, the persons kept, the counts and whether another pass is due.
TEST(QuietPersonsTest, PassingOverTheQuietChangesNothing) {
  // Two identical scenes per seed are run pass by pass, one with QuietPersons. After each pass the
  // counts, every IndiTable record byte for byte, and every kept work record must agree. The loop
  // stops after at most 20 passes.
  uint64_t passed_over = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Scene plain;
    Scene quick;
    BuildForest(seed, &plain);
    BuildForest(seed, &quick);
    PersonWorkTable plain_table;
    PersonWorkTable quick_table;
    ASSERT_TRUE(plain_table.Create(&plain.fs, kWork2).ok());
    ASSERT_TRUE(quick_table.Create(&quick.fs, kWork2).ok());
    for (Scene* s : {&plain, &quick}) {
      PrepareEstimation(&s->ctx);
      s->state.PassNumber = 0;
    }
    // One QuietPersons serves all passes of a run, as the header requires, and a new one is made
    // for each seed.
    QuietPersons quiet;
    int passes = 0;
    do {
      ASSERT_TRUE(RunPass(&plain, &plain_table).ok());
      ASSERT_TRUE(RunPass(&quick, &quick_table, &quiet).ok());
      ++passes;
      SCOPED_TRACE(passes);
      const RunState& a = plain.state;
      const RunState& b = quick.state;
      ASSERT_EQ(a.PassChanged, b.PassChanged);
      ASSERT_EQ(a.PersonRecordCount, b.PersonRecordCount);
      ASSERT_EQ(a.LivingCount, b.LivingCount);
      ASSERT_EQ(a.EstimatedCount, b.EstimatedCount);
      ASSERT_EQ(a.RecordsRead, b.RecordsRead);
      for (RecordNumber n = 1; n <= plain.indi.RecordCount(); ++n) {
        IndiRecord x;
        IndiRecord y;
        ASSERT_TRUE(plain.indi.ReadRecord(n, &x).ok());
        ASSERT_TRUE(quick.indi.ReadRecord(n, &y).ok());
        char ex[IndiRecord::kEncodedLength];
        char ey[IndiRecord::kEncodedLength];
        x.EncodeTo(ex);
        y.EncodeTo(ey);
        ASSERT_EQ(std::string_view(ex, sizeof ex), std::string_view(ey, sizeof ey)) << n;
      }
      ASSERT_TRUE(plain_table.Rewind().ok());
      ASSERT_TRUE(quick_table.Rewind().ok());
      for (;;) {
        PersonWorkRecord x;
        PersonWorkRecord y;
        bool got_x = false;
        bool got_y = false;
        ASSERT_TRUE(plain_table.Next(&x, &got_x).ok());
        ASSERT_TRUE(quick_table.Next(&y, &got_y).ok());
        ASSERT_EQ(got_x, got_y);
        if (!got_x) break;
        ASSERT_EQ(EncodePersonWorkRecord(x), EncodePersonWorkRecord(y));
      }
    } while (plain.state.PassChanged && passes < 20);
    // LogLines closes the logs, so it runs only after the last pass.
    EXPECT_EQ(plain.LogLines(), quick.LogLines());
    passed_over += quiet.passed_over();
  }
  // The total is summed over all five seeds and shows that persons were actually passed over, not
  // only that the results match.
  EXPECT_GT(passed_over, 100u);  // the forests take passes enough to pass persons over
}

}  // namespace
}  // namespace tarnix
