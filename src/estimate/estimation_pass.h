// The estimation passes: each reads the current person work file and writes
// the next, narrowing birth ranges from relatives and rewriting IndiTable.
#ifndef TARNIX_ESTIMATE_ESTIMATION_PASS_H_
#define TARNIX_ESTIMATE_ESTIMATION_PASS_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
class GedcomLineReader;
class LineWriter;

// Once before the first pass: derived limits, DropAfterPass, report tables.
void PrepareEstimation(RunContext* ctx);

// One pass. REQUIRES: the driver has advanced PassNumber, reset the counters
// and PassChanged, and opened `current` (CurrentWorkFile, read in CrLfMode)
// and `next` (NextWorkFile). Sets the progress value per record read
// (RecordsRead x ProgressFactor). Returns UserQuit or BrokenLink when the run
// must end (the message has been shown).
Status RunEstimationPass(RunContext* ctx, GedcomLineReader* current, LineWriter* next);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ESTIMATION_PASS_H_
