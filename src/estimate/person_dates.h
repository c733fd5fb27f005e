// A person's own dates: the birth and death summary derived from the dated
// events of one individual, the check of those dates against each other, and
// the intra-record dialog in which the user may type corrected years for the
// run to work with (the output keeps the input's dates).
#ifndef TARNIX_ESTIMATE_PERSON_DATES_H_
#define TARNIX_ESTIMATE_PERSON_DATES_H_

#include <string>
#include <string_view>

#include "dates/date_interpreter.h"
#include "base/status.h"
#include "base/xref_key.h"
#include "base/years.h"

namespace tarnix {

struct RunContext;

// The dated events of one individual, as the extraction pass gathers them.
// Every slot starts Invalid.
struct PersonEventDates {
  YearRange BirthDate;        // BIRT, or BARM / BASM lowered by 13
  YearRange ChristeningDate;  // BAPM, CHR
  YearRange DeathDate;        // DEAT
  YearRange BurialDate;       // BURI, CREM
  // Smallest HighYear of the other events' plain dates (neither After nor
  // Before); kNoYearHigh until one is found.
  float EarliestEventYear = kNoYearHigh;
  bool HasEventYear = false;
};

// The six values that describe the person's own dates for the rest of the run.
struct PersonDateSummary {
  float BirthHigh = 0;       // latest possible birth; with BirthAfter the year after which
  bool BirthAfter = false;   // birth known only as after BirthHigh
  float BirthFloor = 0;      // earliest birth the record allows; kNoYearLow: no limit
  bool BirthBefore = false;  // birth known only as before; lower end open
  float DeathYear = 0;       // actual or projected
  bool DeathAfter = false;   // death known only as after DeathYear

  bool operator==(const PersonDateSummary&) const = default;
};

// The summary by the fixed rules (birth, death, filling in, after-after),
// without the check. Pure.
PersonDateSummary DerivePersonDates(const PersonEventDates& dates, float max_die_age,
                                    float current_year);

// True when the person's own dates contradict each other: a life longer than
// 115 years, a death before the earliest possible birth of a "before" birth,
// or a birth after the death.
bool OwnDatesInconsistent(const PersonDateSummary& s);

// The proposal texts of the dialog and the log line: "After 1850",
// "Before 1850", "1850"; death "After 1900" or "1900".
std::string BirthProposal(const PersonDateSummary& s);
std::string DeathProposal(const PersonDateSummary& s);

// Derives the summary into *out and, while settings.HaltAndWarn or
// settings.ErrorsFile is on, checks it. An inconsistent summary is logged
// (LogInconsistency: key without blanks, name, " has birth ", birth text,
// " and death ", death text, ".") and, while HaltAndWarn is on, shown with
// AskIntraRecordInconsistency. The texts returned by Continue or
// IgnoreRemaining are read back through the date interpreter ("X X " + text)
// and a valid result replaces the birth (BirthHigh = BirthFloor = its
// HighYear, its After and Before) or the death (DeathYear = HighYear, its
// After); IgnoreRemaining clears settings.HaltAndWarn for the rest of the
// run. Returns UserQuit on Quit (*out is then unspecified), else Ok.
Status SummarizePersonDates(RunContext* ctx, const PersonEventDates& dates,
                            std::string_view name, const XrefKey& key, PersonDateSummary* out);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_PERSON_DATES_H_
