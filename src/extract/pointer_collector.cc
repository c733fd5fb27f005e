#include "extract/pointer_collector.h"

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Lines of a family that stay when it loses a spouse: the links to kept
// persons and the bookkeeping.
bool IsFamilyKeptTag(std::string_view tag) {
  for (const char* kept : {"HUSB", "WIFE", "CHIL", "REFN", "RIN", "_UID", "CHAN"}) {
    if (EqualsUpper(tag, kept)) return true;
  }
  return false;
}

}  // namespace

PointerCollector::PointerCollector(RecordMarkTable* marks, PointerTable* pointers, CutTable* cuts,
                                   bool honour_restrictions)
    : marks_(marks), pointers_(pointers), cuts_(cuts), honour_restrictions_(honour_restrictions) {}

void PointerCollector::OnLine(std::string_view line, const GedcomLineTokens& tokens) {
  line_number_ += 1;
  if (tokens.Count < 2) return;  // no tag: opens and closes nothing
  const int level = LineLevel(tokens);
  if (level == 0) {
    StartRecord(tokens);
    return;
  }
  if (open_.empty()) return;  // lines before any record start
  while (open_.size() > 1 && open_.back().level >= level) open_.pop_back();
  const Open& parent = open_.back();
  if (honour_restrictions_ && IsPrivacyMark(line, tokens)) Restrict(parent);

  const bool restricted = parent.restricted;
  const bool family_detail =
      kind_ == kFamRecord &&
      (open_.size() == 1 ? !IsFamilyKeptTag(tokens.Field(2)) : parent.family_detail);
  // Filled where it stands: a copy of a struct just written field by field
  // stalls on the stores.
  Open& o = open_.emplace_back();
  o.level = level;
  o.line = line_number_;
  o.pointers_before = noted_;
  o.restricted = restricted;
  o.family_detail = family_detail;
  std::string_view id = PointerId(tokens);
  o.pointer = !id.empty();
  if (o.pointer) o.target = MakeXrefKey(id);
  // A family or person link is noted only when a pointer line below it needs
  // it as its holder: the lineage checks of the run account for the links
  // themselves, and there are millions of them.
  if (o.pointer && pointers_ && !IsLineageLink(level, tokens.Field(2))) {
    NotePointer(open_.size() - 1);
  }
}

bool PointerCollector::IsLineageLink(int level, std::string_view tag) const {
  if (level != 1) return false;
  if (kind_ == kIndiRecord) return EqualsUpper(tag, "FAMS") || EqualsUpper(tag, "FAMC");
  if (kind_ == kFamRecord) {
    return EqualsUpper(tag, "HUSB") || EqualsUpper(tag, "WIFE") || EqualsUpper(tag, "CHIL");
  }
  return false;
}

// Notes the open pointer line at index, and first the pointer lines holding
// it that are not noted yet. Returns its PointerTable record number.
double PointerCollector::NotePointer(size_t index) {
  double parent = 0;
  for (size_t i = index; i-- > 1;) {
    if (!open_[i].pointer) continue;
    parent = open_[i].row != 0 ? open_[i].row : NotePointer(i);
    break;
  }
  Open& o = open_[index];
  PointerLine p;
  p.XrefId = o.target;
  p.SourceId = key_;
  p.SourceKind = kind_;
  p.ParentPointer = parent;
  if (o.restricted) p.Flags |= kPointerRestricted;
  if (o.family_detail) p.Flags |= kPointerFamilyDetail;
  Keep(pointers_->AppendRecord(p));
  o.row = noted_ = static_cast<double>(pointers_->RecordCount());
  return o.row;
}

void PointerCollector::StartRecord(const GedcomLineTokens& tokens) {
  open_.clear();
  key_ = kBlankKey;
  mark_no_ = 0;
  record_restricted_ = false;
  first_cut_ = cuts_->RecordCount() + 1;
  std::string_view type = tokens.Count >= 3 ? tokens.Field(3) : std::string_view();
  std::string_view id = UnwrapXref(tokens.Field(2));
  if (EqualsUpper(type, "INDI")) {
    kind_ = kIndiRecord;
  } else if (EqualsUpper(type, "FAM")) {
    kind_ = kFamRecord;
  } else if (EqualsUpper(tokens.Field(2), "HEAD")) {
    kind_ = kHeaderRecord;
  } else {
    kind_ = id.empty() ? kRecordWithoutId : kOtherRecord;
  }
  if (kind_ != kHeaderRecord && kind_ != kRecordWithoutId) key_ = MakeXrefKey(id);
  if (kind_ == kOtherRecord) {
    RecordMark m;
    m.XrefId = key_;
    m.Kind = kOtherRecord;
    Keep(marks_->AppendRecord(m));
    mark_no_ = marks_->RecordCount();
  }
  Open record;
  record.line = line_number_;
  open_.push_back(record);
}

// A privacy mark takes the structure that holds it: the whole record at level
// 1, else the line above it with everything below that line.
void PointerCollector::Restrict(const Open& holder) {
  if (holder.restricted) return;  // inside a structure that goes already
  if (holder.level == 0) {
    RestrictRecord();
    return;
  }
  Open& h = open_.back();
  h.restricted = true;
  AddCut(h.line);
  if (pointers_) MarkRestrictedSince(h.pointers_before);
}

void PointerCollector::RestrictRecord() {
  if (record_restricted_) return;
  record_restricted_ = true;
  RecordMark m;
  switch (kind_) {
    case kIndiRecord:
    case kFamRecord:
      m.XrefId = key_;
      m.Kind = kind_;
      m.Flags = kMarkRestricted;
      Keep(marks_->AppendRecord(m));
      break;
    case kOtherRecord:
      Keep(marks_->ReadRecord(mark_no_, &m));
      m.Flags |= kMarkRestricted;
      Keep(marks_->WriteRecord(mark_no_, m));
      break;
    case kRecordWithoutId:
      // Nothing can point to it; the output leaves it out by its line.
      AddCut(open_.front().line);
      break;
    default:
      break;  // the header is always published
  }
}

// Cut lines ascend through the table. A structure found after structures
// inside it (a mark below a mark) takes their entries back.
void PointerCollector::AddCut(double line) {
  for (int64_t n = cuts_->RecordCount(); n >= first_cut_; --n) {
    CutLine c;
    Status s = cuts_->ReadRecord(n, &c);
    Keep(s);
    if (!s.ok()) return;
    if (c.LineNumber == 0) continue;
    if (c.LineNumber < line) break;
    c.LineNumber = 0;
    Keep(cuts_->WriteRecord(n, c));
  }
  CutLine c;
  c.XrefId = key_;
  c.LineNumber = line;
  Keep(cuts_->AppendRecord(c));
}

// Pointer lines already noted inside a structure that turns out to go.
void PointerCollector::MarkRestrictedSince(double pointers_before) {
  for (int64_t n = static_cast<int64_t>(pointers_before) + 1; n <= pointers_->RecordCount(); ++n) {
    PointerLine p;
    Status s = pointers_->ReadRecord(n, &p);
    if (s.ok()) {
      p.Flags |= kPointerRestricted;
      s = pointers_->WriteRecord(n, p);
    }
    Keep(s);
    if (!s.ok()) return;
  }
}

}  // namespace tarnix
