/*
 * Tests one turn of EstimatePerson on a Scene whose person is record 1 of IndiTable, with
 * relatives added as further records and families. Turn keeps the person's work record and the
 * stored copy in step, computes the limits from the scene's settings and runs the turn. The
 * expected numbers follow the scene's settings as the tests show them: a 70-year cushion for
 * after-dates, a death projected 100 years past the upper birth end, and a current year of 2005.
 * Further tests check KeepPerson's counts, the derived EstimationLimits and the parent-age profile
 * for each sex letter.
 */
#include "estimate/estimate_person.h"

#include "estimate/estimate_test_scene.h"
#include "estimate/range_estimate.h"

namespace tarnix {
namespace {

// One turn of the scene's person, who is record 1 of IndiTable; relatives
// follow.
class Turn {
 public:
  Turn() {
    // SetOwn and Own both use record 1, so this must stay the first record added.
    s_.person.Links.OwnRecordNo = s_.Add(Dates("I1", 1700, 1900, 2000));
  }

  // The person's own record as it stands before the turn.
  void SetOwn(float floor, float low, float high, float death, int16_t birth_after = 0,
              int16_t death_after = 0, int16_t birth_before = 0) {
    PersonWorkRecord& p = s_.person;
    p.BirthFloor = floor;
    p.BirthLow = low;
    p.BirthHigh = high;
    p.DeathYear = death;
    p.BirthAfter = birth_after;
    p.DeathAfter = death_after;
    p.BirthBefore = birth_before;
    // The stored record gets the same values, so any write-back starts from the state the work
    // record describes.
    IndiRecord r = Dates("I1", low, high, death, birth_after, death_after, birth_before);
    EXPECT_TRUE(s_.indi.WriteRecord(1, r).ok());
  }

  // A parents' family whose mother died in `mother_death`.
  void MotherDied(float mother_death) {
    s_.Parents("F9", NoMarriage(), 0, s_.Add(Dates("I3", kNone, 2005, mother_death)), {0}, 1);
  }

  void Run() {
    // KeepPerson reads DropAfterPass from the run state, so it is copied there from the limits
    // before the turn.
    limits_ = ComputeEstimationLimits(s_.settings);
    s_.state.DropAfterPass = limits_.DropAfterPass;
    Status st = EstimatePerson(&s_.ctx, limits_, &s_.person, &kept_);
    EXPECT_TRUE(st.ok()) << st.message();
  }

  IndiRecord Own() {
    IndiRecord r;
    EXPECT_TRUE(s_.indi.ReadRecord(1, &r).ok());
    return r;
  }
  // This returns the keep flag from EstimatePerson; it says nothing about whether a write-back
  // happened.
  bool Written() const { return kept_; }

  Scene s_;
  EstimationLimits limits_;
  bool kept_ = false;
};

TEST(EstimatePersonTest, PinnedBirthIsNotWorkedOn) {
  Turn t;
  Scene& s_ = t.s_;
  DecodeSexCode("Me", &s_.person);
  // The floor equals the high and no marker is set, so IsOpen is false and the mother's death has
  // no effect.
  t.SetOwn(1850, 1850, 1850, 2050);
  t.MotherDied(1800);  // would lower the birth if the range were worked on
  t.Run();
  EXPECT_EQ(s_.person.BirthHigh, 1850);
  EXPECT_EQ(s_.person.DeathYear, 2050);
  EXPECT_FALSE(s_.state.PassChanged);
  EXPECT_TRUE(t.Written());
}

TEST(EstimatePersonTest, AfterBirthSettlesInFirstPass) {
  struct Case {
    float after_year;
    float mother_death;  // 0: no parents
    float birth_high;
    float death;
  };
  // Row 1: 1850 + 70 = 1920, and death 1920 + 100 = 2020. Row 2: 1950 + 70 = 2020 is capped at
  // 2005, so the after-death 2050 + 70 = 2120 gives way to 2005 + 100 = 2105. Row 3: the mother's
  // death pulls the upper end to 1880, below 1920.
  const Case cases[] = {
      {1850, 0, 1920, 2020},     // the year plus the cushion
      {1950, 0, 2005, 2105},     // but not after the current year
      {1850, 1880, 1880, 1980},  // nor after the upper end of the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_year);
    Turn t;
    // Both after-markers are set; the floor equals the high, so the markers alone open the turn.
    t.SetOwn(c.after_year, c.after_year, c.after_year, c.after_year + 100, -1, -1);
    if (c.mother_death > 0) t.MotherDied(c.mother_death);
    t.Run();
    EXPECT_EQ(t.s_.person.BirthHigh, c.birth_high);
    EXPECT_EQ(t.s_.person.BirthAfter, 0);
    // The lower end stays at the after-year.
    EXPECT_EQ(t.s_.person.BirthLow, c.after_year);
    EXPECT_EQ(t.s_.person.DeathYear, c.death);
    EXPECT_EQ(t.s_.person.DeathAfter, 0);
    EXPECT_TRUE(t.s_.state.PassChanged);
    IndiRecord own = t.Own();
    EXPECT_EQ(own.BirthHigh, c.birth_high);
    EXPECT_EQ(own.BirthAfter, 0);
    EXPECT_EQ(own.DeathYear, c.death);
    EXPECT_EQ(own.DeathAfter, 0);
  }
}

TEST(EstimatePersonTest, AfterDeathBecomesTheSmallerOfCushionAndProjection) {
  Turn a;
  a.SetOwn(1800, 1800, 1900, 1900, 0, -1, -1);  // death only known as after 1900
  a.Run();
  // 1900 + 70 = 1970 is below the projection 1900 + 100 = 2000, so the cushion wins.
  EXPECT_EQ(a.s_.person.DeathYear, 1970);
  EXPECT_EQ(a.s_.person.DeathAfter, 0);
  EXPECT_EQ(a.s_.person.BirthHigh, 1900);
  EXPECT_EQ(a.Own().DeathYear, 1970);

  Turn t;
  t.SetOwn(1800, 1800, 1900, 1900, 0, -1, -1);
  t.MotherDied(1850);
  t.Run();
  // The mother's death lowers the upper end to 1850; the projection of 1950 is then smaller than
  // 1970.
  EXPECT_EQ(t.s_.person.DeathYear, 1950);
  EXPECT_EQ(t.s_.person.BirthHigh, 1850);
}

TEST(EstimatePersonTest, DeathIsLoweredToTheProjectionNeverRaised) {
  Turn a;
  a.SetOwn(1700, 1700, 1900, 2050);
  a.MotherDied(1850);
  a.Run();
  // An upper end of 1850 projects death at 1950, below the stored 2050.
  EXPECT_EQ(a.s_.person.DeathYear, 1950);
  EXPECT_EQ(a.Own().DeathYear, 1950);

  Turn t;
  t.SetOwn(1700, 1700, 1900, 1820);
  t.MotherDied(1850);
  t.Run();
  // 1820 is already below 1950 and stays, while the birth is still narrowed to 1850.
  EXPECT_EQ(t.s_.person.DeathYear, 1820);
  EXPECT_EQ(t.s_.person.BirthHigh, 1850);
}

TEST(EstimatePersonTest, BeforeBirthStaysOpenOnlyWhileTheLowerEndHolds) {
  Turn a;
  a.SetOwn(1700, 1700, 1900, 2000, 0, 0, -1);
  a.MotherDied(1850);  // lowers the upper end only
  a.Run();
  // The lower end stays at 1700, not above the stored low, so the marker survives even though the
  // record is written back.
  EXPECT_EQ(a.s_.person.BirthBefore, -1);
  EXPECT_EQ(a.Own().BirthBefore, -1);

  Turn t;
  t.SetOwn(1700, 1700, 1900, 2000, 0, 0, -1);
  t.s_.Parents("F9", Married(1800), 0, 0, {0}, 1);  // raises the lower end
  t.Run();
  // The marriage in 1800 raises the lower end above the old low of 1700, which clears the marker.
  EXPECT_EQ(t.s_.person.BirthBefore, 0);
  EXPECT_EQ(t.s_.person.BirthLow, 1800);
  EXPECT_EQ(t.Own().BirthBefore, 0);
  EXPECT_EQ(t.Own().BirthLow, 1800);
}

TEST(EstimatePersonTest, ConflictSettlesTheFloorAtTheBirth) {
  Turn t;
  Scene& s_ = t.s_;
  t.SetOwn(1700, 1700, 1900, 2010);
  s_.Parents("F9", NoMarriage(), s_.Add(Dates("I2", kNone, 2005, 1850)),
             s_.Add(Dates("I3", 1890, 1890, 2100)), {0}, 1);
  t.Run();
  // The mother's birth bound (1904) lies above the range: conflict, while the
  // father's death still lowered the upper end.
  EXPECT_EQ(s_.person.BirthHigh, 1851);
  // The conflict copies the settled high of 1851 into the floor; death is 1851 + 100.
  EXPECT_EQ(s_.person.BirthFloor, 1851);
  EXPECT_EQ(s_.person.DeathYear, 1951);
  EXPECT_TRUE(s_.state.PassChanged);
}

TEST(EstimatePersonTest, BoundBelowTheFloorPinsTheBirthThere) {
  for (int16_t pass : {1, 2}) {
    SCOPED_TRACE(pass);
    Turn t;
    t.s_.state.PassNumber = pass;
    t.SetOwn(1700, 1700, 1900, 2000);
    // 1650 lies below the floor of 1700, so the birth is pinned at 1700 and death projected to
    // 1800; only pass 1 logs the line.
    t.MotherDied(1650);
    t.Run();
    EXPECT_EQ(t.s_.person.BirthHigh, 1700);
    EXPECT_EQ(t.s_.person.DeathYear, 1800);
    std::vector<std::string> expected;
    if (pass == 1) expected = {"I1 John /Doe/ born 1900 while mother I3 has death date 1650."};
    EXPECT_EQ(t.s_.LogLines(), expected);
  }
}

TEST(EstimatePersonTest, CrossedRangeIsReportedInEveryPassBeyondFourYears) {
  struct Case {
    float sibling_birth;  // lower end: sibling's birth less 36
    int16_t pass;
    bool reported;
  };
  // The father's death in 1850 puts the upper end at 1851.
  const Case cases[] = {{1891, 1, false}, {1892, 1, true}, {1892, 3, true}};
  // 1891 - 36 = 1855 exceeds 1851 by exactly 4, so there is no report and the floor stays at 1700.
  // 1892 gives 1856, over by 5, which is reported in pass 1 and again in pass 3, and the conflict
  // raises the floor to 1851.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sibling_birth);
    Turn t;
    t.s_.state.PassNumber = c.pass;
    t.SetOwn(1700, 1700, 1900, 2000);
    RecordNumber father = t.s_.Add(Dates("I2", kNone, 2005, 1850));
    RecordNumber sibling = t.s_.Add(Dates("I4", c.sibling_birth, c.sibling_birth, 2105));
    t.s_.Parents("F9", NoMarriage(), father, 0, {sibling, 0}, 2);
    t.Run();
    std::vector<std::string> expected;
    if (c.reported) expected = {"I1 John /Doe/ Unable to estimate a birth date range; unknown error."};
    EXPECT_EQ(t.s_.LogLines(), expected);
    EXPECT_EQ(t.s_.person.BirthFloor, c.reported ? 1851 : 1700);
  }
}

TEST(EstimatePersonTest, NoCrossingCheckWithoutParentsFamily) {
  Turn t;
  Scene& s_ = t.s_;
  t.SetOwn(1700, 1700, 1900, 2000);
  s_.Family("F1", Married(1990), 0, {s_.Add(Dates("I3", 1880, 1880, 2105))});
  t.Run();
  // The range comes out crossed, 1890 above 1864, yet there is no conflict: the check runs only
  // after a parents' family.
  EXPECT_EQ(s_.person.BirthLow, 1890);
  EXPECT_EQ(s_.person.BirthHigh, 1864);
  EXPECT_EQ(s_.person.BirthFloor, 1700);
  EXPECT_TRUE(s_.LogLines().empty());
}

TEST(KeepOrDropTest, SettledDeadPersonsWithoutMarkersLeave) {
  struct Case {
    const char* name;
    const char* sex;
    float floor;
    float death;
    int16_t pass;
    bool estimates;
    bool written;
    double living, estimated;
  };
  // Birth 1850 (pinned when the floor is 1850), living year 2005.
  const Case cases[] = {
      {"settled and dead", "M", 1850, 1900, 1, true, false, 0, 0},
      {"open and dead", "M", 1800, 1900, 1, true, true, 0, 0},
      {"open and dead, pass 6 with estimates off", "M", 1800, 1900, 6, false, false, 0, 0},
      {"open and dead, pass 5 with estimates off", "M", 1800, 1900, 5, false, true, 0, 0},
      {"open, pass 200 with estimates on", "M", 1800, 1900, 200, true, true, 0, 0},
      {"estimate wanted", "Me", 1850, 1900, 1, true, true, 0, 1},
      {"forced living", "m", 1850, 1900, 1, true, true, 1, 0},
      {"forced living, estimate wanted", "me", 1850, 1900, 1, true, true, 1, 0},
      {"alive in the living year", "M", 1850, 2005, 1, true, true, 1, 0},
      {"alive, estimate wanted", "Fe", 1850, 2010, 1, true, true, 1, 0},
  };
  // A floor of 1850 pins the birth against the high of 1850, while 1800 leaves it open. With
  // estimates off, DropAfterPass is 6, so pass 6 settles the open range and drops the dead person,
  // while pass 5 keeps it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Turn t;
    t.s_.settings.AddEstimates = c.estimates;
    t.s_.state.PassNumber = c.pass;
    DecodeSexCode(c.sex, &t.s_.person);
    t.SetOwn(c.floor, c.floor, 1850, c.death);
    t.Run();
    EXPECT_EQ(t.Written(), c.written);
    EXPECT_EQ(t.s_.state.PersonRecordCount, c.written ? 1 : 0);
    // The forced-living rows count as living and never as estimated, even with an estimate wanted.
    EXPECT_EQ(t.s_.state.LivingCount, c.living);
    EXPECT_EQ(t.s_.state.EstimatedCount, c.estimated);
  }
}

TEST(EstimationLimitsTest, DerivedFromTheSettings) {
  RunSettings s = DefaultRunSettings(2005, "/w");
  EstimationLimits l = ComputeEstimationLimits(s);
  EXPECT_EQ(l.ChildBearingSpan, 36);
  EXPECT_EQ(l.MaxFatherAge, 95);
  EXPECT_EQ(l.SpouseAgeSpread, 75);
  // 1989 and 1991 are 2005 less 16 and 14, the male and female own minimum parent ages in the
  // profile test below.
  EXPECT_EQ(l.MaleFamilyBirthLimit, 1989);
  EXPECT_EQ(l.FemaleFamilyBirthLimit, 1991);
  // With estimates on, DropAfterPass is 32767, the int16_t maximum.
  EXPECT_EQ(l.DropAfterPass, 32767);
  s.AddEstimates = false;
  EXPECT_EQ(ComputeEstimationLimits(s).DropAfterPass, 6);  // 100 / 16
  s.LivingYear = 1950;
  EXPECT_EQ(ComputeEstimationLimits(s).DropAfterPass, 9);  // 155 / 16
}

TEST(ParentAgeProfileTest, BySexLetter) {
  RunSettings s = DefaultRunSettings(2005, "/w");
  EstimationLimits l = ComputeEstimationLimits(s);
  struct Case {
    const char* sex;
    float own_min, spouse_min, own_max, limit, own_post, spouse_post;
  };
  // Lowercase letters with e give the same profile as the capitals. U and the empty code take the
  // smaller minimum age of 14 on both sides, the larger maximum of 95, the later limit and one
  // posthumous year on each side.
  const Case cases[] = {
      {"M", 16, 14, 95, 1989, 1, 0}, {"me", 16, 14, 95, 1989, 1, 0},
      {"F", 14, 16, 50, 1991, 0, 1}, {"fe", 14, 16, 50, 1991, 0, 1},
      {"U", 14, 14, 95, 1991, 1, 1}, {"", 14, 14, 95, 1991, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sex);
    PersonWorkRecord person;
    DecodeSexCode(c.sex, &person);
    ParentAgeProfile p = ProfileForSex(person.Sex, s, l);
    EXPECT_EQ(p.OwnMinParentAge, c.own_min);
    EXPECT_EQ(p.SpouseMinParentAge, c.spouse_min);
    EXPECT_EQ(p.OwnMaxParentAge, c.own_max);
    EXPECT_EQ(p.FamilyBirthLimit, c.limit);
    EXPECT_EQ(p.OwnPosthumousYears, c.own_post);
    EXPECT_EQ(p.SpousePosthumousYears, c.spouse_post);
  }
}

}  // namespace
}  // namespace tarnix
