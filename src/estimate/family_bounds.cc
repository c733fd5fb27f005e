/*
 * Narrows a person's birth range using the dates of relatives read from IndiTable.
 * ApplyOwnFamilyBounds handles the families in which the person is a spouse, in two loops: a
 * family loop for marriage and spouse bounds, which stores each slot's spouse death year and xref
 * in a SlotSpouses array, and a children loop that reads that array to find children born after a
 * spouse's death. ApplyParentFamilyBounds handles the parents' marriage, the father, the mother
 * and the siblings. Each bound is a relative's year shifted by age limits, spacing times a count
 * of children, posthumous years and an after-cushion. The sum is formed in double and narrowed
 * once by Single, then passed to ApplyLowerBound or ApplyUpperBound with the signed terms the
 * trace lists. UsesOrderedRules chooses whether list places are used; only the unordered rules
 * test for events after the person's death, and they report those in the first pass only.
 */
#include "estimate/family_bounds.h"

#include <array>

#include "estimate/range_estimate.h"
#include "estimate/work_record.h"
#include "base/run_context.h"
#include "base/run_settings.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Subject indexes of the range report.
enum Subject : int {
  // Each value is passed as the subject of a bound. The tests pair subject 1 with the
  // first-marriage wording and 11 with the second-or-later wording, so renumbering changes what
  // reports say.
  kMarriage = 1,
  kSpouseDeath = 2,
  kSpouseBirth = 3,
  kChildBirth = 4,
  kParentsMarriage = 5,
  kFatherDeath = 6,
  kFatherBirth = 7,
  kMotherBirth = 8,
  kMotherDeath = 9,
  kSiblingBirth = 10,
  // Used in place of kMarriage or kSpouseDeath once earlier children are counted, even when that
  // count is one and the spacing term is zero.
  kLaterMarriage = 11,
  kLaterSpouseDeath = 12,
};

// Shorthand for the run settings reached through the turn's context; every rule reads its spacing,
// ages and cushion from here.
const RunSettings& Settings(const PersonTurn& turn) { return turn.ctx->settings; }

// The names of the terms --explain tells.
constexpr const char* kMinParentAge = "min. marriage age";
constexpr const char* kMaxParentAge = "max. age at a child's birth";
constexpr const char* kAfterCushion = "years added to an \"after\" date";
constexpr const char* kEarlierChildren = "birth spacing of earlier children";
constexpr const char* kLaterChildren = "birth spacing of later children";
constexpr const char* kOlderSiblings = "birth spacing of older siblings";
constexpr const char* kYoungerSiblings = "birth spacing of younger siblings";
constexpr const char* kSpacing = "birth spacing";
constexpr const char* kPosthumous = "born up to a year after the death";
constexpr const char* kChildBearingSpan = "child-bearing span";

// Rejects record numbers outside 1..RecordCount with an IoError before any read, so a bad link in
// the work file fails the whole turn; callers return that status at once.
Status ReadRelative(PersonTurn* turn, RecordNumber n, IndiRecord* out) {
  if (n < 1 || n > turn->ctx->indi->RecordCount()) {
    return Status::IoError("Person work file names a record that IndiTable does not hold.");
  }
  return turn->ctx->indi->ReadRecord(n, out);
}

// AfterCushion when the after flag is set.
double Cushion(const PersonTurn& turn, int16_t after) {
  // An after date is only a starting year, so every upper bound built on one is loosened by
  // AfterCushion; with the flag at 0 the term adds nothing.
  return after != 0 ? double{Settings(turn).AfterCushion} : 0.0;
}

// True when an event of a relative lies after the person's own death:
// value > DeathYear while the death is not an "after" year.
bool AfterOwnDeath(const PersonTurn& turn, float value) {
  const PersonWorkRecord& p = *turn.person;
  // An after-only death gives no real end, so nothing counts as later than it. Callers use this
  // test to swap a lower bound for a first-pass report.
  return value > p.DeathYear && p.DeathAfter == 0;
}

// Bundles the four report fields; callers put kBlankKey and 0 in the slots that do not apply to
// the event kind.
EventReportValues Values(const XrefKey& spouse, float spouse_death, const XrefKey& other,
                         float other_year) {
  EventReportValues v;
  v.SpouseId = spouse;
  v.SpouseDeathYear = spouse_death;
  v.OtherId = other;
  v.OtherYear = other_year;
  return v;
}

Status Report(PersonTurn* turn, EventKind kind, const EventReportValues& values) {
  return EventReport(turn->ctx, kind, turn->reported, values);
}

// What the family loop leaves for the children loop.
struct SlotSpouse {
  // Stays kNoYearHigh when the family has no spouse or the spouse's death is only an after year,
  // so the children loop's after-spouse-death test cannot fire in those cases.
  float death_year = kNoYearHigh;  // SpouseDeathYear
  XrefKey xref = kBlankKey;
};
using SlotSpouses = std::array<SlotSpouse, kMaxSpouseFamilies>;

// Own death and number of children (first pass only).
void ApplyOwnDeathBound(PersonTurn* turn) {
  const PersonWorkRecord& p = *turn->person;
  const ParentAgeProfile& a = turn->profile;
  RangeEstimate& r = turn->range;
  if (r.Upper > a.FamilyBirthLimit) {
    r.Upper = a.FamilyBirthLimit;
    if (turn->traced) {
      ExplainOwnBound(turn, r.Upper, "current year", Settings(*turn).CurrentYear,
                      {{kMinParentAge, -(Settings(*turn).CurrentYear - a.FamilyBirthLimit)}});
    }
  }
  int total = p.Links.TotalChildCount;
  // n children need n - 1 gaps: three children at spacing 1.5 give 3, and no children give 0.
  double spacing = total < 1 ? 0 : (total - 1) * double{Settings(*turn).BirthSpacing};
  double posthumous = total < 1 ? 0 : a.OwnPosthumousYears;
  double cushion = Cushion(*turn, p.DeathAfter);
  // Worked example: a man who died in 1890 with three children, min. age 16 and one posthumous
  // year gives 1890 - 3 - 16 + 1 = 1872. An after death adds the cushion on top.
  float bound = Single(double{p.DeathYear} - spacing - a.OwnMinParentAge + posthumous + cushion);
  // A birth low above this bound means the limits cannot all hold. Conflict is set and Upper stays
  // as it was, so this bound produces no report and no trace.
  if (p.BirthLow > bound) {
    r.Conflict = true;
  } else if (bound < r.Upper) {
    r.Upper = bound;
    if (turn->traced) {
      ExplainOwnBound(turn, bound, "own death", p.DeathYear,
                      {{kMinParentAge, -a.OwnMinParentAge},
                       {"birth spacing of the children", -spacing},
                       {kPosthumous, posthumous},
                       {kAfterCushion, cushion}});
    }
  }
}

// Lower bound from the maximum age at death and upper bound from the minimum marriage age.
// earlier_children counts only the children of earlier families, because this family's children
// may all come after the marriage.
Status ApplyMarriageBounds(PersonTurn* turn, int slot, int earlier_children) {
  const PersonWorkRecord& p = *turn->person;
  const SpouseFamilyLink& f = p.Links.Families[slot];
  double marriage = f.MarrYear;
  // A before-marriage has no reliable lower end, so only the upper bound below applies to it.
  if (f.MarrBefore == 0) {
    // A marriage after the person's plain death is impossible. It is reported in the first pass
    // only, and its lower bound is skipped in every pass.
    if (AfterOwnDeath(*turn, f.MarrYear)) {
      if (turn->first_pass) {
        Status s = Report(turn, EventKind::kMarriageAfterDeath,
                          Values(kBlankKey, 0, p.FamilyIds[slot], f.MarrYear));
        if (!s.ok()) return s;
      }
    } else {
      // The person was born no more than MaxDieAge years before the marriage; in the tests a
      // marriage in 1950 gives 1850.
      ApplyLowerBound(turn, Single(marriage - Settings(*turn).MaxDieAge), kMarriage,
                      p.FamilyIds[slot], f.MarrYear,
                      {{"max. age at death", -Settings(*turn).MaxDieAge}});
    }
  }
  // The person was of marriage age by the marriage, and old enough earlier for the earlier
  // families' children, which need earlier_children - 1 spacings. Example: two earlier children,
  // marriage 1880, min. age 16 gives 1880 - 16 - 1.5 = 1862.5.
  double x = marriage - turn->profile.OwnMinParentAge;
  int subject = kMarriage;
  double spacing = 0;
  if (earlier_children >= 1) {
    spacing = (earlier_children - 1) * double{Settings(*turn).BirthSpacing};
    x -= spacing;
    subject = kLaterMarriage;
  }
  double cushion = Cushion(*turn, f.MarrAfter);
  return ApplyUpperBound(turn, Single(x + cushion), subject, p.FamilyIds[slot], f.MarrYear,
                         f.MarrAfter,
                         {{kMinParentAge, -turn->profile.OwnMinParentAge},
                          {kEarlierChildren, -spacing},
                          {kAfterCushion, cushion}});
}

// marriage is kNoYearLow for an unknown marriage. slot_spouse receives what the children loop
// needs even when a later check fails.
Status ApplySpouseBounds(PersonTurn* turn, int slot, int earlier_children, float marriage,
                         SlotSpouse* slot_spouse) {
  const PersonWorkRecord& p = *turn->person;
  const SpouseFamilyLink& f = p.Links.Families[slot];
  const ParentAgeProfile& a = turn->profile;
  IndiRecord spouse;
  Status s = ReadRelative(turn, f.SpouseRecordNo, &spouse);
  if (!s.ok()) return s;
  // The xref is stored even for an after-only death, so child reports can still name the spouse.
  slot_spouse->xref = spouse.XrefId;
  // Only a plain death year is passed on; an after year leaves kNoYearHigh in place.
  if (spouse.DeathAfter == 0) slot_spouse->death_year = spouse.DeathYear;

  // For an unknown marriage, kNoYearLow keeps this comparison false, and a before-marriage is
  // never reported.
  if (turn->first_pass && f.MarrBefore == 0 && marriage > slot_spouse->death_year) {
    s = Report(turn, EventKind::kMarriageAfterSpouseDeath,
               Values(spouse.XrefId, slot_spouse->death_year, p.FamilyIds[slot], f.MarrYear));
    if (!s.ok()) return s;
  }

  // Unlike the marriage bound, earlier_children here already includes this family's children,
  // since they were born no later than the spouse's death plus the posthumous years.
  double x = double{spouse.DeathYear} - a.OwnMinParentAge;
  int subject = kSpouseDeath;
  double spacing = 0, posthumous = 0;
  if (earlier_children >= 1) {
    spacing = (earlier_children - 1) * double{Settings(*turn).BirthSpacing};
    posthumous = a.SpousePosthumousYears;
    // A woman whose husband died in 1890 with two children gives 1890 - 14 - 1.5 + 1 = 1875.5; for
    // a man's spouse the tests show no posthumous year.
    x = x - spacing + posthumous;
    subject = kLaterSpouseDeath;
  }
  double cushion = Cushion(*turn, spouse.DeathAfter);
  s = ApplyUpperBound(turn, Single(x + cushion), subject, spouse.XrefId, spouse.DeathYear,
                      spouse.DeathAfter,
                      {{kMinParentAge, -a.OwnMinParentAge},
                       {kEarlierChildren, -spacing},
                       {kPosthumous, posthumous},
                       {kAfterCushion, cushion}});
  if (!s.ok()) return s;

  // This is the spouse's earliest year of marriage age. If it lies after the person's plain death,
  // the spouse is reported in the first pass and the lower bound is skipped.
  if (AfterOwnDeath(*turn, Single(double{spouse.BirthLow} + a.SpouseMinParentAge))) {
    if (turn->first_pass) {
      s = Report(turn, EventKind::kSpouseTooYoung,
                 Values(kBlankKey, 0, spouse.XrefId, spouse.BirthLow));
      if (!s.ok()) return s;
    }
  } else {
    // SpouseAgeSpread less SpouseMaxOlder is how much older the person may be than the spouse.
    // With the test defaults this is 45, so a spouse born no earlier than 1800 puts the person no
    // earlier than 1755.
    double older_by = double{turn->limits->SpouseAgeSpread} - f.SpouseMaxOlder;
    ApplyLowerBound(turn, Single(double{spouse.BirthLow} - older_by), kSpouseBirth, spouse.XrefId,
                    spouse.BirthLow, {{"max. years older than the spouse", -older_by}});
  }

  double cushion_birth = Cushion(*turn, spouse.BirthAfter);
  // The spouse is at most SpouseMaxOlder years older than the person: a spouse born by 1850 with a
  // limit of 30 gives 1880, plus the cushion when the birth is only an after year.
  x = double{spouse.BirthHigh} + f.SpouseMaxOlder + cushion_birth;
  return ApplyUpperBound(turn, Single(x), kSpouseBirth, spouse.XrefId, spouse.BirthHigh,
                         spouse.BirthAfter,
                         {{"max. years younger than the spouse", f.SpouseMaxOlder},
                          {kAfterCushion, cushion_birth}});
}

Status ApplyFamilyLoop(PersonTurn* turn, SlotSpouses* spouses) {
  const PersonWorkRecord& p = *turn->person;
  int earlier_children = 0;
  for (int slot = 0; slot < p.FamilyCount; ++slot) {
    const SpouseFamilyLink& f = p.Links.Families[slot];
    (*spouses)[slot] = SlotSpouse();
    float marriage = kNoYearLow;
    Status s;
    // -1 marks an unknown marriage; in that case no marriage bound runs and marriage stays
    // kNoYearLow for the spouse step.
    if (f.MarrUnknown != -1) {
      marriage = f.MarrYear;
      s = ApplyMarriageBounds(turn, slot, earlier_children);
      if (!s.ok()) return s;
    }
    // The marriage counts only earlier families' children; the spouse's
    // death counts this family's too.
    earlier_children += f.ChildCount;
    // Record number 0 means the family has no spouse; a nonzero number is still range-checked by
    // ReadRelative.
    if (f.SpouseRecordNo > 0) {
      s = ApplySpouseBounds(turn, slot, earlier_children, marriage, &(*spouses)[slot]);
      if (!s.ok()) return s;
    }
  }
  return Status::Ok();
}

// j is the child's 1-based place in its family and earlier_children counts earlier families'
// children, so together they give the child's place across all of the person's families.
Status ApplyOrderedChildBounds(PersonTurn* turn, const IndiRecord& child, int j,
                               int earlier_children) {
  const ParentAgeProfile& a = turn->profile;
  double spacing = Settings(*turn).BirthSpacing;
  int total = turn->person->Links.TotalChildCount;
  // Counts the children after this one across all families. For the second of three with none
  // earlier, 3 - 0 - 2 = 1, so the lower bound is BirthLow - 95 + 1.5 in the tests. No after-death
  // check is made here; the tests show an impossible child ending as a conflict.
  double later = spacing * (total - earlier_children - j);
  ApplyLowerBound(turn, Single(double{child.BirthLow} - a.OwnMaxParentAge + later), kChildBirth,
                  child.XrefId, child.BirthLow,
                  {{kMaxParentAge, -a.OwnMaxParentAge}, {kLaterChildren, later}});
  // Counts the children before this one. The second of three gives one spacing: 1880 - 16 - 1.5 =
  // 1862.5.
  double earlier = spacing * (j + earlier_children - 1);
  double cushion = Cushion(*turn, child.BirthAfter);
  double x = double{child.BirthHigh} - a.OwnMinParentAge - earlier + cushion;
  return ApplyUpperBound(turn, Single(x), kChildBirth, child.XrefId, child.BirthHigh,
                         child.BirthAfter,
                         {{kMinParentAge, -a.OwnMinParentAge},
                          {kEarlierChildren, -earlier},
                          {kAfterCushion, cushion}});
}

// Reports come only in the first pass. The caller skips the child's lower bound in every pass
// either way.
Status ReportChild(PersonTurn* turn, EventKind kind, const IndiRecord& child,
                   const SlotSpouse& spouse) {
  if (!turn->first_pass) return Status::Ok();
  return Report(turn, kind, Values(spouse.xref, spouse.death_year, child.XrefId, child.BirthLow));
}

Status ApplyUnorderedChildBounds(PersonTurn* turn, const IndiRecord& child, int slot,
                                 int earlier_children, const SlotSpouse& spouse) {
  const PersonWorkRecord& p = *turn->person;
  const ParentAgeProfile& a = turn->profile;
  double spacing = Settings(*turn).BirthSpacing;
  Status s;
  // A child born after the person's plain death plus the posthumous years is impossible. With
  // death 1880 and one posthumous year, 1881 passes and 1882 is reported.
  if (child.BirthLow > Single(double{p.DeathYear} + a.OwnPosthumousYears) &&
      p.DeathAfter == 0) {
    s = ReportChild(turn, EventKind::kChildAfterDeath, child, spouse);
  } else if (child.BirthLow > Single(double{spouse.death_year} + a.SpousePosthumousYears)) {
    s = ReportChild(turn, EventKind::kChildAfterSpouseDeath, child, spouse);
  } else {
    // Only the children of later families need to come after this one.
    int later = p.Links.TotalChildCount - earlier_children - p.Links.Families[slot].ChildCount;
    ApplyLowerBound(turn, Single(double{child.BirthLow} - a.OwnMaxParentAge + spacing * later),
                    kChildBirth, child.XrefId, child.BirthLow,
                    {{kMaxParentAge, -a.OwnMaxParentAge}, {kLaterChildren, spacing * later}});
  }
  // s is still the default Ok when the lower-bound branch ran.
  if (!s.ok()) return s;
  double cushion = Cushion(*turn, child.BirthAfter);
  // Counts earlier families' children whole rather than less one, since the child may be the first
  // of its own family: two earlier children give 1880 - 16 - 3 = 1861.
  double x = double{child.BirthHigh} - a.OwnMinParentAge - spacing * earlier_children + cushion;
  return ApplyUpperBound(turn, Single(x), kChildBirth, child.XrefId, child.BirthHigh,
                         child.BirthAfter,
                         {{kMinParentAge, -a.OwnMinParentAge},
                          {kEarlierChildren, -spacing * earlier_children},
                          {kAfterCushion, cushion}});
}

Status ApplyChildBounds(PersonTurn* turn, const SlotSpouses& spouses) {
  const PersonWorkRecord& p = *turn->person;
  // The rule set is fixed once for all of the person's families.
  bool ordered = UsesOrderedRules(Settings(*turn));
  int earlier_children = 0;
  for (int slot = 0; slot < p.FamilyCount; ++slot) {
    const SpouseFamilyLink& f = p.Links.Families[slot];
    // j is 1-based to match the place arithmetic of the ordered rules.
    for (int j = 1; j <= f.ChildCount; ++j) {
      IndiRecord child;
      Status s = ReadRelative(turn, f.ChildRecordNo[j - 1], &child);
      if (!s.ok()) return s;
      s = ordered ? ApplyOrderedChildBounds(turn, child, j, earlier_children)
                  : ApplyUnorderedChildBounds(turn, child, slot, earlier_children, spouses[slot]);
      if (!s.ok()) return s;
    }
    // Added after the inner loop, so inside a family the count stays "earlier families only".
    earlier_children += f.ChildCount;
  }
  return Status::Ok();
}

// The places of the parents' family list taken by the children after and
// before the person (ordered rules only).
struct Allowances {
  // Spacing times the siblings listed after the person; it lowers every upper bound derived from
  // the parents and from older siblings.
  double younger = 0;
  // Spacing times the siblings listed before the person; it raises lower bounds, and can be
  // negative when BirthPosition is 0.
  double older = 0;
};

Status ApplyParentsMarriageBounds(PersonTurn* turn, bool ordered, const Allowances& allow) {
  const PersonWorkRecord& p = *turn->person;
  const ParentFamilyLink& f = p.Links.Parent;
  double span = turn->limits->ChildBearingSpan;
  // A before-marriage of the parents gives only the upper bound.
  if (f.ParentMarrBefore == 0) {
    if (ordered) {
      // Under ordered rules the older siblings come between the marriage and the person. There is
      // no after-death test, so the tests show an impossible marriage only as a conflict.
      ApplyLowerBound(turn, Single(double{f.ParentMarrYear} + allow.older), kParentsMarriage,
                      p.ParentFamilyId, f.ParentMarrYear, {{kOlderSiblings, allow.older}});
    } else if (AfterOwnDeath(*turn, f.ParentMarrYear)) {
      if (turn->first_pass) {
        Status s = Report(turn, EventKind::kParentsMarriedAfterDeath,
                          Values(kBlankKey, 0, p.ParentFamilyId, f.ParentMarrYear));
        if (!s.ok()) return s;
      }
    } else {
      // The person is born no earlier than the parents' marriage year itself.
      ApplyLowerBound(turn, f.ParentMarrYear, kParentsMarriage, p.ParentFamilyId,
                      f.ParentMarrYear);
    }
  }
  double cushion = Cushion(*turn, f.ParentMarrAfter);
  // The latest birth is the marriage plus the child-bearing span, less room for younger siblings.
  // With span 36 this is 1800 + 36 = 1836 unordered, or 1834.5 for the second of three.
  double x = double{f.ParentMarrYear} + span - allow.younger + cushion;
  return ApplyUpperBound(turn, Single(x), kParentsMarriage, p.ParentFamilyId, f.ParentMarrYear,
                         f.ParentMarrAfter,
                         {{kChildBearingSpan, span},
                          {kYoungerSiblings, -allow.younger},
                          {kAfterCushion, cushion}});
}

// The lower bound of a parent's birth plus the minimum parent age, or the
// report of an event that cannot be true (unordered rules).
Status ApplyParentBirthLowerBound(PersonTurn* turn, bool ordered, const Allowances& allow,
                                  const IndiRecord& parent, float min_age, EventKind kind) {
  // The subject follows from the kind, so father and mother share this code.
  const int subject = kind == EventKind::kFatherTooYoung ? kFatherBirth : kMotherBirth;
  if (ordered) {
    // Under ordered rules the bound is always applied, with the older siblings' allowance; no
    // report is made.
    ApplyLowerBound(turn, Single(double{parent.BirthLow} + min_age + allow.older), subject,
                    parent.XrefId, parent.BirthLow,
                    {{kMinParentAge, min_age}, {kOlderSiblings, allow.older}});
    return Status::Ok();
  }
  // Unordered rules: the parent's birth low plus the minimum age, e.g. a father born 1780 gives
  // 1796.
  float earliest = Single(double{parent.BirthLow} + min_age);
  if (!AfterOwnDeath(*turn, earliest)) {
    ApplyLowerBound(turn, earliest, subject, parent.XrefId, parent.BirthLow,
                    {{kMinParentAge, min_age}});
    return Status::Ok();
  }
  // An impossible parent is reported in the first pass only; no lower bound is applied in any
  // pass.
  if (!turn->first_pass) return Status::Ok();
  return Report(turn, kind, Values(kBlankKey, 0, parent.XrefId, parent.BirthLow));
}

Status ApplyFatherBounds(PersonTurn* turn, bool ordered, const Allowances& allow) {
  IndiRecord father;
  Status s = ReadRelative(turn, turn->person->Links.Parent.FatherRecordNo, &father);
  if (!s.ok()) return s;
  // A father may die up to a year before the birth.
  double cushion = Cushion(*turn, father.DeathAfter);
  // The +1 allows a birth up to a year after the father's death: a death in 1850 gives 1851, or
  // 1849.5 with one younger sibling.
  double x = double{father.DeathYear} + 1 - allow.younger + cushion;
  s = ApplyUpperBound(turn, Single(x), kFatherDeath, father.XrefId, father.DeathYear,
                      father.DeathAfter,
                      {{kPosthumous, 1}, {kYoungerSiblings, -allow.younger}, {kAfterCushion, cushion}});
  // The birth lower bound runs only after the death bound succeeds; any failure returns before the
  // birth upper bound.
  if (s.ok()) {
    s = ApplyParentBirthLowerBound(turn, ordered, allow, father, Settings(*turn).MinMMarAge,
                                   EventKind::kFatherTooYoung);
  }
  if (!s.ok()) return s;
  cushion = Cushion(*turn, father.BirthAfter);
  // A father born by 1780 with MaxFatherAge 95 in the tests gives 1875, less the younger siblings'
  // allowance.
  x = double{father.BirthHigh} + turn->limits->MaxFatherAge - allow.younger + cushion;
  return ApplyUpperBound(turn, Single(x), kFatherBirth, father.XrefId, father.BirthHigh,
                         father.BirthAfter,
                         {{"max. age of a father", turn->limits->MaxFatherAge},
                          {kYoungerSiblings, -allow.younger},
                          {kAfterCushion, cushion}});
}

Status ApplyMotherBounds(PersonTurn* turn, bool ordered, const Allowances& allow) {
  IndiRecord mother;
  Status s = ReadRelative(turn, turn->person->Links.Parent.MotherRecordNo, &mother);
  if (s.ok()) {
    s = ApplyParentBirthLowerBound(turn, ordered, allow, mother, Settings(*turn).MinFMarAge,
                                   EventKind::kMotherTooYoung);
  }
  if (!s.ok()) return s;
  const double max_age = Settings(*turn).MaxChildBearingAge;
  double cushion = Cushion(*turn, mother.BirthAfter);
  // A mother born by 1800 with a maximum child-bearing age of 50 gives 1850.
  double x = double{mother.BirthHigh} + max_age - allow.younger + cushion;
  s = ApplyUpperBound(turn, Single(x), kMotherBirth, mother.XrefId, mother.BirthHigh,
                      mother.BirthAfter,
                      {{"max. child-bearing age", max_age},
                       {kYoungerSiblings, -allow.younger},
                       {kAfterCushion, cushion}});
  if (!s.ok()) return s;
  cushion = Cushion(*turn, mother.DeathAfter);
  // A mother gets no posthumous year: the person is born by her death, less room for younger
  // siblings.
  x = double{mother.DeathYear} - allow.younger + cushion;
  return ApplyUpperBound(turn, Single(x), kMotherDeath, mother.XrefId, mother.DeathYear,
                         mother.DeathAfter,
                         {{kYoungerSiblings, -allow.younger}, {kAfterCushion, cushion}});
}

Status ApplyOrderedSiblingBounds(PersonTurn* turn, const IndiRecord& sib, int k,
                                 const Allowances& allow) {
  const ParentFamilyLink& f = turn->person->Links.Parent;
  double spacing = Settings(*turn).BirthSpacing;
  double span = turn->limits->ChildBearingSpan;
  int position = f.BirthPosition;
  double cushion = Cushion(*turn, sib.BirthAfter);
  // An older sibling means the person is at least position - k spacings later. The caller skips k
  // == position, so the branch below handles only younger siblings.
  if (k < position) {
    ApplyLowerBound(turn, Single(double{sib.BirthLow} + spacing * (position - k)), kSiblingBirth,
                    sib.XrefId, sib.BirthLow, {{kSpacing, spacing * (position - k)}});
    // First of three, born by 1860, with the person second: 1860 - 1.5 - 1.5 + 36 = 1893.
    double x = double{sib.BirthHigh} - spacing * k - allow.younger + span;
    return ApplyUpperBound(turn, Single(x + cushion), kSiblingBirth, sib.XrefId, sib.BirthHigh,
                           sib.BirthAfter,
                           {{kSpacing, -spacing * k},
                            {kYoungerSiblings, -allow.younger},
                            {kChildBearingSpan, span},
                            {kAfterCushion, cushion}});
  }
  // Third of three, born 1850 to 1860, with the person second: lower 1850 - 36 + 1.5 + 0 = 1815.5,
  // upper 1860 - 1.5 = 1858.5.
  double later = spacing * (f.SiblingCount - k);
  ApplyLowerBound(turn, Single(double{sib.BirthLow} - span + allow.older + later), kSiblingBirth,
                  sib.XrefId, sib.BirthLow,
                  {{kChildBearingSpan, -span}, {kOlderSiblings, allow.older}, {kSpacing, later}});
  double x = double{sib.BirthHigh} - spacing * (k - position);
  return ApplyUpperBound(turn, Single(x + cushion), kSiblingBirth, sib.XrefId, sib.BirthHigh,
                         sib.BirthAfter,
                         {{kSpacing, -spacing * (k - position)}, {kAfterCushion, cushion}});
}

Status ApplyUnorderedSiblingBounds(PersonTurn* turn, const IndiRecord& sib) {
  double span = turn->limits->ChildBearingSpan;
  // Without places a sibling may be born up to the span on either side of the person: a sibling
  // born in 1850 gives 1814 to 1886.
  float earliest = Single(double{sib.BirthLow} - span);
  if (!AfterOwnDeath(*turn, earliest)) {
    ApplyLowerBound(turn, earliest, kSiblingBirth, sib.XrefId, sib.BirthLow,
                    {{kChildBearingSpan, -span}});
  } else if (turn->first_pass) {
    Status s = Report(turn, EventKind::kSiblingTooLate,
                      Values(kBlankKey, 0, sib.XrefId, sib.BirthLow));
    if (!s.ok()) return s;
  }
  double cushion = Cushion(*turn, sib.BirthAfter);
  double x = double{sib.BirthHigh} + span + cushion;
  return ApplyUpperBound(turn, Single(x), kSiblingBirth, sib.XrefId, sib.BirthHigh,
                         sib.BirthAfter, {{kChildBearingSpan, span}, {kAfterCushion, cushion}});
}

Status ApplySiblingBounds(PersonTurn* turn, bool ordered, const Allowances& allow) {
  const ParentFamilyLink& f = turn->person->Links.Parent;
  for (int k = 1; k <= f.SiblingCount; ++k) {
    // The person's own place, and a further place of a person listed twice,
    // hold no sibling.
    RecordNumber n = f.SiblingRecordNo[k - 1];
    if (k == f.BirthPosition || n == 0) continue;
    IndiRecord sib;
    Status s = ReadRelative(turn, n, &sib);
    if (!s.ok()) return s;
    s = ordered ? ApplyOrderedSiblingBounds(turn, sib, k, allow)
                : ApplyUnorderedSiblingBounds(turn, sib);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace

// Estimates must also be off; BirthOrder alone still selects the unordered rules.
bool UsesOrderedRules(const RunSettings& settings) {
  return !settings.AddEstimates && settings.BirthOrder;
}

Status ApplyOwnFamilyBounds(PersonTurn* turn) {
  // The own-death bound and FamilyBirthLimit cap run in the first pass only.
  if (turn->first_pass) ApplyOwnDeathBound(turn);
  // The family loop fills this array and the children loop reads it, so the two must run in this
  // order.
  SlotSpouses spouses;
  Status s = ApplyFamilyLoop(turn, &spouses);
  if (s.ok()) s = ApplyChildBounds(turn, spouses);
  return s;
}


Status ApplyParentFamilyBounds(PersonTurn* turn) {
  const ParentFamilyLink& f = turn->person->Links.Parent;
  bool ordered = UsesOrderedRules(Settings(*turn));
  Allowances allow;
  // Under unordered rules both allowances stay 0. For the second of three at spacing 1.5, each is
  // 1.5.
  if (ordered) {
    double spacing = Settings(*turn).BirthSpacing;
    allow.younger = spacing * (f.SiblingCount - f.BirthPosition);
    allow.older = spacing * (f.BirthPosition - 1);
  }
  Status s;
  // -1 marks an unknown parents' marriage. Each later step runs only while s is still ok.
  if (f.ParentMarrUnknown != -1) s = ApplyParentsMarriageBounds(turn, ordered, allow);
  if (s.ok() && f.FatherRecordNo > 0) s = ApplyFatherBounds(turn, ordered, allow);
  if (s.ok() && f.MotherRecordNo > 0) s = ApplyMotherBounds(turn, ordered, allow);
  // A count below 2 means the list holds at most the person, so there are no siblings to read.
  if (s.ok() && f.SiblingCount >= 2) s = ApplySiblingBounds(turn, ordered, allow);
  return s;
}

}  // namespace tarnix
