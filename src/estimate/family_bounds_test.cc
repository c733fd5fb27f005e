/*
 * Table-driven tests for both entry points. Each case builds a fresh Scene, runs a PersonTurn
 * wired the way RunBounds does it, and compares Upper, Lower, Conflict and the report log exactly
 * against values worked out from the defaults described below. The cases cover each bound both
 * binding and not binding, after and before dates, pinning at the floor with its subject number,
 * each event-report kind, ordered against unordered rules, and the difference between the first
 * pass and later passes.
 */
#include "estimate/family_bounds.h"

#include <functional>

#include "estimate/estimate_test_scene.h"
#include "estimate/range_estimate.h"

namespace tarnix {
namespace {

// The person of the scene is a man, born between 1700 and 1900, died 2000.
// Defaults: min. ages 16 (men) and 14 (women), max. child-bearing age 50,
// husband up to 45 years older, wife up to 30, after-cushion 70, current
// year 2005, birth spacing 1.5.
struct Case {
  // Passed to SCOPED_TRACE so a failing case names itself.
  const char* name;
  std::function<void(Scene&)> setup;
  // Compared with EXPECT_EQ. Every expected end is a whole or half year, or a value chosen for its
  // float rounding, so exact comparison is intended.
  float upper;
  float lower;
  bool conflict;
  // Report lines the scene's log must hold, in order; empty when no event is reported.
  std::vector<std::string> log;
};

RangeEstimate RunBounds(Scene& s) {
  // Derived from the scene's settings and kept on the stack for as long as the turn points at it.
  EstimationLimits limits = ComputeEstimationLimits(s.settings);
  PersonTurn turn;
  turn.ctx = &s.ctx;
  turn.limits = &limits;
  turn.person = &s.person;
  // Pass 1 is the only pass that reports events and applies the own-death bound.
  turn.first_pass = s.state.PassNumber == 1;
  // The header requires StartTurn before either entry point.
  StartTurn(&turn);
  Status st;
  // Each entry point runs only when its precondition holds: at least one own family, or a parents'
  // family id.
  if (s.person.FamilyCount > 0) st = ApplyOwnFamilyBounds(&turn);
  if (st.ok() && s.person.ParentFamilyId != kBlankKey) st = ApplyParentFamilyBounds(&turn);
  // Statuses are not part of the cases; any failure fails the test and shows its message.
  EXPECT_TRUE(st.ok()) << st.message();
  return turn.range;
}

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, so no records, settings or log lines carry over between cases.
    Scene s;
    c.setup(s);
    RangeEstimate r = RunBounds(s);
    EXPECT_EQ(r.Upper, c.upper);
    EXPECT_EQ(r.Lower, c.lower);
    EXPECT_EQ(r.Conflict, c.conflict);
    EXPECT_EQ(s.LogLines(), c.log);
  }
}

// All of these cases run in pass 1, where the own-death bound and the FamilyBirthLimit cap apply.
TEST(OwnFamilyBoundsTest, OwnDeathAndChildrenInFirstPass) {
  Check({
      {"a man no older than the current year less 16 may marry",
       [](Scene& s) {
         // A birth high and death past 2005 keep other bounds out of the way, leaving the cap:
         // 2005 - 16 = 1989.
         s.person.BirthHigh = 2005;
         s.person.DeathYear = 2105;
         s.Family("F1", NoMarriage(), 0, {});
       },
       1989, 1700, false, {}},
      {"a woman: less 14",
       [](Scene& s) {
         // A woman's minimum age of 14 gives 2005 - 14 = 1991.
         DecodeSexCode("F", &s.person);
         s.person.BirthHigh = 2005;
         s.person.DeathYear = 2105;
         s.Family("F1", NoMarriage(), 0, {});
       },
       1991, 1700, false, {}},
      {"no children: death less min. parent age binds",
       [](Scene& s) {
         // With no children: 1890 - 16 = 1874.
         s.person.DeathYear = 1890;
         s.Family("F1", NoMarriage(), 0, {});
       },
       1874, 1700, false, {}},
      {"three children: spacing and posthumous year",
       [](Scene& s) {
         // Two spacings and a man's posthumous year: 1890 - 3 - 16 + 1 = 1872.
         s.person.DeathYear = 1890;
         s.Family("F1", NoMarriage(), 0, {s.Unknown("I2"), s.Unknown("I3"), s.Unknown("I4")});
       },
       1872, 1700, false, {}},
      {"death known only as after: plus the cushion, does not bind",
       [](Scene& s) {
         s.person.DeathYear = 1890;
         // The nonzero after flag adds the cushion: 1890 - 16 + 70 = 1944, above 1900, so Upper
         // stays.
         s.person.DeathAfter = -1;
         s.Family("F1", NoMarriage(), 0, {});
       },
       1900, 1700, false, {}},
      {"birth low after the bound: conflict, never a range report",
       [](Scene& s) {
         s.person.BirthFloor = 1600;
         // The bound 1874 lies below BirthLow 1880, so Conflict is set and Upper stays 1900 with
         // no report.
         s.person.BirthLow = 1880;
         s.person.DeathYear = 1890;
         s.Family("F1", NoMarriage(), 0, {});
       },
       1900, 1880, true, {}},
  });
}

TEST(OwnFamilyBoundsTest, OwnDeathBoundOnlyInFirstPass) {
  Scene s;
  s.state.PassNumber = 2;
  s.person.BirthHigh = 2005;
  s.person.DeathYear = 1890;
  s.Family("F1", NoMarriage(), 0, {});
  // Pass 2 skips the own-death bound, so the 1874 it would give does not replace 2005.
  EXPECT_EQ(RunBounds(s).Upper, 2005);
}

TEST(OwnFamilyBoundsTest, Marriage) {
  // Marriage 1950 gives lower 1950 - 100 = 1850 and upper 1934. Marriage 1750 gives upper 1734 and
  // a lower of 1650, below the floor. After 1850 gives lower 1750 and upper 1904. Before 1880
  // gives only 1864. A marriage in 2010, after the death in 2000, is reported with no lower bound.
  Check({
      {"lower bound binds, upper does not",
       [](Scene& s) { s.Family("F1", Married(1950), 0, {}); }, 1900, 1850, false, {}},
      {"upper bound binds, lower does not",
       [](Scene& s) { s.Family("F1", Married(1750), 0, {}); }, 1734, 1700, false, {}},
      {"after: plus the cushion",
       [](Scene& s) { s.Family("F1", MarriedAfter(1850), 0, {}); }, 1900, 1750, false, {}},
      {"before: only the upper bound",
       [](Scene& s) { s.Family("F1", MarriedBefore(1880), 0, {}); }, 1864, 1700, false, {}},
      {"unknown: no bound",
       [](Scene& s) { s.Family("F1", NoMarriage(), 0, {}); }, 1900, 1700, false, {}},
      {"a later marriage allows for the earlier family's children",
       [](Scene& s) {
         // Two earlier children leave one spacing: upper 1880 - 16 - 1.5 = 1862.5, lower 1880 -
         // 100 = 1780.
         s.Family("F1", NoMarriage(), 0, {s.Unknown("I2"), s.Unknown("I3")});
         s.Family("F2", Married(1880), 0, {});
       },
       1862.5f, 1780, false, {}},
      {"below the floor: pinned, reported with subject 1",
       [](Scene& s) { s.Family("F1", Married(1710), 0, {}); }, 1700, 1700, false,
       {"I1 John /Doe/ born 1900 while family record F1 has marriage date 1710."}},
      {"second marriage below the floor: subject 11",
       [](Scene& s) {
         // One earlier child gives subject 11 with zero spacing. The upper bound 1640 - 16 + 70 =
         // 1694 falls below the floor, so the range is pinned at 1700 and reported.
         s.Family("F1", NoMarriage(), 0, {s.Unknown("I2")});
         s.Family("F2", MarriedAfter(1640), 0, {});
       },
       1700, 1700, false,
       {"I1 John /Doe/ born 1900 while family record F2 has second (or later) marriage date "
        "After 1640."}},
      {"married after own death: kind 1, no lower bound",
       [](Scene& s) { s.Family("F1", Married(2010), 0, {}); }, 1900, 1700, false,
       {"I1 John /Doe/ died 2000 while family record F1 has marriage date 2010."}},
  });
}

// Married in 1880 to a spouse who died in 1870: kind 2 is reported, yet lower 1780 and upper 1854
// still hold. Spouse birth lows of 1800, 1720 and 1990 give 1755, 1675 (below the floor) and a
// kind 3 report, since 1990 + 14 is later than 2000. Spouse birth highs of 1850, 1890 and 1660
// give 1880, 1920 and 1690, the last pinned with subject 3.
TEST(OwnFamilyBoundsTest, Spouse) {
  // A spouse death in 1890 with no children gives 1890 - 16 = 1874; a death in 1950 gives 1934,
  // which does not bind.
  Check({
      {"spouse's death binds (no children: subject 2)",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1890)), {}); },
       1874, 1700, false, {}},
      {"spouse's death does not bind",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1950)), {}); },
       1900, 1700, false, {}},
      {"a woman whose husband died: his children count, one posthumous year",
       [](Scene& s) {
         // The husband's death counts both children and one posthumous year: 1890 - 14 - 1.5 + 1 =
         // 1875.5.
         DecodeSexCode("F", &s.person);
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1890)),
                  {s.Unknown("I3"), s.Unknown("I4")}, 45);
       },
       1875.5f, 1700, false, {}},
      {"spouse's death only as after: plus the cushion",
       [](Scene& s) {
         // The spouse's after death adds the cushion: 1850 - 16 + 70 = 1904.
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1850, 0, -1)), {});
       },
       1900, 1700, false, {}},
      {"spouse's death below the floor in a family with a child: subject 12",
       [](Scene& s) {
         // The child makes earlier_children 1 and so subject 12; 1710 - 16 = 1694 falls below the
         // floor.
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1710)), {s.Unknown("I3")});
       },
       1700, 1700, false,
       {"I1 John /Doe/ born 1900 while second (or later) spouse I2 has death date 1710."}},
      {"married after the spouse's death: kind 2, bounds still apply",
       [](Scene& s) { s.Family("F1", Married(1880), s.Add(Dates("I2", kNone, 2005, 1870)), {}); },
       1854, 1780, false,
       {"I2 died 1870 while family record F1 has marriage date 1880."}},
      {"married before a date after the spouse's death: no kind 2",
       [](Scene& s) {
         // A before-marriage gives no lower bound and no report; Upper takes the smaller of 1880 -
         // 16 and 1870 - 16, which is 1854.
         s.Family("F1", MarriedBefore(1880), s.Add(Dates("I2", kNone, 2005, 1870)), {});
       },
       1854, 1700, false, {}},
      {"unknown marriage with a year on record: no kind 1 or 2, spouse and child still count",
       [](Scene& s) {
         // MarrUnknown -1 leaves the marriage at kNoYearLow, so neither 2010 > 2000 nor 2010 >
         // 1870 is tested. The spouse's death gives 1870 - 16 = 1854.
         s.Family("F1", Marriage{-1, 2010, 0, 0}, s.Add(Dates("I2", kNone, 2005, 1870)),
                  {s.Unknown("I3")});
       },
       1854, 1700, false, {}},
      {"no kind 2 when the spouse's death is an after year",
       [](Scene& s) {
         // The after death leaves kNoYearHigh in the slot, so there is no kind 2 report; 1880 - 16
         // = 1864 is lower than 1870 + 70 - 16.
         s.Family("F1", Married(1880), s.Add(Dates("I2", kNone, 2005, 1870, 0, -1)), {});
       },
       1864, 1780, false, {}},
      {"spouse's birth: lower bound binds (wife up to 45 younger)",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", 1800, 2005, 2105)), {}); },
       1900, 1755, false, {}},
      {"spouse's birth: lower bound does not bind",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", 1720, 2005, 2105)), {}); },
       1900, 1700, false, {}},
      {"spouse of marriage age only after own death: kind 3, no lower bound",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", 1990, 2005, 2105)), {}); },
       1900, 1700, false,
       {"I1 John /Doe/ died 2000 while spouse I2 born in or after 1990."}},
      {"spouse's birth: upper bound binds (wife up to 30 older)",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 1850, 2105)), {}); },
       1880, 1700, false, {}},
      {"spouse's birth: upper bound does not bind",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 1890, 2105)), {}); },
       1900, 1700, false, {}},
      {"spouse's birth only as after: plus the cushion",
       [](Scene& s) {
         // After birth 1800 gives lower 1800 - 45 = 1755 and upper 1800 + 30 + 70 = 1900, equal to
         // the current end.
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", 1800, 1800, 2105, -1)), {});
       },
       1900, 1755, false, {}},
      {"spouse's birth below the floor: subject 3",
       [](Scene& s) { s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 1660, 2105)), {}); },
       1700, 1700, false,
       {"I1 John /Doe/ born 1900 while spouse I2 has birth date 1660."}},
  });
}

// With max. parent age 95 and min. age 16, a child born 1850 to 1880 gives 1755 to 1864. A child
// born 1790 to 1920 gives 1695 and 1904, neither binding. A birth high of 1710 gives 1694, pinned
// with subject 4.
TEST(OwnFamilyBoundsTest, ChildrenUnordered) {
  Check({
      {"child's birth: both bounds bind",
       [](Scene& s) { s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1850, 1880, 2105))}); },
       1864, 1755, false, {}},
      {"child's birth: neither binds",
       [](Scene& s) { s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1790, 1920, 2105))}); },
       1900, 1700, false, {}},
      {"child in the first family, two children in a later one",
       [](Scene& s) {
         // Two children in the later family need spacing after this one: lower 1850 - 95 + 3 =
         // 1758.
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1850, 1880, 2105))});
         s.Family("F2", NoMarriage(), 0, {s.Unknown("I4"), s.Unknown("I5")});
       },
       1864, 1758, false, {}},
      {"child in a later family after two earlier children",
       [](Scene& s) {
         // Two earlier children, counted whole: upper 1880 - 16 - 3 = 1861.
         s.Family("F1", NoMarriage(), 0, {s.Unknown("I4"), s.Unknown("I5")});
         s.Family("F2", NoMarriage(), 0, {s.Add(Dates("I3", 1850, 1880, 2105))});
       },
       1861, 1755, false, {}},
      {"child only as after: plus the cushion",
       [](Scene& s) {
         // An after birth in 1850 gives upper 1850 - 16 + 70 = 1904 and lower 1755.
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1850, 1850, 2105, -1))});
       },
       1900, 1755, false, {}},
      {"child born more than a year after own death: kind 4, no lower bound",
       [](Scene& s) {
         // With death 1880 and one posthumous year, 1882 > 1881 is reported and its lower bound
         // skipped; the own-death bound gives 1865.
         s.person.DeathYear = 1880;
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1882, 2005, 2105))});
       },
       1865, 1700, false,
       {"I1 John /Doe/ died 1880 while child I3 born in or after 1882."}},
      {"child born in the year after own death: a man's posthumous child",
       [](Scene& s) {
         // 1881 is not later than 1881, so the child counts: lower 1881 - 95 = 1786.
         s.person.DeathYear = 1880;
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1881, 2005, 2105))});
       },
       1865, 1786, false, {}},
      {"child born after the other spouse's death: kind 5",
       [](Scene& s) {
         // A man's spouse has no posthumous year here, so a child born 1952 after a death in 1950
         // is reported.
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1950)),
                  {s.Add(Dates("I3", 1952, 2005, 2105))});
       },
       1900, 1700, false, {"I2 died 1950 while child I3 born in or after 1952."}},
      {"a child born after its father's death is possible for a woman",
       [](Scene& s) {
         // For a woman the husband has one posthumous year, so a child in 1891 is allowed. Lower
         // is 1891 - 50 = 1841, and both 1891 - 14 and 1890 - 14 + 1 give the upper 1877.
         DecodeSexCode("F", &s.person);
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1890)),
                  {s.Add(Dates("I3", 1891, 1891, 2105))}, 45);
       },
       1877, 1841, false, {}},
      {"spouse's death an after year: no kind 5, the child's lower bound applies",
       [](Scene& s) {
         // The after death leaves kNoYearHigh in the slot, so the lower bound 1952 - 95 = 1857
         // applies.
         s.Family("F1", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1950, 0, -1)),
                  {s.Add(Dates("I3", 1952, 2005, 2105))});
       },
       1900, 1857, false, {}},
      {"no spouse in the family: no kind 5",
       [](Scene& s) {
         // A death in 2100 keeps the own-death bound above 1900, and a spouseless slot keeps
         // kNoYearHigh.
         s.person.DeathYear = 2100;
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1952, 2005, 2105))});
       },
       1900, 1857, false, {}},
      {"child's birth below the floor: subject 4",
       [](Scene& s) { s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", kNone, 1710, 2105))}); },
       1700, 1700, false, {"I1 John /Doe/ born 1900 while child I3 has birth date 1710."}},
  });
}

TEST(OwnFamilyBoundsTest, ChildrenOrdered) {
  Check({
      {"second of three children: both bounds bind, half years show",
       [](Scene& s) {
         // Second of three, with one child after and one before: lower 1850 - 95 + 1.5 = 1756.5,
         // upper 1880 - 16 - 1.5 = 1862.5.
         s.UseOrderedRules();
         s.Family("F1", NoMarriage(), 0,
                  {s.Unknown("I3"), s.Add(Dates("I4", 1850, 1880, 2105)), s.Unknown("I5")});
       },
       1862.5f, 1756.5f, false, {}},
      {"second of three children: neither binds",
       [](Scene& s) {
         s.UseOrderedRules();
         s.Family("F1", NoMarriage(), 0,
                  {s.Unknown("I3"), s.Add(Dates("I4", 1790, 1920, 2105)), s.Unknown("I5")});
       },
       1900, 1700, false, {}},
      {"first child of a later family counts the earlier ones",
       [](Scene& s) {
         // One child in F1 plus place 1 in F2 makes this child second overall, so the same numbers
         // result.
         s.UseOrderedRules();
         s.Family("F1", NoMarriage(), 0, {s.Unknown("I3")});
         s.Family("F2", NoMarriage(), 0, {s.Add(Dates("I4", 1850, 1880, 2105)), s.Unknown("I5")});
       },
       1862.5f, 1756.5f, false, {}},
      {"no event reports: a child after own death only conflicts",
       [](Scene& s) {
         // Lower 2000 - 95 = 1905 exceeds the own-death upper of 1865. Ordered rules make no
         // report, so only the conflict shows.
         s.UseOrderedRules();
         s.person.DeathYear = 1880;
         s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 2000, 2005, 2105))});
       },
       1865, 1700, true, {}},
      {"birth order without estimates off: unordered",
       [](Scene& s) {
         // Only BirthOrder is set, so UsesOrderedRules stays false and the unordered values 1755
         // to 1864 result.
         s.settings.BirthOrder = true;
         s.Family("F1", NoMarriage(), 0,
                  {s.Unknown("I3"), s.Add(Dates("I4", 1850, 1880, 2105)), s.Unknown("I5")});
       },
       1864, 1755, false, {}},
  });
}

TEST(OwnFamilyBoundsTest, LaterPassesReportNothingAndStillSkipLowerBounds) {
  Scene s;
  s.state.PassNumber = 2;
  // A marriage in 2010 and a spouse born in 1990 would be kinds 1 and 3, and the spouse's death in
  // 1870 adds kind 2. The child born by 1710 gives 1694, pinned at 1700.
  s.Family("F1", Married(2010), s.Add(Dates("I2", 1990, 2005, 1870)),
           {s.Add(Dates("I3", 1710, 1710, 2105))});
  RangeEstimate r = RunBounds(s);
  EXPECT_EQ(r.Lower, 1700);  // kinds 1 and 3 skip their lower bounds
  EXPECT_EQ(r.Upper, 1700);  // the child's bound is pinned at the floor
  EXPECT_TRUE(s.LogLines().empty());
}

TEST(OwnFamilyBoundsTest, ChildReportsOnlyInFirstPassLowerBoundsSkippedInEvery) {
  // The same scene runs in both passes; only the report lines differ.
  for (int16_t pass : {1, 2}) {
    SCOPED_TRACE(pass);
    Scene s;
    s.state.PassNumber = pass;
    s.person.DeathYear = 1880;
    // A child born after the person's death, and one born after the other
    // spouse's death.
    s.Family("F1", NoMarriage(), 0, {s.Add(Dates("I3", 1882, 2005, 2105))});
    // The second family's spouse death counts both families' children: 1850 - 16 - 1.5 = 1832.5,
    // below the own-death bound of 1880 - 1.5 - 16 + 1 = 1863.5.
    s.Family("F2", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1850)),
             {s.Add(Dates("I4", 1852, 2005, 2105))});
    RangeEstimate r = RunBounds(s);
    EXPECT_EQ(r.Upper, 1832.5f);  // the second spouse's death
    // Both children fall past their limits, so neither lower bound is applied in either pass.
    EXPECT_EQ(r.Lower, 1700);
    EXPECT_FALSE(r.Conflict);
    std::vector<std::string> expected;
    if (pass == 1) {
      expected = {"I1 John /Doe/ died 1880 while child I3 born in or after 1882.",
                  "I2 died 1850 while child I4 born in or after 1852."};
    }
    EXPECT_EQ(s.LogLines(), expected);
  }
}

// Span is 36 here. A marriage in 1880 sets Lower. 1800 gives 1836, and before 1800 gives only
// 1836. After 1800 gives 1800 to 1906. 2010 is reported as kind 6. After 1590 gives 1696, pinned
// with subject 5. A father's death in 1850 gives 1851, and one in 1690 gives 1691 with subject 6.
TEST(ParentFamilyBoundsTest, Unordered) {
  // A father born 1780 gives 1796 and 1875; a mother born 1800 gives 1814 and 1850. A parent born
  // 1990 reaches marriage age only after 2000, giving kinds 7 and 8. A mother's death in 1860
  // gives 1860.
  Check({
      {"parents' marriage: lower binds",
       [](Scene& s) { s.Parents("F9", Married(1880), 0, 0, {0}, 1); }, 1900, 1880, false, {}},
      {"parents' marriage: upper binds",
       [](Scene& s) { s.Parents("F9", Married(1800), 0, 0, {0}, 1); }, 1836, 1800, false, {}},
      {"parents' marriage before a year: only the upper bound",
       [](Scene& s) { s.Parents("F9", MarriedBefore(1800), 0, 0, {0}, 1); }, 1836, 1700, false,
       {}},
      {"parents' marriage after a year: plus the cushion",
       [](Scene& s) { s.Parents("F9", MarriedAfter(1800), 0, 0, {0}, 1); }, 1900, 1800, false,
       {}},
      {"parents married after own death: kind 6",
       [](Scene& s) { s.Parents("F9", Married(2010), 0, 0, {0}, 1); }, 1900, 1700, false,
       {"I1 John /Doe/ died 2000 while parents' family record F9 has marriage date 2010."}},
      {"parents' marriage below the floor: subject 5",
       [](Scene& s) { s.Parents("F9", MarriedAfter(1590), 0, 0, {0}, 1); }, 1700, 1700, false,
       {"I1 John /Doe/ born 1900 while parents' family record F9 has marriage After 1590."}},
      {"father's death binds: a year later at most",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1850)), 0, {0}, 1); },
       1851, 1700, false, {}},
      {"father's death does not bind",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1950)), 0, {0}, 1); },
       1900, 1700, false, {}},
      {"father's death below the floor: subject 6",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1690)), 0, {0}, 1); },
       1700, 1700, false, {"I1 John /Doe/ born 1900 while father I2 has death date 1690."}},
      {"father's birth: both bounds bind",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", 1780, 1780, 2105)), 0, {0}, 1); },
       1875, 1796, false, {}},
      {"father's birth: neither binds",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", 1600, 1810, 2105)), 0, {0}, 1); },
       1900, 1700, false, {}},
      {"father of age only after own death: kind 7",
       [](Scene& s) { s.Parents("F9", NoMarriage(), s.Add(Dates("I2", 1990, 2005, 2105)), 0, {0}, 1); },
       1900, 1700, false, {"I1 John /Doe/ died 2000 while father I2 born in or after 1990."}},
      {"mother's birth: both bounds bind",
       [](Scene& s) { s.Parents("F9", NoMarriage(), 0, s.Add(Dates("I3", 1800, 1800, 2105)), {0}, 1); },
       1850, 1814, false, {}},
      {"mother's birth: neither binds",
       [](Scene& s) { s.Parents("F9", NoMarriage(), 0, s.Add(Dates("I3", 1600, 1860, 2105)), {0}, 1); },
       1900, 1700, false, {}},
      {"mother of age only after own death: kind 8",
       [](Scene& s) { s.Parents("F9", NoMarriage(), 0, s.Add(Dates("I3", 1990, 2005, 2105)), {0}, 1); },
       1900, 1700, false, {"I1 John /Doe/ died 2000 while mother I3 born in or after 1990."}},
      {"mother's death binds: no later birth",
       [](Scene& s) { s.Parents("F9", NoMarriage(), 0, s.Add(Dates("I3", kNone, 2005, 1860)), {0}, 1); },
       1860, 1700, false, {}},
      {"mother's death after a year: plus the cushion",
       [](Scene& s) {
         // The mother's after death adds the cushion: 1860 + 70 = 1930, which does not bind.
         s.Parents("F9", NoMarriage(), 0, s.Add(Dates("I3", kNone, 2005, 1860, 0, -1)), {0}, 1);
       },
       1900, 1700, false, {}},
      {"sibling's birth: both bounds bind",
       [](Scene& s) {
         // The person is second of two: a sibling born 1850 gives 1814 to 1886, and one born 1720
         // to 1870 gives 1684 and 1906.
         s.Parents("F9", NoMarriage(), 0, 0, {s.Add(Dates("I4", 1850, 1850, 2105)), 0}, 2);
       },
       1886, 1814, false, {}},
      {"sibling's birth: neither binds",
       [](Scene& s) {
         s.Parents("F9", NoMarriage(), 0, 0, {s.Add(Dates("I4", 1720, 1870, 2105)), 0}, 2);
       },
       1900, 1700, false, {}},
      {"sibling born far after own death: kind 9",
       [](Scene& s) {
         // 2040 - 36 = 2004 lies after the death in 2000, so kind 9 is reported with no lower
         // bound.
         s.Parents("F9", NoMarriage(), 0, 0, {0, s.Add(Dates("I4", 2040, 2040, 2105))}, 1);
       },
       1900, 1700, false, {"I1 John /Doe/ died 2000 while sibling I4 born in or after 2040."}},
      {"sibling's birth below the floor: subject 10",
       [](Scene& s) {
         // 1660 + 36 = 1696, below the floor, so the range is pinned with subject 10.
         s.Parents("F9", NoMarriage(), 0, 0, {0, s.Add(Dates("I4", kNone, 1660, 2105))}, 1);
       },
       1700, 1700, false, {"I1 John /Doe/ born 1900 while sibling I4 has birth date 1660."}},
      {"a second place of the person in the list reads no record",
       [](Scene& s) { s.Parents("F9", NoMarriage(), 0, 0, {0, s.Unknown("I4"), 0}, 3); },
       1900, 1700, false, {}},
      {"birth order with estimates on: unordered",
       [](Scene& s) {
         // With estimates on, list places are not used: the marriage gives 1800 to 1836 and the
         // unknown siblings add nothing.
         s.settings.BirthOrder = true;
         s.Parents("F9", Married(1800), 0, 0, {s.Unknown("I4"), 0, s.Unknown("I5")}, 2);
       },
       1836, 1800, false, {}},
  });
}

TEST(ParentFamilyBoundsTest, LaterPassesReportNothingAndStillSkipLowerBounds) {
  Scene s;
  s.state.PassNumber = 2;
  // Both parents born 1990, a marriage in 2010 and a sibling born 2040 each skip their lower bound
  // without reporting.
  s.Parents("F9", Married(2010), s.Add(Dates("I2", 1990, 2005, 2105)),
            s.Add(Dates("I3", 1990, 2005, 2105)), {0, s.Add(Dates("I4", 2040, 2040, 2105))}, 1);
  RangeEstimate r = RunBounds(s);
  EXPECT_EQ(r.Lower, 1700);  // kinds 6 to 9 skip their lower bounds
  EXPECT_FALSE(r.Conflict);
  EXPECT_TRUE(s.LogLines().empty());
}

// As the second of three at spacing 1.5, both allowances are 1.5.
TEST(ParentFamilyBoundsTest, Ordered) {
  // The person is the second of three children: one place before, one after.
  auto ordered = [](Scene& s, Marriage m, RecordNumber father, RecordNumber mother,
                    RecordNumber first = 0, RecordNumber third = 0) {
    // An older sibling born 1850 to 1860 gives 1851.5 to 1860 - 1.5 - 1.5 + 36 = 1893. A younger
    // sibling with the same dates gives 1850 - 36 + 1.5 = 1815.5 to 1858.5.
    s.UseOrderedRules();
    if (first == 0) first = s.Unknown("I8");
    if (third == 0) third = s.Unknown("I9");
    s.Parents("F9", m, father, mother, {first, 0, third}, 2);
  };
  // A marriage in 1880 gives lower 1881.5; one in 1800 gives 1801.5 to 1834.5; one in 2010 gives
  // lower 2011.5, a conflict. A father dead in 1850 gives 1849.5, and one born 1780 gives 1797.5
  // to 1873.5. A mother born 1800 gives 1815.5 to 1848.5, and one dead in 1860 gives 1858.5.
  Check({
      {"parents' marriage: lower binds",
       [&](Scene& s) { ordered(s, Married(1880), 0, 0); }, 1900, 1881.5f, false, {}},
      {"parents' marriage: upper binds",
       [&](Scene& s) { ordered(s, Married(1800), 0, 0); }, 1834.5f, 1801.5f, false, {}},
      {"parents' marriage before a year: only the upper bound",
       [&](Scene& s) { ordered(s, MarriedBefore(1800), 0, 0); }, 1834.5f, 1700, false, {}},
      {"parents married after own death: no report, only a conflict",
       [&](Scene& s) { ordered(s, Married(2010), 0, 0); }, 1900, 1700, true, {}},
      {"father's death binds",
       [&](Scene& s) { ordered(s, NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1850)), 0); },
       1849.5f, 1700, false, {}},
      {"father's death does not bind",
       [&](Scene& s) { ordered(s, NoMarriage(), s.Add(Dates("I2", kNone, 2005, 1950)), 0); },
       1900, 1700, false, {}},
      {"father's birth: both bounds bind",
       [&](Scene& s) { ordered(s, NoMarriage(), s.Add(Dates("I2", 1780, 1780, 2105)), 0); },
       1873.5f, 1797.5f, false, {}},
      {"father's birth: neither binds",
       [&](Scene& s) { ordered(s, NoMarriage(), s.Add(Dates("I2", 1600, 1810, 2105)), 0); },
       1900, 1700, false, {}},
      {"mother's birth: both bounds bind",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, s.Add(Dates("I3", 1800, 1800, 2105))); },
       1848.5f, 1815.5f, false, {}},
      {"mother's birth: neither binds",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, s.Add(Dates("I3", 1600, 1860, 2105))); },
       1900, 1700, false, {}},
      {"mother's death binds",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, s.Add(Dates("I3", kNone, 2005, 1860))); },
       1858.5f, 1700, false, {}},
      {"sibling before: both bounds bind",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, 0, s.Add(Dates("I4", 1850, 1860, 2105))); },
       1893, 1851.5f, false, {}},
      {"sibling before: neither binds",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, 0, s.Add(Dates("I4", 1690, 1870, 2105))); },
       1900, 1700, false, {}},
      {"sibling after: both bounds bind",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, 0, 0, s.Add(Dates("I4", 1850, 1860, 2105))); },
       1858.5f, 1815.5f, false, {}},
      {"sibling after: neither binds",
       [&](Scene& s) { ordered(s, NoMarriage(), 0, 0, 0, s.Add(Dates("I4", 1720, 1950, 2105))); },
       1900, 1700, false, {}},
      {"a family listing no child: older allowance of -1.5",
       [](Scene& s) {
         // SiblingCount 0 and BirthPosition 0 make older 1.5 × -1 = -1.5 and younger 0, so Lower
         // is 1800 - 1.5 = 1798.5; the sibling loop does not run.
         s.UseOrderedRules();
         s.Parents("F9", Married(1800), 0, 0, {}, 0);
       },
       1836, 1798.5f, false, {}},
      {"placed at 20 without being listed: the 20th child is passed over",
       [](Scene& s) {
         // Position 20 in a list of 20, so k == 20 is skipped and the dated record there adds no
         // bound. Younger is 0 and older is 28.5.
         s.UseOrderedRules();
         std::vector<RecordNumber> list;
         for (int k = 1; k <= 19; ++k) list.push_back(s.Unknown(("I" + std::to_string(k + 10)).c_str()));
         list.push_back(s.Add(Dates("I99", 1890, 1890, 2105)));
         s.Parents("F9", NoMarriage(), 0, 0, list, 20);
       },
       1900, 1700, false, {}},
      {"an unknown mother still raises the lower end by rounding",
       [](Scene& s) {
         s.UseOrderedRules();
         // Both lower ends start at kNone, so the mother's bound is the only thing that moves
         // Lower.
         s.person.BirthFloor = s.person.BirthLow = kNone;
         std::vector<RecordNumber> list(19, 0);
         for (int k = 0; k < 19; ++k) list[k] = s.Unknown(("I" + std::to_string(k + 10)).c_str());
         list.push_back(0);
         s.Parents("F9", NoMarriage(), 0, s.Unknown("I3"), list, 20);
       },
       // -1e9 + 14 + 28.5 worked out in double rounds to the next float
       // above -1e9; added step by step in float it would stay at -1e9.
       1900, -999999936.0f, false, {}},
  });
}

}  // namespace
}  // namespace tarnix
