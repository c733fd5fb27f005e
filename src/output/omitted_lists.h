// The three questions the output writer asks of the sorted omitted lists.
// REQUIRES: the tables are complete and their search bounds fixed
// (PrepareOmittedLists). An empty table answers no to every question.
#ifndef TARNIX_OUTPUT_OMITTED_LISTS_H_
#define TARNIX_OUTPUT_OMITTED_LISTS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/xref_key.h"
#include "base/status.h"
#include "tables/tables.h"

namespace tarnix {

struct PersonListing {
  bool omitted = false;             // left out of the output as living
  bool placeholder = false;         // living, kept as a placeholder
  RecordNumber estimate_record = 0;  // IndiTable record of an estimated birth; 0 = none
};

// BlankKey (a field that was no pointer) is on no list and costs no search.
// An id with several entries (INDI records sharing it) is omitted when any of
// them removes the person, else a placeholder when any of them is one.
Status LookUpPerson(IndOmiTable* table, const XrefKey& id, PersonListing* listing);
Status IsFamilyOmitted(FamOmiTable* table, const XrefKey& id, bool* omitted);

// The mark of a level-0 record other than INDI and FAM, or of an INDI or FAM
// record with a privacy mark; *found 0 when it has none (or table is null).
Status FindRecordMark(RecordMarkTable* table, const XrefKey& id, RecordMark* mark,
                      RecordNumber* found);

// The FamilyChange flags of a family (0 when none, or table is null).
Status FamilyChangesOf(FamilyChangeTable* table, const XrefKey& id, int16_t* flags);

// Which kind of record a pointer most likely names, so the likely table is
// searched first.
enum class PointerHint { kPerson, kFamily, kOther };
PointerHint HintForTag(std::string_view tag);

struct RunContext;

// The answers of the omitted lists for every IndiTable and FamTable record,
// worked out once, so that each person record and pointer line of the output
// and the leftovers costs one search of the person or family table. A byte
// per person, a bit per family.
class PublishedRecords {
 public:
  // REQUIRES: the omitted lists prepared; ctx->indi and ctx->fam open,
  // searchable and not rewritten afterwards (a search then finds the same
  // record for the same id).
  Status Build(RunContext* ctx);
  // REQUIRES: n was found by searching the table for an id.
  bool PersonPublished(RecordNumber n) const { return !(persons_[Index(n)] & kRemoved); }
  bool FamilyPublished(RecordNumber n) const { return !families_omitted_[Index(n)]; }
  // What LookUpPerson answers for the id that found person n; false when
  // only the list can tell (several entries for the id).
  bool ListingOf(RecordNumber n, PersonListing* listing) const;
  // Whether id names a person (family) of the table's numbered form, and if
  // so whether that record is published, from answers kept by the ids'
  // numbers: no search of the id index, whose look-ups land anywhere in a
  // large table. False when the id has another form: the table is searched.
  bool PersonByNumber(const IndiTable& indi, const XrefKey& id, bool* exists,
                      bool* published) const;
  bool FamilyByNumber(const FamTable& fam, const XrefKey& id, bool* exists,
                      bool* published) const;

 private:
  static size_t Index(RecordNumber n) { return static_cast<size_t>(n); }
  // Person flags.
  static constexpr uint8_t kListed = 1;       // the id has an entry
  static constexpr uint8_t kRemoved = 2;      // an entry of the id removes the person
  static constexpr uint8_t kPlaceholder = 4;  // its entry keeps a placeholder
  static constexpr uint8_t kEstimate = 8;     // its entry gives the estimate of this record
  static constexpr uint8_t kAskList = 16;     // several entries, or an estimate elsewhere

  // By id number: a person's flags, or kNoRecord.
  static constexpr uint8_t kNoRecord = 32;
  // By id number: a family.
  static constexpr uint8_t kNoFamily = 0;
  static constexpr uint8_t kFamilyPublished = 1;
  static constexpr uint8_t kFamilyOmitted = 2;

  std::vector<uint8_t> persons_;        // by IndiTable record number
  std::vector<bool> families_omitted_;  // by FamTable record number
  std::vector<uint8_t> persons_by_number_;   // empty: the ids have no numbered index
  std::vector<uint8_t> families_by_number_;  // likewise
};

// LookUpPerson by way of ctx->published when it is set and can tell.
// `likely`, when not 0, is the IndiTable record the id probably names in a
// table of unique ids (see RunContext::indi_places): it answers without a
// search when it holds the id.
Status ListPerson(RunContext* ctx, const XrefKey& id, PersonListing* listing,
                  RecordNumber likely = 0);

// Whether the record an id names is published: a person not removed, a family
// neither omitted nor marked private, another record kept (by its mark). An id
// that names no record is not published. REQUIRES: ctx->indi and ctx->fam
// open and searchable, the omitted lists prepared; ctx->marks may be null;
// ctx->published, when set, built from these tables.
Status IsPublished(RunContext* ctx, const XrefKey& id, PointerHint hint, bool* published);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_OMITTED_LISTS_H_
