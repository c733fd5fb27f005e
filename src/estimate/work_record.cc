#include "estimate/work_record.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/ascii.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"

namespace tarnix {
namespace {

// Marks the start of every record, so a reader that has lost its place stops
// at once instead of reading numbers out of names.
constexpr uint8_t kRecordMark = 0xA5;

// Builds a record's bytes in one buffer, appended to the file at once.
class Encoder {
 public:
  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const char* p = reinterpret_cast<const char*>(&value);
    bytes_.append(p, sizeof value);
  }
  void Bytes(std::string_view text) { bytes_.append(text); }
  void Key(const XrefKey& key) { bytes_.append(key.data(), key.size()); }
  std::string_view view() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

void PutSlot(const SpouseFamilyLink& slot, Encoder* e) {
  e->Put<int64_t>(slot.FamRecordNo);
  e->Put(slot.MarrUnknown);
  e->Put(slot.MarrYear);
  e->Put(slot.MarrAfter);
  e->Put(slot.MarrBefore);
  e->Put<int64_t>(slot.SpouseRecordNo);
  e->Put(slot.SpouseMaxOlder);
  e->Put(slot.ChildCount);
  for (int k = 0; k < slot.ChildCount; ++k) e->Put<int64_t>(slot.ChildRecordNo[k]);
}

void PutParent(RecordNumber own, const ParentFamilyLink& p, Encoder* e) {
  e->Put<int64_t>(own);
  e->Put(p.ParentMarrUnknown);
  e->Put(p.ParentMarrYear);
  e->Put(p.ParentMarrAfter);
  e->Put(p.ParentMarrBefore);
  e->Put<int64_t>(p.FatherRecordNo);
  e->Put<int64_t>(p.MotherRecordNo);
  e->Put(p.SiblingCount);
  e->Put(p.BirthPosition);
  if (p.SiblingCount > 1) {
    for (int k = 0; k < p.SiblingCount; ++k) e->Put<int64_t>(p.SiblingRecordNo[k]);
  }
}

// Reads the values of one record, keeping the first failure.
class Decoder {
 public:
  explicit Decoder(GedcomLineReader* in) : in_(in) {}

  template <class T>
  T Get() {
    T value{};
    if (ok_ && !in_->ReadBytes(reinterpret_cast<char*>(&value), sizeof value)) CutShort();
    return value;
  }
  void Bytes(std::string* text, size_t n) {
    text->resize(n);
    if (ok_ && n > 0 && !in_->ReadBytes(text->data(), n)) CutShort();
  }
  void Key(XrefKey* key) {
    if (ok_ && !in_->ReadBytes(key->data(), key->size())) CutShort();
  }
  int16_t Count(int high) {
    int16_t n = Get<int16_t>();
    if (ok_ && (n < 0 || n > high)) Fail("a count is out of range");
    return ok_ ? n : 0;
  }
  bool Fail(const char* why) {
    if (ok_) {
      status_ = Status::IoError(std::string("Person work file: ") + why);
      ok_ = false;
    }
    return false;
  }
  bool ok() const { return ok_; }
  Status status() const { return status_; }

 private:
  void CutShort() {
    if (!in_->read_status().ok()) {
      status_ = in_->read_status();
      ok_ = false;
    }
    Fail("the record is cut short");
  }
  GedcomLineReader* in_;
  bool ok_ = true;
  Status status_;
};

void GetSlot(Decoder* d, SpouseFamilyLink* slot) {
  slot->FamRecordNo = d->Get<int64_t>();
  slot->MarrUnknown = d->Get<int16_t>();
  slot->MarrYear = d->Get<float>();
  slot->MarrAfter = d->Get<int16_t>();
  slot->MarrBefore = d->Get<int16_t>();
  slot->SpouseRecordNo = d->Get<int64_t>();
  slot->SpouseMaxOlder = d->Get<float>();
  slot->ChildCount = d->Count(kMaxChildren);
  for (int k = 0; k < slot->ChildCount; ++k) slot->ChildRecordNo[k] = d->Get<int64_t>();
}

void GetParent(Decoder* d, PersonLinks* links) {
  ParentFamilyLink& par = links->Parent;
  links->OwnRecordNo = d->Get<int64_t>();
  par.ParentMarrUnknown = d->Get<int16_t>();
  par.ParentMarrYear = d->Get<float>();
  par.ParentMarrAfter = d->Get<int16_t>();
  par.ParentMarrBefore = d->Get<int16_t>();
  par.FatherRecordNo = d->Get<int64_t>();
  par.MotherRecordNo = d->Get<int64_t>();
  par.SiblingCount = d->Count(kMaxChildren);
  par.BirthPosition = d->Count(kMaxChildren);
  par.SiblingRecordNo.fill(0);
  if (par.SiblingCount > 1) {
    for (int k = 0; k < par.SiblingCount; ++k) par.SiblingRecordNo[k] = d->Get<int64_t>();
  }
}

}  // namespace

std::string EncodeSexCode(const PersonWorkRecord& r) {
  std::string code(1, r.ForcedLiving ? LowerAscii(r.Sex) : r.Sex);
  if (r.RegardedDead) code += '+';
  if (r.EstimateWanted) code += 'e';
  return code;
}

void DecodeSexCode(std::string_view code, PersonWorkRecord* r) {
  code = TrimBlanks(code);
  char first = code.empty() ? 'U' : code.front();
  r->ForcedLiving = first >= 'a' && first <= 'z';
  r->Sex = UpperAscii(first);
  r->RegardedDead = code.size() >= 2 && code[1] == '+';
  r->EstimateWanted = code.size() >= 2 && code.back() == 'e';
}

void WritePersonWorkRecord(const PersonWorkRecord& r, LineWriter* out) {
  thread_local Encoder e;
  e.Clear();
  e.Put(kRecordMark);
  const std::string sex_code = EncodeSexCode(r);
  e.Put(static_cast<uint8_t>(sex_code.size()));
  e.Bytes(sex_code);
  e.Put(r.BirthHigh);
  e.Put(r.BirthAfter);
  e.Put(r.DeathYear);
  e.Put(r.DeathAfter);
  e.Put(r.BirthFloor);
  e.Put(r.BirthBefore);
  e.Put(r.BirthLow);
  e.Put(r.FamilyCount);
  e.Put(static_cast<uint32_t>(r.Name.size()));
  e.Bytes(r.Name);
  e.Key(r.XrefId);
  e.Key(r.ParentFamilyId);
  for (int k = 0; k < r.FamilyCount; ++k) {
    e.Key(r.FamilyIds[k]);
    if (r.HasLinks) PutSlot(r.Links.Families[k], &e);
  }
  if (r.HasLinks) PutParent(r.Links.OwnRecordNo, r.Links.Parent, &e);
  out->Append(e.view());
}

Status ReadPersonWorkRecord(GedcomLineReader* in, WorkRecordLayout layout,
                            PersonWorkRecord* r) {
  Decoder d(in);
  r->HasLinks = layout == WorkRecordLayout::kWithLinks;
  if (d.Get<uint8_t>() != kRecordMark && d.ok()) d.Fail("a record does not start where expected");
  thread_local std::string sex_code;
  d.Bytes(&sex_code, d.Get<uint8_t>());
  DecodeSexCode(sex_code, r);
  r->BirthHigh = d.Get<float>();
  r->BirthAfter = d.Get<int16_t>();
  r->DeathYear = d.Get<float>();
  r->DeathAfter = d.Get<int16_t>();
  r->BirthFloor = d.Get<float>();
  r->BirthBefore = d.Get<int16_t>();
  r->BirthLow = d.Get<float>();
  r->FamilyCount = d.Count(kMaxSpouseFamilies);
  uint32_t name_length = d.Get<uint32_t>();
  d.Bytes(&r->Name, d.ok() ? name_length : 0);
  d.Key(&r->XrefId);
  d.Key(&r->ParentFamilyId);
  r->Links.TotalChildCount = 0;
  for (int k = 0; d.ok() && k < r->FamilyCount; ++k) {
    d.Key(&r->FamilyIds[k]);
    if (r->HasLinks) {
      GetSlot(&d, &r->Links.Families[k]);
      r->Links.TotalChildCount += r->Links.Families[k].ChildCount;
    }
  }
  if (d.ok() && r->HasLinks) GetParent(&d, &r->Links);
  return d.status();
}

}  // namespace tarnix
