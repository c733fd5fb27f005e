// The on-disk layouts of the four table records: packed, little-endian, each
// field at a fixed offset. These offsets are a file format; do not change them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "tables/tables.h"

namespace tarnix {
namespace {

// Keys are copied as their kXrefKeyLength raw bytes, blanks included, with no terminator.
void PutKey(char* out, const XrefKey& key) { std::memcpy(out, key.data(), kXrefKeyLength); }

XrefKey GetKey(const char* in) {
  XrefKey key;
  std::memcpy(key.data(), in, kXrefKeyLength);
  return key;
}

// On a little-endian machine the bytes are the value's own: one copy.
template <class Unsigned>
void PutLittle(char* out, Unsigned v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &v, sizeof v);
  } else {
    // Byte i holds bits 8i to 8i+7, lowest first, so 0x1234 is written as 34 then 12.
    for (size_t i = 0; i < sizeof(Unsigned); ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  }
}

template <class Unsigned>
Unsigned GetLittle(const char* in) {
  Unsigned v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, in, sizeof v);
  } else {
    for (size_t i = 0; i < sizeof(Unsigned); ++i) {
      // Going through unsigned char keeps a byte of 0x80 or more from sign-extending and setting
      // every higher bit.
      v |= static_cast<Unsigned>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
  }
  return v;
}

// Signed and floating values travel as unsigned words of the same width. So -1 writes as two 0xff
// bytes, and a float keeps its exact IEEE bits.
void PutInt16(char* out, int16_t v) { PutLittle(out, static_cast<uint16_t>(v)); }
int16_t GetInt16(const char* in) { return static_cast<int16_t>(GetLittle<uint16_t>(in)); }
void PutSingle(char* out, float v) { PutLittle(out, std::bit_cast<uint32_t>(v)); }
float GetSingle(const char* in) { return std::bit_cast<float>(GetLittle<uint32_t>(in)); }
void PutDouble(char* out, double v) { PutLittle(out, std::bit_cast<uint64_t>(v)); }
double GetDouble(const char* in) { return std::bit_cast<double>(GetLittle<uint64_t>(in)); }

// The bit casts and the 4- and 8-byte fields of the layouts rely on these sizes.
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double expected");

namespace indi {
// A 20-byte key comes first, then three pairs of a 4-byte single and a 2-byte int16: 20, 24, 26,
// 30, 32, 36, ending at 38.
constexpr size_t kXrefId = 0, kBirthHigh = 20, kBirthAfter = 24, kBirthLow = 26, kBirthBefore = 30,
                 kDeathYear = 32, kDeathAfter = 36, kEnd = 38;
static_assert(kEnd == IndiRecord::kEncodedLength);
}  // namespace indi

namespace fam {
// After the key come a single and three int16 flags (20 to 30), two keys (30 and 50), the int16
// child count at 70, and kMaxChildren keys from 72. With 20 children this ends at 472.
constexpr size_t kXrefId = 0, kMarrYear = 20, kMarrUnknown = 24, kMarrAfter = 26, kMarrBefore = 28,
                 kHusbandId = 30, kWifeId = 50, kChildCount = 70, kChildIds = 72,
                 kEnd = kChildIds + kMaxChildren * kXrefKeyLength;
static_assert(kEnd == FamRecord::kEncodedLength);
}  // namespace fam

namespace ind_omi {
// A key and one 8-byte double: 20 + 8 = 28.
constexpr size_t kXrefId = 0, kIndiRecordNo = 20, kEnd = 28;
static_assert(kEnd == IndOmiRecord::kEncodedLength);
}  // namespace ind_omi

namespace fam_omi {
constexpr size_t kXrefId = 0, kEnd = 20;
static_assert(kEnd == FamOmiRecord::kEncodedLength);
}  // namespace fam_omi

namespace mark {
// A key and two int16 fields: 20 + 2 + 2 = 24.
constexpr size_t kXrefId = 0, kKind = 20, kFlags = 22, kEnd = 24;
static_assert(kEnd == RecordMark::kEncodedLength);
}  // namespace mark

namespace pointer {
// Two keys, an 8-byte double at 40, and two int16 fields at 48 and 50: 52 bytes.
constexpr size_t kXrefId = 0, kSourceId = 20, kParentPointer = 40, kSourceKind = 48, kFlags = 50,
                 kEnd = 52;
static_assert(kEnd == PointerLine::kEncodedLength);
}  // namespace pointer

namespace cut {
// A key and a double: 28 bytes.
constexpr size_t kXrefId = 0, kLineNumber = 20, kEnd = 28;
static_assert(kEnd == CutLine::kEncodedLength);
}  // namespace cut

namespace change {
// A key and one int16: 22 bytes.
constexpr size_t kXrefId = 0, kFlags = 20, kEnd = 22;
static_assert(kEnd == FamilyChange::kEncodedLength);
}  // namespace change

}  // namespace

// Each field is written at its own offset, so their order here does not matter; the offsets abut,
// leaving no bytes between fields.
void IndiRecord::EncodeTo(char* out) const {
  PutKey(out + indi::kXrefId, XrefId);
  PutSingle(out + indi::kBirthHigh, BirthHigh);
  PutInt16(out + indi::kBirthAfter, BirthAfter);
  PutSingle(out + indi::kBirthLow, BirthLow);
  PutInt16(out + indi::kBirthBefore, BirthBefore);
  PutSingle(out + indi::kDeathYear, DeathYear);
  PutInt16(out + indi::kDeathAfter, DeathAfter);
}

// Builds a fresh record and fills it through DecodeTo, so both decoders read the same offsets.
IndiRecord IndiRecord::Decode(const char* in) {
  IndiRecord r;
  DecodeTo(in, &r);
  return r;
}

// Sets every field, so a record reused for many decodes keeps nothing from the one before.
void IndiRecord::DecodeTo(const char* in, IndiRecord* r) {
  r->XrefId = GetKey(in + indi::kXrefId);
  r->BirthHigh = GetSingle(in + indi::kBirthHigh);
  r->BirthAfter = GetInt16(in + indi::kBirthAfter);
  r->BirthLow = GetSingle(in + indi::kBirthLow);
  r->BirthBefore = GetInt16(in + indi::kBirthBefore);
  r->DeathYear = GetSingle(in + indi::kDeathYear);
  r->DeathAfter = GetInt16(in + indi::kDeathAfter);
}

void FamRecord::EncodeTo(char* out) const {
  PutKey(out + fam::kXrefId, XrefId);
  PutSingle(out + fam::kMarrYear, MarrYear);
  PutInt16(out + fam::kMarrUnknown, MarrUnknown);
  PutInt16(out + fam::kMarrAfter, MarrAfter);
  PutInt16(out + fam::kMarrBefore, MarrBefore);
  PutKey(out + fam::kHusbandId, HusbandId);
  PutKey(out + fam::kWifeId, WifeId);
  PutInt16(out + fam::kChildCount, ChildCount);
  // All kMaxChildren slots are written, the unlisted ones from the record's own array.
  for (int i = 0; i < kMaxChildren; ++i) {
    PutKey(out + fam::kChildIds + i * kXrefKeyLength, ChildIds[i]);
  }
}

FamRecord FamRecord::Decode(const char* in) {
  FamRecord r;
  r.XrefId = GetKey(in + fam::kXrefId);
  r.MarrYear = GetSingle(in + fam::kMarrYear);
  r.MarrUnknown = GetInt16(in + fam::kMarrUnknown);
  r.MarrAfter = GetInt16(in + fam::kMarrAfter);
  r.MarrBefore = GetInt16(in + fam::kMarrBefore);
  r.HusbandId = GetKey(in + fam::kHusbandId);
  r.WifeId = GetKey(in + fam::kWifeId);
  r.ChildCount = GetInt16(in + fam::kChildCount);
  // The slots after the listed children are always blank (a record is only
  // ever written from one whose children were appended in turn), so only the
  // listed ones are read: a family seldom fills more than a few of its 20.
  const int listed = std::clamp<int>(r.ChildCount, 0, kMaxChildren);
  // A count outside 0 to kMaxChildren read from disk still stays within the array: -3 reads no
  // slots, and 25 reads kMaxChildren.
  for (int i = 0; i < listed; ++i) {
    r.ChildIds[i] = GetKey(in + fam::kChildIds + i * kXrefKeyLength);
  }
  return r;
}

void IndOmiRecord::EncodeTo(char* out) const {
  PutKey(out + ind_omi::kXrefId, XrefId);
  // The record number is stored as an 8-byte double, not an integer.
  PutDouble(out + ind_omi::kIndiRecordNo, IndiRecordNo);
}

IndOmiRecord IndOmiRecord::Decode(const char* in) {
  IndOmiRecord r;
  r.XrefId = GetKey(in + ind_omi::kXrefId);
  r.IndiRecordNo = GetDouble(in + ind_omi::kIndiRecordNo);
  return r;
}

// Nothing but the key is stored.
void FamOmiRecord::EncodeTo(char* out) const { PutKey(out + fam_omi::kXrefId, XrefId); }

FamOmiRecord FamOmiRecord::Decode(const char* in) {
  FamOmiRecord r;
  r.XrefId = GetKey(in + fam_omi::kXrefId);
  return r;
}

void RecordMark::EncodeTo(char* out) const {
  PutKey(out + mark::kXrefId, XrefId);
  PutInt16(out + mark::kKind, Kind);
  PutInt16(out + mark::kFlags, Flags);
}

RecordMark RecordMark::Decode(const char* in) {
  RecordMark r;
  r.XrefId = GetKey(in + mark::kXrefId);
  r.Kind = GetInt16(in + mark::kKind);
  r.Flags = GetInt16(in + mark::kFlags);
  return r;
}

void PointerLine::EncodeTo(char* out) const {
  PutKey(out + pointer::kXrefId, XrefId);
  PutKey(out + pointer::kSourceId, SourceId);
  PutDouble(out + pointer::kParentPointer, ParentPointer);
  PutInt16(out + pointer::kSourceKind, SourceKind);
  PutInt16(out + pointer::kFlags, Flags);
}

PointerLine PointerLine::Decode(const char* in) {
  PointerLine r;
  r.XrefId = GetKey(in + pointer::kXrefId);
  r.SourceId = GetKey(in + pointer::kSourceId);
  r.ParentPointer = GetDouble(in + pointer::kParentPointer);
  r.SourceKind = GetInt16(in + pointer::kSourceKind);
  r.Flags = GetInt16(in + pointer::kFlags);
  return r;
}

void CutLine::EncodeTo(char* out) const {
  PutKey(out + cut::kXrefId, XrefId);
  PutDouble(out + cut::kLineNumber, LineNumber);
}

CutLine CutLine::Decode(const char* in) {
  CutLine r;
  r.XrefId = GetKey(in + cut::kXrefId);
  r.LineNumber = GetDouble(in + cut::kLineNumber);
  return r;
}

void FamilyChange::EncodeTo(char* out) const {
  PutKey(out + change::kXrefId, XrefId);
  PutInt16(out + change::kFlags, Flags);
}

FamilyChange FamilyChange::Decode(const char* in) {
  FamilyChange r;
  r.XrefId = GetKey(in + change::kXrefId);
  r.Flags = GetInt16(in + change::kFlags);
  return r;
}

}  // namespace tarnix
