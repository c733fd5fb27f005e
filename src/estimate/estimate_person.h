// One person's turn in an estimation pass: the bounds from the person's
// relatives narrow the birth range, a changed range or death is written back
// to IndiTable at once (so persons read later in the same pass see it), and
// the person is kept for the next pass or dropped.
#ifndef TARNIX_ESTIMATE_ESTIMATE_PERSON_H_
#define TARNIX_ESTIMATE_ESTIMATE_PERSON_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
struct EstimationLimits;
struct PersonWorkRecord;

// How a person's turn went.
enum class TurnResult {
  kClosed,   // nothing about the birth is open: the range was not worked on
  kQuiet,    // worked on, and nothing changed, crossed or was traced
  kChanged,  // anything else
};

// REQUIRES: record->HasLinks (resolved in the first pass or read back);
// ctx->state.PassNumber is the current pass (1 = first). Updates *record to
// the person's new values, sets PassChanged after a write-back, and counts
// PersonRecordCount, LivingCount and EstimatedCount for a record kept (*keep)
// for the next pass. Returns UserQuit after Quit in a report dialog, or a
// table failure.
Status EstimatePerson(RunContext* ctx, const EstimationLimits& limits, PersonWorkRecord* record,
                      bool* keep, TurnResult* result = nullptr);

// The end of a turn whose range would come out as it stands: whether the
// person is kept for the next pass, counted as EstimatePerson counts.
bool KeepPerson(RunContext* ctx, const PersonWorkRecord& record);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ESTIMATE_PERSON_H_
