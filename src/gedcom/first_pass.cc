// Placeholder until the extraction of individuals and families lands: walks
// the records to the trailer so that the run's framing can be exercised.
#include "gedcom/first_pass.h"

#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "run/run_context.h"
#include "run/run_ui.h"

namespace tarnix {

Status RunExtractionPass(RunContext* ctx, GedcomLineReader* reader, std::string* line,
                         GedcomLineTokens* tokens, LineWriter* /*work_file*/) {
  for (;;) {
    if (tokens->Field(1) == "0") {
      ctx->ui.SetProgressValue(InputProgress(reader->consumed(), ctx->state.ProgressFactor));
      if (tokens->Count == 2 && EqualsUpper(tokens->Field(2), "TRLR")) return Status::Ok();
    }
    ctx->state.LineNumber += 1;
    Status s = reader->ReadLine(line);
    if (!s.ok()) return s;
    *tokens = SplitGedcomLine(*line);
  }
}

}  // namespace tarnix
