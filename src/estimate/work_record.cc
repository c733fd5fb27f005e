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
// A record of the work table that a later pass dropped: passed over.
constexpr uint8_t kDroppedMark = 0x5A;

// The values a pass changes, right after the sex code: BirthHigh .. BirthLow.
constexpr size_t kValueBytes = 4 + 2 + 4 + 2 + 4 + 2 + 4;

// Puts values at a place in memory (a record being rewritten in place).
struct RawPutter {
  char* at;
  template <class T>
  void Put(T value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
  }
};

template <class E>
void PutValues(const PersonWorkRecord& r, E* e) {
  e->Put(r.BirthHigh);
  e->Put(r.BirthAfter);
  e->Put(r.DeathYear);
  e->Put(r.DeathAfter);
  e->Put(r.BirthFloor);
  e->Put(r.BirthBefore);
  e->Put(r.BirthLow);
}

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

// Where a record's bytes come from: the work file read in pieces, or a
// record in memory (the work table's mapping), taken where it lies.
class Source {
 public:
  explicit Source(GedcomLineReader* in) : in_(in) {}
  explicit Source(std::string_view bytes) : bytes_(bytes) {}

  // The next n bytes, or nullptr when the source ends first or fails.
  const char* Take(size_t n) {
    if (in_ != nullptr) return in_->ReadBytes(piece_, n) ? piece_ : nullptr;
    if (n > bytes_.size() - at_) return nullptr;
    const char* p = bytes_.data() + at_;
    at_ += n;
    return p;
  }
  bool CopyTo(char* out, size_t n) {
    if (in_ != nullptr) return in_->ReadBytes(out, n);
    const char* p = Take(n);
    if (p != nullptr) std::memcpy(out, p, n);
    return p != nullptr;
  }
  Status Failure() const { return in_ != nullptr ? in_->read_status() : Status::Ok(); }
  // Bytes taken from memory so far.
  size_t used() const { return at_; }

  // The longest piece: a sex code of 255 characters with the values after it.
  static constexpr size_t kMaxPiece = 255 + 28;

 private:
  GedcomLineReader* in_ = nullptr;
  char piece_[kMaxPiece];
  std::string_view bytes_;
  size_t at_ = 0;
};

// Reads a record piece by piece: each piece whose length is known is taken
// from the source at once, then its values are taken from memory. The first
// failure is kept.
class Decoder {
 public:
  explicit Decoder(Source* in) : in_(in) {}

  // Takes the next n bytes for the Gets that follow; false (and the record
  // is cut short) when the source ends first or fails.
  bool Need(size_t n) {
    if (!ok_) return false;
    piece_ = in_->Take(n);
    if (piece_ == nullptr) {
      CutShort();
      return false;
    }
    return true;
  }
  template <class T>
  T Get() {
    T value;
    std::memcpy(&value, piece_, sizeof value);
    piece_ += sizeof value;
    return value;
  }
  std::string_view Bytes(size_t n) {
    std::string_view text(piece_, n);
    piece_ += n;
    return text;
  }
  void Key(XrefKey* key) { std::memcpy(key->data(), Bytes(key->size()).data(), key->size()); }
  // Reads n bytes straight into *text.
  bool ReadText(std::string* text, size_t n) {
    text->resize(n);
    if (!ok_ || n == 0) return ok_;
    if (!in_->CopyTo(text->data(), n)) CutShort();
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
    Status failure = in_->Failure();
    if (!failure.ok()) {
      status_ = std::move(failure);
      ok_ = false;
    }
    Fail("the record is cut short");
  }
  static_assert(Source::kMaxPiece >= 20 + kSlotBytes && Source::kMaxPiece >= kParentBytes &&
                Source::kMaxPiece >= kMaxChildren * kRecordNumberBytes);

  Source* in_;
  const char* piece_ = nullptr;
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

std::string_view EncodePersonWorkRecord(const PersonWorkRecord& r) {
  thread_local Encoder e;
  e.Start(r.Name.size(), r.FamilyCount);
  e.Put(kRecordMark);
  const std::string sex_code = EncodeSexCode(r);
  e.Put(static_cast<uint8_t>(sex_code.size()));
  e.Bytes(sex_code);
  PutValues(r, &e);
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
  return e.view();
}

void WritePersonWorkRecord(const PersonWorkRecord& r, LineWriter* out) {
  out->Append(EncodePersonWorkRecord(r));
}

namespace {

// A dropped record is read like any other when `dropped` can tell it.
Status DecodeRecord(Source* in, WorkRecordLayout layout, PersonWorkRecord* r, bool* dropped) {
  Decoder d(in);
  r->HasLinks = layout == WorkRecordLayout::kWithLinks;
  if (!d.Need(2)) return d.status();
  const uint8_t mark = d.Get<uint8_t>();
  const bool was_dropped = mark == kDroppedMark && dropped != nullptr;
  if (dropped != nullptr) *dropped = was_dropped;
  if (mark != kRecordMark && !was_dropped) {
    d.Fail("a record does not start where expected");
    return d.status();
  }
  const size_t sex_code_length = d.Get<uint8_t>();
  if (!d.Need(sex_code_length + kValueBytes + 2 + 4)) return d.status();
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

}  // namespace

Status ReadPersonWorkRecord(GedcomLineReader* in, WorkRecordLayout layout,
                            PersonWorkRecord* r) {
  Source source(in);
  return DecodeRecord(&source, layout, r, nullptr);
}

Status DecodePersonWorkRecord(std::string_view bytes, PersonWorkRecord* r, bool* dropped,
                              size_t* used) {
  Source source(bytes);
  Status s = DecodeRecord(&source, WorkRecordLayout::kWithLinks, r, dropped);
  *used = source.used();
  return s;
}

void OverwriteWorkRecordValues(const PersonWorkRecord& r, char* record) {
  char values[kValueBytes];
  RawPutter at{values};
  PutValues(r, &at);
  // Most values stay as they were: their page of the table is then left
  // clean, and the system need not write it back.
  char* to = record + 2 + static_cast<uint8_t>(record[1]);
  if (std::memcmp(to, values, kValueBytes) != 0) std::memcpy(to, values, kValueBytes);
}

void DropWorkRecord(char* record) { record[0] = static_cast<char>(kDroppedMark); }

}  // namespace tarnix
