#include "estimate/estimation_pass.h"

#include "estimate/estimate_person.h"
#include "estimate/links.h"
#include "estimate/range_estimate.h"
#include "estimate/work_record.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "base/run_ui.h"

namespace tarnix {

void PrepareEstimation(RunContext* ctx) {
  // The limits are recomputed by every pass from the same settings; only the
  // drop pass is run state. The report words are fixed tables.
  ctx->state.DropAfterPass = ComputeEstimationLimits(ctx->settings).DropAfterPass;
}

Status RunEstimationPass(RunContext* ctx, GedcomLineReader* current, LineWriter* next) {
  RunState& state = ctx->state;
  const EstimationLimits limits = ComputeEstimationLimits(ctx->settings);
  const bool first_pass = state.PassNumber == 1;
  // The extraction pass writes ids only; links are resolved in the first pass
  // and carried in the work file after it.
  const WorkRecordLayout layout =
      first_pass ? WorkRecordLayout::kIdsOnly : WorkRecordLayout::kWithLinks;
  PersonWorkRecord record;  // reused, so a pass allocates little per person
  FamilyMemberCache members;
  while (!current->UsedUp()) {
    Status s = ReadPersonWorkRecord(current, layout, &record);
    if (!s.ok()) return s;
    state.RecordsRead += 1;
    if (!ProgressStep(ctx->ui, static_cast<float>(state.RecordsRead * state.ProgressFactor))) {
      return Status::UserQuit();
    }
    if (first_pass) s = ValidateLineageLinks(ctx, &record, &members);
    if (s.ok()) s = EstimatePerson(ctx, limits, &record, next);
    if (!s.ok()) return s;
  }
  return next->status();
}

}  // namespace tarnix
