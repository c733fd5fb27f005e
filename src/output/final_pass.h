// The final pass: decides per person whether the person is living (left out),
// gets an estimated birth, or stays as is; runs the reviews; writes the side
// lists and fills IndOmiTable and FamOmiTable.
#ifndef TARNIX_OUTPUT_FINAL_PASS_H_
#define TARNIX_OUTPUT_FINAL_PASS_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
class PersonWorkTable;
class LineWriter;

// REQUIRES: ctx->ind_omi and ctx->fam_omi created empty; ctx->fam open;
// `persons` holds the records the estimation passes kept; `alive` and
// `dates` are null when their file is not requested. Sets the progress value
// per record read, blanks the spouse ids of removed persons in ctx->fam,
// fills PersonsRemoved, EstimatesAdded and FamiliesRemoved of ctx->state,
// and clears a review option of
// ctx->settings when the user answers Yes to all remaining. With
// ctx->family_changes open, notes the families of each removed person there;
// with ctx->marks sorted and searchable, a person removed for a privacy mark
// gets ",RESN" at the end of the living list's line.
Status RunFinalPass(RunContext* ctx, PersonWorkTable* persons, LineWriter* alive,
                    LineWriter* dates);

// Sorts the two omitted-record tables where needed (the persons only when
// the input's INDI ids did not ascend) and fixes their search bounds.
Status PrepareOmittedLists(RunContext* ctx);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_FINAL_PASS_H_
