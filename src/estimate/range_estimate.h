// The working birth range of one person's turn in an estimation pass, the
// limits derived from the settings, and the two rules by which every bound
// from a relative acts on the range.
//
// Years are floats. Every bound is worked out in double and stored to float
// (Single) before it is compared: the fractions of the 1.5-year birth spacing
// and the rounding of large magnitudes are part of the results.
#ifndef TARNIX_ESTIMATE_RANGE_ESTIMATE_H_
#define TARNIX_ESTIMATE_RANGE_ESTIMATE_H_

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "estimate/reports.h"
#include "base/xref_key.h"
#include "base/status.h"

namespace tarnix {

struct RunContext;
struct RunSettings;
struct PersonWorkRecord;

// A working range may cross (its lower end above its upper end) by this many
// years before it counts as broken; an estimate is published only within it.
inline constexpr float kCrossingAllowance = 4;
// Years a parent's death may precede a child's birth: a father's, for the
// months between conception and birth.
inline constexpr float kPosthumousYears = 1;

// Derived from the settings; the same for the whole run.
struct EstimationLimits {
  float ChildBearingSpan = 0;        // MaxChildBearingAge - MinFMarAge
  float MaxFatherAge = 0;            // MaxChildBearingAge + MaxDiffHOverW
  float SpouseAgeSpread = 0;         // MaxDiffHOverW + MaxDiffWOverH
  float MaleFamilyBirthLimit = 0;    // CurrentYear - MinMMarAge
  float FemaleFamilyBirthLimit = 0;  // CurrentYear - MinFMarAge
  // From this pass on, settled or not, dead persons without markers leave the
  // work file; 32767 (never) while estimates are added.
  int16_t DropAfterPass = 0;
};

EstimationLimits ComputeEstimationLimits(const RunSettings& settings);

// Ages that depend on the person's sex letter.
struct ParentAgeProfile {
  float OwnMinParentAge = 0;
  float SpouseMinParentAge = 0;
  float OwnMaxParentAge = 0;
  float FamilyBirthLimit = 0;
  float OwnPosthumousYears = 0;
  float SpousePosthumousYears = 0;
};

// The person's sex letter (upper case) picks the profile: 'M', 'F', anything
// else.
ParentAgeProfile ProfileForSex(char sex, const RunSettings& settings,
                               const EstimationLimits& limits);

struct RangeEstimate {
  float UpperStart = 0;  // BirthHigh at the start (+ AfterCushion when BirthAfter)
  float Upper = 0;
  float Lower = 0;
  bool Conflict = false;
};

// A double result stored to single precision.
inline float Single(double x) { return static_cast<float>(x); }

// One person's turn: the person as read at the start of the turn (never
// changed while bounds are applied), the working range, and what the bounds
// read and report through.
// Relatives are read from ctx->indi by record number; reports go through
// ctx (error log, dialog).
struct PersonTurn {
  RunContext* ctx = nullptr;
  const EstimationLimits* limits = nullptr;
  const PersonWorkRecord* person = nullptr;
  bool first_pass = false;  // reports of relatives' events only then
  ReportedPerson reported;  // the person as the reports name it
  ParentAgeProfile profile;
  RangeEstimate range;
  bool traced = false;  // the person being explained: each moved end is told
};

// Starts the range, picks the profile and fills `reported` for turn->person.
void StartTurn(PersonTurn* turn);

// One term of a bound's arithmetic, told by --explain: x is the relative's
// year plus the amounts ("min. marriage age", -16). Terms of 0 are not told.
struct BoundTerm {
  const char* name;
  double amount;
};
using BoundTerms = std::initializer_list<BoundTerm>;

// A bound saying the person was born in x or earlier. Below BirthFloor it pins
// Upper to BirthFloor (and, in the first pass, makes the range report with
// the subject index and the other party's id, year and after flag); below
// BirthLow it sets Conflict; otherwise it may lower Upper.
Status ApplyUpperBound(PersonTurn* turn, float x, int subject, const XrefKey& other,
                       float other_year, int16_t other_after, BoundTerms terms = {});

// A bound saying the person was born in x or later: above UpperStart it sets
// Conflict, otherwise it may raise Lower. The subject (0: a limit of the
// settings alone), the relative and its year only explain the bound.
void ApplyLowerBound(PersonTurn* turn, float x, int subject = 0,
                     const XrefKey& other = kBlankKey, float other_year = 0,
                     BoundTerms terms = {});

// For --explain: a bound from the person's own death or from a fixed limit
// that lowered BirthHigh to x.
void ExplainOwnBound(PersonTurn* turn, float x, const char* origin, float year,
                     BoundTerms terms);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_RANGE_ESTIMATE_H_
