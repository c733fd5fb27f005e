#include "output/gedcom_writer.h"

#include <limits>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "base/xref_key.h"
#include "output/estimate_text.h"
#include "output/omitted_lists.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

constexpr const char* kOwnSourceText = "Date estimate by TARNIX 4.0.";
constexpr const char* kPlaceholderName = "1 NAME Living //";

constexpr int kNoSkip = -1;
constexpr double kNoMoreCuts = std::numeric_limits<double>::max();

enum class RecordState { kCopy, kSkip, kPerson, kPlaceholder, kFamily, kEvent };

// Where a person with an estimate stands with respect to the record's first
// level-1 BIRT structure.
enum class BirthStage { kBefore, kInFirst, kAfter };

XrefKey PointerKey(std::string_view field) { return MakeXrefKey(UnwrapXref(field)); }

// Lines of a family that stay when it loses a spouse: the links to kept
// persons and the bookkeeping.
bool IsFamilyKeptTag(std::string_view tag) {
  for (const char* kept : {"HUSB", "WIFE", "CHIL", "REFN", "RIN", "_UID", "CHAN"}) {
    if (EqualsUpper(tag, kept)) return true;
  }
  return false;
}

// Tags of individual and family events, for the count of events left out.
bool IsEventTag(std::string_view tag) {
  static constexpr const char* kEvents[] = {
      "ADOP", "ANUL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI", "CENS", "CHR",  "CHRA",
      "CONF", "CREM", "DEAT", "DIV",  "DIVF", "EMIG", "ENGA", "EVEN", "FCOM", "GRAD", "IMMI",
      "MARB", "MARC", "MARL", "MARR", "MARS", "NATU", "ORDN", "PROB", "RETI", "WILL"};
  for (const char* event : kEvents) {
    if (EqualsUpper(tag, event)) return true;
  }
  return false;
}

// Why a line is left out with its deeper lines.
enum class LeftOut { kNo, kLine, kPointer };

bool IsBirthGroupTag(std::string_view tag) {
  return EqualsUpper(tag, "BIRT") || EqualsUpper(tag, "ADOP") || EqualsUpper(tag, "SLGC") ||
         EqualsUpper(tag, "CHR");
}

class OutputWriter {
 public:
  OutputWriter(RunContext* ctx, GedcomLineReader* input, LineWriter* output)
      : ctx_(*ctx),
        input_(*input),
        output_(*output),
        prune_(!ctx->settings.KeepOrphans),
        family_details_(prune_ || ctx->settings.Placeholders) {}

  Status Run();

 private:
  Status ReadNext();
  bool IsRecordStart() const { return level_ == 0 && tokens_.Count >= 2; }
  // The same trailer that ends the first pass: level 0, exactly two fields.
  bool IsTrailer() const { return tokens_.Count == 2 && EqualsUpper(tokens_.Field(2), "TRLR"); }
  bool Tag(std::string_view upper) const { return EqualsUpper(tokens_.Field(2), upper); }

  Status StartRecord();
  Status StartOther();
  Status StartPerson();
  RecordNumber LikelyPersonRecord(uint64_t k) const;
  Status StartFamily();
  void StartPlaceholder();
  Status JudgePlaceholderLine();
  void SkipRecord(bool count);
  void FinishRecord();
  Status WriteTrailer();

  Status JudgeLine();
  // True when the line lies below a line left out, and so is left out too.
  bool InSkippedLines();
  // True when a privacy mark takes the structure this line starts.
  Status IsCutLine(bool* cut);
  Status Judge(LeftOut* verdict);
  Status JudgeFamilyDetail(LeftOut* verdict);
  Status JudgePointer(LeftOut* verdict);
  Status JudgePlainLinks(LeftOut* verdict);
  void KeepOrLeaveOut(LeftOut verdict);
  bool ApplyBirthRules(bool left_out);
  void EndFirstBirth();
  Status PersonLinkLeftOut(bool* left_out);
  Status FamilyLinkLeftOut(bool* left_out);
  Status EventLinkLeftOut(bool* left_out);
  Status PersonOmitted(std::string_view field, bool* omitted);
  Status FamilyOmitted(std::string_view field, bool* omitted);

  void Write(std::string_view text) { output_.WriteLine(text); }
  void WriteSource() {
    Write(source_line_);
    source_written_ = true;
  }
  void WriteDate() {
    Write(date_line_);
    date_written_ = true;
  }

  RunContext& ctx_;
  GedcomLineReader& input_;
  LineWriter& output_;

  const bool prune_;  // leave out what removed persons leave behind
  // Leave out the events and details of families that lost a member; with
  // placeholders also when orphans are kept, as the families stay.
  const bool family_details_;

  std::string_view line_;    // valid until the next line is read
  GedcomLineTokens tokens_;  // views line_
  int level_ = kDeepestLevel;
  double line_number_ = 0;
  RecordNumber cut_no_ = 0;       // the CutTable entry of next_cut_
  double next_cut_ = 0;           // the next line a privacy mark takes
  int16_t family_changes_ = 0;    // FamilyChange flags of the family being written
  uint64_t persons_seen_ = 0;     // INDI records started so far

  std::string source_line_;  // EstimateSourceLine; only with AddEstimates
  RecordState state_ = RecordState::kCopy;
  int skip_level_ = kNoSkip;
  bool in_birth_group_ = false;  // under a level-1 BIRT, ADOP, SLGC or CHR line

  // The person record being written has an estimated birth.
  bool estimate_ = false;
  std::string date_line_;
  BirthStage birth_stage_ = BirthStage::kBefore;
  bool date_written_ = false;
  bool source_written_ = false;
  bool source_after_date_ = false;  // the source is due before the next line of level 0 to 2
};

Status OutputWriter::Run() {
  const RunState& st = ctx_.state;
  if (ctx_.settings.AddEstimates) {
    source_line_ = std::string("2 SOUR ") +
                   (!st.HasSourceRecords && st.HasEventCitations ? kOwnSourceText
                                                                 : kOwnSourceXref);
  }
  // The header line is copied like any other: as a record start, or in the
  // Copy state when something stands before its level.
  Status s = ReadNext();
  while (s.ok()) {
    if (IsRecordStart()) {
      if (!ProgressStep(ctx_.ui, InputProgress(input_.consumed(), st.ProgressFactor))) {
        return Status::UserQuit();
      }
      FinishRecord();
      if (IsTrailer()) return WriteTrailer();
      s = StartRecord();
    } else {
      s = JudgeLine();
    }
    if (s.ok()) s = output_.status();
    if (s.ok()) s = ReadNext();
  }
  return s;
}

Status OutputWriter::ReadNext() {
  Status s = input_.ReadLineView(&line_);
  SplitGedcomLine(line_, &tokens_);
  level_ = LineLevel(tokens_);
  line_number_ += 1;
  return s;
}

Status OutputWriter::StartRecord() {
  skip_level_ = kNoSkip;
  in_birth_group_ = false;
  estimate_ = false;
  date_written_ = source_written_ = source_after_date_ = false;
  family_changes_ = 0;
  std::string_view type = tokens_.Field(3);
  const bool person = EqualsUpper(type, "INDI");
  if (person) ++persons_seen_;  // cut or not, the first pass counted it
  bool cut = false;
  Status s = IsCutLine(&cut);
  if (!s.ok()) return s;
  if (cut) {
    SkipRecord(true);
    return Status::Ok();
  }
  if (person) return StartPerson();
  if (EqualsUpper(type, "FAM")) return StartFamily();
  return StartOther();
}

// Another record goes when it carries a privacy mark or when only what the
// run removed pointed to it.
Status OutputWriter::StartOther() {
  std::string_view id = UnwrapXref(tokens_.Field(2));
  if (!id.empty()) {
    RecordMark mark;
    RecordNumber found = 0;
    Status s = FindRecordMark(ctx_.marks, MakeXrefKey(id), &mark, &found);
    if (!s.ok()) return s;
    if (found != 0 && mark.Kind == kOtherRecord && !(mark.Flags & kMarkKept)) {
      SkipRecord(true);
      return Status::Ok();
    }
  }
  Write(line_);
  state_ = EqualsUpper(tokens_.Field(3), "EVEN") ? RecordState::kEvent : RecordState::kCopy;
  return Status::Ok();
}

void OutputWriter::SkipRecord(bool count) {
  state_ = RecordState::kSkip;
  if (count) ctx_.state.RecordsLeftOut += 1;
}

// The table record of the k-th person record of the input (0-based), as far
// as the sort could tell; 0 when unknown.
RecordNumber OutputWriter::LikelyPersonRecord(uint64_t k) const {
  if (ctx_.indi_places != nullptr) {
    return k < ctx_.indi_places->size() ? (*ctx_.indi_places)[k] : 0;
  }
  return ctx_.state.IndiInOrder ? static_cast<RecordNumber>(k + 1) : 0;
}

Status OutputWriter::StartPerson() {
  PersonListing listing;
  Status s = ListPerson(&ctx_, PointerKey(tokens_.Field(2)), &listing,
                        LikelyPersonRecord(persons_seen_ - 1));
  // In a file whose ids are not in order, the next person's table record
  // lies anywhere: it is fetched while this record is written.
  if (ctx_.indi != nullptr) ctx_.indi->Prefetch(LikelyPersonRecord(persons_seen_));
  if (!s.ok()) return s;
  if (listing.omitted) {
    SkipRecord(false);
    return Status::Ok();
  }
  if (listing.placeholder) {
    StartPlaceholder();
    return Status::Ok();
  }
  Write(line_);
  state_ = RecordState::kPerson;
  if (listing.estimate_record == 0 || !ctx_.settings.AddEstimates) return Status::Ok();
  IndiRecord record;
  s = ctx_.indi->ReadRecord(listing.estimate_record, &record);
  if (!s.ok()) return s;
  estimate_ = true;
  date_line_ = EstimateDateLine(record.BirthHigh, record.BirthLow);
  birth_stage_ = BirthStage::kBefore;
  return Status::Ok();
}

// A living person kept for the tree's shape: the id, a name that tells
// nothing, and the links to the families; no other line of the record.
void OutputWriter::StartPlaceholder() {
  Write("0 " + std::string(tokens_.Field(2)) + " INDI");
  Write(kPlaceholderName);
  state_ = RecordState::kPlaceholder;
}

Status OutputWriter::JudgePlaceholderLine() {
  if (level_ != 1 || !(Tag("FAMC") || Tag("FAMS")) || PointerId(tokens_).empty()) {
    return Status::Ok();
  }
  LeftOut verdict = LeftOut::kNo;
  Status s = Judge(&verdict);
  if (!s.ok()) return s;
  if (verdict == LeftOut::kNo) {
    // Only the level-1 link itself, never a value after its pointer.
    Write(std::string("1 ") + std::string(tokens_.Field(2)) + " " + std::string(tokens_.Field(3)));
  } else if (verdict == LeftOut::kPointer) {
    ctx_.state.PointerLinesLeftOut += 1;
  }
  return Status::Ok();
}

Status OutputWriter::StartFamily() {
  const XrefKey key = PointerKey(tokens_.Field(2));
  bool omitted = false;
  Status s = IsFamilyOmitted(ctx_.fam_omi, key, &omitted);
  if (!s.ok()) return s;
  if (omitted) {
    SkipRecord(false);
    return Status::Ok();
  }
  RecordMark mark;
  RecordNumber found = 0;
  s = FindRecordMark(ctx_.marks, key, &mark, &found);
  if (!s.ok()) return s;
  if (found != 0 && mark.Kind == kFamRecord) {  // a privacy mark
    SkipRecord(true);
    return Status::Ok();
  }
  if (family_details_) s = FamilyChangesOf(ctx_.family_changes, key, &family_changes_);
  Write(line_);
  state_ = RecordState::kFamily;
  return s;
}

// The lines a person with an estimate still owes when the record ends.
void OutputWriter::FinishRecord() {
  if (!estimate_) return;
  if (source_after_date_) {
    WriteSource();
    source_after_date_ = false;
  }
  if (birth_stage_ == BirthStage::kInFirst) EndFirstBirth();
  if (birth_stage_ == BirthStage::kBefore) {
    Write("1 BIRT");
    WriteDate();
    WriteSource();
  }
  estimate_ = false;
}

Status OutputWriter::WriteTrailer() {
  const RunState& st = ctx_.state;
  // Due exactly when the added citations point to the own record and the
  // input does not hold it yet.
  bool own_record_due = ctx_.settings.AddEstimates && !st.HasOwnSourceRecord &&
                        (st.HasSourceRecords || !st.HasEventCitations);
  if (own_record_due) {
    Write(std::string("0 ") + kOwnSourceXref + " SOUR");
    Write(std::string("1 TEXT ") + kOwnSourceText);
  }
  Write(line_);
  return output_.Flush();
}

Status OutputWriter::JudgeLine() {
  if (state_ == RecordState::kSkip || InSkippedLines()) return Status::Ok();
  if (state_ == RecordState::kPlaceholder) return JudgePlaceholderLine();
  LeftOut verdict = LeftOut::kNo;
  Status s = Judge(&verdict);
  if (!s.ok()) return s;
  if (state_ == RecordState::kPerson) {
    if (estimate_ && ApplyBirthRules(verdict != LeftOut::kNo)) return Status::Ok();
    if (level_ == 1) in_birth_group_ = IsBirthGroupTag(tokens_.Field(2));
  }
  KeepOrLeaveOut(verdict);
  return Status::Ok();
}

Status OutputWriter::IsCutLine(bool* cut) {
  *cut = false;
  // Every line before the next cut: the common case, answered at once.
  if (next_cut_ > line_number_ || ctx_.cuts == nullptr) return Status::Ok();
  while (next_cut_ < line_number_) {
    if (cut_no_ >= ctx_.cuts->RecordCount()) {
      next_cut_ = kNoMoreCuts;
      break;
    }
    CutLine c;
    Status s = ctx_.cuts->ReadRecord(++cut_no_, &c);
    if (!s.ok()) return s;
    next_cut_ = c.LineNumber;  // 0 (an entry taken back) is passed over
  }
  *cut = next_cut_ == line_number_;
  return Status::Ok();
}

// The rules for one line of a record being written: privacy marks first, then
// what a family that lost a member must no longer tell, then pointers.
Status OutputWriter::Judge(LeftOut* verdict) {
  *verdict = LeftOut::kNo;
  bool cut = false;
  Status s = IsCutLine(&cut);
  if (!s.ok() || cut) {
    *verdict = LeftOut::kLine;
    return s;
  }
  if (state_ == RecordState::kFamily && family_details_) {
    s = JudgeFamilyDetail(verdict);
    if (!s.ok() || *verdict != LeftOut::kNo) return s;
  }
  return prune_ ? JudgePointer(verdict) : JudgePlainLinks(verdict);
}

Status OutputWriter::JudgeFamilyDetail(LeftOut* verdict) {
  if (level_ != 1) return Status::Ok();
  std::string_view tag = tokens_.Field(2);
  bool lost_spouse = family_changes_ & kFamilyLostSpouse;
  bool lost_member = family_changes_ & (kFamilyLostSpouse | kFamilyLostChild);
  if ((lost_spouse && !IsFamilyKeptTag(tag)) || (lost_member && EqualsUpper(tag, "NCHI"))) {
    *verdict = LeftOut::kLine;
  }
  return Status::Ok();
}

// Every line whose value points to a record the output does not hold goes.
Status OutputWriter::JudgePointer(LeftOut* verdict) {
  std::string_view id = PointerId(tokens_);
  std::string_view tag = tokens_.Field(2);
  PointerHint hint = PointerHint::kPerson;
  if (!id.empty()) {
    hint = HintForTag(tag);
  } else if (state_ == RecordState::kEvent && level_ == 1 && tokens_.Count >= 4 &&
             EqualsUpper(tag, "ROLE")) {
    id = UnwrapXref(tokens_.Field(4));
  }
  if (id.empty()) return Status::Ok();
  bool published = false;
  Status s = IsPublished(&ctx_, MakeXrefKey(id), hint, &published);
  if (s.ok() && !published) *verdict = LeftOut::kPointer;
  return s;
}

// With orphans kept: the links to removed persons and omitted families, and
// any pointer to a record left out for a privacy mark.
Status OutputWriter::JudgePlainLinks(LeftOut* verdict) {
  bool left_out = false;
  Status s;
  switch (state_) {
    case RecordState::kPerson: s = PersonLinkLeftOut(&left_out); break;
    case RecordState::kFamily: s = FamilyLinkLeftOut(&left_out); break;
    case RecordState::kEvent: s = EventLinkLeftOut(&left_out); break;
    default: break;
  }
  if (!s.ok()) return s;
  std::string_view id = PointerId(tokens_);
  if (!left_out && !id.empty() && ctx_.marks != nullptr) {
    RecordMark mark;
    RecordNumber found = 0;
    s = FindRecordMark(ctx_.marks, MakeXrefKey(id), &mark, &found);
    left_out = found != 0 && mark.Kind != kIndiRecord && (mark.Flags & kMarkRestricted);
  }
  if (left_out) *verdict = LeftOut::kPointer;
  return s;
}

bool OutputWriter::InSkippedLines() {
  if (skip_level_ == kNoSkip) return false;
  if (level_ > skip_level_) return true;
  skip_level_ = kNoSkip;
  return false;
}

// A line left out takes its deeper lines with it.
void OutputWriter::KeepOrLeaveOut(LeftOut verdict) {
  if (verdict == LeftOut::kNo) {
    Write(line_);
    return;
  }
  skip_level_ = level_;
  RunState& st = ctx_.state;
  if (verdict == LeftOut::kPointer) {
    st.PointerLinesLeftOut += 1;
  } else if (IsEventTag(tokens_.Field(2))) {
    st.EventsLeftOut += 1;
  }
}

// Places the estimated date and source in the record's first BIRT structure.
// Returns true when the line itself has been dealt with (a DATE replaced). A
// line left out is no BIRT structure and takes no estimate.
bool OutputWriter::ApplyBirthRules(bool left_out) {
  if (source_after_date_ && level_ <= 2) {
    WriteSource();
    source_after_date_ = false;
  }
  switch (birth_stage_) {
    case BirthStage::kBefore:
      if (level_ == 1 && Tag("BIRT") && !left_out) birth_stage_ = BirthStage::kInFirst;
      return false;
    case BirthStage::kInFirst:
      if (level_ <= 1) {
        EndFirstBirth();
        return false;
      }
      if (level_ != 2 || left_out) return false;
      if (Tag("SOUR") && !source_written_) {
        WriteSource();
        return false;
      }
      if (Tag("DATE") && !date_written_) {
        WriteDate();
        skip_level_ = 2;  // the replaced date's own deeper lines go with it
        source_after_date_ = !source_written_;
        return true;
      }
      return false;
    case BirthStage::kAfter:
      return false;
  }
  return false;
}

void OutputWriter::EndFirstBirth() {
  if (!date_written_) {
    WriteDate();
    if (!source_written_) WriteSource();
  }
  birth_stage_ = BirthStage::kAfter;
}

Status OutputWriter::PersonLinkLeftOut(bool* left_out) {
  *left_out = false;
  if (tokens_.Count < 3) return Status::Ok();
  std::string_view pointer = tokens_.Field(3);
  if (level_ == 1) {
    if (Tag("FAMC")) return FamilyOmitted(pointer, left_out);
    if (Tag("ALIA")) return PersonOmitted(pointer, left_out);
    if (Tag("ASSO")) {
      Status s = PersonOmitted(pointer, left_out);
      if (s.ok() && !*left_out) s = FamilyOmitted(pointer, left_out);
      return s;
    }
  } else if (level_ == 2 && in_birth_group_ && Tag("FAMC")) {
    return FamilyOmitted(pointer, left_out);
  }
  return Status::Ok();
}

Status OutputWriter::FamilyLinkLeftOut(bool* left_out) {
  *left_out = false;
  if (level_ == 1 && tokens_.Count >= 3 && (Tag("HUSB") || Tag("WIFE") || Tag("CHIL"))) {
    return PersonOmitted(tokens_.Field(3), left_out);
  }
  return Status::Ok();
}

// A lone level-0 line with no second field is no record start; it ends any
// left-out ROLE structure by its level and is copied.
Status OutputWriter::EventLinkLeftOut(bool* left_out) {
  *left_out = false;
  if (level_ == 1 && tokens_.Count >= 4 && Tag("ROLE")) {
    return PersonOmitted(tokens_.Field(4), left_out);
  }
  return Status::Ok();
}

Status OutputWriter::PersonOmitted(std::string_view field, bool* omitted) {
  PersonListing listing;
  Status s = LookUpPerson(ctx_.ind_omi, PointerKey(field), &listing);
  *omitted = s.ok() && listing.omitted;
  return s;
}

Status OutputWriter::FamilyOmitted(std::string_view field, bool* omitted) {
  return IsFamilyOmitted(ctx_.fam_omi, PointerKey(field), omitted);
}

}  // namespace

Status WriteOutputGedcom(RunContext* ctx, GedcomLineReader* input, LineWriter* output) {
  OutputWriter writer(ctx, input, output);
  return writer.Run();
}

}  // namespace tarnix
