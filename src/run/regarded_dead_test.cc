// Regarding persons as dead: death records without a usable date (by option)
// and the regarded-dead list, through whole runs over a small tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_settings.h"
#include "run/memory_run_test.h"

namespace tarnix {
namespace {

// I1 has only "1 DEAT Y", I2 a burial without a date, I3 a recent birth and
// a cremation, I4 only a recent birth, I5 a death "after" 2000 (which the
// after cushion pushes past the living year), I6 died in 1900.
constexpr const char* kTree =
    "0 HEAD\r\n"
    "0 @I1@ INDI\r\n1 NAME Ann /Deat/\r\n1 DEAT Y\r\n"
    "0 @I2@ INDI\r\n1 NAME Bob /Buri/\r\n1 BURI\r\n2 PLAC Town\r\n"
    "0 @I3@ INDI\r\n1 NAME Cid /Crem/\r\n1 BIRT\r\n2 DATE 1990\r\n1 CREM\r\n"
    "0 @I4@ INDI\r\n1 NAME Dan /Alive/\r\n1 BIRT\r\n2 DATE 1990\r\n"
    "0 @I5@ INDI\r\n1 NAME Eve /After/\r\n1 BIRT\r\n2 DATE 1950\r\n1 DEAT\r\n2 DATE AFT 2000\r\n"
    "0 @I6@ INDI\r\n1 NAME Fay /Old/\r\n1 BIRT\r\n2 DATE 1820\r\n1 DEAT\r\n2 DATE 1900\r\n"
    "0 TRLR\r\n";

class RegardedDeadTest : public MemoryRunTest {
 protected:
  RegardedDeadTest() : MemoryRunTest(2026, "/start") { SetInput(kTree); }

  // The ids listed in Tnxalive.txt, in order.
  std::string Living() {
    EXPECT_EQ(StartRun().end, RunEnd::kDone);
    std::string ids;
    const std::string alive = fs_.GetFile("/out/Tnxalive.txt");
    for (size_t at = 0; at < alive.size(); at = alive.find('\n', at) + 1) {
      ids += alive.substr(at, alive.find(' ', at) - at);
    }
    return ids;
  }

  bool Published(const char* id) {
    return fs_.GetFile("/out/out.ged").find(std::string("0 @") + id + "@ INDI") !=
           std::string::npos;
  }
};

TEST_F(RegardedDeadTest, UndatedDeathsCountAsLivingByDefault) {
  EXPECT_EQ(Living(), "@I1@@I2@@I3@@I4@@I5@");
  EXPECT_FALSE(Published("I1"));
}

TEST_F(RegardedDeadTest, WithTheOptionEveryDeathRecordMeansDead) {
  request_.options.undated_death_means_dead = true;
  EXPECT_EQ(Living(), "@I4@");
  for (const char* id : {"I1", "I2", "I3", "I5", "I6"}) EXPECT_TRUE(Published(id)) << id;
  EXPECT_FALSE(Published("I4"));
  // Published as they stand: no estimate, as without the option.
  EXPECT_NE(fs_.GetFile("/out/out.ged").find("0 @I1@ INDI\r\n1 NAME Ann /Deat/\r\n1 DEAT Y\r\n0 "),
            std::string::npos);
  EXPECT_EQ(fs_.GetFile("/out/Tnxdates.txt"), "");
}

TEST_F(RegardedDeadTest, ForcedLivingOverridesTheOption) {
  request_.options.undated_death_means_dead = true;
  request_.forced_living = {MakeXrefKey("I1")};
  EXPECT_EQ(Living(), "@I1@@I4@");
  EXPECT_TRUE(ui_.messages.size() == 1 && ui_.messages[0].text == "Done!");
}

TEST_F(RegardedDeadTest, PersonsOnTheDeadListAreNeverRemovedAsLiving) {
  request_.regarded_dead = {MakeXrefKey("I4"), MakeXrefKey("I1"), MakeXrefKey("I4"),
                            MakeXrefKey("NOBODY")};
  EXPECT_EQ(Living(), "@I2@@I3@@I5@");
  EXPECT_TRUE(Published("I1"));
  EXPECT_TRUE(Published("I4"));
}

TEST_F(RegardedDeadTest, OnBothListsLivingWinsAndTheUserIsTold) {
  request_.regarded_dead = {MakeXrefKey("I4"), MakeXrefKey("I6")};
  request_.forced_living = {MakeXrefKey("I4")};
  EXPECT_EQ(Living(), "@I1@@I2@@I3@@I4@@I5@");
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, "On both the living and the dead list, so regarded as living:"
                                  "\r\n@I4@");
  EXPECT_EQ(ui_.messages[1].text, "Done!");
}

// The review counts only those it will show.
TEST_F(RegardedDeadTest, TheLivingReviewCountsOnlyTheLiving) {
  request_.options.undated_death_means_dead = true;
  request_.options.review_living_requested = true;
  ui_.review_answers = {ReviewChoice::kYes};
  EXPECT_EQ(Living(), "@I4@");
  ASSERT_EQ(ui_.review_calls.size(), 1u);
  EXPECT_EQ(ui_.review_calls[0].text.substr(0, 57),
            "(This is person number 1 of 1 determined to be living.)\r\n");
}

TEST(RegardedDeadList, SortsDropsRepeatsAndGivesWayToTheLiving) {
  std::vector<XrefKey> both;
  std::vector<XrefKey> kept = RegardedDeadList(
      {MakeXrefKey("I9"), MakeXrefKey("I2"), MakeXrefKey("I9"), MakeXrefKey("I5")},
      {MakeXrefKey("I5"), MakeXrefKey("I7")}, &both);
  EXPECT_EQ(kept, (std::vector<XrefKey>{MakeXrefKey("I2"), MakeXrefKey("I9")}));
  EXPECT_EQ(both, std::vector<XrefKey>{MakeXrefKey("I5")});
}

}  // namespace
}  // namespace tarnix
