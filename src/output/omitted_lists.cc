#include "output/omitted_lists.h"

#include <algorithm>

#include "output/final_pass.h"
#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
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

// How much of a person an entry hides: nothing (an estimate), all but a
// placeholder, or everything.
int Hiding(double indi_record_no) {
  if (indi_record_no > 0) return 0;
  return indi_record_no == kPlaceholderEntry ? 1 : 2;
}

// Looks at the entries of the same id beside the one the search found, which
// the sort has put next to it, for the one that hides the person most.
Status MostHidingTwin(IndOmiTable* table, const XrefKey& id, RecordNumber found, int* hiding) {
  IndOmiRecord twin;
  for (int step : {-1, 1}) {
    for (RecordNumber n = found + step; n >= 1 && n <= table->RecordCount(); n += step) {
      Status s = table->ReadRecord(n, &twin);
      if (!s.ok()) return s;
      if (twin.XrefId != id) break;
      *hiding = std::max(*hiding, Hiding(twin.IndiRecordNo));
      if (*hiding == 2) return Status::Ok();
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
  const double n = table->buffer().IndiRecordNo;
  int hiding = Hiding(n);
  // Two INDI records may share an id in a file whose ids do not ascend; the
  // output cannot tell them apart, so what hides either hides both.
  if (hiding < 2) s = MostHidingTwin(table, id, found, &hiding);
  if (!s.ok()) return s;
  listing->omitted = hiding == 2;
  listing->placeholder = hiding == 1;
  if (hiding == 0) listing->estimate_record = static_cast<RecordNumber>(n);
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

Status FindRecordMark(RecordMarkTable* table, const XrefKey& id, RecordMark* mark,
                      RecordNumber* found) {
  *found = 0;
  if (table == nullptr || id == kBlankKey) return Status::Ok();
  Status s = table->FindXrefId(id, found);
  if (s.ok() && *found != 0) *mark = table->buffer();
  return s;
}

// A family may have several entries (a spouse and a child removed); their
// flags add up. The sort puts them side by side.
Status FamilyChangesOf(FamilyChangeTable* table, const XrefKey& id, int16_t* flags) {
  *flags = 0;
  if (table == nullptr || id == kBlankKey) return Status::Ok();
  RecordNumber found = 0;
  Status s = table->FindXrefId(id, &found);
  if (!s.ok() || found == 0) return s;
  FamilyChange c;
  for (int step : {-1, 1}) {
    for (RecordNumber n = step < 0 ? found : found + 1; n >= 1 && n <= table->RecordCount();
         n += step) {
      s = table->ReadRecord(n, &c);
      if (!s.ok()) return s;
      if (c.XrefId != id) break;
      *flags = static_cast<int16_t>(*flags | c.Flags);
    }
  }
  return Status::Ok();
}

PointerHint HintForTag(std::string_view tag) {
  // The family links first: every person record has them.
  if (EqualsUpper(tag, "FAMC") || EqualsUpper(tag, "FAMS")) return PointerHint::kFamily;
  for (const char* person : {"HUSB", "WIFE", "CHIL", "ALIA", "ASSO"}) {
    if (EqualsUpper(tag, person)) return PointerHint::kPerson;
  }
  return PointerHint::kOther;
}

namespace {

Status PersonPublished(RunContext* ctx, const XrefKey& id, bool* exists, bool* published) {
  if (ctx->published != nullptr && ctx->indi != nullptr &&
      ctx->published->PersonByNumber(*ctx->indi, id, exists, published)) {
    return Status::Ok();
  }
  RecordNumber found = 0;
  Status s = ctx->indi ? ctx->indi->FindXrefId(id, &found) : Status::Ok();
  *exists = found != 0;
  if (!s.ok() || !*exists) return s;
  if (ctx->published != nullptr) {
    *published = ctx->published->PersonPublished(found);
    return Status::Ok();
  }
  PersonListing listing;
  s = LookUpPerson(ctx->ind_omi, id, &listing);
  *published = !listing.omitted;
  return s;
}

Status FamilyPublished(RunContext* ctx, const XrefKey& id, bool* exists, bool* published) {
  if (ctx->published != nullptr && ctx->fam != nullptr &&
      ctx->published->FamilyByNumber(*ctx->fam, id, exists, published)) {
    return Status::Ok();
  }
  RecordNumber found = 0;
  Status s = ctx->fam ? ctx->fam->FindXrefId(id, &found) : Status::Ok();
  *exists = found != 0;
  if (!s.ok() || !*exists) return s;
  if (ctx->published != nullptr) {
    *published = ctx->published->FamilyPublished(found);
    return Status::Ok();
  }
  bool omitted = false;
  s = IsFamilyOmitted(ctx->fam_omi, id, &omitted);
  *published = !omitted;
  return s;
}

}  // namespace

// A search finds the same record for the same id every time, so marking the
// record an omitted entry's id finds answers every later search for that id:
// a person is removed when any entry of the id removes it (see LookUpPerson;
// a placeholder is published), a family omitted when the id has an entry.
Status PublishedRecords::Build(RunContext* ctx) {
  persons_.assign(static_cast<size_t>(ctx->indi->RecordCount()) + 1, 0);
  families_omitted_.assign(static_cast<size_t>(ctx->fam->RecordCount()) + 1, false);
  for (RecordNumber n = 1; n <= ctx->ind_omi->RecordCount(); ++n) {
    IndOmiRecord entry;
    Status s = ctx->ind_omi->ReadRecord(n, &entry);
    if (!s.ok()) return s;
    RecordNumber found = 0;
    s = ctx->indi->FindXrefId(entry.XrefId, &found);
    if (!s.ok()) return s;
    uint8_t& flags = persons_[Index(found)];  // 0 (no such person) is never asked
    if (flags & kListed) flags |= kAskList;
    flags |= kListed;
    switch (Hiding(entry.IndiRecordNo)) {
      case 2: flags |= kRemoved; break;
      case 1: flags |= kPlaceholder; break;
      default:
        flags |= entry.IndiRecordNo == static_cast<double>(found) ? kEstimate : kAskList;
        break;
    }
  }
  for (RecordNumber n = 1; n <= ctx->fam_omi->RecordCount(); ++n) {
    FamOmiRecord entry;
    Status s = ctx->fam_omi->ReadRecord(n, &entry);
    if (!s.ok()) return s;
    RecordNumber found = 0;
    s = ctx->fam->FindXrefId(entry.XrefId, &found);
    if (!s.ok()) return s;
    families_omitted_[Index(found)] = true;
  }
  persons_by_number_.assign(ctx->indi->NumberCount(), kNoRecord);
  for (uint32_t k = 0; k < persons_by_number_.size(); ++k) {
    const RecordNumber n = ctx->indi->RecordOfNumber(k);
    if (n != 0) persons_by_number_[k] = persons_[Index(n)];
  }
  families_by_number_.assign(ctx->fam->NumberCount(), kNoFamily);
  for (uint32_t k = 0; k < families_by_number_.size(); ++k) {
    const RecordNumber n = ctx->fam->RecordOfNumber(k);
    if (n == 0) continue;
    families_by_number_[k] = families_omitted_[Index(n)] ? kFamilyOmitted : kFamilyPublished;
  }
  return Status::Ok();
}

bool PublishedRecords::PersonByNumber(const IndiTable& indi, const XrefKey& id, bool* exists,
                                      bool* published) const {
  uint32_t k = 0;
  if (persons_by_number_.empty() || !indi.IdNumber(id, &k)) return false;
  const uint8_t flags = k < persons_by_number_.size() ? persons_by_number_[k] : kNoRecord;
  *exists = !(flags & kNoRecord);
  if (*exists) *published = !(flags & kRemoved);
  return true;
}

bool PublishedRecords::FamilyByNumber(const FamTable& fam, const XrefKey& id, bool* exists,
                                      bool* published) const {
  uint32_t k = 0;
  if (families_by_number_.empty() || !fam.IdNumber(id, &k)) return false;
  const uint8_t family = k < families_by_number_.size() ? families_by_number_[k] : kNoFamily;
  *exists = family != kNoFamily;
  if (*exists) *published = family == kFamilyPublished;
  return true;
}

bool PublishedRecords::ListingOf(RecordNumber n, PersonListing* listing) const {
  const uint8_t flags = persons_[Index(n)];
  if (flags & kAskList) return false;
  *listing = PersonListing();
  listing->omitted = flags & kRemoved;
  listing->placeholder = flags & kPlaceholder;
  if (flags & kEstimate) listing->estimate_record = n;
  return true;
}

Status ListPerson(RunContext* ctx, const XrefKey& id, PersonListing* listing,
                  RecordNumber likely) {
  if (ctx->published != nullptr && ctx->indi != nullptr && id != kBlankKey) {
    RecordNumber found = 0;
    Status s;
    if (likely >= 1 && likely <= ctx->indi->RecordCount()) {
      IndiRecord record;
      s = ctx->indi->ReadRecord(likely, &record);
      if (!s.ok()) return s;
      if (record.XrefId == id) found = likely;
    }
    if (found == 0) s = ctx->indi->FindXrefId(id, &found);
    if (!s.ok()) return s;
    if (found != 0 && ctx->published->ListingOf(found, listing)) return Status::Ok();
  }
  return LookUpPerson(ctx->ind_omi, id, listing);
}

Status IsPublished(RunContext* ctx, const XrefKey& id, PointerHint hint, bool* published) {
  *published = false;
  RecordMark mark;
  RecordNumber found = 0;
  Status s = FindRecordMark(ctx->marks, id, &mark, &found);
  if (!s.ok()) return s;
  if (found != 0 && mark.Kind == kOtherRecord) {
    *published = (mark.Flags & kMarkKept) != 0;
    return Status::Ok();
  }
  if (found != 0 && mark.Kind == kFamRecord) return Status::Ok();  // private
  // A private person is regarded as living; the final pass has decided.
  bool exists = false;
  if (hint == PointerHint::kFamily) {
    s = FamilyPublished(ctx, id, &exists, published);
    if (s.ok() && !exists) s = PersonPublished(ctx, id, &exists, published);
  } else {
    s = PersonPublished(ctx, id, &exists, published);
    if (s.ok() && !exists) s = FamilyPublished(ctx, id, &exists, published);
  }
  return s;
}

}  // namespace tarnix
