/*
 * Runs the hand-over on an in-memory file system and checks the settings it sets, whether the
 * table stays open, and the bytes it leaves in the table file.
 */
#include "tables/forced_living.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_settings.h"
#include "support/mem_file_system.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

constexpr const char* kPath = "/start/#INDOMI#.R&D";

class ForcedLivingTest : public ::testing::Test {
 protected:
  ForcedLivingTest() : settings_(DefaultRunSettings(2024, "/start")) {}

  std::vector<XrefKey> Keys(const std::vector<std::string>& ids) {
    std::vector<XrefKey> keys;
    for (const auto& id : ids) keys.push_back(MakeXrefKey(id));
    return keys;
  }

  MemFileSystem fs_;
  RunSettings settings_;
  IndOmiTable table_;
};

TEST_F(ForcedLivingTest, WritesTheEntriesInListOrder) {
  // The old contents show that creating the table replaces the file rather than appending to it.
  fs_.SetFile(kPath, "old contents");
  // A repeated id and a lower-case one are kept as given, in order.
  std::vector<XrefKey> entries = Keys({"I3", "I27", "I3", "i1"});
  ASSERT_TRUE(HandForcedLivingListToRun(&fs_, &settings_, entries, &table_).ok());
  EXPECT_EQ(settings_.ForcedLivingCount, 4);
  EXPECT_TRUE(settings_.ForcedLivingPresent);
  EXPECT_TRUE(table_.is_open());

  // Written out already: the file holds the records, each with number 0.
  std::string file = fs_.GetFile(kPath);
  // Each IndOmiRecord takes 28 bytes, so four entries make 112.
  ASSERT_EQ(file.size(), 4u * 28);
  for (size_t i = 0; i < entries.size(); ++i) {
    IndOmiRecord r = IndOmiRecord::Decode(file.data() + i * 28);
    EXPECT_EQ(r.XrefId, entries[i]) << i;
    EXPECT_EQ(r.IndiRecordNo, 0) << i;
  }
  // The search bound covers the list (bounds 1 and 5 look at record 3 first).
  RecordNumber found = 0;
  ASSERT_TRUE(table_.FindXrefId(MakeXrefKey("I3"), &found).ok());
  EXPECT_EQ(found, 3);
}

TEST_F(ForcedLivingTest, EmptyListLeavesAnEmptyClosedTable) {
  // These are set beforehand so the test shows they are reset, not just left at their defaults.
  settings_.ForcedLivingCount = 3;
  settings_.ForcedLivingPresent = true;
  ASSERT_TRUE(HandForcedLivingListToRun(&fs_, &settings_, {}, &table_).ok());
  EXPECT_EQ(settings_.ForcedLivingCount, 0);
  EXPECT_FALSE(settings_.ForcedLivingPresent);
  EXPECT_FALSE(table_.is_open());
  EXPECT_TRUE(fs_.HasFile(kPath));
  // The file is still created, and it holds no bytes.
  EXPECT_EQ(fs_.GetFile(kPath), "");
}

TEST_F(ForcedLivingTest, FullDiskFailsTheHandOver) {
  fs_.FailWritesFrom(1);
  Status s = HandForcedLivingListToRun(&fs_, &settings_, Keys({"I1", "I2"}), &table_);
  // A write failure comes back as the hand-over's status, with the settings reset and the table
  // closed.
  EXPECT_TRUE(s.IsDiskFull());
  EXPECT_EQ(settings_.ForcedLivingCount, 0);
  EXPECT_FALSE(settings_.ForcedLivingPresent);
  EXPECT_FALSE(table_.is_open());
}

}  // namespace
}  // namespace tarnix
