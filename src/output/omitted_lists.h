// The three questions the output writer asks of the sorted omitted lists.
// REQUIRES: the tables are complete and their search bounds fixed
// (PrepareOmittedLists). An empty table answers no to every question.
#ifndef TARNIX_OUTPUT_OMITTED_LISTS_H_
#define TARNIX_OUTPUT_OMITTED_LISTS_H_

#include "base/xref_key.h"
#include "base/status.h"
#include "tables/tables.h"

namespace tarnix {

struct PersonListing {
  bool omitted = false;             // left out of the output as living
  RecordNumber estimate_record = 0;  // IndiTable record of an estimated birth; 0 = none
};

// BlankKey (a field that was no pointer) is on no list and costs no search.
// An id with several entries (INDI records sharing it) is omitted when any of
// them removes the person.
Status LookUpPerson(IndOmiTable* table, const XrefKey& id, PersonListing* listing);
Status IsFamilyOmitted(FamOmiTable* table, const XrefKey& id, bool* omitted);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_OMITTED_LISTS_H_
