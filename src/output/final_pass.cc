// Placeholder until the living decision lands.
#include "output/final_pass.h"

#include "run/run_context.h"

namespace tarnix {

Status RunFinalPass(RunContext* /*ctx*/, GedcomLineReader* /*current*/, LineWriter* /*alive*/,
                    LineWriter* /*dates*/) {
  return Status::Ok();
}

Status PrepareOmittedLists(RunContext* /*ctx*/) { return Status::Ok(); }

}  // namespace tarnix
