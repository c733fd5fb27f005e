/*
 * Runs one person's turn of an estimation pass. EstimatePerson works on the birth range only while
 * IsOpen holds: it prefetches the relatives' IndiTable records, lets ApplyBounds narrow the range
 * (own families first, then the parents' family followed by a crossing check), and has Settle turn
 * the range into birth and death values, writing any change back. Every turn, whether worked on or
 * not, ends in KeepPerson, which decides whether the record goes on to the next pass and updates
 * the run's counts. A failing status stops the turn before KeepPerson, leaving *keep and *result
 * as they were.
 */
#include "estimate/estimate_person.h"

#include <algorithm>

#include "estimate/family_bounds.h"
#include "estimate/range_estimate.h"
#include "estimate/reports.h"
#include "estimate/work_record.h"
#include "base/explain.h"
#include "base/run_context.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// The range is worked on only while something about the birth is open.
bool IsOpen(const PersonWorkRecord& p) {
  // A floor below the high means the range can still be narrowed. Either after-marker makes the
  // person open even when the range is pinned.
  return p.BirthAfter != 0 || p.DeathAfter != 0 || p.BirthFloor < p.BirthHigh;
}

Status ApplyBounds(PersonTurn* turn) {
  const PersonWorkRecord& p = *turn->person;
  Status s;
  // Own-family bounds come first. The parents' family, and with it the crossing check, follows
  // only when the person has one, so a range crossed by own-family bounds alone is never flagged.
  if (p.FamilyCount > 0) s = ApplyOwnFamilyBounds(turn);
  if (!s.ok() || p.ParentFamilyId == kBlankKey) return s;
  s = ApplyParentFamilyBounds(turn);
  if (!s.ok()) return s;
  RangeEstimate& r = turn->range;
  // The lower end may exceed the upper end by up to kCrossingAllowance without a conflict.
  // Conflict is set before the report is made, so Settle still sees it when the report succeeds.
  if (Single(double{r.Lower} - kCrossingAllowance) > r.Upper) {
    r.Conflict = true;
    return EventReport(turn->ctx, EventKind::kRangeCrossed, turn->reported, EventReportValues());
  }
  return Status::Ok();
}

Status WriteBack(RunContext* ctx, const PersonWorkRecord& p) {
  RecordNumber own = p.Links.OwnRecordNo;
  // Refuses a record number outside 1..RecordCount() before anything is written.
  if (own < 1 || own > ctx->indi->RecordCount()) {
    return Status::IoError("Person work file names a record that IndiTable does not hold.");
  }
  IndiRecord r;
  r.XrefId = p.XrefId;
  r.BirthHigh = p.BirthHigh;
  r.BirthAfter = p.BirthAfter;
  r.BirthLow = p.BirthLow;
  r.BirthBefore = p.BirthBefore;
  r.DeathYear = p.DeathYear;
  r.DeathAfter = p.DeathAfter;
  return ctx->indi->WriteRecord(own, r);
}

// Settles the birth and death from the working range and writes a change
// back to IndiTable (*changed).
Status Settle(RunContext* ctx, PersonTurn* turn, PersonWorkRecord* p, bool* changed) {
  const RunSettings& settings = ctx->settings;
  RangeEstimate& r = turn->range;
  bool birth_changed;
  // An after-birth is always settled: its year plus AfterCushion, capped at CurrentYear. The upper
  // end is then pulled down to that value. For example, after 1950 with a cushion of 70 and a
  // current year of 2005 gives 2005.
  if (p->BirthAfter != 0) {
    birth_changed = true;
    p->BirthHigh = std::min(Single(double{p->BirthHigh} + settings.AfterCushion),
                            settings.CurrentYear);
    if (r.Upper > p->BirthHigh) r.Upper = p->BirthHigh;
  } else {
    // Without the marker, the birth counts as changed only if the range has moved inside the
    // stored low or high.
    birth_changed = p->BirthHigh > r.Upper || r.Lower > p->BirthLow;
  }

  // This must follow the birth step, because the after-birth case may just have lowered the upper
  // end it projects from.
  float projected_death = Single(double{r.Upper} + settings.MaxDieAge);
  bool death_changed;
  if (p->DeathAfter != 0) {
    death_changed = true;
    // After 1900 with a cushion of 70 gives 1970; a projection of 1950 would then win as the
    // smaller value.
    p->DeathYear = Single(double{p->DeathYear} + settings.AfterCushion);
    if (projected_death > p->DeathYear) projected_death = p->DeathYear;
  } else {
    // Death is only ever lowered to the projection, never raised.
    death_changed = p->DeathYear > projected_death;
  }

  *changed = birth_changed || death_changed;
  // Birth and death changes share one write-back. The BirthBefore check compares the old BirthLow
  // with the new lower end, so it must come before BirthLow is overwritten.
  if (birth_changed || death_changed) {
    // A raised lower end closes a birth that was known only as "before".
    if (p->BirthBefore != 0 && p->BirthLow < r.Lower) p->BirthBefore = 0;
    if (birth_changed) {
      p->BirthHigh = r.Upper;
      p->BirthLow = r.Lower;
      p->BirthAfter = 0;
    }
    if (death_changed) {
      p->DeathYear = projected_death;
      p->DeathAfter = 0;
    }
    Status s = WriteBack(ctx, *p);
    if (!s.ok()) return s;
    // This is set only after the write succeeds.
    ctx->state.PassChanged = true;
  }
  // Copying the settled high into the floor makes BirthFloor < BirthHigh false, so later passes
  // treat the range as closed unless a marker is still set.
  if (r.Conflict) p->BirthFloor = p->BirthHigh;
  return Status::Ok();
}

}  // namespace

// Keeps the person for the next pass (and counts the person), unless the
// person is settled or past DropAfterPass, dead before the living year and
// without either marker.
bool KeepPerson(RunContext* ctx, const PersonWorkRecord& p) {
  RunState& state = ctx->state;
  float living_year = ctx->settings.LivingYear;
  // Reaching DropAfterPass counts as settled whatever the range. The negated comparison also
  // covers a floor above the high.
  bool settled = state.PassNumber >= state.DropAfterPass || !(p.BirthFloor < p.BirthHigh);
  // A person is dropped only when all four conditions hold; either marker, or a death in or after
  // the living year, keeps the record.
  if (settled && !p.EstimateWanted && living_year > p.DeathYear && !p.ForcedLiving) return false;
  state.PersonRecordCount += 1;
  // Forced living counts as living even with an early death or RegardedDead, and a person counted
  // as living is never also counted as estimated.
  if ((!(p.DeathYear < living_year) && !p.RegardedDead) || p.ForcedLiving) {
    state.LivingCount += 1;
  } else if (p.EstimateWanted) {
    state.EstimatedCount += 1;
  }
  return true;
}

namespace {

// The relatives' records lie anywhere in IndiTable: asking for all of them
// at once lets their reads overlap.
void PrefetchRelatives(const RunContext& ctx, const PersonWorkRecord& r) {
  const IndiTable& indi = *ctx.indi;
  const PersonLinks& links = r.Links;
  indi.Prefetch(links.OwnRecordNo);
  indi.Prefetch(links.Parent.FatherRecordNo);
  indi.Prefetch(links.Parent.MotherRecordNo);
  // A sibling list with a count of 1 is skipped.
  if (links.Parent.SiblingCount > 1) {
    for (int k = 0; k < links.Parent.SiblingCount; ++k) indi.Prefetch(links.Parent.SiblingRecordNo[k]);
  }
  for (int slot = 0; slot < r.FamilyCount; ++slot) {
    const SpouseFamilyLink& f = links.Families[static_cast<size_t>(slot)];
    indi.Prefetch(f.SpouseRecordNo);
    for (int k = 0; k < f.ChildCount; ++k) indi.Prefetch(f.ChildRecordNo[k]);
  }
}

}  // namespace

Status EstimatePerson(RunContext* ctx, const EstimationLimits& limits, PersonWorkRecord* record,
                      bool* keep, TurnResult* result) {
  TurnResult outcome = TurnResult::kClosed;
  if (IsOpen(*record)) {
    // The links must be resolved for these record numbers to mean anything; the prefetch only asks
    // for the reads ahead of the bounds that use them.
    if (record->HasLinks) PrefetchRelatives(*ctx, *record);
    PersonTurn turn;
    turn.ctx = ctx;
    turn.limits = &limits;
    turn.person = record;
    turn.first_pass = ctx->state.PassNumber == 1;
    turn.traced = IsTraced(ctx->settings, record->XrefId);
    StartTurn(&turn);
    Status s = ApplyBounds(&turn);
    bool changed = false;
    // Settle runs only after the bounds succeed. Any failure returns here, before KeepPerson, so
    // *keep and *result stay untouched.
    if (s.ok()) s = Settle(ctx, &turn, record, &changed);
    if (!s.ok()) return s;
    // A traced person reports kChanged even when nothing moved.
    outcome = changed || turn.range.Conflict || turn.traced ? TurnResult::kChanged
                                                             : TurnResult::kQuiet;
    if (turn.traced) {
      Explain(&ctx->state, "Pass " + std::to_string(ctx->state.PassNumber) + ": birth range " +
                               ExplainYear(record->BirthLow) + " to " +
                               ExplainYear(record->BirthHigh) + ", death by " +
                               ExplainYear(record->DeathYear) +
                               (turn.range.Conflict ? " (the bounds cross)" : ""));
    }
  }
  // result may be null. A turn that was not worked on reports kClosed.
  if (result != nullptr) *result = outcome;
  *keep = KeepPerson(ctx, *record);
  return Status::Ok();
}

}  // namespace tarnix
