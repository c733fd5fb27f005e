#include "estimate/links.h"

#include <algorithm>
#include <optional>
#include <string>

#include "estimate/reports.h"
#include "estimate/work_record.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "tables/tables.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

std::string Id(const XrefKey& key) { return ShownKeyId(key); }

// Shows a link error that ends the run.
Status Broken(RunContext* ctx, const std::string& first, const std::string& second) {
  std::string text = first + kCrLf + second;
  ctx->ui.ShowMessage(text, MessageKind::kCritical, kProgramTitle);
  return Status::BrokenLink(text);
}

Status CantFind(RunContext* ctx, const char* what, const XrefKey& id, const char* by,
                const XrefKey& referrer) {
  return Broken(ctx, std::string("Can't find ") + what + Id(id),
                std::string("referenced by ") + by + Id(referrer));
}

Status NotListed(RunContext* ctx, const XrefKey& person, const char* role,
                 const XrefKey& family) {
  return Broken(ctx, "INDI# " + Id(person) + " not listed as",
                std::string(role) + " in FAM# " + Id(family));
}

// Finds an individual; *found is 0 when absent.
Status FindIndi(RunContext* ctx, const XrefKey& id, RecordNumber* found) {
  return ctx->indi->FindXrefId(id, found);
}

int ListedChildren(const FamRecord& fam) {
  return std::clamp<int>(fam.ChildCount, 0, kMaxChildren);
}

// Searches a family's members one by one (the order does not matter: a
// search changes nothing).
Status SearchMembers(RunContext* ctx, const FamRecord& fam, uint32_t* members) {
  const XrefKey* ids[2] = {&fam.HusbandId, &fam.WifeId};
  for (int k = 0; k < 2 + ListedChildren(fam); ++k) {
    const XrefKey& id = k < 2 ? *ids[k] : fam.ChildIds[k - 2];
    RecordNumber n = 0;
    if (id != kBlankKey) {
      Status s = FindIndi(ctx, id, &n);
      if (!s.ok()) return s;
    }
    members[k] = static_cast<uint32_t>(n);
  }
  return Status::Ok();
}

void ViewWithoutMembers(const FamRecord& fam, FamilyView* view) {
  view->MarrUnknown = fam.MarrUnknown;
  view->MarrYear = fam.MarrYear;
  view->MarrAfter = fam.MarrAfter;
  view->MarrBefore = fam.MarrBefore;
  view->ChildCount = static_cast<int16_t>(ListedChildren(fam));
  view->HasHusband = fam.HusbandId != kBlankKey;
  view->HasWife = fam.WifeId != kBlankKey;
}

// One family named by the person: found by its id, its view from the cache
// when the cache has it, else from the record. The record is read only when
// the cache does not know the family, or a message must name an id.
class Family {
 public:
  Family(RunContext* ctx, FamilyMemberCache* cache, RecordNumber own, const XrefKey& own_id)
      : ctx_(ctx), cache_(cache), own_(own), own_id_(own_id) {}

  // *found is 0 when absent.
  Status Find(const XrefKey& fam_id, RecordNumber* found) {
    Status s = ctx_->fam->FindXrefId(fam_id, found);
    found_ = *found;
    if (!s.ok() || found_ == 0) return s;
    if (cache_ != nullptr && cache_->Known(found_)) {
      return cache_->View(ctx_, found_, nullptr, &view_);
    }
    const FamRecord& record = record_.emplace(ctx_->fam->buffer());
    if (cache_ != nullptr) return cache_->View(ctx_, found_, &record, &view_);
    ViewWithoutMembers(record, &view_);
    view_.Members = own_members_;
    return SearchMembers(ctx_, record, own_members_);
  }
  const FamilyView& view() const { return view_; }
  RecordNumber Member(int k) const { return view_.Members[k]; }

  // Whether member k (0 husband, 1 wife, 2 and on the children) is the
  // person. A record number names one id, so it is compared instead of the
  // ids, unless the person's own search found nothing.
  Status IsPerson(int k, bool* is) {
    if (own_ != 0 && own_ <= UINT32_MAX) {
      *is = view_.Members[k] == static_cast<uint32_t>(own_);
      return Status::Ok();
    }
    Status s = Read();
    if (s.ok()) *is = IdOf(k) == own_id_;
    return s;
  }

  // The id of member k, for a message.
  Status Id(int k, XrefKey* id) {
    Status s = Read();
    if (s.ok()) *id = IdOf(k);
    return s;
  }

 private:
  Status Read() {
    if (record_) return Status::Ok();
    FamRecord record;
    Status s = ctx_->fam->ReadRecord(found_, &record);
    if (s.ok()) record_ = record;
    return s;
  }
  const XrefKey& IdOf(int k) const {
    return k == 0 ? record_->HusbandId : k == 1 ? record_->WifeId : record_->ChildIds[k - 2];
  }

  RunContext* ctx_;
  FamilyMemberCache* cache_;
  RecordNumber own_;
  const XrefKey& own_id_;
  RecordNumber found_ = 0;
  FamilyView view_;
  // Only when read: most families come from the cache, and a record is large.
  std::optional<FamRecord> record_;
  uint32_t own_members_[2 + kMaxChildren] = {};
};

constexpr int kHusband = 0;
constexpr int kWife = 1;
constexpr int kFirstChild = 2;

// A member the family names that no person has.
Status MemberNotFound(RunContext* ctx, Family* family, int k, const char* what,
                      const XrefKey& fam_id) {
  XrefKey id;
  Status s = family->Id(k, &id);
  if (!s.ok()) return s;
  return CantFind(ctx, what, id, "FAM# ", fam_id);
}

Status ResolveSpouseFamily(RunContext* ctx, const PersonWorkRecord& person, int slot,
                           SpouseFamilyLink* link, FamilyMemberCache* cache) {
  const XrefKey& fam_id = person.FamilyIds[slot];
  Family family(ctx, cache, person.Links.OwnRecordNo, person.XrefId);
  RecordNumber found = 0;
  Status s = family.Find(fam_id, &found);
  if (!s.ok()) return s;
  if (found == 0) return CantFind(ctx, "FAMS# ", fam_id, "INDI# ", person.XrefId);
  const FamilyView& fam = family.view();

  *link = SpouseFamilyLink();
  link->FamRecordNo = found;
  link->MarrUnknown = fam.MarrUnknown;
  link->MarrYear = fam.MarrYear;
  link->MarrAfter = fam.MarrAfter;
  link->MarrBefore = fam.MarrBefore;
  link->ChildCount = fam.ChildCount;

  // The husband is tested first: a family listing the person in both roles
  // makes the person its husband.
  int spouse = kWife;
  bool is = false;
  s = family.IsPerson(kHusband, &is);
  if (!s.ok()) return s;
  if (is) {
    link->SpouseMaxOlder = ctx->settings.MaxDiffWOverH;
  } else {
    s = family.IsPerson(kWife, &is);
    if (!s.ok()) return s;
    if (!is) return NotListed(ctx, person.XrefId, "HUSB/WIFE", fam_id);
    spouse = kHusband;
    link->SpouseMaxOlder = ctx->settings.MaxDiffHOverW;
  }

  if (spouse == kHusband ? fam.HasHusband : fam.HasWife) {
    link->SpouseRecordNo = family.Member(spouse);
    if (link->SpouseRecordNo == 0) {
      return MemberNotFound(ctx, &family, spouse, "HUSB#/WIFE# ", fam_id);
    }
  }
  for (int k = 0; k < link->ChildCount; ++k) {
    link->ChildRecordNo[k] = family.Member(kFirstChild + k);
    if (link->ChildRecordNo[k] == 0) {
      return MemberNotFound(ctx, &family, kFirstChild + k, "CHIL# ", fam_id);
    }
  }
  return Status::Ok();
}

// The parents' family: its marriage, father, mother and listed children.
Status ResolveParentFamily(RunContext* ctx, const PersonWorkRecord& person,
                           ParentFamilyLink* link, FamilyMemberCache* cache) {
  const XrefKey& fam_id = person.ParentFamilyId;
  Family family(ctx, cache, person.Links.OwnRecordNo, person.XrefId);
  RecordNumber found = 0;
  Status s = family.Find(fam_id, &found);
  if (!s.ok()) return s;
  if (found == 0) return CantFind(ctx, "FAMC# ", fam_id, "INDI# ", person.XrefId);
  const FamilyView& fam = family.view();

  link->ParentMarrUnknown = fam.MarrUnknown;
  link->ParentMarrYear = fam.MarrYear;
  link->ParentMarrAfter = fam.MarrAfter;
  link->ParentMarrBefore = fam.MarrBefore;
  if (fam.HasHusband) {
    link->FatherRecordNo = family.Member(kHusband);
    if (link->FatherRecordNo == 0) return MemberNotFound(ctx, &family, kHusband, "HUSB# ", fam_id);
  }
  if (fam.HasWife) {
    link->MotherRecordNo = family.Member(kWife);
    if (link->MotherRecordNo == 0) return MemberNotFound(ctx, &family, kWife, "WIFE# ", fam_id);
  }

  link->SiblingCount = fam.ChildCount;
  for (int k = 0; k < link->SiblingCount; ++k) {
    bool is = false;
    s = family.IsPerson(kFirstChild + k, &is);
    if (!s.ok()) return s;
    if (is) {
      // A person listed twice keeps the later place.
      link->BirthPosition = static_cast<int16_t>(k + 1);
      link->SiblingRecordNo[k] = 0;
      continue;
    }
    link->SiblingRecordNo[k] = family.Member(kFirstChild + k);
    if (link->SiblingRecordNo[k] == 0) {
      return MemberNotFound(ctx, &family, kFirstChild + k, "CHIL# ", fam_id);
    }
  }
  if (link->SiblingCount > 0 && link->BirthPosition == 0) {
    // A full list may have had no room for the person: take the last place.
    if (link->SiblingCount < kMaxChildren) return NotListed(ctx, person.XrefId, "CHIL", fam_id);
    link->BirthPosition = kMaxChildren;
  }
  return Status::Ok();
}

Status ReportParentAndChild(RunContext* ctx, const PersonWorkRecord& person, bool father,
                            RecordNumber parent_no) {
  IndiRecord parent;
  Status s = ctx->indi->ReadRecord(parent_no, &parent);
  if (!s.ok()) return s;
  std::string xref = Id(person.XrefId);
  std::string both = xref + " is both a parent and a child of ";
  std::string end = father ? "." : "";
  std::string log_line = xref + " " + person.Name + " is both a parent and a child of " +
                         Id(parent.XrefId) + end;
  std::string dialog = std::string(father ? "Warning: Error in lineage links."
                                          : "Warning: error in lineage links.") +
                       kCrLf + person.Name + kCrLf + both + "the person with Xref_id " +
                       Id(parent.XrefId) + end + kCrLf + kAdverselyAffect;
  return ReportInconsistency(ctx, log_line, dialog);
}

Status CheckParentAndChild(RunContext* ctx, const PersonWorkRecord& person) {
  const PersonLinks& links = person.Links;
  for (int slot = 0; slot < person.FamilyCount; ++slot) {
    const SpouseFamilyLink& f = links.Families[slot];
    for (bool father : {true, false}) {
      RecordNumber parent = father ? links.Parent.FatherRecordNo : links.Parent.MotherRecordNo;
      if (parent <= 0) continue;
      for (int k = 0; k < f.ChildCount; ++k) {
        if (f.ChildRecordNo[k] != parent) continue;
        Status s = ReportParentAndChild(ctx, person, father, parent);
        if (!s.ok()) return s;
      }
    }
  }
  return Status::Ok();
}

}  // namespace

bool FamilyMemberCache::Known(RecordNumber fam_no) const {
  return static_cast<size_t>(fam_no) < slot_.size() && slot_[static_cast<size_t>(fam_no)] != 0;
}

Status FamilyMemberCache::View(RunContext* ctx, RecordNumber fam_no, const FamRecord* fam,
                               FamilyView* view) {
  if (slot_.empty()) slot_.assign(static_cast<size_t>(ctx->fam->RecordCount()) + 1, 0);
  uint32_t& slot = slot_[static_cast<size_t>(fam_no)];
  if (slot == 0) {
    ViewWithoutMembers(*fam, view);
    const size_t count = 2 + static_cast<size_t>(view->ChildCount);
    if (members_.size() + count >= UINT32_MAX || families_.size() + 1 >= UINT32_MAX) {
      // The offsets are 32-bit: beyond them the family is searched each time.
      uncached_.resize(count);
      view->Members = uncached_.data();
      return SearchMembers(ctx, *fam, uncached_.data());
    }
    const size_t start = members_.size();
    members_.resize(start + count);
    Status s = SearchMembers(ctx, *fam, members_.data() + start);
    if (!s.ok()) {
      members_.resize(start);
      return s;
    }
    families_.push_back({view->MarrUnknown, view->MarrAfter, view->MarrBefore, view->ChildCount,
                         view->MarrYear, static_cast<uint32_t>(start), view->HasHusband,
                         view->HasWife});
    slot = static_cast<uint32_t>(families_.size());
  }
  const Family& f = families_[slot - 1];
  view->MarrUnknown = f.MarrUnknown;
  view->MarrYear = f.MarrYear;
  view->MarrAfter = f.MarrAfter;
  view->MarrBefore = f.MarrBefore;
  view->ChildCount = f.ChildCount;
  view->HasHusband = f.HasHusband;
  view->HasWife = f.HasWife;
  view->Members = members_.data() + f.FirstMember;
  return Status::Ok();
}

Status ValidateLineageLinks(RunContext* ctx, PersonWorkRecord* record, FamilyMemberCache* cache) {
  // Record numbers beyond 32 bits are never cached.
  if (cache != nullptr && (ctx->indi->RecordCount() > UINT32_MAX ||
                           ctx->fam->RecordCount() >= UINT32_MAX)) {
    cache = nullptr;
  }
  PersonLinks& links = record->Links;
  // The person's own record first: the families are told to name the person
  // by its number.
  Status s = FindIndi(ctx, record->XrefId, &links.OwnRecordNo);
  if (!s.ok()) return s;
  links.TotalChildCount = 0;
  for (int slot = 0; slot < record->FamilyCount; ++slot) {
    s = ResolveSpouseFamily(ctx, *record, slot, &links.Families[slot], cache);
    if (!s.ok()) return s;
    links.TotalChildCount += links.Families[slot].ChildCount;
  }
  links.Parent = ParentFamilyLink();
  if (record->ParentFamilyId != kBlankKey) {
    s = ResolveParentFamily(ctx, *record, &links.Parent, cache);
    if (!s.ok()) return s;
  }
  record->HasLinks = true;
  return CheckParentAndChild(ctx, *record);
}

}  // namespace tarnix
