#include "output/omitted_lists.h"

#include "output/final_pass.h"
#include "base/run_context.h"
#include "base/run_ui.h"

namespace tarnix {
namespace {

constexpr const char* kCaptionSortPersons = "Sorting the list of omitted persons.";
constexpr const char* kCaptionSortFamilies = "Sorting the list of omitted families.";

}  // namespace

Status PrepareOmittedLists(RunContext* ctx) {
  Status s;
  // The final pass appends persons in input order, already ascending when
  // the input's INDI ids ascended. Families come in the order they became
  // empty, so their list is always sorted.
  if (!ctx->state.IndiInOrder && ctx->ind_omi->RecordCount() > 1) {
    s = ctx->ind_omi->SortByXrefId(&ctx->ui, kCaptionSortPersons);
  }
  if (s.ok() && ctx->fam_omi->RecordCount() > 1) {
    s = ctx->fam_omi->SortByXrefId(&ctx->ui, kCaptionSortFamilies);
  }
  if (!s.ok()) return s;
  ctx->ind_omi->SetSearchBound();
  ctx->fam_omi->SetSearchBound();
  return Status::Ok();
}

namespace {

// Looks at the entries of the same id beside the one the search found, which
// the sort has put next to it; true when one of them removes the person.
Status RemovedByTwin(IndOmiTable* table, const XrefKey& id, RecordNumber found, bool* removed) {
  *removed = false;
  IndOmiRecord twin;
  for (int step : {-1, 1}) {
    for (RecordNumber n = found + step; n >= 1 && n <= table->RecordCount(); n += step) {
      Status s = table->ReadRecord(n, &twin);
      if (!s.ok()) return s;
      if (twin.XrefId != id) break;
      if (twin.IndiRecordNo <= 0) {
        *removed = true;
        return Status::Ok();
      }
    }
  }
  return Status::Ok();
}

}  // namespace

Status LookUpPerson(IndOmiTable* table, const XrefKey& id, PersonListing* listing) {
  *listing = PersonListing();
  if (id == kBlankKey) return Status::Ok();
  RecordNumber found = 0;
  Status s = table->FindXrefId(id, &found);
  if (!s.ok() || found == 0) return s;
  double n = table->buffer().IndiRecordNo;
  if (n <= 0) {
    listing->omitted = true;
    return Status::Ok();
  }
  // Two INDI records may share an id in a file whose ids do not ascend; the
  // output cannot tell them apart, so a removal of either leaves both out.
  bool removed = false;
  s = RemovedByTwin(table, id, found, &removed);
  if (!s.ok()) return s;
  listing->omitted = removed;
  if (!removed) listing->estimate_record = static_cast<RecordNumber>(n);
  return Status::Ok();
}

Status IsFamilyOmitted(FamOmiTable* table, const XrefKey& id, bool* omitted) {
  *omitted = false;
  if (id == kBlankKey) return Status::Ok();
  RecordNumber found = 0;
  Status s = table->FindXrefId(id, &found);
  *omitted = s.ok() && found != 0;
  return s;
}

}  // namespace tarnix
