/*
 * Checks the run-settings helpers. CheckParameters returns no value when the estimation parameters
 * agree, and otherwise the text of the first of three checks that fails. DefaultRunSettings builds
 * RunSettings from a clock year and a work folder, and StoreParameters writes edited parameters
 * back into them. JoinPath and FolderOf build and split paths.
 */
#include "base/run_settings.h"

#include <gtest/gtest.h>

#include "base/file_system.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {
namespace {

struct ParameterCase {
  const char* name;
  EstimationParameters p;
  // Which message CheckParameters must return: 1 for the bearing age, 2 for the husband-older
  // difference, 3 for the wife-older difference.
  int failing_check;  // 0 = all pass
};

// Sets the six limits in this order: death age, men's and women's minimum ages, bearing age,
// husband-older and wife-older differences; every other field keeps its default.
EstimationParameters With(float die, float m, float f, float bear, float h, float w) {
  EstimationParameters p;
  p.max_die_age = die;
  p.min_m_mar_age = m;
  p.min_f_mar_age = f;
  p.max_child_bearing_age = bear;
  p.max_diff_h_over_w = h;
  p.max_diff_w_over_h = w;
  return p;
}

TEST(CheckParameters, ChecksInOrder) {
  // Worked limits: check 2 needs the death age above the women's minimum plus the husband
  // difference, so 14 + 45 = 59 fails at 59 and passes at 60. Check 3 uses the men's minimum, 16 +
  // 84 = 100 against a death age of 100. The last case fails checks 1 and 3 and must report 1.
  const ParameterCase cases[] = {
      {"defaults", With(100, 16, 14, 50, 45, 30), 0},
      {"bearing equals death age", With(50, 16, 14, 50, 20, 20), 1},
      {"bearing equals women's minimum", With(100, 16, 35, 35, 45, 30), 1},
      {"husband difference reaches the limit", With(59, 16, 14, 50, 45, 30), 2},
      {"husband difference just below", With(60, 16, 14, 50, 45, 30), 0},
      {"wife difference reaches the limit", With(100, 16, 14, 50, 45, 84), 3},
      {"first check wins", With(50, 16, 14, 50, 45, 84), 1},
  };
  for (const auto& c : cases) {
    auto msg = CheckParameters(c.p);
    SCOPED_TRACE(c.name);
    switch (c.failing_check) {
      case 0:
        EXPECT_FALSE(msg.has_value());
        break;
      case 1:
        // The texts are compared whole, CR LF breaks and blanks included, so any change to the
        // wording fails these cases.
        EXPECT_EQ(*msg,
                  "The Maximum child bearing age for females must be \r\ngreater than the Minimum "
                  "marriage/motherhood age for females\r\nand less than the Maximum age at death.");
        break;
      case 2:
        EXPECT_EQ(*msg,
                  "The Maximum age at death must be greater than the\r\nsum of the Maximum age "
                  "difference if husband older than wife\r\nand the Minimum marriage/motherhood "
                  "age for females.");
        break;
      case 3:
        EXPECT_EQ(*msg,
                  "The Maximum age at death must be greater than the \r\nsum of the Maximum age "
                  "difference if wife older than husband\r\nand the Minimum marriage/fatherhood "
                  "age for males.");
        break;
    }
  }
}

// With clock year 2026 the current and living years are 2026 and the latest valid year lies 100
// years on; scratch names are joined onto the given folder.
TEST(RunSettings, DefaultsFollowTheClock) {
  RunSettings s = DefaultRunSettings(2026, "/home/g");
  EXPECT_EQ(s.CurrentYear, 2026);
  EXPECT_EQ(s.LivingYear, 2026);
  EXPECT_EQ(s.LatestValidYear, 2126);
  EXPECT_EQ(s.MaxDieAge, 100);
  EXPECT_EQ(s.BirthSpacing, 1.5f);
  EXPECT_TRUE(s.HaltAndWarn);
  EXPECT_FALSE(s.BirthOrder);
  EXPECT_FALSE(s.ReplaceDates);
  EXPECT_EQ(s.AliveFilePath, "Tnxalive.txt");
  EXPECT_EQ(s.ScratchPath("#INDI#.R&D"), "/home/g/#INDI#.R&D");
}

// Storing a new current year leaves LatestValidYear as it was set from the clock year; the second
// argument sets BirthOrder.
TEST(RunSettings, StoredCurrentYearLeavesLatestValidYear) {
  RunSettings s = DefaultRunSettings(2026, "/w");
  EstimationParameters p = s.Parameters();
  p.current_year = 1990;
  StoreParameters(p, true, &s);
  EXPECT_EQ(s.CurrentYear, 1990);
  EXPECT_EQ(s.LatestValidYear, 2126);
  EXPECT_TRUE(s.BirthOrder);
}

// A separator is added only when the folder lacks one, and an empty folder gives the bare name. A
// path with no folder part gives an empty folder.
TEST(JoinPath, AddsOneSeparator) {
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(FolderOf("/x/y.ged"), "/x");
  EXPECT_EQ(FolderOf("y.ged"), "");
}

}  // namespace
}  // namespace tarnix
