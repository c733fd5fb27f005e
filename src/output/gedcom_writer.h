// The output writer: copies the input GEDCOM to the output, leaving out
// omitted records and links to them, inserting estimated birth dates and the
// program's own source record.
#ifndef TARNIX_OUTPUT_GEDCOM_WRITER_H_
#define TARNIX_OUTPUT_GEDCOM_WRITER_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
class GedcomLineReader;
class LineWriter;

// REQUIRES: `input` reopened at its beginning in the run's line-ending mode;
// the omitted lists prepared. Sets the input progress value at every level-0
// line. Writes CR LF line ends. Ends at the first level-0 line of exactly two
// fields whose tag is TRLR (the trailer the first pass ended at), with
// everything up to it handed to the file. The driver shows "Done!" once the
// results are in place.
Status WriteOutputGedcom(RunContext* ctx, GedcomLineReader* input, LineWriter* output);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_GEDCOM_WRITER_H_
