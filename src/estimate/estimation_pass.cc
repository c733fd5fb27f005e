// Placeholder until the estimation passes land: one pass that reads the work
// file and changes nothing.
#include "estimate/estimation_pass.h"

#include "gedcom/line_reader.h"
#include "run/line_writer.h"
#include "run/run_context.h"

namespace tarnix {

void PrepareEstimation(RunContext* /*ctx*/) {}

Status RunEstimationPass(RunContext* ctx, GedcomLineReader* current, LineWriter* next) {
  std::string line;
  while (!current->UsedUp()) {
    Status s = current->ReadLine(&line);
    if (!s.ok()) return s;
    next->WriteLine(line);
    ctx->state.PersonRecordCount += 1;
  }
  return next->status();
}

}  // namespace tarnix
