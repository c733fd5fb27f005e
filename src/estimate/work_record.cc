#include "estimate/work_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "base/ascii.h"
#include "gedcom/line_reader.h"
#include "base/line_writer.h"

namespace tarnix {
namespace {

// Room for one header or data line of numbers: nine values of at most 32
// characters plus separators, and a sex code of a few characters.
constexpr size_t kLineBufferSize = 512;

// Builds one line of comma-separated values on the stack.
class NumberLine {
 public:
  void Text(std::string_view text) {
    Separate();
    size_t n = std::min(text.size(), kLineBufferSize - 64 - size_);
    text.copy(buf_ + size_, n);
    size_ += n;
  }
  void Year(float value) {
    Separate();
    size_ += FormatWorkNumber(value, buf_ + size_);
  }
  void Whole(int64_t value) {
    Separate();
    size_ = static_cast<size_t>(std::to_chars(buf_ + size_, buf_ + kLineBufferSize, value).ptr -
                                buf_);
  }
  std::string_view view() const { return std::string_view(buf_, size_); }

 private:
  void Separate() {
    if (count_++ > 0) buf_[size_++] = ',';
  }
  char buf_[kLineBufferSize];
  size_t size_ = 0;
  int count_ = 0;
};

void WriteWholeLine(int64_t value, LineWriter* out) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof(buf), value);
  out->WriteLine(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void WriteKeyLine(const XrefKey& key, LineWriter* out) { out->WriteLine(KeyText(key)); }

void WriteSlotLines(const SpouseFamilyLink& slot, LineWriter* out) {
  NumberLine line;
  line.Whole(slot.FamRecordNo);
  line.Whole(slot.MarrUnknown);
  line.Year(slot.MarrYear);
  line.Whole(slot.MarrAfter);
  line.Whole(slot.MarrBefore);
  line.Whole(slot.SpouseRecordNo);
  line.Year(slot.SpouseMaxOlder);
  line.Whole(slot.ChildCount);
  out->WriteLine(line.view());
  for (int k = 0; k < slot.ChildCount; ++k) WriteWholeLine(slot.ChildRecordNo[k], out);
  out->WriteLine(",");
}

void WriteParentLines(RecordNumber own, const ParentFamilyLink& p, LineWriter* out) {
  NumberLine line;
  line.Whole(own);
  line.Whole(p.ParentMarrUnknown);
  line.Year(p.ParentMarrYear);
  line.Whole(p.ParentMarrAfter);
  line.Whole(p.ParentMarrBefore);
  line.Whole(p.FatherRecordNo);
  line.Whole(p.MotherRecordNo);
  line.Whole(p.SiblingCount);
  line.Whole(p.BirthPosition);
  out->WriteLine(line.view());
  if (p.SiblingCount > 1) {
    for (int k = 0; k < p.SiblingCount; ++k) WriteWholeLine(p.SiblingRecordNo[k], out);
  }
}

template <class T>
bool ParseFloating(std::string_view text, T* value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  T v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v,
                           std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
    return false;
  }
  *value = v;
  return true;
}

// The comma-separated values of one line, as views into it.
struct Fields {
  static constexpr int kMax = 9;
  std::string_view item[kMax];
  int count = 0;
};

// False when the line does not hold exactly `expected` values.
bool SplitValues(std::string_view line, int expected, Fields* f) {
  f->count = 0;
  for (;;) {
    size_t comma = line.find(',');
    if (f->count == expected) return false;
    f->item[f->count++] = line.substr(0, comma);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return f->count == expected;
}

// Reads the lines of one record and converts its values, keeping the first
// failure.
class RecordParser {
 public:
  explicit RecordParser(GedcomLineReader* in) : in_(in) {}

  bool Line() {
    if (!ok_) return false;
    if (in_->UsedUp()) return Fail("the record is cut short");
    Status s = in_->ReadLine(&line_);
    if (!s.ok()) {
      status_ = s.IsInputError() ? Status::IoError("Person work file: the record is cut short")
                                 : s;
      ok_ = false;
    }
    return ok_;
  }
  const std::string& line() const { return line_; }

  bool Values(int expected, Fields* f) {
    return Line() && (SplitValues(line_, expected, f) || Fail("wrong number of values"));
  }
  bool Key(XrefKey* key) {
    if (!Line()) return false;
    if (line_.size() != kXrefKeyLength) return Fail("an xref id line is not 20 characters");
    std::copy(line_.begin(), line_.end(), key->begin());
    return true;
  }
  void Year(std::string_view text, float* value) {
    if (ok_ && !ParseWorkNumber(text, value)) Fail("a year is not a number");
  }
  template <class Int>
  void Whole(std::string_view text, Int* value, int64_t low, int64_t high) {
    double v = 0;
    if (!ok_) return;
    if (!ParseWorkNumber(text, &v) || v != std::floor(v) || v < static_cast<double>(low) ||
        v > static_cast<double>(high)) {
      Fail("a whole number is out of place");
      return;
    }
    *value = static_cast<Int>(v);
  }
  void Flag(std::string_view text, int16_t* value) { Whole(text, value, -32768, 32767); }
  void Count(std::string_view text, int16_t* value, int high) { Whole(text, value, 0, high); }
  void RecordNo(std::string_view text, RecordNumber* value) {
    Whole(text, value, 0, int64_t{1} << 53);
  }
  bool RecordNoLine(RecordNumber* value) {
    if (Line()) RecordNo(line_, value);
    return ok_;
  }
  bool Fail(const char* why) {
    if (ok_) {
      status_ = Status::IoError(std::string("Person work file: ") + why + " (\"" +
                                line_.substr(0, 80) + "\")");
      ok_ = false;
    }
    return false;
  }
  bool ok() const { return ok_; }
  Status status() const { return status_; }

 private:
  GedcomLineReader* in_;
  std::string line_;
  bool ok_ = true;
  Status status_;
};

bool ReadHeaderLine(RecordParser* p, PersonWorkRecord* r) {
  Fields f;
  if (!p->Values(9, &f)) return false;
  DecodeSexCode(f.item[0], r);
  p->Year(f.item[1], &r->BirthHigh);
  p->Flag(f.item[2], &r->BirthAfter);
  p->Year(f.item[3], &r->DeathYear);
  p->Flag(f.item[4], &r->DeathAfter);
  p->Year(f.item[5], &r->BirthFloor);
  p->Flag(f.item[6], &r->BirthBefore);
  p->Year(f.item[7], &r->BirthLow);
  p->Count(f.item[8], &r->FamilyCount, kMaxSpouseFamilies);
  return p->ok();
}

bool ReadSlot(RecordParser* p, SpouseFamilyLink* slot) {
  Fields f;
  if (!p->Values(8, &f)) return false;
  p->RecordNo(f.item[0], &slot->FamRecordNo);
  p->Flag(f.item[1], &slot->MarrUnknown);
  p->Year(f.item[2], &slot->MarrYear);
  p->Flag(f.item[3], &slot->MarrAfter);
  p->Flag(f.item[4], &slot->MarrBefore);
  p->RecordNo(f.item[5], &slot->SpouseRecordNo);
  p->Year(f.item[6], &slot->SpouseMaxOlder);
  p->Count(f.item[7], &slot->ChildCount, kMaxChildren);
  for (int k = 0; p->ok() && k < slot->ChildCount; ++k) {
    p->RecordNoLine(&slot->ChildRecordNo[k]);
  }
  if (p->Line() && TrimBlanks(p->line()) != ",") p->Fail("a family slot does not end in \",\"");
  return p->ok();
}

bool ReadParent(RecordParser* p, PersonLinks* links) {
  Fields f;
  ParentFamilyLink& par = links->Parent;
  if (!p->Values(9, &f)) return false;
  p->RecordNo(f.item[0], &links->OwnRecordNo);
  p->Flag(f.item[1], &par.ParentMarrUnknown);
  p->Year(f.item[2], &par.ParentMarrYear);
  p->Flag(f.item[3], &par.ParentMarrAfter);
  p->Flag(f.item[4], &par.ParentMarrBefore);
  p->RecordNo(f.item[5], &par.FatherRecordNo);
  p->RecordNo(f.item[6], &par.MotherRecordNo);
  p->Count(f.item[7], &par.SiblingCount, kMaxChildren);
  p->Count(f.item[8], &par.BirthPosition, kMaxChildren);
  par.SiblingRecordNo.fill(0);
  if (p->ok() && par.SiblingCount > 1) {
    for (int k = 0; p->ok() && k < par.SiblingCount; ++k) {
      p->RecordNoLine(&par.SiblingRecordNo[k]);
    }
  }
  return p->ok();
}

}  // namespace

std::string EncodeSexCode(const PersonWorkRecord& r) {
  std::string code(1, r.ForcedLiving ? LowerAscii(r.Sex) : r.Sex);
  if (r.EstimateWanted) code += 'e';
  return code;
}

void DecodeSexCode(std::string_view code, PersonWorkRecord* r) {
  code = TrimBlanks(code);
  char first = code.empty() ? 'U' : code.front();
  r->ForcedLiving = first >= 'a' && first <= 'z';
  r->Sex = UpperAscii(first);
  r->EstimateWanted = code.size() >= 2 && code.back() == 'e';
}

size_t FormatWorkNumber(float value, char* buf) {
  auto r = std::to_chars(buf, buf + 32, value);
  return static_cast<size_t>(r.ptr - buf);
}

bool ParseWorkNumber(std::string_view text, float* value) { return ParseFloating(text, value); }
bool ParseWorkNumber(std::string_view text, double* value) { return ParseFloating(text, value); }

void WritePersonWorkRecord(const PersonWorkRecord& r, LineWriter* out) {
  NumberLine header;
  header.Text(EncodeSexCode(r));
  header.Year(r.BirthHigh);
  header.Whole(r.BirthAfter);
  header.Year(r.DeathYear);
  header.Whole(r.DeathAfter);
  header.Year(r.BirthFloor);
  header.Whole(r.BirthBefore);
  header.Year(r.BirthLow);
  header.Whole(r.FamilyCount);
  out->WriteLine(header.view());
  out->WriteLine(r.Name);
  WriteKeyLine(r.XrefId, out);
  WriteKeyLine(r.ParentFamilyId, out);
  for (int k = 0; k < r.FamilyCount; ++k) {
    WriteKeyLine(r.FamilyIds[k], out);
    if (r.HasLinks) WriteSlotLines(r.Links.Families[k], out);
  }
  if (r.HasLinks) WriteParentLines(r.Links.OwnRecordNo, r.Links.Parent, out);
}

Status ReadPersonWorkRecord(GedcomLineReader* in, WorkRecordLayout layout,
                            PersonWorkRecord* r) {
  RecordParser p(in);
  r->HasLinks = layout == WorkRecordLayout::kWithLinks;
  if (!ReadHeaderLine(&p, r)) return p.status();
  if (p.Line()) r->Name = p.line();
  p.Key(&r->XrefId);
  p.Key(&r->ParentFamilyId);
  r->Links.TotalChildCount = 0;
  for (int k = 0; p.ok() && k < r->FamilyCount; ++k) {
    p.Key(&r->FamilyIds[k]);
    if (r->HasLinks && ReadSlot(&p, &r->Links.Families[k])) {
      r->Links.TotalChildCount += r->Links.Families[k].ChildCount;
    }
  }
  if (p.ok() && r->HasLinks) ReadParent(&p, &r->Links);
  return p.status();
}

}  // namespace tarnix
