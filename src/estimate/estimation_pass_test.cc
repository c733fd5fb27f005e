#include "estimate/estimation_pass.h"

#include "estimate/estimate_test_scene.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"

namespace tarnix {
namespace {

constexpr const char* kWork1 = "/w/#ALIVE1#.$EQ";
constexpr const char* kWork2 = "/w/#ALIVE2#.$EQ";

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

  // One pass as the run driver makes it, from `in` to `out`.
  Status RunPass(const char* in, const char* out) {
    RunState& st = s_.state;
    st.PassNumber += 1;
    st.ProgressFactor = st.PersonRecordCount > 0 ? 100.0 / st.PersonRecordCount : 0.0;
    st.PassChanged = false;
    st.LivingCount = st.EstimatedCount = st.PersonRecordCount = st.RecordsRead = 0;
    std::unique_ptr<SequentialFile> file;
    Status s = s_.fs.OpenSequential(in, &file);
    if (!s.ok()) return s;
    GedcomLineReader reader(std::move(file));
    reader.SetMode(LineEndingMode::kCrLfMode);
    std::unique_ptr<WritableFile> out_file;
    s = s_.fs.CreateWritable(out, &out_file);
    if (!s.ok()) return s;
    LineWriter writer(std::move(out_file));
    s = RunEstimationPass(&s_.ctx, &reader, &writer);
    Status c = writer.Close();
    return s.ok() ? c : s;
  }

  std::vector<PersonWorkRecord> ReadWorkFile(const char* path) {
    std::unique_ptr<SequentialFile> file;
    EXPECT_TRUE(s_.fs.OpenSequential(path, &file).ok());
    GedcomLineReader reader(std::move(file));
    reader.SetMode(LineEndingMode::kCrLfMode);
    std::vector<PersonWorkRecord> records;
    while (!reader.UsedUp()) {
      records.emplace_back();
      EXPECT_TRUE(
          ReadPersonWorkRecord(&reader, WorkRecordLayout::kWithLinks, &records.back()).ok());
    }
    return records;
  }

  IndiRecord Table(RecordNumber n) {
    IndiRecord r;
    EXPECT_TRUE(s_.indi.ReadRecord(n, &r).ok());
    return r;
  }

  Scene s_;
  PersonWorkRecord a_, b_;
};

TEST_F(EstimationPassTest, FirstPassResolvesLinksAndWritesThemOut) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({a_, b_});
  ASSERT_TRUE(RunPass(kWork1, kWork2).ok());

  std::vector<PersonWorkRecord> out = ReadWorkFile(kWork2);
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
  ASSERT_TRUE(RunPass(kWork1, kWork2).ok());
  // B saw A's new birth 1764 .. 1800: born 1780 .. 1895.
  EXPECT_EQ(Table(2).BirthLow, 1780);
  EXPECT_EQ(Table(2).BirthHigh, 1895);
  EXPECT_EQ(Table(2).BirthBefore, 0);
  EXPECT_EQ(Table(2).DeathYear, 1995);
}

TEST_F(EstimationPassTest, EarlierPersonsSeeAChangeInTheNextPass) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({b_, a_});
  ASSERT_TRUE(RunPass(kWork1, kWork2).ok());
  EXPECT_EQ(Table(2).BirthHigh, 1995);  // A still unknown beyond 1700 .. 1900
  EXPECT_EQ(Table(2).BirthLow, 1716);
  EXPECT_EQ(Table(1).BirthHigh, 1800);

  ASSERT_TRUE(RunPass(kWork2, kWork1).ok());  // reads the links back, searches nothing
  EXPECT_EQ(Table(2).BirthHigh, 1895);
  EXPECT_EQ(Table(2).BirthLow, 1780);
  EXPECT_TRUE(s_.state.PassChanged);

  ASSERT_TRUE(RunPass(kWork1, kWork2).ok());
  EXPECT_FALSE(s_.state.PassChanged);
  EXPECT_EQ(ReadWorkFile(kWork2).size(), 2u);
}

TEST_F(EstimationPassTest, BrokenLinkEndsThePass) {
  s_.state.PassNumber = 0;
  b_.ParentFamilyId = MakeXrefKey("F7");
  WriteFirstWorkFile({a_, b_});
  Status s = RunPass(kWork1, kWork2);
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
  EXPECT_TRUE(RunPass(kWork1, kWork2).IsUserQuit());
  EXPECT_EQ(s_.ui.inter_texts.size(), 1u);
  EXPECT_EQ(s_.state.RecordsRead, 1);
}

TEST_F(EstimationPassTest, EmptyWorkFileChangesNothing) {
  s_.state.PassNumber = 0;
  WriteFirstWorkFile({});
  ASSERT_TRUE(RunPass(kWork1, kWork2).ok());
  EXPECT_FALSE(s_.state.PassChanged);
  EXPECT_EQ(s_.state.PersonRecordCount, 0);
  EXPECT_EQ(s_.fs.GetFile(kWork2), "");
  EXPECT_TRUE(s_.ui.progress.empty());
}

TEST_F(EstimationPassTest, DropAfterPassIsPrepared) {
  EXPECT_EQ(s_.state.DropAfterPass, 32767);
  s_.settings.AddEstimates = false;
  PrepareEstimation(&s_.ctx);
  EXPECT_EQ(s_.state.DropAfterPass, 6);
}

}  // namespace
}  // namespace tarnix
