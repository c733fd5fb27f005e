// Placeholder until the output writer lands: refuses to claim success.
#include "output/gedcom_writer.h"

namespace tarnix {

Status WriteOutputGedcom(RunContext* /*ctx*/, GedcomLineReader* /*input*/,
                         LineWriter* /*output*/) {
  return Status::IoError("The output writer is not built yet");
}

}  // namespace tarnix
