#include "output/leftovers.h"

#include "base/run_context.h"
#include "base/run_ui.h"
#include "output/omitted_lists.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

constexpr const char* kCaptionFamilies = "Sorting the list of changed families.";

class Leftovers {
 public:
  explicit Leftovers(RunContext* ctx) : ctx_(*ctx) {}

  Status Run();

 private:
  Status NoteReferences();
  Status KeepRoots();
  Status KeepRound(bool* changed);
  Status IsLive(const PointerLine& p, bool* live);
  Status SourcePublished(const PointerLine& p, bool* published);
  Status HoldersPublished(double parent, bool* published);

  RunContext& ctx_;
};

Status Leftovers::Run() {
  Status s;
  FamilyChangeTable* changes = ctx_.family_changes;
  if (changes != nullptr) {
    if (changes->RecordCount() > 1) s = changes->SortByXrefId(&ctx_.ui, kCaptionFamilies);
    if (!s.ok()) return s;
    changes->SetSearchBound();
  }
  if (ctx_.marks == nullptr) return Status::Ok();
  if (ctx_.pointers != nullptr) s = NoteReferences();
  if (s.ok()) s = KeepRoots();
  if (!s.ok() || ctx_.pointers == nullptr) return s;
  bool changed = true;
  while (s.ok() && changed) s = KeepRound(&changed);
  return s;
}

// Marks every record that some pointer line names, and the lines whose target
// is such a record, which are the only ones the rounds look at again.
Status Leftovers::NoteReferences() {
  PointerTable& pointers = *ctx_.pointers;
  for (RecordNumber n = 1; n <= pointers.RecordCount(); ++n) {
    PointerLine p;
    RecordMark m;
    RecordNumber found = 0;
    Status s = pointers.ReadRecord(n, &p);
    if (s.ok()) s = FindRecordMark(ctx_.marks, p.XrefId, &m, &found);
    if (!s.ok()) return s;
    if (found == 0 || m.Kind != kOtherRecord) continue;
    p.Flags |= kPointerToOther;
    s = pointers.WriteRecord(n, p);
    if (s.ok() && !(m.Flags & kMarkReferenced)) {
      m.Flags |= kMarkReferenced;
      s = ctx_.marks->WriteRecord(found, m);
    }
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Records without a privacy mark that nothing names stay; with the plain copy
// rules (no pointer lines noted) every one does.
Status Leftovers::KeepRoots() {
  RecordMarkTable& marks = *ctx_.marks;
  for (RecordNumber n = 1; n <= marks.RecordCount(); ++n) {
    RecordMark m;
    Status s = marks.ReadRecord(n, &m);
    if (!s.ok()) return s;
    if (m.Kind != kOtherRecord || (m.Flags & (kMarkRestricted | kMarkReferenced))) continue;
    m.Flags |= kMarkKept;
    s = marks.WriteRecord(n, m);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Keeps every record named by a line the output publishes.
Status Leftovers::KeepRound(bool* changed) {
  *changed = false;
  PointerTable& pointers = *ctx_.pointers;
  for (RecordNumber n = 1; n <= pointers.RecordCount(); ++n) {
    PointerLine p;
    Status s = pointers.ReadRecord(n, &p);
    if (!s.ok()) return s;
    if (!(p.Flags & kPointerToOther)) continue;
    RecordMark m;
    RecordNumber found = 0;
    s = FindRecordMark(ctx_.marks, p.XrefId, &m, &found);
    if (!s.ok()) return s;
    if (found == 0 || (m.Flags & (kMarkKept | kMarkRestricted))) continue;
    bool live = false;
    s = IsLive(p, &live);
    if (s.ok() && live) {
      m.Flags |= kMarkKept;
      s = ctx_.marks->WriteRecord(found, m);
      *changed = true;
    }
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// A pointer line is published when its record is, no privacy mark takes it,
// its family has not lost a spouse (for a family's events and notes), and
// every pointer line holding it points to a published record.
Status Leftovers::IsLive(const PointerLine& p, bool* live) {
  *live = false;
  if (p.Flags & kPointerRestricted) return Status::Ok();
  bool published = false;
  Status s = SourcePublished(p, &published);
  if (s.ok() && published) s = HoldersPublished(p.ParentPointer, &published);
  *live = s.ok() && published;
  return s;
}

Status Leftovers::SourcePublished(const PointerLine& p, bool* published) {
  *published = true;
  switch (p.SourceKind) {
    case kIndiRecord: {
      Status s = IsPublished(&ctx_, p.SourceId, PointerHint::kPerson, published);
      if (!s.ok() || !*published || !ctx_.settings.Placeholders) return s;
      // A placeholder publishes none of its pointer lines.
      PersonListing listing;
      s = LookUpPerson(ctx_.ind_omi, p.SourceId, &listing);
      *published = !listing.placeholder;
      return s;
    }
    case kFamRecord: {
      Status s = IsPublished(&ctx_, p.SourceId, PointerHint::kFamily, published);
      if (!s.ok() || !*published || !(p.Flags & kPointerFamilyDetail)) return s;
      int16_t changes = 0;
      s = FamilyChangesOf(ctx_.family_changes, p.SourceId, &changes);
      *published = !(changes & kFamilyLostSpouse);
      return s;
    }
    case kOtherRecord:
      return IsPublished(&ctx_, p.SourceId, PointerHint::kOther, published);
    default:
      return Status::Ok();  // the header and records without an id are copied
  }
}

Status Leftovers::HoldersPublished(double parent, bool* published) {
  *published = true;
  while (parent > 0 && *published) {
    PointerLine holder;
    Status s = ctx_.pointers->ReadRecord(static_cast<RecordNumber>(parent), &holder);
    if (s.ok()) s = IsPublished(&ctx_, holder.XrefId, PointerHint::kOther, published);
    if (!s.ok()) return s;
    parent = holder.ParentPointer;
  }
  return Status::Ok();
}

}  // namespace

Status PrepareLeftovers(RunContext* ctx) {
  Leftovers leftovers(ctx);
  return leftovers.Run();
}

}  // namespace tarnix
