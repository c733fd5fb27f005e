// Reporting a date inconsistency: a line in the error log ("Tnxerror.log")
// while it is open, and the inter-record warning dialog while HaltAndWarn is
// set. The estimation passes describe what they found with RangeReport and
// EventReport; other callers compose their own texts and use
// ReportInconsistency directly.
//
// Text conventions: an xref id is shown without its leading blanks, a year in
// its shortest decimal form (YearText), line breaks of dialog texts are CR LF.
#ifndef TARNIX_ESTIMATE_REPORTS_H_
#define TARNIX_ESTIMATE_REPORTS_H_

#include <string>
#include <string_view>

#include "base/xref_key.h"
#include "base/status.h"

namespace tarnix {

struct RunContext;

inline constexpr const char* kApparentlyInconsistent = "Warning: Apparently inconsistent dates.";
inline constexpr const char* kAdverselyAffect =
    "This may adversely affect the operation of this program.";

// A year as plain decimal digits: a minus sign when negative, a fraction only
// when the year has one (the shortest that reads back to the same float), no
// blanks, never an exponent ("1850", "1850.5", "-499", "-1000000000").
std::string YearText(float year);
void AppendYearText(float year, std::string* out);

// Writes one line to the error log when it is open (ctx->error_log) and
// counts it in ctx->state.InconsistenciesLogged. Every inconsistency line of
// the run goes through here.
void LogInconsistency(RunContext* ctx, std::string_view log_line);

// The common step of every report between records: logs the line, then, while
// settings.HaltAndWarn is set, shows dialog_text with
// AskInterRecordInconsistency. Continue redraws the main window;
// IgnoreRemaining clears settings.HaltAndWarn for the rest of the run and
// redraws; Quit returns UserQuit, on which the caller ends the run at once.
// Otherwise Ok.
Status ReportInconsistency(RunContext* ctx, std::string_view log_line,
                           std::string_view dialog_text);

// The log line and the dialog text of one report.
struct ReportTexts {
  std::string log_line;
  std::string dialog_text;
};

// The person a report is about, with the values as read at the start of the
// person's turn.
struct ReportedPerson {
  XrefKey XrefId = kBlankKey;
  std::string_view Name;  // the name line of the work record
  float BirthHigh = 0;
  bool BirthAfter = false;
  bool BirthBefore = false;
  float DeathYear = 0;  // D of the event reports
};

// Subjects and predicates of range reports, index 1 to 12:
//  1 "Family record "            " has marriage date "
//  2 "Spouse "                   " has death date "
//  3 "Spouse "                   " has birth date "
//  4 "Child "                    " has birth date "
//  5 "Parents' family record "   " has marriage "
//  6 "Father "                   " has death date "
//  7 "Father "                   " has birth date "
//  8 "Mother "                   " has birth date "
//  9 "Mother "                   " has death date "
// 10 "Sibling "                  " has birth date "
// 11 "Family record "            " has second (or later) marriage date "
// 12 "Second (or later) spouse " " has death date "
inline constexpr int kReportSubjectCount = 12;
// REQUIRES: 1 <= index <= 12.
std::string_view ReportSubject(int index);
std::string_view ReportPredicate(int index);

// A relative's upper bound on the person's birth (other_year, after when
// other_after) lies below the earliest birth the person's own record allows.
// REQUIRES: 1 <= subject <= 12.
ReportTexts RangeReportTexts(const ReportedPerson& person, int subject, const XrefKey& other_id,
                             float other_year, bool other_after);
// Composes the texts and makes ReportInconsistency with them.
Status RangeReport(RunContext* ctx, const ReportedPerson& person, int subject,
                   const XrefKey& other_id, float other_year, bool other_after);

// Two events of the person and of a relative that cannot both be true.
enum class EventKind : int {
  kMarriageAfterDeath = 1,         // the person's marriage after D
  kMarriageAfterSpouseDeath = 2,   // the marriage after the spouse's death SD
  kSpouseTooYoung = 3,             // spouse of marriage age only after D
  kChildAfterDeath = 4,            // a child born after D
  kChildAfterSpouseDeath = 5,      // a child born after the other spouse's death SD
  kParentsMarriedAfterDeath = 6,   // the parents married after D
  kFatherTooYoung = 7,             // father of marriage age only after D
  kMotherTooYoung = 8,             // mother of marriage age only after D
  kSiblingTooLate = 9,             // a sibling born too long after D
  kRangeCrossed = 10,              // the working range crossed over
};

// The other party of an event report.
//   kinds 1, 6:       OtherId = the family, OtherYear = its marriage year
//   kind 2:           SpouseId/SpouseDeathYear, OtherId = the family,
//                     OtherYear = its marriage year
//   kinds 3, 4, 7-9:  OtherId = the relative, OtherYear = the relative's BirthLow
//   kind 5:           SpouseId/SpouseDeathYear, OtherId = the child,
//                     OtherYear = the child's BirthLow
//   kind 10:          nothing
struct EventReportValues {
  XrefKey SpouseId = kBlankKey;
  float SpouseDeathYear = 0;
  XrefKey OtherId = kBlankKey;
  float OtherYear = 0;
};

ReportTexts EventReportTexts(EventKind kind, const ReportedPerson& person,
                             const EventReportValues& values);
// Composes the texts and makes ReportInconsistency with them.
Status EventReport(RunContext* ctx, EventKind kind, const ReportedPerson& person,
                   const EventReportValues& values);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_REPORTS_H_
