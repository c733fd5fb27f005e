#include "estimate/estimation_pass.h"

#include "estimate/estimate_test_scene.h"
#include "estimate/work_table.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"

namespace tarnix {
namespace {

constexpr const char* kWork1 = "/w/#ALIVE1#.$EQ";
constexpr const char* kWork2 = "/w/#ALIVE2#.$EQ";  // the table

// A (I1, born 1700..1900, died 2000) is the son of M (I3, born 1750, died
// 1800) and the father of B (I2, nothing known). Only A and B are in the work
// file.
class EstimationPassTest : public ::testing::Test {
 protected:
  EstimationPassTest() {
    a_ = Person("I1", Dates("I1", 1700, 1900, 2000), "F0", {"F1"});
    b_ = Person("I2", Dates("I2", kNone, 2005, 2105, 0, 0, -1), "F1", {});
    s_.Add(Dates("I3", 1750, 1750, 1800));
    s_.AddFam("F0", "", "I3", {"I1"});
    s_.AddFam("F1", "I1", "", {"I2"});
    s_.Seal();
    PrepareEstimation(&s_.ctx);
    EXPECT_TRUE(table_.Create(&s_.fs, kWork2).ok());
  }

  PersonWorkRecord Person(const char* id, const IndiRecord& r, const char* parents,
                          const std::vector<const char*>& families) {
    s_.Add(r);
    PersonWorkRecord p;
    DecodeSexCode("M", &p);
    p.Name = std::string("Person ") + id;
    p.XrefId = r.XrefId;
    p.BirthHigh = r.BirthHigh;
    p.BirthLow = p.BirthFloor = r.BirthLow;
    p.BirthBefore = r.BirthBefore;
    p.DeathYear = r.DeathYear;
    p.ParentFamilyId = MakeXrefKey(parents);
    for (const char* f : families) p.FamilyIds[p.FamilyCount++] = MakeXrefKey(f);
    return p;
  }

  void WriteFirstWorkFile(const std::vector<PersonWorkRecord>& records) {
    std::unique_ptr<WritableFile> file;
    ASSERT_TRUE(s_.fs.CreateWritable(kWork1, &file).ok());
    LineWriter w(std::move(file));
    for (const PersonWorkRecord& r : records) WritePersonWorkRecord(r, &w);
    ASSERT_TRUE(w.Close().ok());
    s_.state.PersonRecordCount = static_cast<double>(records.size());
  }

  // One pass as the run driver makes it: the first from the extraction
  // pass's file into the table, every later one on the table.
  Status RunPass() {
    RunState& st = s_.state;
    st.PassNumber += 1;
    st.ProgressFactor = st.PersonRecordCount > 0 ? 100.0 / st.PersonRecordCount : 0.0;
    st.PassChanged = false;
    st.LivingCount = st.EstimatedCount = st.PersonRecordCount = st.RecordsRead = 0;
    if (st.PassNumber > 1) return RunEstimationPass(&s_.ctx, nullptr, &table_);
    std::unique_ptr<SequentialFile> file;
    Status s = s_.fs.OpenSequential(kWork1, &file);
    if (!s.ok()) return s;
    GedcomLineReader reader(std::move(file));
    reader.SetMode(LineEndingMode::kCrLfMode);
    return RunEstimationPass(&s_.ctx, &reader, &table_);
  }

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
  EXPECT_EQ(s_.ui.progress, (std::vector<float>{50, 100}));
}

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
  b_.ParentFamilyId = MakeXrefKey("F7");
  WriteFirstWorkFile({a_, b_});
  Status s = RunPass();
  EXPECT_TRUE(s.IsBrokenLink());
  ASSERT_EQ(s_.ui.messages.size(), 1u);
  EXPECT_EQ(s_.ui.messages[0].text, "Can't find FAMC# F7\r\nreferenced by INDI# I2");
}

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

TEST_F(EstimationPassTest, DropAfterPassIsPrepared) {
  EXPECT_EQ(s_.state.DropAfterPass, 32767);
  s_.settings.AddEstimates = false;
  PrepareEstimation(&s_.ctx);
  EXPECT_EQ(s_.state.DropAfterPass, 6);
}

}  // namespace
}  // namespace tarnix
