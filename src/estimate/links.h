// Lineage-link validation: in the first estimation pass every person's
// families and relatives are looked up by xref id once and resolved to table
// record numbers (PersonLinks), which the work file carries from then on.
#ifndef TARNIX_ESTIMATE_LINKS_H_
#define TARNIX_ESTIMATE_LINKS_H_

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "tables/tables.h"

namespace tarnix {

struct RunContext;
struct PersonWorkRecord;

// For one pass over the persons: the IndiTable record numbers of each
// family's husband, wife and children, searched once at the first person who
// names the family instead of again for every member. About 4 bytes per
// family and per member.
class FamilyMemberCache {
 public:
  // The members of family record fam_no (HusbandId, WifeId, then the listed
  // children): record numbers, 0 for a blank or absent id. REQUIRES: `fam` is
  // that record; the pointer stays valid until the next call.
  Status Members(RunContext* ctx, RecordNumber fam_no, const FamRecord& fam,
                 const uint32_t** members);

 private:
  std::vector<uint32_t> first_;    // per family record: where its members start, + 1; 0 = not yet
  std::vector<uint32_t> members_;
  std::vector<uint32_t> uncached_;  // the members when members_ is full
};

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
// With a cache, the families' members are searched once per pass.
Status ValidateLineageLinks(RunContext* ctx, PersonWorkRecord* record,
                            FamilyMemberCache* cache = nullptr);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_LINKS_H_
