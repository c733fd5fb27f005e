#include "output/omitted_lists.h"

#include "output/final_pass.h"
#include "run/run_context.h"
#include "run/run_ui.h"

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

Status LookUpPerson(IndOmiTable* table, const XrefKey& id, PersonListing* listing) {
  *listing = PersonListing();
  if (id == kBlankKey) return Status::Ok();
  RecordNumber found = 0;
  Status s = table->FindXrefId(id, &found);
  if (!s.ok() || found == 0) return s;
  double n = table->buffer().IndiRecordNo;
  if (n >= 1) listing->estimate_record = static_cast<RecordNumber>(n);
  listing->omitted = n <= 0;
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
