// The estimation passes: each goes through the persons whose birth is still
// open, narrowing birth ranges from relatives and rewriting IndiTable.
#ifndef TARNIX_ESTIMATE_ESTIMATION_PASS_H_
#define TARNIX_ESTIMATE_ESTIMATION_PASS_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
class GedcomLineReader;
class PersonWorkTable;

// Once before the first pass: derived limits, DropAfterPass, report tables.
void PrepareEstimation(RunContext* ctx);

// One pass. The first reads `extracted` (the extraction pass's work file, in
// CrLfMode), resolves the links and appends the persons it keeps to `table`
// (created empty); every later pass reads `table` and rewrites or drops its
// records in place (`extracted` unused). REQUIRES: the driver has advanced
// PassNumber and reset the counters and PassChanged. Sets the progress value
// per record read (RecordsRead x ProgressFactor). Returns UserQuit or
// BrokenLink when the run must end (the message has been shown).
Status RunEstimationPass(RunContext* ctx, GedcomLineReader* extracted, PersonWorkTable* table);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ESTIMATION_PASS_H_
