// Leftovers: after the living decision, works out which level-0 records other
// than INDI and FAM the output still publishes. Such a record goes when it
// carries a privacy mark, or when every pointer line naming it goes with
// what the run removed (directly, or through other records gone this way).
// Records no pointer line names, and records the header names, stay.
#ifndef TARNIX_OUTPUT_LEFTOVERS_H_
#define TARNIX_OUTPUT_LEFTOVERS_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;

// REQUIRES: the omitted lists prepared (PrepareOmittedLists); ctx->indi and
// ctx->fam open and searchable; ctx->marks sorted and searchable, or null.
// ctx->pointers: the pointer lines in input order, or null (the plain copy
// rules: every record without a privacy mark stays). ctx->family_changes:
// filled by the final pass, or null; sorted and made searchable here.
// Sets kMarkKept on every published RecordMark. Memory does not grow with
// the input: each round reads the pointer table from start to end, and the
// rounds stop once a round keeps nothing new.
Status PrepareLeftovers(RunContext* ctx);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_LEFTOVERS_H_
