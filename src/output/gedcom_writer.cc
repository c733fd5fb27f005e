#include "output/gedcom_writer.h"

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

// Levels "0", "1" and "2"; every other first field counts as deeper.
constexpr int kDeeperLevel = 3;
constexpr int kNoSkip = -1;

enum class RecordState { kCopy, kSkip, kPerson, kFamily, kEvent };

// Where a person with an estimate stands with respect to the record's first
// level-1 BIRT structure.
enum class BirthStage { kBefore, kInFirst, kAfter };

int LevelOf(std::string_view field) {
  if (field == "0") return 0;
  if (field == "1") return 1;
  if (field == "2") return 2;
  return kDeeperLevel;
}

XrefKey PointerKey(std::string_view field) { return MakeXrefKey(UnwrapXref(field)); }

bool IsBirthGroupTag(std::string_view tag) {
  return EqualsUpper(tag, "BIRT") || EqualsUpper(tag, "ADOP") || EqualsUpper(tag, "SLGC") ||
         EqualsUpper(tag, "CHR");
}

class OutputWriter {
 public:
  OutputWriter(RunContext* ctx, GedcomLineReader* input, LineWriter* output)
      : ctx_(*ctx), input_(*input), output_(*output) {}

  Status Run();

 private:
  Status ReadNext();
  bool IsRecordStart() const { return level_ == 0 && tokens_.Count >= 2; }
  // The same trailer that ends the first pass: level 0, exactly two fields.
  bool IsTrailer() const { return tokens_.Count == 2 && EqualsUpper(tokens_.Field(2), "TRLR"); }
  bool Tag(std::string_view upper) const { return EqualsUpper(tokens_.Field(2), upper); }

  Status StartRecord();
  Status StartPerson();
  Status StartFamily();
  void FinishRecord();
  Status WriteTrailer();

  Status JudgeLine();
  // True when the line lies below a line left out, and so is left out too.
  bool InSkippedLines();
  Status JudgePersonLine();
  void KeepOrLeaveOut(bool left_out);
  bool ApplyBirthRules();
  void EndFirstBirth();
  Status PersonLinkLeftOut(bool* left_out);
  Status JudgeFamilyLine();
  Status JudgeEventLine();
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

  std::string line_;
  GedcomLineTokens tokens_;  // views line_
  int level_ = kDeeperLevel;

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
  Status s = input_.ReadLine(&line_);
  tokens_ = SplitGedcomLine(line_);
  level_ = tokens_.Count > 0 ? LevelOf(tokens_.Field(1)) : kDeeperLevel;
  return s;
}

Status OutputWriter::StartRecord() {
  skip_level_ = kNoSkip;
  in_birth_group_ = false;
  estimate_ = false;
  date_written_ = source_written_ = source_after_date_ = false;
  std::string_view type = tokens_.Field(3);
  if (EqualsUpper(type, "INDI")) return StartPerson();
  if (EqualsUpper(type, "FAM")) return StartFamily();
  Write(line_);
  state_ = EqualsUpper(type, "EVEN") ? RecordState::kEvent : RecordState::kCopy;
  return Status::Ok();
}

Status OutputWriter::StartPerson() {
  PersonListing listing;
  Status s = LookUpPerson(ctx_.ind_omi, PointerKey(tokens_.Field(2)), &listing);
  if (!s.ok()) return s;
  if (listing.omitted) {
    state_ = RecordState::kSkip;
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

Status OutputWriter::StartFamily() {
  bool omitted = false;
  Status s = IsFamilyOmitted(ctx_.fam_omi, PointerKey(tokens_.Field(2)), &omitted);
  if (!s.ok()) return s;
  if (omitted) {
    state_ = RecordState::kSkip;
  } else {
    Write(line_);
    state_ = RecordState::kFamily;
  }
  return Status::Ok();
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
  switch (state_) {
    case RecordState::kCopy:
      Write(line_);
      return Status::Ok();
    case RecordState::kSkip:
      return Status::Ok();
    case RecordState::kPerson:
      return JudgePersonLine();
    case RecordState::kFamily:
      return JudgeFamilyLine();
    case RecordState::kEvent:
      return JudgeEventLine();
  }
  return Status::Ok();
}

bool OutputWriter::InSkippedLines() {
  if (skip_level_ == kNoSkip) return false;
  if (level_ > skip_level_) return true;
  skip_level_ = kNoSkip;
  return false;
}

// A line left out takes its deeper lines with it.
void OutputWriter::KeepOrLeaveOut(bool left_out) {
  if (left_out) {
    skip_level_ = level_;
  } else {
    Write(line_);
  }
}

Status OutputWriter::JudgePersonLine() {
  if (InSkippedLines()) return Status::Ok();
  if (estimate_ && ApplyBirthRules()) return Status::Ok();
  if (level_ == 1) in_birth_group_ = IsBirthGroupTag(tokens_.Field(2));
  bool left_out = false;
  Status s = PersonLinkLeftOut(&left_out);
  if (!s.ok()) return s;
  KeepOrLeaveOut(left_out);
  return Status::Ok();
}

// Places the estimated date and source in the record's first BIRT structure.
// Returns true when the line itself has been dealt with (a DATE replaced).
bool OutputWriter::ApplyBirthRules() {
  if (source_after_date_ && level_ <= 2) {
    WriteSource();
    source_after_date_ = false;
  }
  switch (birth_stage_) {
    case BirthStage::kBefore:
      if (level_ == 1 && Tag("BIRT")) birth_stage_ = BirthStage::kInFirst;
      return false;
    case BirthStage::kInFirst:
      if (level_ <= 1) {
        EndFirstBirth();
        return false;
      }
      if (level_ != 2) return false;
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

Status OutputWriter::JudgeFamilyLine() {
  if (InSkippedLines()) return Status::Ok();
  bool left_out = false;
  if (level_ == 1 && tokens_.Count >= 3 && (Tag("HUSB") || Tag("WIFE") || Tag("CHIL"))) {
    Status s = PersonOmitted(tokens_.Field(3), &left_out);
    if (!s.ok()) return s;
  }
  KeepOrLeaveOut(left_out);
  return Status::Ok();
}

// A lone level-0 line with no second field is no record start; it ends any
// left-out ROLE structure by its level and is copied.
Status OutputWriter::JudgeEventLine() {
  if (InSkippedLines()) return Status::Ok();
  bool left_out = false;
  if (level_ == 1 && tokens_.Count >= 4 && Tag("ROLE")) {
    Status s = PersonOmitted(tokens_.Field(4), &left_out);
    if (!s.ok()) return s;
  }
  KeepOrLeaveOut(left_out);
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
