#include "output/final_pass.h"

#include <string>

#include "estimate/range_estimate.h"
#include "estimate/work_record.h"
#include "estimate/work_table.h"
#include "gedcom/gedcom_line.h"
#include "base/explain.h"
#include "base/xref_key.h"
#include "output/estimate_text.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "tables/tables.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

std::string CountText(double n) { return FloorText(n); }

// Below this, BirthLow is the "no lowest year" value, perhaps shifted a
// little by bounds added to it; real years never come near.
constexpr float kUnboundedLow = kNoYearLow / 2;

// An estimate is wanted and the range is not contradictory. A range without
// a lower end (no relative ever bounded it, as when the living year lies
// beyond every possible death) would publish "BET -1000000000 AND ...", so
// such a person gets no estimate.
bool HasEstimateMark(const PersonWorkRecord& r) {
  return r.EstimateWanted && r.BirthHigh + kCrossingAllowance > r.BirthLow &&
         r.BirthLow > kUnboundedLow;
}

std::string SexLetter(const PersonWorkRecord& r) {
  return std::string(1, r.Sex);
}

std::string BirthQualifier(const PersonWorkRecord& r) {
  if (r.BirthAfter) return "After ";
  if (r.BirthBefore) return "Before ";
  return "";
}

std::string DeathQualifier(const PersonWorkRecord& r) { return r.DeathAfter ? "After " : ""; }

std::string ShownId(const PersonWorkRecord& r) { return ShownKeyId(r.XrefId); }

std::string BirthText(const PersonWorkRecord& r) {
  return BirthQualifier(r) + NearestText(r.BirthHigh);
}

std::string DeathText(const PersonWorkRecord& r) {
  return DeathQualifier(r) + NearestText(r.DeathYear);
}

// "@id@ Name,S", the start of a line of either side list.
std::string ListLineStart(const PersonWorkRecord& r) {
  std::string line(1, '@');
  line.append(ShownKeyId(r.XrefId)).append("@ ").append(r.Name).append(",").append(SexLetter(r));
  return line;
}

// The lines that follow the review's counting line.
std::string PersonBlock(const PersonWorkRecord& r) {
  return r.Name + "    Sex: " + SexLetter(r) + kCrLf + ShownId(r) + kCrLf;
}

class FinalPass {
 public:
  FinalPass(RunContext* ctx, LineWriter* alive, LineWriter* dates)
      : ctx_(*ctx), alive_(alive), dates_(dates) {}

  Status Run(PersonWorkTable* persons);

 private:
  Status Decide(const PersonWorkRecord& r);
  void ExplainDecision(const PersonWorkRecord& r);
  Status GiveEstimate(const PersonWorkRecord& r);
  Status RemoveAsLiving(const PersonWorkRecord& r);
  Status ReleaseFamilies(const PersonWorkRecord& r);
  Status NoteFamilyChanges(const PersonWorkRecord& r);
  Status RemovalReason(const PersonWorkRecord& r, std::string* reason);
  // Asks while *requested holds; YesToAllRemaining clears it for the rest of
  // the run. True when the person is to be treated as answered Yes.
  bool Confirm(ReviewKind kind, bool* requested, int* number, const std::string& count_line,
               const std::string& rest);

  RunContext& ctx_;
  LineWriter* alive_;
  LineWriter* dates_;
  int living_review_number_ = 0;
  int estimate_review_number_ = 0;
};

Status FinalPass::Run(PersonWorkTable* persons) {
  RunState& st = ctx_.state;
  st.PersonsRemoved = st.PlaceholdersWritten = st.EstimatesAdded = st.FamiliesRemoved = 0;
  PersonWorkRecord record;
  Status rewound = persons->Rewind();
  if (!rewound.ok()) return rewound;
  for (;;) {
    bool got = false;
    Status s = persons->Next(&record, &got);
    if (!s.ok()) return s;
    if (!got) break;
    st.RecordsRead += 1;
    if (!ProgressStep(ctx_.ui, static_cast<float>(st.RecordsRead * st.ProgressFactor))) {
      return Status::UserQuit();
    }
    s = Decide(record);
    if (!s.ok()) return s;
    // A stop asked for during a review ends the run before the next person.
    if (ctx_.ui.StopRequested()) return Status::UserQuit();
  }
  Status s = alive_ ? alive_->status() : Status::Ok();
  if (s.ok() && dates_) s = dates_->status();
  return s;
}

Status FinalPass::Decide(const PersonWorkRecord& r) {
  if (IsTraced(ctx_.settings, r.XrefId)) ExplainDecision(r);
  if (r.ForcedLiving || (r.DeathYear >= ctx_.settings.LivingYear && !r.RegardedDead)) {
    return RemoveAsLiving(r);
  }
  if (HasEstimateMark(r)) return GiveEstimate(r);
  return Status::Ok();
}

void FinalPass::ExplainDecision(const PersonWorkRecord& r) {
  const std::string living_year = ExplainYear(ctx_.settings.LivingYear);
  const char* removal =
      ctx_.settings.Placeholders ? ", replaced by a placeholder" : ", left out of the output";
  std::string text = "Decision: ";
  if (r.ForcedLiving) {
    text += std::string("living (forced living)") + removal;
  } else if (r.DeathYear >= ctx_.settings.LivingYear && r.RegardedDead) {
    text += "not living (regarded as dead, although death by " + ExplainYear(r.DeathYear) +
            " is not before " + living_year + ")";
  } else if (r.DeathYear >= ctx_.settings.LivingYear) {
    text += "living (death by " + DeathText(r) + " is not before " + living_year + ")" + removal;
  } else {
    text += "not living (death by " + DeathText(r) + " is before " + living_year + ")";
  }
  Explain(&ctx_.state, text);
  if (r.ForcedLiving || (r.DeathYear >= ctx_.settings.LivingYear && !r.RegardedDead)) return;
  Explain(&ctx_.state, HasEstimateMark(r)
                           ? "Estimated birth: " + EstimateText(r.BirthHigh, r.BirthLow)
                           : std::string("No estimated birth is added."));
}

bool FinalPass::Confirm(ReviewKind kind, bool* requested, int* number,
                        const std::string& count_line, const std::string& rest) {
  if (!*requested) return true;
  *number += 1;
  std::string text = "(This is person number " + std::to_string(*number) + count_line + kCrLf +
                     kCrLf + rest;
  switch (ctx_.ui.AskReview(kind, text)) {
    case ReviewChoice::kNo:
      return false;
    case ReviewChoice::kYesToAllRemaining:
      *requested = false;
      ctx_.ui.RedrawMainWindow();
      return true;
    case ReviewChoice::kYes:
      return true;
  }
  return true;
}

Status FinalPass::GiveEstimate(const PersonWorkRecord& r) {
  std::string estimate = EstimateText(r.BirthHigh, r.BirthLow);
  // The question's texts only while the review runs.
  if (ctx_.settings.ReviewEstimatesRequested) {
    std::string count_line =
        std::string(" of ").append(CountText(ctx_.state.EstimatedCount)).append(
            " with estimated birth dates.)");
    if (!Confirm(ReviewKind::kEstimatedBirth, &ctx_.settings.ReviewEstimatesRequested,
                 &estimate_review_number_, count_line,
                 PersonBlock(r) + "Estimated birth: " + estimate + ".")) {
      return Status::Ok();
    }
  }
  if (dates_) {
    dates_->WriteLine(ListLineStart(r) + "," + estimate);
  }
  IndOmiRecord entry;
  entry.XrefId = r.XrefId;
  entry.IndiRecordNo = static_cast<double>(r.Links.OwnRecordNo);
  ctx_.state.EstimatesAdded += 1;
  return ctx_.ind_omi->AppendRecord(entry);
}

Status FinalPass::RemoveAsLiving(const PersonWorkRecord& r) {
  const bool placeholder = ctx_.settings.Placeholders;
  if (ctx_.settings.ReviewLivingRequested) {
    std::string count_line =
        std::string(" of ").append(CountText(ctx_.state.LivingCount)).append(
            " determined to be living.)");
    std::string rest = PersonBlock(r) + "Actual or estimated birth: " + BirthText(r) + kCrLf +
                       "Actual or projected death: " + DeathText(r);
    const ReviewKind kind =
        placeholder ? ReviewKind::kLivingPlaceholder : ReviewKind::kLivingPerson;
    if (!Confirm(kind, &ctx_.settings.ReviewLivingRequested, &living_review_number_, count_line,
                 rest)) {
      return Status::Ok();
    }
  }
  std::string reason;
  Status s = RemovalReason(r, &reason);
  if (!s.ok()) return s;
  if (alive_) {
    alive_->WriteLine(ListLineStart(r) + "," + BirthText(r) + "," + DeathText(r) + reason);
  }
  IndOmiRecord entry;
  entry.XrefId = r.XrefId;
  entry.IndiRecordNo = placeholder ? kPlaceholderEntry : 0;
  (placeholder ? ctx_.state.PlaceholdersWritten : ctx_.state.PersonsRemoved) += 1;
  s = ctx_.ind_omi->AppendRecord(entry);
  if (s.ok() && ctx_.family_changes) s = NoteFamilyChanges(r);
  // A placeholder still holds its spouse slots. A forced person who died
  // before the living year leaves the families as they are.
  if (s.ok() && !placeholder && r.FamilyCount > 0 && r.DeathYear >= ctx_.settings.LivingYear) {
    s = ReleaseFamilies(r);
  }
  return s;
}

// ",RESN" for a person whose record carries a privacy mark, so the list says
// why a person who may have died long ago is left out.
Status FinalPass::RemovalReason(const PersonWorkRecord& r, std::string* reason) {
  reason->clear();
  if (!r.ForcedLiving || ctx_.marks == nullptr) return Status::Ok();
  RecordNumber found = 0;
  Status s = ctx_.marks->FindXrefId(r.XrefId, &found);
  if (s.ok() && found != 0 && ctx_.marks->buffer().Kind == kIndiRecord) *reason = ",RESN";
  return s;
}

// The person's spouse families lose a spouse, the parents' family a child;
// the writer then leaves out what these families must no longer tell.
Status FinalPass::NoteFamilyChanges(const PersonWorkRecord& r) {
  FamilyChange change;
  for (int k = 0; k < r.FamilyCount && k < kMaxSpouseFamilies; ++k) {
    change.XrefId = r.FamilyIds[static_cast<size_t>(k)];
    change.Flags = kFamilyLostSpouse;
    Status s = ctx_.family_changes->AppendRecord(change);
    if (!s.ok()) return s;
  }
  if (r.ParentFamilyId == kBlankKey) return Status::Ok();
  change.XrefId = r.ParentFamilyId;
  change.Flags = kFamilyLostChild;
  return ctx_.family_changes->AppendRecord(change);
}

// Blanks the person's spouse slot in each spouse family; a family whose other
// slot is blank as well has lost all its spouses and is left out.
Status FinalPass::ReleaseFamilies(const PersonWorkRecord& r) {
  for (int k = 0; k < r.FamilyCount && k < kMaxSpouseFamilies; ++k) {
    RecordNumber n = r.Links.Families[static_cast<size_t>(k)].FamRecordNo;
    FamRecord fam;
    Status s = ctx_.fam->ReadRecord(n, &fam);
    if (!s.ok()) return s;
    XrefKey other;
    if (fam.HusbandId == r.XrefId) {
      fam.HusbandId = kBlankKey;
      other = fam.WifeId;
    } else if (fam.WifeId == r.XrefId) {
      fam.WifeId = kBlankKey;
      other = fam.HusbandId;
    } else {
      // The same family listed twice by this person: its slot is blank
      // already, and the other spouse must not be blanked in its place.
      continue;
    }
    if (other == kBlankKey) {
      FamOmiRecord omitted;
      omitted.XrefId = r.FamilyIds[static_cast<size_t>(k)];
      s = ctx_.fam_omi->AppendRecord(omitted);
      if (!s.ok()) return s;
      ctx_.state.FamiliesRemoved += 1;
    }
    s = ctx_.fam->WriteRecord(n, fam);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace

Status RunFinalPass(RunContext* ctx, PersonWorkTable* persons, LineWriter* alive,
                    LineWriter* dates) {
  FinalPass pass(ctx, alive, dates);
  return pass.Run(persons);
}

}  // namespace tarnix
