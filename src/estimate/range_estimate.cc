/*
 * Computes a run's fixed limits from its settings and narrows one person's estimated birth range
 * bound by bound. ComputeEstimationLimits derives the spans once. StartTurn seeds a PersonTurn's
 * RangeEstimate from the work record and picks the ParentAgeProfile for the person's sex letter.
 * ApplyUpperBound and ApplyLowerBound then tighten Upper and Lower or set Conflict, and a traced
 * turn writes each accepted bound through Explain with the terms that produced it.
 */
#include "estimate/range_estimate.h"

#include <cmath>

#include "estimate/work_record.h"
#include "base/explain.h"
#include "base/run_context.h"
#include "base/run_settings.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

constexpr int16_t kNeverDrop = 32767;

// floor(x) as a 16-bit count; out-of-range quotients (odd parameters) are
// held at the ends of the range instead of overflowing.
int16_t FloorToInt16(double x) {
  // NaN arises from 0/0, when the span and MinFMarAge + 2 are both zero; it then counts as never
  // dropping.
  if (std::isnan(x)) return kNeverDrop;
  double f = std::floor(x);
  if (f >= 32767.0) return 32767;
  if (f <= -32768.0) return -32768;
  return static_cast<int16_t>(f);
}

}  // namespace

EstimationLimits ComputeEstimationLimits(const RunSettings& s) {
  EstimationLimits l;
  // The sums are done in double and only then narrowed with Single. For example, a maximum
  // child-bearing age of 50 with MaxDiffHOverW 10 gives MaxFatherAge 60.
  l.ChildBearingSpan = Single(double{s.MaxChildBearingAge} - s.MinFMarAge);
  l.MaxFatherAge = Single(double{s.MaxChildBearingAge} + s.MaxDiffHOverW);
  l.SpouseAgeSpread = Single(double{s.MaxDiffHOverW} + s.MaxDiffWOverH);
  l.MaleFamilyBirthLimit = Single(double{s.CurrentYear} - s.MinMMarAge);
  l.FemaleFamilyBirthLimit = Single(double{s.CurrentYear} - s.MinFMarAge);
  if (s.AddEstimates) {
    l.DropAfterPass = kNeverDrop;
  } else {
    // MaxDieAge 100, CurrentYear 2005 and LivingYear 1905 give a span of 200. With MinFMarAge 14
    // that is 200 / 16 = 12.5, floored to 12.
    double span = double{s.MaxDieAge} + s.CurrentYear - s.LivingYear;
    l.DropAfterPass = FloorToInt16(span / (double{s.MinFMarAge} + 2));
  }
  return l;
}

ParentAgeProfile ProfileForSex(char letter, const RunSettings& s, const EstimationLimits& l) {
  ParentAgeProfile p;
  // 'M' takes the father's limits and the posthumous years itself, and 'F' takes the mother's
  // limits. Any other letter takes the female minimum for both partners, the father's maximum and
  // posthumous years on both sides.
  if (letter == 'M') {
    p.OwnMinParentAge = s.MinMMarAge;
    p.SpouseMinParentAge = s.MinFMarAge;
    p.OwnMaxParentAge = l.MaxFatherAge;
    p.FamilyBirthLimit = l.MaleFamilyBirthLimit;
    p.OwnPosthumousYears = kPosthumousYears;
    p.SpousePosthumousYears = 0;
  } else if (letter == 'F') {
    p.OwnMinParentAge = s.MinFMarAge;
    p.SpouseMinParentAge = s.MinMMarAge;
    p.OwnMaxParentAge = s.MaxChildBearingAge;
    p.FamilyBirthLimit = l.FemaleFamilyBirthLimit;
    p.OwnPosthumousYears = 0;
    p.SpousePosthumousYears = kPosthumousYears;
  } else {
    p.OwnMinParentAge = s.MinFMarAge;
    p.SpouseMinParentAge = s.MinFMarAge;
    p.OwnMaxParentAge = l.MaxFatherAge;
    p.FamilyBirthLimit = l.FemaleFamilyBirthLimit;
    p.OwnPosthumousYears = kPosthumousYears;
    p.SpousePosthumousYears = kPosthumousYears;
  }
  return p;
}

void StartTurn(PersonTurn* turn) {
  const PersonWorkRecord& p = *turn->person;
  RangeEstimate& r = turn->range;
  const RunSettings& settings = turn->ctx->settings;
  // An "after" birth has its upper start moved later by AfterCushion: BirthHigh 1850 with a
  // cushion of 20 starts at 1870.
  r.UpperStart = p.BirthAfter ? Single(double{p.BirthHigh} + settings.AfterCushion) : p.BirthHigh;
  r.Upper = r.UpperStart;
  r.Lower = p.BirthLow;
  r.Conflict = false;
  turn->profile = ProfileForSex(p.Sex, settings, *turn->limits);
  ReportedPerson& shown = turn->reported;
  shown.XrefId = p.XrefId;
  shown.Name = p.Name;
  shown.BirthHigh = p.BirthHigh;
  shown.BirthAfter = p.BirthAfter != 0;
  shown.BirthBefore = p.BirthBefore != 0;
  shown.DeathYear = p.DeathYear;
}

namespace {

// ", so 1901 - 50 (max. age at a child's birth)": how x came from the year.
void AppendTerms(float year, BoundTerms terms, std::string* text) {
  std::string sum;
  for (const BoundTerm& t : terms) {
    // Zero terms are left out and a negative term is shown as " - " with its absolute value. If
    // every term is zero, nothing is appended.
    if (t.amount == 0) continue;
    sum.append(t.amount < 0 ? " - " : " + ")
        .append(ExplainYear(static_cast<float>(t.amount < 0 ? -t.amount : t.amount)))
        .append(" (")
        .append(t.name)
        .append(")");
  }
  if (!sum.empty()) text->append(", so ").append(ExplainYear(year)).append(sum);
}

std::string BoundStart(const PersonTurn& turn, const char* end, float value) {
  return "Pass " + std::to_string(turn.ctx->state.PassNumber) + ": " + end + " " +
         ExplainYear(value);
}

// "BirthLow 1851: Child @I7@ has birth date 1901, so 1901 - 50 (...)", or
// "... from the age limits of the settings" for a bound that no relative set.
void ExplainBound(PersonTurn* turn, const char* end, float value, int subject,
                  const XrefKey& other, float other_year, BoundTerms terms) {
  std::string text = BoundStart(*turn, end, value);
  // A subject in 1..kReportSubjectCount uses the report's own wording; otherwise a non-blank key
  // names the relative, and failing that the settings are named.
  if (subject >= 1 && subject <= kReportSubjectCount) {
    text.append(": ").append(ReportSubject(subject));
    text.append("@").append(ShownKeyId(other)).append("@");
    text.append(ReportPredicate(subject)).append(ExplainYear(other_year));
  } else if (other != kBlankKey) {
    text += ": from relative @" + ShownKeyId(other) + "@ (" + ExplainYear(other_year) +
            ") and the age limits";
  } else {
    text += ": from the age limits of the settings";
  }
  AppendTerms(other_year, terms, &text);
  Explain(&turn->ctx->state, text);
}

}  // namespace

Status ApplyUpperBound(PersonTurn* turn, float x, int subject, const XrefKey& other,
                       float other_year, int16_t other_after, BoundTerms terms) {
  const PersonWorkRecord& p = *turn->person;
  RangeEstimate& r = turn->range;
  // This branch may raise Upper up to the floor, and it sets no Conflict. The case is reported
  // only on the first pass.
  if (p.BirthFloor > x) {
    // The person's own record rules out this bound: keep the earliest birth
    // the record allows and use the bound no further.
    r.Upper = p.BirthFloor;
    if (turn->first_pass) {
      return RangeReport(turn->ctx, turn->reported, subject, other, other_year, other_after != 0);
    }
  } else if (x < p.BirthLow) {
    // The test is against the record's BirthLow, not the current r.Lower, and Upper is left as it
    // was.
    r.Conflict = true;
  } else if (x < r.Upper) {
    r.Upper = x;
    if (turn->traced) ExplainBound(turn, "BirthHigh", x, subject, other, other_year, terms);
  }
  return Status::Ok();
}

void ApplyLowerBound(PersonTurn* turn, float x, int subject, const XrefKey& other,
                     float other_year, BoundTerms terms) {
  RangeEstimate& r = turn->range;
  // The lower bound is compared with UpperStart, not the current Upper, so an earlier upper bound
  // cannot turn it into a conflict.
  if (x > r.UpperStart) {
    r.Conflict = true;
  } else if (x > r.Lower) {
    r.Lower = x;
    if (turn->traced) ExplainBound(turn, "BirthLow", x, subject, other, other_year, terms);
  }
}

void ExplainOwnBound(PersonTurn* turn, float x, const char* origin, float year,
                     BoundTerms terms) {
  std::string text = BoundStart(*turn, "BirthHigh", x) + ": " + origin + " " + ExplainYear(year);
  AppendTerms(year, terms, &text);
  Explain(&turn->ctx->state, text);
}

}  // namespace tarnix
