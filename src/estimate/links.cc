#include "estimate/links.h"

#include <algorithm>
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

// Finds a family and copies its record.
Status FindFam(RunContext* ctx, const XrefKey& id, RecordNumber* found, FamRecord* fam) {
  Status s = ctx->fam->FindXrefId(id, found);
  if (s.ok() && *found > 0) *fam = ctx->fam->buffer();
  return s;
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

// The members of a family, from the cache or searched now.
class Members {
 public:
  Members(RunContext* ctx, FamilyMemberCache* cache) : ctx_(ctx), cache_(cache) {}
  Status Of(RecordNumber fam_no, const FamRecord& fam) {
    if (cache_ != nullptr) return cache_->Members(ctx_, fam_no, fam, &members_);
    members_ = own_;
    return SearchMembers(ctx_, fam, own_);
  }
  RecordNumber Husband() const { return members_[0]; }
  RecordNumber Wife() const { return members_[1]; }
  RecordNumber Child(int k) const { return members_[2 + k]; }

 private:
  RunContext* ctx_;
  FamilyMemberCache* cache_;
  const uint32_t* members_ = nullptr;
  uint32_t own_[2 + kMaxChildren] = {};
};

Status ResolveSpouseFamily(RunContext* ctx, const PersonWorkRecord& person, int slot,
                           SpouseFamilyLink* link, FamilyMemberCache* cache) {
  const XrefKey& fam_id = person.FamilyIds[slot];
  FamRecord fam;
  RecordNumber found = 0;
  Status s = FindFam(ctx, fam_id, &found, &fam);
  if (!s.ok()) return s;
  if (found == 0) return CantFind(ctx, "FAMS# ", fam_id, "INDI# ", person.XrefId);
  Members members(ctx, cache);
  s = members.Of(found, fam);
  if (!s.ok()) return s;

  *link = SpouseFamilyLink();
  link->FamRecordNo = found;
  link->MarrUnknown = fam.MarrUnknown;
  link->MarrYear = fam.MarrYear;
  link->MarrAfter = fam.MarrAfter;
  link->MarrBefore = fam.MarrBefore;
  link->ChildCount = static_cast<int16_t>(ListedChildren(fam));

  // The husband is tested first: a family listing the person in both roles
  // makes the person its husband.
  XrefKey spouse_id;
  RecordNumber spouse_no = 0;
  if (fam.HusbandId == person.XrefId) {
    spouse_id = fam.WifeId;
    spouse_no = members.Wife();
    link->SpouseMaxOlder = ctx->settings.MaxDiffWOverH;
  } else if (fam.WifeId == person.XrefId) {
    spouse_id = fam.HusbandId;
    spouse_no = members.Husband();
    link->SpouseMaxOlder = ctx->settings.MaxDiffHOverW;
  } else {
    return NotListed(ctx, person.XrefId, "HUSB/WIFE", fam_id);
  }

  if (spouse_id != kBlankKey) {
    link->SpouseRecordNo = spouse_no;
    if (link->SpouseRecordNo == 0) return CantFind(ctx, "HUSB#/WIFE# ", spouse_id, "FAM# ", fam_id);
  }
  for (int k = 0; k < link->ChildCount; ++k) {
    link->ChildRecordNo[k] = members.Child(k);
    if (link->ChildRecordNo[k] == 0) return CantFind(ctx, "CHIL# ", fam.ChildIds[k], "FAM# ", fam_id);
  }
  return Status::Ok();
}

// The parents' family: its marriage, father, mother and listed children.
Status ResolveParentFamily(RunContext* ctx, const PersonWorkRecord& person,
                           ParentFamilyLink* link, FamilyMemberCache* cache) {
  const XrefKey& fam_id = person.ParentFamilyId;
  FamRecord fam;
  RecordNumber found = 0;
  Status s = FindFam(ctx, fam_id, &found, &fam);
  if (!s.ok()) return s;
  if (found == 0) return CantFind(ctx, "FAMC# ", fam_id, "INDI# ", person.XrefId);
  Members members(ctx, cache);
  s = members.Of(found, fam);
  if (!s.ok()) return s;

  link->ParentMarrUnknown = fam.MarrUnknown;
  link->ParentMarrYear = fam.MarrYear;
  link->ParentMarrAfter = fam.MarrAfter;
  link->ParentMarrBefore = fam.MarrBefore;
  if (fam.HusbandId != kBlankKey) {
    link->FatherRecordNo = members.Husband();
    if (link->FatherRecordNo == 0) return CantFind(ctx, "HUSB# ", fam.HusbandId, "FAM# ", fam_id);
  }
  if (fam.WifeId != kBlankKey) {
    link->MotherRecordNo = members.Wife();
    if (link->MotherRecordNo == 0) return CantFind(ctx, "WIFE# ", fam.WifeId, "FAM# ", fam_id);
  }

  link->SiblingCount = static_cast<int16_t>(ListedChildren(fam));
  for (int k = 0; k < link->SiblingCount; ++k) {
    if (fam.ChildIds[k] == person.XrefId) {
      // A person listed twice keeps the later place.
      link->BirthPosition = static_cast<int16_t>(k + 1);
      link->SiblingRecordNo[k] = 0;
      continue;
    }
    link->SiblingRecordNo[k] = members.Child(k);
    if (link->SiblingRecordNo[k] == 0) return CantFind(ctx, "CHIL# ", fam.ChildIds[k], "FAM# ", fam_id);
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

Status FamilyMemberCache::Members(RunContext* ctx, RecordNumber fam_no, const FamRecord& fam,
                                  const uint32_t** members) {
  if (first_.empty()) first_.assign(static_cast<size_t>(ctx->fam->RecordCount()) + 1, 0);
  uint32_t& first = first_[static_cast<size_t>(fam_no)];
  const size_t count = 2 + static_cast<size_t>(ListedChildren(fam));
  if (first == 0 && members_.size() + count >= UINT32_MAX) {
    // The offsets are 32-bit: beyond them the family is searched each time.
    uncached_.resize(count);
    *members = uncached_.data();
    return SearchMembers(ctx, fam, uncached_.data());
  }
  if (first == 0) {
    size_t start = members_.size();
    members_.resize(start + count);
    Status s = SearchMembers(ctx, fam, members_.data() + start);
    if (!s.ok()) {
      members_.resize(start);
      return s;
    }
    first = static_cast<uint32_t>(start + 1);
  }
  *members = members_.data() + (first - 1);
  return Status::Ok();
}

Status ValidateLineageLinks(RunContext* ctx, PersonWorkRecord* record, FamilyMemberCache* cache) {
  // Record numbers beyond 32 bits are never cached.
  if (cache != nullptr && (ctx->indi->RecordCount() > UINT32_MAX ||
                           ctx->fam->RecordCount() >= UINT32_MAX)) {
    cache = nullptr;
  }
  PersonLinks& links = record->Links;
  links.TotalChildCount = 0;
  for (int slot = 0; slot < record->FamilyCount; ++slot) {
    Status s = ResolveSpouseFamily(ctx, *record, slot, &links.Families[slot], cache);
    if (!s.ok()) return s;
    links.TotalChildCount += links.Families[slot].ChildCount;
  }
  Status s = FindIndi(ctx, record->XrefId, &links.OwnRecordNo);
  if (!s.ok()) return s;
  links.Parent = ParentFamilyLink();
  if (record->ParentFamilyId != kBlankKey) {
    s = ResolveParentFamily(ctx, *record, &links.Parent, cache);
    if (!s.ok()) return s;
  }
  record->HasLinks = true;
  return CheckParentAndChild(ctx, *record);
}

}  // namespace tarnix
