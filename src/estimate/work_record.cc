#include "estimate/work_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
  // Room for a record of up to `families` spouse families and `name_length`.
  void Start(size_t name_length, int families) {
    bytes_.resize(kFixedBytes + name_length + static_cast<size_t>(families) * kFamilyBytes);
    at_ = 0;
  }
  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(bytes_.data() + at_, &value, sizeof value);
    at_ += sizeof value;
  }
  void Bytes(std::string_view text) {
    std::memcpy(bytes_.data() + at_, text.data(), text.size());
    at_ += text.size();
  }
  void Key(const XrefKey& key) { Bytes(std::string_view(key.data(), key.size())); }
  std::string_view view() const { return std::string_view(bytes_.data(), at_); }

 private:
  // Everything but the name and the spouse families, at most: the mark, the
  // sex code and its length, the years, flags and counts, the name's length,
  // two keys and the parent part with a full list of siblings.
  static constexpr size_t kFixedBytes = 2 + 255 + 28 + 40 + 38 + 8 * kMaxChildren;
  // A spouse family's key and slot data with a full list of children.
  static constexpr size_t kFamilyBytes = 20 + 32 + 8 * kMaxChildren;
  std::string bytes_;
  size_t at_ = 0;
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

// The fixed parts of the layout, in bytes.
constexpr size_t kSlotBytes = 8 + 2 + 4 + 2 + 2 + 8 + 4 + 2;        // up to ChildCount
constexpr size_t kParentBytes = 8 + 2 + 4 + 2 + 2 + 8 + 8 + 2 + 2;  // up to BirthPosition
constexpr size_t kRecordNumberBytes = 8;

// Reads a record piece by piece: each piece whose length is known is read
// from the file at once, then its values are taken from memory. The first
// failure is kept.
class Decoder {
 public:
  explicit Decoder(GedcomLineReader* in) : in_(in) {}

  // Reads the next n bytes for the Gets that follow; false (and the record
  // is cut short) when the file ends first or fails.
  bool Need(size_t n) {
    if (!ok_) return false;
    at_ = 0;
    if (!in_->ReadBytes(piece_, n)) {
      CutShort();
      return false;
    }
    return true;
  }
  template <class T>
  T Get() {
    T value;
    std::memcpy(&value, piece_ + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string_view Bytes(size_t n) {
    std::string_view text(piece_ + at_, n);
    at_ += n;
    return text;
  }
  void Key(XrefKey* key) { std::memcpy(key->data(), Bytes(key->size()).data(), key->size()); }
  // Reads n bytes straight into *text.
  bool ReadText(std::string* text, size_t n) {
    text->resize(n);
    if (!ok_ || n == 0) return ok_;
    if (!in_->ReadBytes(text->data(), n)) CutShort();
    return ok_;
  }
  int16_t Count(int high) {
    int16_t n = Get<int16_t>();
    if (n < 0 || n > high) Fail("a count is out of range");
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
  // The longest piece: a sex code of 255 characters with the values after it.
  static constexpr size_t kMaxPiece = 255 + 28;
  static_assert(kMaxPiece >= 20 + kSlotBytes && kMaxPiece >= kParentBytes &&
                kMaxPiece >= kMaxChildren * kRecordNumberBytes);

  GedcomLineReader* in_;
  char piece_[kMaxPiece];
  size_t at_ = 0;
  bool ok_ = true;
  Status status_;
};

bool GetSlot(Decoder* d, SpouseFamilyLink* slot) {
  slot->FamRecordNo = d->Get<int64_t>();
  slot->MarrUnknown = d->Get<int16_t>();
  slot->MarrYear = d->Get<float>();
  slot->MarrAfter = d->Get<int16_t>();
  slot->MarrBefore = d->Get<int16_t>();
  slot->SpouseRecordNo = d->Get<int64_t>();
  slot->SpouseMaxOlder = d->Get<float>();
  slot->ChildCount = d->Count(kMaxChildren);
  if (!d->ok() || !d->Need(static_cast<size_t>(slot->ChildCount) * kRecordNumberBytes)) return false;
  for (int k = 0; k < slot->ChildCount; ++k) slot->ChildRecordNo[k] = d->Get<int64_t>();
  return true;
}

void GetParent(Decoder* d, PersonLinks* links) {
  if (!d->Need(kParentBytes)) return;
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
  if (!d->ok() || par.SiblingCount <= 1) return;
  if (!d->Need(static_cast<size_t>(par.SiblingCount) * kRecordNumberBytes)) return;
  for (int k = 0; k < par.SiblingCount; ++k) par.SiblingRecordNo[k] = d->Get<int64_t>();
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
  e.Start(r.Name.size(), r.FamilyCount);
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
  if (!d.Need(2)) return d.status();
  if (d.Get<uint8_t>() != kRecordMark) {
    d.Fail("a record does not start where expected");
    return d.status();
  }
  const size_t sex_code_length = d.Get<uint8_t>();
  if (!d.Need(sex_code_length + 4 + 2 + 4 + 2 + 4 + 2 + 4 + 2 + 4)) return d.status();
  DecodeSexCode(d.Bytes(sex_code_length), r);
  r->BirthHigh = d.Get<float>();
  r->BirthAfter = d.Get<int16_t>();
  r->DeathYear = d.Get<float>();
  r->DeathAfter = d.Get<int16_t>();
  r->BirthFloor = d.Get<float>();
  r->BirthBefore = d.Get<int16_t>();
  r->BirthLow = d.Get<float>();
  r->FamilyCount = d.Count(kMaxSpouseFamilies);
  const uint32_t name_length = d.Get<uint32_t>();
  if (!d.ok() || !d.ReadText(&r->Name, name_length) || !d.Need(2 * kXrefKeyLength)) {
    return d.status();
  }
  d.Key(&r->XrefId);
  d.Key(&r->ParentFamilyId);
  r->Links.TotalChildCount = 0;
  const size_t family_bytes = kXrefKeyLength + (r->HasLinks ? kSlotBytes : 0);
  for (int k = 0; k < r->FamilyCount; ++k) {
    if (!d.Need(family_bytes)) return d.status();
    d.Key(&r->FamilyIds[k]);
    if (r->HasLinks) {
      if (!GetSlot(&d, &r->Links.Families[k])) return d.status();
      r->Links.TotalChildCount += r->Links.Families[k].ChildCount;
    }
  }
  if (r->HasLinks) GetParent(&d, &r->Links);
  return d.status();
}

}  // namespace tarnix
