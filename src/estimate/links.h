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

// What the links need of a family record: its marriage, which spouse ids it
// names, and its members as IndiTable record numbers.
struct FamilyView {
  int16_t MarrUnknown = 0;
  float MarrYear = 0;
  int16_t MarrAfter = 0;
  int16_t MarrBefore = 0;
  int16_t ChildCount = 0;  // listed children, 0 .. kMaxChildren
  bool HasHusband = false;  // HusbandId is not blank
  bool HasWife = false;
  // HusbandId, WifeId, then the listed children: record numbers, 0 for a
  // blank or absent id.
  const uint32_t* Members = nullptr;
};

// For one pass over the persons: each family record read and its members
// searched once, at the first person who names the family, instead of again
// for every member. About 24 bytes per family and 4 per member.
class FamilyMemberCache {
 public:
  // The view of family record fam_no. REQUIRES: `fam` is that record, when
  // the family is not yet known (Known); the view's Members stay valid until
  // the next call.
  bool Known(RecordNumber fam_no) const;
  Status View(RunContext* ctx, RecordNumber fam_no, const FamRecord* fam, FamilyView* view);

 private:
  struct Family {
    int16_t MarrUnknown;
    int16_t MarrAfter;
    int16_t MarrBefore;
    int16_t ChildCount;
    float MarrYear;
    uint32_t FirstMember;
    bool HasHusband;
    bool HasWife;
  };
  std::vector<uint32_t> slot_;  // per family record: its place in families_, + 1; 0 = not yet
  std::vector<Family> families_;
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
