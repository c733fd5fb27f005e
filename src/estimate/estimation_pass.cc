#include "estimate/estimation_pass.h"

#include "estimate/estimate_person.h"
#include "estimate/links.h"
#include "estimate/range_estimate.h"
#include "estimate/work_record.h"
#include "estimate/work_table.h"
#include "gedcom/line_reader.h"
#include "base/run_context.h"
#include "base/run_ui.h"

namespace tarnix {
namespace {

// One person's turn: progress, then the links (first pass only), then the
// estimate.
Status Turn(RunContext* ctx, const EstimationLimits& limits, FamilyMemberCache* members,
            PersonWorkRecord* record, bool* keep) {
  RunState& state = ctx->state;
  state.RecordsRead += 1;
  if (!ProgressStep(ctx->ui, static_cast<float>(state.RecordsRead * state.ProgressFactor))) {
    return Status::UserQuit();
  }
  Status s;
  if (state.PassNumber == 1) s = ValidateLineageLinks(ctx, record, members);
  if (s.ok()) s = EstimatePerson(ctx, limits, record, keep);
  return s;
}

}  // namespace

void PrepareEstimation(RunContext* ctx) {
  // The limits are recomputed by every pass from the same settings; only the
  // drop pass is run state. The report words are fixed tables.
  ctx->state.DropAfterPass = ComputeEstimationLimits(ctx->settings).DropAfterPass;
}

Status RunEstimationPass(RunContext* ctx, GedcomLineReader* extracted, PersonWorkTable* table) {
  const EstimationLimits limits = ComputeEstimationLimits(ctx->settings);
  PersonWorkRecord record;  // reused, so a pass allocates little per person
  FamilyMemberCache members;
  bool keep = false;
  if (ctx->state.PassNumber == 1) {
    // The extraction pass wrote ids only; the links are resolved here and
    // kept in the table from now on.
    while (!extracted->UsedUp()) {
      Status s = ReadPersonWorkRecord(extracted, WorkRecordLayout::kIdsOnly, &record);
      if (s.ok()) s = Turn(ctx, limits, &members, &record, &keep);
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
    s = Turn(ctx, limits, &members, &record, &keep);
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
