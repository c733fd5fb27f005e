// The final pass: decides per person whether the person is living (left out),
// gets an estimated birth, or stays as is; runs the reviews; writes the side
// lists and fills IndOmiTable and FamOmiTable.
#ifndef TARNIX_OUTPUT_FINAL_PASS_H_
#define TARNIX_OUTPUT_FINAL_PASS_H_

#include "run/status.h"

namespace tarnix {

struct RunContext;
class GedcomLineReader;
class LineWriter;

// REQUIRES: ctx->ind_omi and ctx->fam_omi created empty; `alive` and `dates`
// are null when their file is not requested. Sets the progress value per
// record read.
Status RunFinalPass(RunContext* ctx, GedcomLineReader* current, LineWriter* alive,
                    LineWriter* dates);

// Counts and sorts the two omitted-record tables and fixes their search bounds.
Status PrepareOmittedLists(RunContext* ctx);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_FINAL_PASS_H_
