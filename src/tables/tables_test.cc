#include "tables/tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {
namespace {

constexpr const char* kPath = "/work/#INDI#.R&D";
constexpr const char* kCaption = "Sorting the individuals in the Input GEDCOM.";
// Entries of a table: the id and a payload telling the records apart.
using Entry = std::pair<std::string, float>;

class TableTest : public ::testing::Test {
 protected:
  void Fill(const std::vector<Entry>& entries) {
    ASSERT_TRUE(table_.Create(&fs_, kPath).ok());
    for (const auto& [id, payload] : entries) {
      IndiRecord r;
      r.XrefId = MakeXrefKey(id);
      r.BirthLow = payload;
      ASSERT_TRUE(table_.AppendRecord(r).ok());
    }
  }

  std::vector<Entry> Contents() {
    std::vector<Entry> out;
    for (RecordNumber n = 1; n <= table_.RecordCount(); ++n) {
      IndiRecord r;
      EXPECT_TRUE(table_.ReadRecord(n, &r).ok());
      out.emplace_back(std::string(KeyId(r.XrefId)), r.BirthLow);
    }
    return out;
  }

  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& e : Contents()) ids.push_back(e.first);
    return ids;
  }

  RecordNumber Find(const std::string& id) {
    RecordNumber found = -1;
    EXPECT_TRUE(table_.FindXrefId(MakeXrefKey(id), &found).ok());
    return found;
  }

  MemFileSystem fs_;
  ScriptedUi ui_;
  IndiTable table_;
};

std::vector<Entry> Numbered(const std::vector<std::string>& ids) {
  std::vector<Entry> out;
  for (size_t i = 0; i < ids.size(); ++i) out.emplace_back(ids[i], static_cast<float>(i + 1));
  return out;
}

// The gap-halving insertion sort on memory, as the table must do it on disk;
// it fixes the order in which records with equal ids end up.
std::vector<Entry> ShellSorted(std::vector<Entry> v) {
  auto key = [](const Entry& e) { return MakeXrefKey(e.first); };
  const size_t n = v.size();
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    for (size_t i = 0; i + gap < n; ++i) {
      for (size_t j = i + gap; j >= gap && CompareXrefKeys(key(v[j - gap]), key(v[j])) > 0;
           j -= gap) {
        std::swap(v[j - gap], v[j]);
      }
    }
  }
  return v;
}

TEST_F(TableTest, AppendReadWriteByRecordNumber) {
  Fill(Numbered({"I1", "I2", "I3"}));
  EXPECT_EQ(table_.RecordCount(), 3);
  IndiRecord r;
  r.XrefId = MakeXrefKey("I9");
  r.BirthLow = 42;
  ASSERT_TRUE(table_.WriteRecord(2, r).ok());
  EXPECT_EQ(Contents(), (std::vector<Entry>{{"I1", 1}, {"I9", 42}, {"I3", 3}}));
  EXPECT_EQ(KeyId(table_.buffer().XrefId), "I3");  // the last record read

  EXPECT_FALSE(table_.ReadRecord(0, &r).ok());
  EXPECT_FALSE(table_.ReadRecord(4, &r).ok());
  EXPECT_FALSE(table_.WriteRecord(4, r).ok());
  ASSERT_TRUE(table_.Close().ok());
  EXPECT_EQ(fs_.GetFile(kPath).size(), 3u * 38);
  EXPECT_EQ(table_.RecordCount(), 3);
  EXPECT_FALSE(table_.AppendRecord(r).ok());
}

TEST_F(TableTest, CreateReplacesAnOldFile) {
  fs_.SetFile(kPath, std::string(380, 'x'));
  Fill({});
  EXPECT_EQ(table_.RecordCount(), 0);
  ASSERT_TRUE(table_.Close().ok());
  EXPECT_EQ(fs_.GetFile(kPath), "");
}

TEST_F(TableTest, RecordsSurviveTheFileGrowing) {
  std::vector<Entry> entries;
  for (int i = 0; i < 5000; ++i)
    entries.emplace_back("I" + std::to_string(i), static_cast<float>(i));
  Fill(entries);
  for (RecordNumber n = 1; n <= 5000; n += 7) {
    IndiRecord r;
    r.XrefId = MakeXrefKey("X" + std::to_string(n));
    r.BirthLow = -static_cast<float>(n);
    ASSERT_TRUE(table_.WriteRecord(n, r).ok());
    entries[static_cast<size_t>(n - 1)] = {"X" + std::to_string(n), -static_cast<float>(n)};
  }
  EXPECT_EQ(Contents(), entries);
  ASSERT_TRUE(table_.Flush().ok());
  EXPECT_EQ(fs_.GetFile(kPath).size(), 5000u * 38);
  ASSERT_TRUE(table_.Close().ok());
  std::string file = fs_.GetFile(kPath);
  for (size_t i = 0; i < entries.size(); ++i) {
    IndiRecord r = IndiRecord::Decode(file.data() + i * 38);
    ASSERT_EQ(KeyId(r.XrefId), entries[i].first) << i;
    ASSERT_EQ(r.BirthLow, entries[i].second) << i;
  }
}

TEST_F(TableTest, ShorterIdsSortFirstAndCaseCounts) {
  Fill(Numbered({"I100", "i1", "I10", "I9", "I1", "I11", "I2"}));
  ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"I1", "I2", "I9", "i1", "I10", "I11", "I100"}));
}

struct SortCase {
  const char* name;
  std::vector<Entry> (*make)();
};

std::vector<Entry> RandomIds() {
  std::mt19937 rng(7);
  std::vector<std::string> ids;
  for (int i = 1; i <= 3000; ++i) ids.push_back("I" + std::to_string(i));
  std::shuffle(ids.begin(), ids.end(), rng);
  return Numbered(ids);
}
std::vector<Entry> RandomWithDuplicates() {
  std::mt19937 rng(11);
  std::vector<std::string> ids;
  for (int i = 0; i < 3000; ++i) ids.push_back("F" + std::to_string(rng() % 300));
  return Numbered(ids);
}
std::vector<Entry> Ascending() {
  std::vector<std::string> ids;
  for (int i = 1; i <= 2500; ++i) ids.push_back("I" + std::to_string(i));
  return Numbered(ids);
}
std::vector<Entry> Descending() {
  std::vector<Entry> v = Ascending();
  std::reverse(v.begin(), v.end());
  return v;
}
std::vector<Entry> Shuffled(std::vector<std::string> ids) {
  std::shuffle(ids.begin(), ids.end(), std::mt19937(13));
  return Numbered(ids);
}
std::vector<Entry> ZeroPaddedThenWider() {
  std::vector<std::string> ids;
  for (int i = 1; i <= 12000; i += 3) {
    std::string digits = std::to_string(i);
    ids.push_back("F" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits);
  }
  return Shuffled(ids);
}
std::vector<Entry> NumbersAmongOtherIds() {
  // No two share a number, so only the form tells them apart.
  std::vector<std::string> ids = {"X2001", "J2002", "@I2003", "I 2004", "2005"};
  for (int i = 1; i <= 2000; ++i) ids.push_back("I" + std::to_string(i));
  return Shuffled(ids);
}
std::vector<Entry> NumbersFarApart() {
  std::vector<std::string> ids;
  for (int i = 1; i <= 500; ++i) ids.push_back("I" + std::to_string(i * 1000));
  return Shuffled(ids);
}
std::vector<Entry> AllEqual() { return Numbered(std::vector<std::string>(1500, "I7")); }
std::vector<Entry> TwoRecords() { return Numbered({"I2", "I1"}); }

TEST_F(TableTest, SortOrdersEveryKindOfTableLikeTheShellSort) {
  const SortCase cases[] = {
      {"random", RandomIds},    {"random with duplicates", RandomWithDuplicates},
      {"ascending", Ascending}, {"descending", Descending},
      {"all equal", AllEqual},  {"two records", TwoRecords},
      {"zero-padded, then wider", ZeroPaddedThenWider},
      {"numbers among other ids", NumbersAmongOtherIds},
      {"numbers far apart", NumbersFarApart},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry> entries = c.make();
    Fill(entries);
    ui_ = ScriptedUi();
    std::vector<uint32_t> places = {7};
    ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption, &places).ok());
    std::vector<Entry> expected = ShellSorted(entries);
    EXPECT_EQ(Contents(), expected);
    // Where each record went, told only while no id repeats.
    std::set<std::string> distinct;
    for (const Entry& e : entries) distinct.insert(e.first);
    if (distinct.size() < entries.size()) {
      EXPECT_TRUE(places.empty());
    } else {
      ASSERT_EQ(places.size(), entries.size());
      for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_GE(places[i], 1u);
        ASSERT_LE(places[i], expected.size());
        EXPECT_EQ(expected[places[i] - 1], entries[i]) << i;
      }
    }
    EXPECT_TRUE(
        std::is_sorted(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) {
          return CompareXrefKeys(MakeXrefKey(a.first), MakeXrefKey(b.first)) < 0;
        }));
    EXPECT_EQ(ui_.captions, std::vector<std::string>{kCaption});
    std::vector<float> progress = ui_.ProgressAfter(kCaption);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // The file on disk holds the sorted table too.
    ASSERT_TRUE(table_.Close().ok());
    std::string file = fs_.GetFile(kPath);
    ASSERT_EQ(file.size(), expected.size() * 38);
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(IndiRecord::Decode(file.data() + i * 38).BirthLow, expected[i].second) << i;
    }
  }
}

TEST_F(TableTest, EqualIdsAreNeverExchanged) {
  Fill(Numbered({"I5", "I5", "I1", "I5", "I1"}));
  ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
  // Gap 2 exchanges the first I5 with the last I1, which carries it behind
  // the other two; no step ever exchanges two I5 records, so they stay so.
  EXPECT_EQ(Contents(), ShellSorted(Numbered({"I5", "I5", "I1", "I5", "I1"})));
  EXPECT_EQ(Contents(),
            (std::vector<Entry>{{"I1", 3}, {"I1", 5}, {"I5", 2}, {"I5", 4}, {"I5", 1}}));
}

TEST_F(TableTest, ProgressAfterEachGapStep) {
  struct Case {
    int n;
    std::vector<float> progress;
  };
  const Case cases[] = {
      {2, {0, 100}},
      {3, {0, 100}},
      {4, {0, 50, 100}},
      {7, {0, 50, 100}},
      {8, {0, 33, 66, 100}},
      {100, {0, 16, 33, 50, 66, 83, 100}},
      // Seven steps: 7 / (0.01 * 7) in floating point falls just below 100.
      {200, {0, 14, 28, 42, 57, 71, 85, 100}},
      {1000, {0, 11, 22, 33, 44, 55, 66, 77, 88, 100}},
      {1024, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<std::string> ids;
    for (int i = c.n; i > 0; --i) ids.push_back("I" + std::to_string(i));
    Fill(Numbered(ids));
    ui_ = ScriptedUi();
    ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
    EXPECT_EQ(ui_.ProgressAfter(kCaption), c.progress);
  }
}

TEST_F(TableTest, SearchFindsEachIdAndAnswersZeroForAbsentOnes) {
  Fill(Numbered({"I2", "I4", "I6", "I8", "I10", "I12", "I14"}));
  table_.SetSearchBound();
  EXPECT_EQ(fs_.GetFile(kPath).size(), 7u * 38);  // no room kept ahead any more
  const std::pair<const char*, RecordNumber> cases[] = {
      {"I2", 1},  {"I4", 2},  {"I6", 3},  {"I8", 4}, {"I10", 5},
      {"I12", 6}, {"I14", 7}, {"I1", 0},  {"I0", 0}, {"A", 0},  // below the first
      {"I3", 0},  {"I9", 0},  {"I11", 0}, {"i2", 0},            // between
      {"I15", 0}, {"I99", 0}, {"J1", 0},                        // above the last
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(Find(id), expected) << id;
    if (expected > 0) {
      EXPECT_EQ(KeyId(table_.buffer().XrefId), id);
    }
  }
}

TEST_F(TableTest, SearchInATableOfOneRecord) {
  Fill(Numbered({"I5"}));
  table_.SetSearchBound();
  EXPECT_EQ(Find("I5"), 1);
  EXPECT_EQ(table_.buffer().BirthLow, 1);
  EXPECT_EQ(Find("I4"), 0);
  EXPECT_EQ(Find("I6"), 0);
  EXPECT_EQ(Find("I50"), 0);
}

TEST_F(TableTest, EmptyTableAnswersZeroWithoutReading) {
  Fill({});
  table_.SetSearchBound();
  fs_.FailReadsOf(kPath);
  EXPECT_EQ(Find("I1"), 0);
}

TEST_F(TableTest, SearchOnlyBelowTheBoundTaken) {
  Fill(Numbered({"I1", "I2"}));
  EXPECT_EQ(Find("I1"), 0);  // no bound taken yet
  table_.SetSearchBound();
  IndiRecord r;
  r.XrefId = MakeXrefKey("I3");
  ASSERT_TRUE(table_.AppendRecord(r).ok());
  EXPECT_EQ(Find("I2"), 2);
  EXPECT_EQ(Find("I3"), 0);
}

TEST_F(TableTest, SearchAmongDuplicatesHalvesAsUsual) {
  // Bounds 1 and 6 give mid 3 first; 1 and 4 give mid 2.
  Fill(Numbered({"I1", "I2", "I2", "I2", "I3"}));
  table_.SetSearchBound();
  EXPECT_EQ(Find("I2"), 3);
  EXPECT_EQ(table_.buffer().BirthLow, 3);
  Fill(Numbered({"I2", "I2", "I2"}));
  table_.SetSearchBound();
  EXPECT_EQ(Find("I2"), 2);
}

// The binary search as the table must answer it, over the ids in order.
// *last_read: the record it read last.
RecordNumber ReferenceSearch(const std::vector<std::string>& ids, const std::string& id,
                             RecordNumber* last_read) {
  const XrefKey key = MakeXrefKey(id);
  RecordNumber lo = 1;
  RecordNumber hi = static_cast<RecordNumber>(ids.size()) + 1;
  for (;;) {
    RecordNumber mid = (lo + hi) / 2;
    *last_read = mid;
    int c = CompareXrefKeys(MakeXrefKey(ids[static_cast<size_t>(mid - 1)]), key);
    if (c == 0) return mid;
    if (c < 0) {
      if (lo == mid) return 0;
      lo = mid;
    } else {
      if (hi == mid) return 0;
      hi = mid;
    }
  }
}

TEST_F(TableTest, SearchAfterSortFindsTheRecordTheBinarySearchFinds) {
  // Many ids repeated a different number of times, sorted, then each looked
  // up: among equal ids the one chosen is the one the halving reaches.
  std::mt19937 rng(5);
  std::vector<std::string> ids;
  for (int i = 0; i < 4000; ++i) ids.push_back("I" + std::to_string(rng() % (i % 3 == 0 ? 50 : 2000)));
  Fill(Numbered(ids));
  ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
  table_.SetSearchBound();
  std::vector<Entry> sorted = Contents();
  std::vector<std::string> sorted_ids = Ids();
  for (int i = 0; i < 2100; ++i) {
    // Present and absent ids; for an absent one the buffer holds the record
    // the search read last.
    std::string id = (i % 2 == 0 ? "I" : "I0") + std::to_string(i);
    RecordNumber last_read = 0;
    RecordNumber expected = ReferenceSearch(sorted_ids, id, &last_read);
    ASSERT_EQ(Find(id), expected) << id;
    ASSERT_EQ(table_.buffer().BirthLow, sorted[static_cast<size_t>(last_read - 1)].second) << id;
  }
  // A record rewritten after a miss does not change what the miss left.
  RecordNumber last_read = 0;
  ASSERT_EQ(ReferenceSearch(sorted_ids, "I05", &last_read), 0);
  ASSERT_EQ(Find("I05"), 0);
  IndiRecord r;
  ASSERT_TRUE(table_.ReadRecord(last_read, &r).ok());
  ASSERT_EQ(Find("I05"), 0);
  r.BirthLow = -1;
  ASSERT_TRUE(table_.WriteRecord(last_read, r).ok());
  EXPECT_EQ(table_.buffer().BirthLow, sorted[static_cast<size_t>(last_read - 1)].second);
}

TEST_F(TableTest, SearchesInTheTablesOrderFindWhatTheBinarySearchFinds) {
  // A file with ascending ids asks for them in the table's order. Even
  // numbers are present (every 40th three times), odd ones fall between two
  // neighbours.
  std::vector<std::string> ids;
  for (int k = 0; k < 1200; k += 2) {
    const std::string id = "P" + std::to_string(10000 + k);
    for (int copies = k % 80 == 0 ? 3 : 1; copies > 0; --copies) ids.push_back(id);
  }
  Fill(Numbered(ids));
  table_.SetSearchBound();
  std::vector<Entry> sorted = Contents();
  std::vector<std::string> sorted_ids = Ids();
  for (int k = 0; k < 1200; ++k) {
    const std::string id = "P" + std::to_string(10000 + k);
    RecordNumber last_read = 0;
    RecordNumber expected = ReferenceSearch(sorted_ids, id, &last_read);
    ASSERT_EQ(Find(id), expected) << id;
    ASSERT_EQ(table_.buffer().BirthLow, sorted[static_cast<size_t>(last_read - 1)].second) << id;
  }
}

TEST_F(TableTest, SearchTellsApartIdsThatEndAlike) {
  // Ids of up to 8 characters and longer ones ending in the same 8, some
  // repeated: each is found where the binary search finds it, and an absent
  // id that ends like a present one is not found.
  std::vector<std::string> ids = {"12345678", "X12345678", "XY12345678", "ABCDEFGHIJKLMNOPQRST",
                                  "BCDEFGHIJKLMNOPQRST",  "MNOPQRST",  "I1",         "I1",
                                  "ZZI1",     "VERYLONGIDENTIFIER1", "VERYLONGIDENTIFIER1"};
  std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return CompareXrefKeys(MakeXrefKey(a), MakeXrefKey(b)) < 0;
  });
  Fill(Numbered(ids));
  table_.SetSearchBound();
  for (const char* id : {"12345678", "X12345678", "XY12345678", "Y12345678", "2345678",
                         "ABCDEFGHIJKLMNOPQRST", "BCDEFGHIJKLMNOPQRST", "CDEFGHIJKLMNOPQRST",
                         "MNOPQRST", "I1", "ZI1", "ZZI1", "VERYLONGIDENTIFIER1",
                         "VERYLONGIDENTIFIER2", "XVERYLONGIDENTIFIER1"}) {
    RecordNumber last_read = 0;
    EXPECT_EQ(Find(id), ReferenceSearch(ids, id, &last_read)) << id;
  }
}

TEST_F(TableTest, NumberedIdsAreFoundLikeAnyOther) {
  // Files number their ids in different ways; ids of another form sit among
  // them. Every id, present or not, is found where the binary search finds it.
  auto count = [](const std::string& prefix, int from, int to, int width) {
    std::vector<std::string> ids;
    for (int k = from; k <= to; ++k) {
      std::string digits = std::to_string(k);
      if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
      ids.push_back(prefix + digits);
    }
    return ids;
  };
  const std::vector<std::string> odd_forms = {
      "I007", "I0",  "I00", "X12", "I12A", "I 5", "12",  "II5", "i5",  "I1234567890",
      "I123456789", "I0000", "I012", "I00012", "VERYLONGPREFIX123456789", "@", "5I5"};
  struct Case {
    const char* what;
    std::vector<std::string> ids;
  };
  std::vector<Case> cases = {
      {"plain numbers", count("I", 1, 300, 1)},
      {"zero-padded to four digits", count("I", 0, 400, 4)},
      {"padded, and wider once past the padding", count("F", 9990, 10020, 4)},
      {"numbers alone", count("", 1, 500, 1)},
      {"numbers far apart", {"I1", "I1000000", "I2000000", "I3000000"}},
      {"a long prefix", count("PERSON_RECORD_", 1, 200, 1)},
  };
  for (Case& c : cases) {
    std::vector<std::string> ids = c.ids;
    for (size_t k = 0; k < ids.size(); k += 7) ids.push_back(ids[k]);  // some twice
    ids.insert(ids.end(), odd_forms.begin(), odd_forms.end());
    std::vector<std::string> probes = ids;
    for (const std::string& id : c.ids) {
      probes.push_back(id + "0");
      probes.push_back("0" + id);
      probes.push_back(id.substr(0, id.size() - 1));
    }
    for (const char* id : {"I", "I301", "I0401", "I10000", "F10021", "PERSON_RECORD_0", "0"}) {
      probes.push_back(id);
    }
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    Fill(Numbered(ids));
    ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
    table_.SetSearchBound();
    std::vector<std::string> sorted_ids = Ids();
    for (const std::string& id : probes) {
      RecordNumber last_read = 0;
      ASSERT_EQ(Find(id), ReferenceSearch(sorted_ids, id, &last_read)) << c.what << ": " << id;
    }
  }
}

TEST_F(TableTest, SearchFollowsARewrittenIdAndAnUnsortedTable) {
  Fill(Numbered({"I1", "I2", "I3", "I4", "I5"}));
  table_.SetSearchBound();
  EXPECT_EQ(Find("I4"), 4);
  // A record rewritten with another id below the bound: the search sees the
  // table as it now is.
  IndiRecord r;
  r.XrefId = MakeXrefKey("I6");
  ASSERT_TRUE(table_.WriteRecord(4, r).ok());
  EXPECT_EQ(Find("I4"), 0);
  EXPECT_EQ(Find("I6"), 4);
  EXPECT_EQ(Find("I3"), 3);
  EXPECT_EQ(Find("I5"), 0);  // I6 before it turns the halving away
  // Out of order: the plain halving, which finds I1 but misses I2.
  Fill(Numbered({"I5", "I1", "I3", "I2", "I4"}));
  table_.SetSearchBound();
  EXPECT_EQ(Find("I3"), 3);
  EXPECT_EQ(Find("I1"), 2);
  EXPECT_EQ(Find("I2"), 0);
  EXPECT_EQ(KeyId(table_.buffer().XrefId), "I1");  // the last record read
}

TEST_F(TableTest, SearchWorksAcrossManyBlocks) {
  std::vector<std::string> ids;
  for (int i = 1; i <= 20000; ++i) ids.push_back("P" + std::to_string(i));
  Fill(Numbered(ids));
  ASSERT_TRUE(table_.Flush().ok());
  table_.SetSearchBound();
  for (int i = 1; i <= 20000; i += 37) ASSERT_EQ(Find("P" + std::to_string(i)), i);
  EXPECT_EQ(Find("P0"), 0);
  EXPECT_EQ(Find("P20001"), 0);
  EXPECT_EQ(Find("P10000x"), 0);
}

TEST_F(TableTest, FullDiskIsReportedAndKept) {
  // The file grows ahead of the records; the growth that finds no room
  // fails the append, and every later call returns the same failure.
  Fill({});
  fs_.FailWritesFrom(2);
  IndiRecord r;
  Status append;
  int appended = 0;
  for (; appended < 5000 && append.ok(); ++appended) append = table_.AppendRecord(r);
  EXPECT_TRUE(append.IsDiskFull()) << append.message();
  EXPECT_GT(appended, 1);
  EXPECT_TRUE(table_.ReadRecord(1, &r).IsDiskFull());
  EXPECT_TRUE(table_.WriteRecord(1, r).IsDiskFull());
  EXPECT_TRUE(table_.Flush().IsDiskFull());
  EXPECT_TRUE(table_.Close().IsDiskFull());
  fs_.FailWritesFrom(0);

  fs_.FailWritesFrom(1);
  Fill({});
  EXPECT_TRUE(table_.AppendRecord(r).IsDiskFull());
  fs_.FailWritesFrom(0);
}

TEST_F(TableTest, SortAndRewriteNeedNoMoreRoom) {
  // Room for every record was taken while appending, so a disk that has
  // filled up since cannot fail the sort or a rewrite.
  Fill(RandomIds());
  fs_.FailWritesFrom(1);
  ASSERT_TRUE(table_.SortByXrefId(&ui_, kCaption).ok());
  IndiRecord r;
  r.XrefId = MakeXrefKey("I1");
  ASSERT_TRUE(table_.WriteRecord(1, r).ok());
  ASSERT_TRUE(table_.Close().ok());
  fs_.FailWritesFrom(0);
  EXPECT_EQ(fs_.GetFile(kPath).size(), 3000u * 38);
}

TEST_F(TableTest, FileThatCannotBeMappedIsReported) {
  fs_.FailReadsOf(kPath);
  Fill({});
  IndiRecord r;
  EXPECT_TRUE(table_.AppendRecord(r).IsIoError());
  EXPECT_TRUE(table_.Close().IsIoError());
}

TEST(TableOnDisk, SortsAndSearchesARealFile) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarnix_tables_test." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "#INDI#.R&D").string();
  ScriptedUi ui;
  IndiTable table;
  ASSERT_TRUE(table.Create(DefaultFileSystem(), path).ok());
  for (int i = 3000; i >= 1; --i) {
    IndiRecord r;
    r.XrefId = MakeXrefKey("I" + std::to_string(i));
    ASSERT_TRUE(table.AppendRecord(r).ok());
  }
  ASSERT_TRUE(table.SortByXrefId(&ui, kCaption).ok());
  table.SetSearchBound();
  RecordNumber found = 0;
  ASSERT_TRUE(table.FindXrefId(MakeXrefKey("I1234"), &found).ok());
  EXPECT_EQ(found, 1234);
  ASSERT_TRUE(table.Close().ok());
  EXPECT_EQ(std::filesystem::file_size(path), 3000u * 38);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarnix
