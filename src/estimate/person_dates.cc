/*
 * Turns one individual's event dates into a PersonDateSummary, checks the summary against itself,
 * and may let the user correct it. DeriveBirth and DeriveDeath each walk an ordered chain of
 * sources. DerivePersonDates then fills in from the other side, or from the current year, whatever
 * neither chain found. SummarizePersonDates derives the summary and, when logging or halting is
 * on, tests it with OwnDatesInconsistent. It writes the log line from the uncorrected values and
 * then lets AskAndCorrect apply the years typed in the dialog.
 */
#include "estimate/person_dates.h"

#include "estimate/reports.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

// The span assumed before a birth known only as "before" a year or by a
// christening; fixed, whatever the after-cushion setting says.
constexpr float kBeforeSpan = 70;
// The longest life the check accepts.
constexpr float kLongestLife = 115;

// Usable accepts plain and "before" dates, and ValidAfter accepts only "after" dates. In both
// chains an "after" source ranks below the plain sources.
bool Usable(const YearRange& r) { return !r.Invalid && !r.After; }
bool ValidAfter(const YearRange& r) { return !r.Invalid && r.After; }

// Birth rules; false when the record tells nothing of the birth.
bool DeriveBirth(const PersonEventDates& d, float max_die_age, PersonDateSummary* s) {
  // The order of preference is a plain or before birth, then christening, then the earliest other
  // event, then an after-birth, then an after-christening. For example, BIRT BEF 1850 gives
  // BirthHigh 1850 and floor 1780 (1850 - 70), and RESI 1870 alone with a maximum age of 100 gives
  // floor 1770 with BirthBefore set.
  s->BirthAfter = false;
  if (Usable(d.BirthDate)) {
    s->BirthHigh = d.BirthDate.HighYear;
    s->BirthBefore = d.BirthDate.Before;
    s->BirthFloor = d.BirthDate.Before ? d.BirthDate.LowYear - kBeforeSpan : d.BirthDate.LowYear;
  } else if (Usable(d.ChristeningDate)) {
    s->BirthHigh = d.ChristeningDate.HighYear;
    s->BirthBefore = true;
    s->BirthFloor = d.ChristeningDate.LowYear - kBeforeSpan;
  } else if (d.HasEventYear) {
    s->BirthHigh = d.EarliestEventYear;
    s->BirthFloor = d.EarliestEventYear - max_die_age;
    s->BirthBefore = true;
  } else if (ValidAfter(d.BirthDate)) {
    s->BirthHigh = d.BirthDate.HighYear;
    s->BirthAfter = true;
    s->BirthFloor = d.BirthDate.LowYear;
    s->BirthBefore = false;
  } else if (ValidAfter(d.ChristeningDate)) {
    s->BirthHigh = d.ChristeningDate.HighYear;
    s->BirthAfter = true;
    // An after-christening still takes 70 from its low year for the floor while BirthAfter is set:
    // CHR AFT 1850 gives floor 1780.
    s->BirthFloor = d.ChristeningDate.LowYear - kBeforeSpan;
    s->BirthBefore = false;
  } else {
    s->BirthBefore = false;
    s->BirthFloor = kNoYearLow;
    return false;
  }
  return true;
}

// Death rules; false when the record tells nothing of the death.
bool DeriveDeath(const PersonEventDates& d, float max_die_age, PersonDateSummary* s) {
  // A birth plus the maximum age ranks above an "after" death, so BIRT 1850 with DEAT AFT 1800
  // projects 1950 with DeathAfter false.
  s->DeathAfter = false;
  if (Usable(d.DeathDate)) {
    s->DeathYear = d.DeathDate.HighYear;
  } else if (Usable(d.BurialDate)) {
    s->DeathYear = d.BurialDate.HighYear;
  } else if (Usable(d.BirthDate)) {
    s->DeathYear = d.BirthDate.HighYear + max_die_age;
  } else if (Usable(d.ChristeningDate)) {
    s->DeathYear = d.ChristeningDate.HighYear + max_die_age;
  } else if (ValidAfter(d.DeathDate)) {
    s->DeathYear = d.DeathDate.HighYear;
    s->DeathAfter = true;
  } else if (ValidAfter(d.BurialDate)) {
    s->DeathYear = d.BurialDate.HighYear;
    s->DeathAfter = true;
  } else if (d.HasEventYear) {
    s->DeathYear = d.EarliestEventYear + max_die_age;
  } else if (ValidAfter(d.BirthDate)) {
    s->DeathYear = d.BirthDate.HighYear + max_die_age;
    s->DeathAfter = true;
  } else if (ValidAfter(d.ChristeningDate)) {
    s->DeathYear = d.ChristeningDate.HighYear + max_die_age;
    s->DeathAfter = true;
  } else {
    return false;
  }
  return true;
}

std::string IntraRecordMessage(std::string_view name, const XrefKey& key) {
  std::string text = "Warning: apparently inconsistent dates for this individual:";
  text.append(kCrLf).append(name);
  text.append(kCrLf).append(ShownKeyId(key));
  text.append(kCrLf).append(kAdverselyAffect);
  return text;
}

// A typed year read the way a DATE value is read.
YearRange ReadTypedYear(const std::string& text, float latest_valid_year) {
  DateTokens scratch;
  // Two leading dummy tokens make the typed text a whole date line for InterpretDateLine. The
  // tokens are discarded and only the YearRange is kept.
  return InterpretDateLine("X X " + text, latest_valid_year, &scratch);
}

// Asks the user and applies the typed years. UserQuit on Quit.
Status AskAndCorrect(RunContext* ctx, std::string_view name, const XrefKey& key,
                     PersonDateSummary* s) {
  // The proposals are passed by pointer so the dialog can show them and return the user's edits in
  // the same strings.
  std::string birth = BirthProposal(*s);
  std::string death = DeathProposal(*s);
  InconsistencyChoice choice =
      ctx->ui.AskIntraRecordInconsistency(IntraRecordMessage(name, key), &birth, &death);
  // On Quit nothing typed is applied and the main window is not redrawn.
  if (choice == InconsistencyChoice::kQuit) return Status::UserQuit();
  YearRange b = ReadTypedYear(birth, ctx->settings.LatestValidYear);
  // Text that reads as Invalid, such as "" or "unknown", keeps the derived birth. A valid birth
  // sets both BirthHigh and BirthFloor to its HighYear, so "Before 1840" gives floor 1840, not
  // 1770.
  if (!b.Invalid) {
    s->BirthHigh = b.HighYear;
    s->BirthFloor = b.HighYear;
    s->BirthAfter = b.After;
    s->BirthBefore = b.Before;
  }
  YearRange d = ReadTypedYear(death, ctx->settings.LatestValidYear);
  if (!d.Invalid) {
    s->DeathYear = d.HighYear;
    s->DeathAfter = d.After;
  }
  // The typed years have already been applied before IgnoreRemaining switches off later dialogs.
  if (choice == InconsistencyChoice::kIgnoreRemaining) ctx->settings.HaltAndWarn = false;
  ctx->ui.RedrawMainWindow();
  return Status::Ok();
}

}  // namespace

PersonDateSummary DerivePersonDates(const PersonEventDates& dates, float max_die_age,
                                    float current_year) {
  PersonDateSummary s;
  bool birth_known = DeriveBirth(dates, max_die_age, &s);
  bool death_known = DeriveDeath(dates, max_die_age, &s);
  // With neither birth nor death, the birth becomes the current year and the death that year plus
  // the maximum age: 2005 gives 2105. With only a death, for example DEAT 1900 at maximum 100, the
  // birth becomes Before 1900 with floor 1800.
  if (!birth_known) {
    if (!death_known) {
      s.BirthHigh = current_year;
      s.DeathYear = current_year + max_die_age;
      s.BirthBefore = true;
    } else {
      s.BirthHigh = s.DeathYear;
      s.BirthBefore = true;
      s.BirthFloor = s.DeathYear - max_die_age;
    }
  }
  // With birth after 1900 and death after 1850, the death is raised to 1900 so the pair does not
  // read as a birth after death.
  if (s.BirthHigh > s.DeathYear && s.BirthAfter && s.DeathAfter) s.DeathYear = s.BirthHigh;
  return s;
}

bool OwnDatesInconsistent(const PersonDateSummary& s) {
  // 1850 to 1980 is 130 years and fails, while 1965 (exactly 115) passes. A Before 1900 birth has
  // floor 1830, so a death in 1800 fails and 1840 passes; the third test is skipped because
  // BirthBefore is set.
  return s.DeathYear - s.BirthHigh > kLongestLife ||
         (s.DeathYear < s.BirthFloor && s.BirthBefore) ||
         (s.BirthHigh > s.DeathYear && !s.BirthBefore);
}

std::string BirthProposal(const PersonDateSummary& s) {
  // When both flags are set, "After" wins.
  std::string text = s.BirthAfter ? "After " : s.BirthBefore ? "Before " : "";
  AppendYearText(s.BirthHigh, &text);
  return text;
}

std::string DeathProposal(const PersonDateSummary& s) {
  std::string text = s.DeathAfter ? "After " : "";
  AppendYearText(s.DeathYear, &text);
  return text;
}

Status SummarizePersonDates(RunContext* ctx, const PersonEventDates& dates,
                            std::string_view name, const XrefKey& key, PersonDateSummary* out) {
  const RunSettings& settings = ctx->settings;
  *out = DerivePersonDates(dates, settings.MaxDieAge, settings.CurrentYear);
  // With both options off, the summary is returned as derived, even if it is inconsistent.
  if (!settings.HaltAndWarn && !settings.ErrorsFile) return Status::Ok();
  if (!OwnDatesInconsistent(*out)) return Status::Ok();
  // The log line is written before the dialog, so it shows the values before correction.
  if (settings.ErrorsFile) {
    std::string line(ShownKeyId(key));
    line.append(" ").append(name).append(" has birth ").append(BirthProposal(*out));
    line.append(" and death ").append(DeathProposal(*out)).append(".");
    LogInconsistency(ctx, line);
  }
  if (!settings.HaltAndWarn) return Status::Ok();
  return AskAndCorrect(ctx, name, key, out);
}

}  // namespace tarnix
