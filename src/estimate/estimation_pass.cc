#include "estimate/estimation_pass.h"

#include "estimate/estimate_person.h"
#include "estimate/links.h"
#include "estimate/range_estimate.h"
#include "estimate/work_record.h"
#include "estimate/work_table.h"
#include "gedcom/line_reader.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

constexpr int kFirstPassToPassOver = 3;

// Calls f with the IndiTable record of the person and of every relative the
// person's turn reads.
template <class F>
bool AllRead(const PersonWorkRecord& r, F f) {
  const PersonLinks& links = r.Links;
  if (!f(links.OwnRecordNo) || !f(links.Parent.FatherRecordNo) ||
      !f(links.Parent.MotherRecordNo)) {
    return false;
  }
  for (int k = 0; k < links.Parent.SiblingCount; ++k) {
    if (!f(links.Parent.SiblingRecordNo[k])) return false;
  }
  for (int slot = 0; slot < r.FamilyCount; ++slot) {
    const SpouseFamilyLink& family = links.Families[static_cast<size_t>(slot)];
    if (!f(family.SpouseRecordNo)) return false;
    for (int k = 0; k < family.ChildCount; ++k) {
      if (!f(family.ChildRecordNo[k])) return false;
    }
  }
  return true;
}

// One person's turn: progress, then the links (first pass only), then the
// estimate, unless the turn would come out as in the pass before.
Status Turn(RunContext* ctx, const EstimationLimits& limits, FamilyMemberCache* members,
            QuietPersons* quiet, uint64_t position, PersonWorkRecord* record, bool* keep) {
  RunState& state = ctx->state;
  state.RecordsRead += 1;
  if (!ProgressStep(ctx->ui, static_cast<float>(state.RecordsRead * state.ProgressFactor))) {
    return Status::UserQuit();
  }
  if (quiet != nullptr && quiet->CanPassOver(*ctx, *record, position)) {
    *keep = KeepPerson(ctx, *record);
    quiet->NotePassedOver(*ctx, *record, position);
    return Status::Ok();
  }
  Status s;
  if (state.PassNumber == 1) s = ValidateLineageLinks(ctx, record, members);
  TurnResult result = TurnResult::kChanged;
  if (s.ok()) s = EstimatePerson(ctx, limits, record, keep, &result);
  if (s.ok() && quiet != nullptr) quiet->Note(*ctx, *record, position, result);
  return s;
}

}  // namespace

bool QuietPersons::CanPassOver(const RunContext& ctx, const PersonWorkRecord& record,
                               uint64_t position) const {
  if (ctx.state.PassNumber < kFirstPassToPassOver || position >= quiet_at_.size()) return false;
  const uint32_t quiet_at = quiet_at_[position];
  if (quiet_at == 0) return false;
  return AllRead(record, [&](RecordNumber n) {
    // A record number beyond the table was read without failing before.
    return n < 0 || static_cast<uint64_t>(n) >= changed_at_.size() ||
           changed_at_[static_cast<size_t>(n)] < quiet_at;
  });
}

void QuietPersons::Note(const RunContext& ctx, const PersonWorkRecord& record, uint64_t position,
                        TurnResult result) {
  if (ctx.state.PassNumber < kFirstPassToPassOver - 1) return;  // the first pass's turns differ
  if (turn_ == UINT32_MAX) {  // out of turns: nobody is passed over any more
    quiet_at_.clear();
    return;
  }
  ++turn_;
  if (changed_at_.empty()) changed_at_.assign(static_cast<size_t>(ctx.indi->RecordCount()) + 1, 0);
  if (position >= quiet_at_.size()) quiet_at_.resize(static_cast<size_t>(position) + 1, 0);
  quiet_at_[position] = result == TurnResult::kQuiet ? turn_ : 0;
  const RecordNumber own = record.Links.OwnRecordNo;
  if (result == TurnResult::kChanged && own >= 0 &&
      static_cast<uint64_t>(own) < changed_at_.size()) {
    changed_at_[static_cast<size_t>(own)] = turn_;
  }
}

void PrepareEstimation(RunContext* ctx) {
  // The limits are recomputed by every pass from the same settings; only the
  // drop pass is run state. The report words are fixed tables.
  ctx->state.DropAfterPass = ComputeEstimationLimits(ctx->settings).DropAfterPass;
}

Status RunEstimationPass(RunContext* ctx, GedcomLineReader* extracted, PersonWorkTable* table,
                         QuietPersons* quiet) {
  const EstimationLimits limits = ComputeEstimationLimits(ctx->settings);
  PersonWorkRecord record;  // reused, so a pass allocates little per person
  FamilyMemberCache members;
  bool keep = false;
  if (ctx->state.PassNumber == 1) {
    // The extraction pass wrote ids only; the links are resolved here and
    // kept in the table from now on.
    while (!extracted->UsedUp()) {
      Status s = ReadPersonWorkRecord(extracted, WorkRecordLayout::kIdsOnly, &record);
      if (s.ok()) s = Turn(ctx, limits, &members, nullptr, 0, &record, &keep);
      if (s.ok() && keep) s = table->Append(record);
      if (!s.ok()) return s;
    }
    return Status::Ok();
  }
  Status s = table->Rewind();
  while (s.ok()) {
    bool got = false;
    s = table->Next(&record, &got);
    if (!s.ok() || !got) return s;
    s = Turn(ctx, limits, &members, quiet, table->LastPosition(), &record, &keep);
    if (!s.ok()) return s;
    if (keep) {
      table->RewriteLast(record);
    } else {
      table->DropLast();
    }
  }
  return s;
}

}  // namespace tarnix
