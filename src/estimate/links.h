// Lineage-link validation: in the first estimation pass every person's
// families and relatives are looked up by xref id once and resolved to table
// record numbers (PersonLinks), which the work file carries from then on.
#ifndef TARNIX_ESTIMATE_LINKS_H_
#define TARNIX_ESTIMATE_LINKS_H_

#include "base/status.h"

namespace tarnix {

struct RunContext;
struct PersonWorkRecord;

// Fills record->Links from the person's XrefId, ParentFamilyId and FamilyIds
// and sets record->HasLinks. ctx->indi and ctx->fam must be sorted and
// searchable.
//
// A link that cannot be resolved, or a family that does not list the person
// in the role it is referenced from, is shown as a Critical message and gives
// BrokenLink (nothing is logged; links after it are not examined). A person
// who is both a parent and a child of the same relative is reported (error
// log, dialog); Quit there gives UserQuit. A failed table read gives its
// Status.
Status ValidateLineageLinks(RunContext* ctx, PersonWorkRecord* record);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_LINKS_H_
