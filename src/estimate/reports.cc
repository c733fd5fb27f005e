/*
 * Turns findings about one person and a relative into a report: one log line and a CR LF dialog
 * text, built from fixed phrase tables and years formatted by AppendYearText. RangeReport and
 * EventReport build their texts with RangeReportTexts and EventReportTexts and pass them to
 * ReportInconsistency. That step logs first and then, while HaltAndWarn is set, asks the user and
 * may end the run. Reports change two shared values: the log count in the run state and the
 * HaltAndWarn setting.
 */
#include "estimate/reports.h"

#include <charconv>

#include "base/ascii.h"
#include "estimate/error_log.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

// One row per range-report subject index. ReportSubject and ReportPredicate read row index-1, so
// the rows must stay in the order of the numbering 1 to 12.
struct SubjectEntry {
  const char* subject;
  const char* predicate;
};

constexpr SubjectEntry kSubjects[kReportSubjectCount] = {
    {"Family record ", " has marriage date "},
    {"Spouse ", " has death date "},
    {"Spouse ", " has birth date "},
    {"Child ", " has birth date "},
    {"Parents' family record ", " has marriage "},
    {"Father ", " has death date "},
    {"Father ", " has birth date "},
    {"Mother ", " has birth date "},
    {"Mother ", " has death date "},
    {"Sibling ", " has birth date "},
    {"Family record ", " has second (or later) marriage date "},
    {"Second (or later) spouse ", " has death date "},
};

// How event reports of kinds 1 to 9 name the other party.
struct EventEntry {
  // When set, the report names the spouse's id and death year instead of the person's, and the
  // person's name is left out of both texts.
  bool about_spouse;      // told from the spouse's death, without the person's name
  const char* log_word;   // joins the log line's two halves
  const char* dialog_word;
  const char* phrase;
};

constexpr const char* kMarriageDate = " has marriage date ";
constexpr const char* kBornInOrAfter = " born in or after ";

// Row kind-1 serves kinds 1 to 9. kRangeCrossed is handled before this table is read, so it has no
// row.
constexpr EventEntry kEvents[9] = {
    {false, " while family record ", "Family record ", kMarriageDate},
    {true, " while family record ", "Family record ", kMarriageDate},
    {false, " while spouse ", "Spouse ", kBornInOrAfter},
    {false, " while child ", "Child ", kBornInOrAfter},
    {true, " while child ", "Child ", kBornInOrAfter},
    {false, " while parents' family record ", "Parents' family record ", kMarriageDate},
    {false, " while father ", "Father ", kBornInOrAfter},
    {false, " while mother ", "Mother ", kBornInOrAfter},
    {false, " while sibling ", "Sibling ", kBornInOrAfter},
};

constexpr const char* kUnableToEstimate = " Unable to estimate a birth date range; unknown error.";
constexpr const char* kNearRelative = "Most likely a near relative has an erroneous date.";

// After is checked first, so a person flagged both After and Before is shown as "After".
const char* BirthQualifier(const ReportedPerson& p) {
  if (p.BirthAfter) return "After ";
  if (p.BirthBefore) return "Before ";
  return "";
}

// "Warning: ..." CR LF middle CR LF "This may adversely ...".
std::string DialogText(std::string_view middle) {
  std::string text = kApparentlyInconsistent;
  text += kCrLf;
  text += middle;
  text += kCrLf;
  text += kAdverselyAffect;
  return text;
}

// The same constant ends the log line and a line of the dialog; its leading blank separates it
// from the name in the log line.
ReportTexts RangeCrossedTexts(const ReportedPerson& person) {
  const std::string xref = ShownKeyId(person.XrefId);
  ReportTexts t;
  t.log_line.append(xref).append(" ").append(person.Name).append(kUnableToEstimate);
  std::string middle(person.Name);
  middle.append(kCrLf).append("Xref_id ").append(xref);
  middle.append(kCrLf).append(kUnableToEstimate);
  middle.append(kCrLf).append(kNearRelative);
  t.dialog_text = DialogText(middle);
  return t;
}

}  // namespace

// to_chars in fixed format with no precision gives the shortest decimal that reads back to the
// same float, with no exponent: 1850.5f gives "1850.5" and 1e9f gives "1000000000". The largest
// float needs 39 digits and a sign, so 64 bytes are enough.
void AppendYearText(float year, std::string* out) {
  char buf[64];
  // Adding +0 turns -0 into +0, so -0.0f prints as "0".
  year += 0.0f;  // no "-0"
  auto r = std::to_chars(buf, buf + sizeof(buf), year, std::chars_format::fixed);
  out->append(buf, r.ptr);
}

std::string YearText(float year) {
  std::string s;
  AppendYearText(year, &s);
  return s;
}

void LogInconsistency(RunContext* ctx, std::string_view log_line) {
  // With no open log nothing is written or counted, so InconsistenciesLogged counts only lines
  // actually written.
  if (ctx->error_log == nullptr) return;
  ctx->error_log->WriteLine(log_line);
  ctx->state.InconsistenciesLogged += 1;
}

Status ReportInconsistency(RunContext* ctx, std::string_view log_line,
                           std::string_view dialog_text) {
  LogInconsistency(ctx, log_line);
  // The line is logged before the dialog is shown, so it stays in the log even when the user
  // quits.
  if (!ctx->settings.HaltAndWarn) return Status::Ok();
  switch (ctx->ui.AskInterRecordInconsistency(std::string(dialog_text))) {
    case InconsistencyChoice::kQuit:
      // Returns before the redraw; the caller must end the run.
      return Status::UserQuit();
    case InconsistencyChoice::kIgnoreRemaining:
      // Falls through to the redraw below; from now on, reports only log.
      ctx->settings.HaltAndWarn = false;
      break;
    case InconsistencyChoice::kContinue:
      break;
  }
  ctx->ui.RedrawMainWindow();
  return Status::Ok();
}

std::string_view ReportSubject(int index) { return kSubjects[index - 1].subject; }
std::string_view ReportPredicate(int index) { return kSubjects[index - 1].predicate; }

ReportTexts RangeReportTexts(const ReportedPerson& person, int subject, const XrefKey& other_id,
                             float other_year, bool other_after) {
  const std::string xref = ShownKeyId(person.XrefId);
  std::string born = " born ";
  born.append(BirthQualifier(person));
  AppendYearText(person.BirthHigh, &born);
  // Other xref + predicate + qualifier + year + ".".
  std::string other = ShownKeyId(other_id);
  other.append(ReportPredicate(subject)).append(other_after ? "After " : "");
  AppendYearText(other_year, &other);
  other.append(".");

  ReportTexts t;
  // The log line lower-cases the subject to fit mid-sentence, e.g. "I12 John /Smith/ born 1850
  // while child I7 has birth date 1840.". The dialog keeps the capital and puts the name, the id
  // and the other party on separate lines.
  t.log_line.append(xref).append(" ").append(person.Name).append(born).append(" while ");
  t.log_line.append(LowerAsciiText(ReportSubject(subject))).append(other);
  std::string middle(person.Name);
  middle.append(kCrLf).append("Xref_id ").append(xref).append(born).append(".");
  middle.append(kCrLf).append(ReportSubject(subject)).append(other);
  t.dialog_text = DialogText(middle);
  return t;
}

Status RangeReport(RunContext* ctx, const ReportedPerson& person, int subject,
                   const XrefKey& other_id, float other_year, bool other_after) {
  ReportTexts t = RangeReportTexts(person, subject, other_id, other_year, other_after);
  return ReportInconsistency(ctx, t.log_line, t.dialog_text);
}

ReportTexts EventReportTexts(EventKind kind, const ReportedPerson& person,
                             const EventReportValues& values) {
  if (kind == EventKind::kRangeCrossed) return RangeCrossedTexts(person);
  const EventEntry& e = kEvents[static_cast<int>(kind) - 1];
  // Who died when: the person (with the name) or the family's other spouse.
  std::string who = ShownKeyId(e.about_spouse ? values.SpouseId : person.XrefId);
  std::string died = " died ";
  // For kind 2 with SpouseId I40 and SpouseDeathYear 1890 this gives "I40" and " died 1890"; the
  // person's own DeathYear is not used.
  AppendYearText(e.about_spouse ? values.SpouseDeathYear : person.DeathYear, &died);
  std::string other = ShownKeyId(values.OtherId);
  other.append(e.phrase);
  AppendYearText(values.OtherYear, &other);
  other.append(".");

  ReportTexts t;
  t.log_line = who;
  // The name follows the id only when the person is the one who died.
  if (!e.about_spouse) t.log_line.append(" ").append(person.Name);
  t.log_line.append(died).append(e.log_word).append(other);
  std::string middle;
  if (!e.about_spouse) middle.append(person.Name).append(kCrLf);
  middle.append("Xref_id ").append(who).append(died).append(".");
  middle.append(kCrLf).append(e.dialog_word).append(other);
  t.dialog_text = DialogText(middle);
  return t;
}

Status EventReport(RunContext* ctx, EventKind kind, const ReportedPerson& person,
                   const EventReportValues& values) {
  ReportTexts t = EventReportTexts(kind, person, values);
  return ReportInconsistency(ctx, t.log_line, t.dialog_text);
}

}  // namespace tarnix
