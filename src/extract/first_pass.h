// The extraction pass: reads the input from the first level-0 record after the
// header to the trailer, fills IndiTable and FamTable in input order and writes
// the person work file.
#ifndef TARNIX_EXTRACT_FIRST_PASS_H_
#define TARNIX_EXTRACT_FIRST_PASS_H_

#include <string>

#include "base/status.h"

namespace tarnix {

struct RunContext;
class GedcomLineReader;
struct GedcomLineTokens;
class LineWriter;
class LineObserver;

// REQUIRES: *line / *tokens hold the first level-0 line after the header;
// they are left holding the last line read.
// ctx->indi and ctx->fam are created and empty; ctx->ind_omi holds the sorted
// forced-living list when settings.ForcedLivingPresent; work_file is the
// CurrentWorkFile open for writing. Returns at the trailer (a level-0 line of
// exactly two fields, TRLR). Sets the order and source flags and
// PersonRecordCount of ctx->state. An InputError carries the failing line's
// text; ctx->state.LineNumber is its number. An observer sees every line
// read after *line. A person whose record carries a privacy mark (RESN
// privacy or confidential at level 1) is forced living unless
// settings.IgnoreRestrictions.
Status RunExtractionPass(RunContext* ctx, GedcomLineReader* reader, std::string* line,
                         GedcomLineTokens* tokens, LineWriter* work_file,
                         LineObserver* observer = nullptr);

}  // namespace tarnix

#endif  // TARNIX_EXTRACT_FIRST_PASS_H_
