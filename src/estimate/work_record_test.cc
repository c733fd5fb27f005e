/*
 * Checks that person work records written by WritePersonWorkRecord come back field for field
 * through ReadPersonWorkRecord in both layouts, that cut, misplaced, out-of-range or unreadable
 * input gives an IoError, and that sex codes decode and encode back to the same text. It also
 * drives PersonWorkTable through appending, reading, rewriting, dropping and disk-full failures.
 * Every fixture test goes through one in-memory file system. Write returns the bytes that landed
 * at kPath, and Reader puts text back at kPath and opens a line reader over it.
 */
#include "estimate/work_record.h"
#include "estimate/work_table.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "gedcom/line_reader.h"
#include "gtest/gtest.h"
#include "base/file_system.h"
#include "base/line_writer.h"
#include "support/mem_file_system.h"

namespace tarnix {
namespace {

// The one path the fixture writes and reads; each Reader call replaces its contents.
constexpr const char* kPath = "/work/#ALIVE1#.$EQ";

class WorkRecordTest : public ::testing::Test {
 protected:
  // Writes the records through a LineWriter and returns the file's bytes; a failed create or close
  // marks the test failed but still returns whatever the file holds.
  std::string Write(const std::vector<PersonWorkRecord>& records) {
    std::unique_ptr<WritableFile> file;
    EXPECT_TRUE(fs_.CreateWritable(kPath, &file).ok());
    LineWriter out(std::move(file));
    for (const auto& r : records) WritePersonWorkRecord(r, &out);
    EXPECT_TRUE(out.Close().ok());
    return fs_.GetFile(kPath);
  }
  // Replaces kPath's contents with text and returns a reader over it, set to CR/LF line endings.
  std::unique_ptr<GedcomLineReader> Reader(const std::string& text) {
    fs_.SetFile(kPath, text);
    std::unique_ptr<SequentialFile> file;
    EXPECT_TRUE(fs_.OpenSequential(kPath, &file).ok());
    auto reader = std::make_unique<GedcomLineReader>(std::move(file));
    reader->SetMode(LineEndingMode::kCrLfMode);
    return reader;
  }
  MemFileSystem fs_;
};

// A record as the extraction pass writes it: no links, two spouse family ids, and BirthFloor and
// BirthLow at -1e9.
PersonWorkRecord FirstPassRecord() {
  PersonWorkRecord r;
  DecodeSexCode("Me", &r);
  r.BirthHigh = 2005;
  r.BirthAfter = 0;
  r.DeathYear = 2105;
  r.DeathAfter = 0;
  r.BirthFloor = -1e9f;
  r.BirthBefore = -1;
  r.BirthLow = -1e9f;
  r.FamilyCount = 2;
  r.Name = "John /Smith/";
  r.XrefId = MakeXrefKey("I1");
  r.ParentFamilyId = MakeXrefKey("F9");
  r.FamilyIds[0] = MakeXrefKey("F1");
  r.FamilyIds[1] = MakeXrefKey("F2");
  return r;
}

// The same person with links: fractional years, a child record number above 32 bits (4000000000)
// to prove 64-bit storage, a second family with MarrUnknown -1 and no children, and three siblings
// with 0 at BirthPosition 2.
PersonWorkRecord LinkedRecord() {
  PersonWorkRecord r = FirstPassRecord();
  r.HasLinks = true;
  r.BirthHigh = 1850.5f;
  r.BirthLow = 1834.3333f;
  r.Links.OwnRecordNo = 7;
  SpouseFamilyLink& a = r.Links.Families[0];
  a.FamRecordNo = 1;
  a.MarrUnknown = 0;
  a.MarrYear = 1875;
  a.MarrBefore = -1;
  a.SpouseRecordNo = 12;
  a.SpouseMaxOlder = 30;
  a.ChildCount = 2;
  a.ChildRecordNo[0] = 3;
  a.ChildRecordNo[1] = 4000000000LL;
  SpouseFamilyLink& b = r.Links.Families[1];
  b.FamRecordNo = 2;
  b.MarrUnknown = -1;
  b.ChildCount = 0;
  ParentFamilyLink& p = r.Links.Parent;
  p.ParentMarrYear = 1820;
  p.ParentMarrAfter = -1;
  p.FatherRecordNo = 5;
  p.MotherRecordNo = 0;
  p.SiblingCount = 3;
  p.BirthPosition = 2;
  p.SiblingRecordNo = {8, 0, 9};
  return r;
}

// Compares only what the layout carries: ids, families, children and siblings up to their counts,
// and links only when a has them; RegardedDead and TotalChildCount are not compared. The ASSERTs
// on HasLinks and ChildCount return from this helper before it indexes past a mismatched count.
void ExpectSame(const PersonWorkRecord& a, const PersonWorkRecord& b) {
  EXPECT_EQ(a.Sex, b.Sex);
  EXPECT_EQ(a.ForcedLiving, b.ForcedLiving);
  EXPECT_EQ(a.EstimateWanted, b.EstimateWanted);
  EXPECT_EQ(a.BirthHigh, b.BirthHigh);
  EXPECT_EQ(a.BirthAfter, b.BirthAfter);
  EXPECT_EQ(a.DeathYear, b.DeathYear);
  EXPECT_EQ(a.DeathAfter, b.DeathAfter);
  EXPECT_EQ(a.BirthFloor, b.BirthFloor);
  EXPECT_EQ(a.BirthBefore, b.BirthBefore);
  EXPECT_EQ(a.BirthLow, b.BirthLow);
  EXPECT_EQ(a.FamilyCount, b.FamilyCount);
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.XrefId, b.XrefId);
  EXPECT_EQ(a.ParentFamilyId, b.ParentFamilyId);
  for (int k = 0; k < a.FamilyCount; ++k) EXPECT_EQ(a.FamilyIds[k], b.FamilyIds[k]);
  ASSERT_EQ(a.HasLinks, b.HasLinks);
  if (!a.HasLinks) return;
  EXPECT_EQ(a.Links.OwnRecordNo, b.Links.OwnRecordNo);
  for (int k = 0; k < a.FamilyCount; ++k) {
    const SpouseFamilyLink& x = a.Links.Families[k];
    const SpouseFamilyLink& y = b.Links.Families[k];
    EXPECT_EQ(x.FamRecordNo, y.FamRecordNo);
    EXPECT_EQ(x.MarrUnknown, y.MarrUnknown);
    EXPECT_EQ(x.MarrYear, y.MarrYear);
    EXPECT_EQ(x.MarrAfter, y.MarrAfter);
    EXPECT_EQ(x.MarrBefore, y.MarrBefore);
    EXPECT_EQ(x.SpouseRecordNo, y.SpouseRecordNo);
    EXPECT_EQ(x.SpouseMaxOlder, y.SpouseMaxOlder);
    ASSERT_EQ(x.ChildCount, y.ChildCount);
    for (int c = 0; c < x.ChildCount; ++c) EXPECT_EQ(x.ChildRecordNo[c], y.ChildRecordNo[c]);
  }
  const ParentFamilyLink& p = a.Links.Parent;
  const ParentFamilyLink& q = b.Links.Parent;
  EXPECT_EQ(p.ParentMarrUnknown, q.ParentMarrUnknown);
  EXPECT_EQ(p.ParentMarrYear, q.ParentMarrYear);
  EXPECT_EQ(p.ParentMarrAfter, q.ParentMarrAfter);
  EXPECT_EQ(p.ParentMarrBefore, q.ParentMarrBefore);
  EXPECT_EQ(p.FatherRecordNo, q.FatherRecordNo);
  EXPECT_EQ(p.MotherRecordNo, q.MotherRecordNo);
  EXPECT_EQ(p.SiblingCount, q.SiblingCount);
  EXPECT_EQ(p.BirthPosition, q.BirthPosition);
  for (int c = 0; c < p.SiblingCount; ++c) EXPECT_EQ(p.SiblingRecordNo[c], q.SiblingRecordNo[c]);
}

// Three linked records in a row show that each read stops exactly at its own record's end. lone
// has no families and an all-zero parent link, so SiblingCount 0 writes no sibling list.
TEST_F(WorkRecordTest, RecordsRoundTripInBothLayouts) {
  PersonWorkRecord plain = FirstPassRecord();
  PersonWorkRecord linked = LinkedRecord();
  PersonWorkRecord lone = LinkedRecord();
  lone.FamilyCount = 0;
  lone.Links.Parent = ParentFamilyLink{};
  lone.Name = "";  // an empty name line survives
  auto in = Reader(Write({plain}));
  PersonWorkRecord got;
  ASSERT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kIdsOnly, &got).ok());
  ExpectSame(plain, got);
  EXPECT_TRUE(in->UsedUp());

  in = Reader(Write({linked, lone, linked}));
  for (const PersonWorkRecord* want : {&linked, &lone, &linked}) {
    ASSERT_FALSE(in->UsedUp());
    ASSERT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kWithLinks, &got).ok());
    ExpectSame(*want, got);
  }
  // got is now the last linked copy, whose families hold 2 + 0 children, so the reader's sum is 2.
  EXPECT_EQ(got.Links.TotalChildCount, 2);
  EXPECT_TRUE(in->UsedUp());
}

// memcmp rather than == tells 0.0f from -0.0f and checks every bit. 16777217.0f is already rounded
// to the nearest float by the compiler, so the test needs only that value to come back. The name
// holds UTF-8 bytes, a lone high byte, quotes, a NUL and CR LF; the length-prefixed name must
// carry them unchanged.
TEST_F(WorkRecordTest, YearsAndNamesReadBackExactly) {
  const float years[] = {0.0f, -0.0f, 1850.0f, -499.0f, 1850.5f, 1834.3333f, 1e9f, -1e9f,
                         0.1f, 16777217.0f, 1.5e-7f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
  PersonWorkRecord r = LinkedRecord();
  DecodeSexCode("fe", &r);
  r.Name = std::string("Anna \xC3\xB6 /M\xFCller/, \"Jr.\"") + std::string(1, '\0') + "\r\n";
  for (float y : years) {
    r.BirthHigh = y;
    // The negated year checks a sign flip in a second field.
    r.Links.Families[0].MarrYear = -y;
    r.Links.Parent.ParentMarrYear = y;
    auto in = Reader(Write({r}));
    PersonWorkRecord got;
    ASSERT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kWithLinks, &got).ok()) << y;
    EXPECT_EQ(std::memcmp(&got.BirthHigh, &y, sizeof y), 0) << y;
    float minus = -y;
    EXPECT_EQ(std::memcmp(&got.Links.Families[0].MarrYear, &minus, sizeof y), 0) << y;
    ExpectSame(r, got);
    EXPECT_TRUE(in->UsedUp());
  }
}

TEST_F(WorkRecordTest, DamagedRecordsAreIoErrors) {
  // Cut short anywhere: the reader stops with an IoError, never reads on.
  const std::string whole = Write({LinkedRecord()});
  // Every prefix shorter than the whole record, the empty one included, must give an IoError.
  for (size_t length = 0; length < whole.size(); ++length) {
    auto in = Reader(whole.substr(0, length));
    PersonWorkRecord r;
    Status s = ReadPersonWorkRecord(in.get(), WorkRecordLayout::kWithLinks, &r);
    EXPECT_TRUE(s.IsIoError()) << length;
  }
  // A record not starting with its mark (the reader lost its place).
  {
    // Replaces the leading mark byte with 'x'.
    auto in = Reader("x" + whole.substr(1));
    PersonWorkRecord r;
    EXPECT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kWithLinks, &r).IsIoError());
  }
  // FamilyCount above 16.
  {
    PersonWorkRecord big = FirstPassRecord();
    std::string bytes = Write({big});
    // FamilyCount's offset: mark byte, the sex code's length byte and characters, four floats and
    // three 16-bit values. For "Me" this is 1 + 1 + 2 + 16 + 6 = 26. The byte checked there is the
    // count's first byte, which holds 2 on a little-endian machine; writing 17 puts the count one
    // above the limit of 16.
    const size_t count_at = 1 + 1 + EncodeSexCode(big).size() + 4 * 4 + 2 * 3;
    ASSERT_EQ(bytes[count_at], 2);
    bytes[count_at] = 17;
    auto in = Reader(bytes);
    PersonWorkRecord r;
    EXPECT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kIdsOnly, &r).IsIoError());
  }
  // A work file that cannot be read.
  {
    auto in = Reader(whole);
    // Reads start failing only after the reader has been opened.
    fs_.FailReadsOf(kPath);
    PersonWorkRecord r;
    EXPECT_TRUE(ReadPersonWorkRecord(in.get(), WorkRecordLayout::kWithLinks, &r).IsIoError());
  }
}

}  // namespace
}  // namespace tarnix

namespace tarnix {
namespace {

// The first character is always the sex letter, and lower case means forced living. Thus "e"
// decodes as sex 'E', forced living, with no estimate wanted, while "Fe" is 'F' with an estimate
// wanted. A "+" right after the letter means regarded dead, and letters other than M, F and U are
// kept as they are.
TEST(SexCodeTest, TypedFieldsAndTheirTextRoundTrip) {
  struct Case {
    const char* code;
    char sex;
    bool forced, wanted;
    // Defaults to false, so cases without "+" can leave it out.
    bool dead = false;
  };
  const Case cases[] = {
      {"M", 'M', false, false},       {"Fe", 'F', false, true},      {"m", 'M', true, false},
      {"ue", 'U', true, true},        {"E", 'E', false, false},      {"e", 'E', true, false},
      {"M+", 'M', false, false, true}, {"F+e", 'F', false, true, true},
      {"E+e", 'E', false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PersonWorkRecord r;
    DecodeSexCode(c.code, &r);
    EXPECT_EQ(r.Sex, c.sex);
    EXPECT_EQ(r.ForcedLiving, c.forced);
    EXPECT_EQ(r.EstimateWanted, c.wanted);
    EXPECT_EQ(r.RegardedDead, c.dead);
    EXPECT_EQ(EncodeSexCode(r), c.code);
  }
}

// The table the later passes work on: records come back in order, a rewrite
// changes only the values, a dropped record is passed over from then on, and
// the table grows past its first mapping without losing a record.
TEST_F(WorkRecordTest, WorkTableRewritesAndDropsInPlace) {
  PersonWorkTable table;
  ASSERT_TRUE(table.Create(&fs_, kPath).ok());
  std::vector<PersonWorkRecord> want;
  // Names of up to 199 extra characters push the total past kWriteAt, so Append flushes at least
  // once before Rewind.
  for (int i = 0; i < 5000; ++i) {  // over a megabyte: the file grows
    PersonWorkRecord r = LinkedRecord();
    r.Name = "Person " + std::to_string(i) + std::string(static_cast<size_t>(i % 200), 'x');
    r.XrefId = MakeXrefKey("I" + std::to_string(i));
    // Counts of 0, 1 and 2 vary the record length; only the first FamilyCount families are
    // written.
    r.FamilyCount = static_cast<int16_t>(i % 3);
    DecodeSexCode(i % 2 ? "fe" : "M+", &r);
    want.push_back(r);
    ASSERT_TRUE(table.Append(r).ok());
  }
  // Rewinds and collects records until Next reports no more; every call starts again from the
  // first record.
  auto read_all = [&table] {
    std::vector<PersonWorkRecord> got;
    EXPECT_TRUE(table.Rewind().ok());
    for (;;) {
      PersonWorkRecord r;
      bool more = false;
      EXPECT_TRUE(table.Next(&r, &more).ok());
      if (!more) return got;
      got.push_back(r);
    }
  };
  std::vector<PersonWorkRecord> got = read_all();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ExpectSame(want[i], got[i]);

  // Every third dropped, the others' values changed; the first and last too.
  ASSERT_TRUE(table.Rewind().ok());
  std::vector<PersonWorkRecord> kept;
  for (size_t i = 0;; ++i) {
    PersonWorkRecord r;
    bool more = false;
    ASSERT_TRUE(table.Next(&r, &more).ok());
    if (!more) break;
    // DropLast and RewriteLast act on the record Next just returned. Records 0, 3, 6, … are
    // dropped, and the last one, 4999, is rewritten.
    if (i % 3 == 0) {
      table.DropLast();
      continue;
    }
    // Only the seven values OverwriteWorkRecordValues rewrites change; kept holds what the next
    // full read must return.
    r.BirthHigh = 1700.5f + static_cast<float>(i);
    r.BirthAfter = 0;
    r.DeathYear = -3;
    r.DeathAfter = -1;
    r.BirthFloor = 1600;
    r.BirthBefore = 0;
    r.BirthLow = 1650.25f;
    table.RewriteLast(r);
    kept.push_back(r);
  }
  got = read_all();
  ASSERT_EQ(got.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) ExpectSame(kept[i], got[i]);
  // A second read gives the same count: dropped records stay dropped and Next writes nothing.
  EXPECT_EQ(read_all().size(), kept.size());  // reading changes nothing
  EXPECT_TRUE(table.Close().ok());
}

// A full disk is told by the append that writes, or by the first Rewind for
// the last records; the failure stays, and nothing is read.
TEST_F(WorkRecordTest, WorkTableOnAFullDiskFailsCleanly) {
  PersonWorkRecord r = LinkedRecord();
  {
    PersonWorkTable table;
    ASSERT_TRUE(table.Create(&fs_, kPath).ok());
    fs_.FailWritesFrom(1);
    // One record stays in the pending buffer below kWriteAt, so the write, and its failure,
    // happens in Rewind.
    ASSERT_TRUE(table.Append(r).ok());  // not written yet
    EXPECT_TRUE(table.Rewind().IsDiskFull());
    PersonWorkRecord got;
    bool more = true;
    // The kept failure also makes Next clear more and makes Append fail.
    EXPECT_TRUE(table.Next(&got, &more).IsDiskFull());
    EXPECT_FALSE(more);
    EXPECT_TRUE(table.Append(r).IsDiskFull());
  }
  {
    fs_.FailWritesFrom(0);
    PersonWorkTable table;
    ASSERT_TRUE(table.Create(&fs_, kPath).ok());
    fs_.FailWritesFrom(1);
    Status s;
    // The loop stops at the first failing Append, the one whose pending bytes reached kWriteAt and
    // were flushed.
    for (int i = 0; i < 20000 && s.ok(); ++i) s = table.Append(r);  // megabytes
    EXPECT_TRUE(s.IsDiskFull());
    EXPECT_TRUE(table.Append(r).IsDiskFull());  // the failure is kept
  }
  fs_.FailWritesFrom(0);
  PersonWorkTable other;
  ASSERT_TRUE(other.Create(&fs_, "/work/other").ok());
  // A record without links is refused because the table is read back only with links.
  EXPECT_TRUE(other.Append(FirstPassRecord()).IsIoError());  // no links to keep
  ASSERT_TRUE(other.Append(r).ok());
  ASSERT_TRUE(other.Rewind().ok());
  // After Rewind the table is mapped, and Append refuses.
  EXPECT_TRUE(other.Append(r).IsIoError());  // appending ends with the first Rewind
}

}  // namespace
}  // namespace tarnix
