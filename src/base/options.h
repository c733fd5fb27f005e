// The estimation parameters and the run options, each declared once: one row
// holds its settings name, console flag and help, window control and caption,
// range and default. The console, the window and CheckParameters read these
// rows; ApplyOptionDependencies holds the rules between the options.
#ifndef TARNIX_BASE_OPTIONS_H_
#define TARNIX_BASE_OPTIONS_H_

#include <array>
#include <cstddef>

namespace tarnix {

// ---- Estimation parameters (whole years) ----

// The range and default of a year count from a base year that the reader
// supplies; the other parameters have fixed ranges.
enum class YearBase {
  kNone,
  kClockYear,    // the calendar year at program start
  kCurrentYear,  // the stored current year
};

struct ParameterRow {
  const char* name;          // the RunSettings field
  const char* console_flag;  // takes a whole number
  const char* console_help;
  const char* window_list;   // object name of the window's pick list
  const char* window_label;  // with its access key
  int low;                   // accepted range; from base_year when base is set
  int high;
  int default_value;         // from base_year when base is set
  YearBase base = YearBase::kNone;

  int Low(int base_year) const { return base == YearBase::kNone ? low : base_year + low; }
  int High(int base_year) const { return base == YearBase::kNone ? high : base_year + high; }
  int Default(int base_year) const {
    return base == YearBase::kNone ? default_value : base_year + default_value;
  }
};

// In the order of the window's list of parameters, which is also the order
// of EstimationParameters. The living year comes last: it is chosen in the
// main window and is not an estimation parameter.
enum class Parameter {
  kMaxDieAge,
  kMinMMarAge,
  kMinFMarAge,
  kMaxChildBearingAge,
  kMaxDiffHOverW,
  kMaxDiffWOverH,
  kAfterCushion,
  kCurrentYear,
  kLivingYear,
};
inline constexpr size_t kEstimationParameterCount = 8;  // all but the living year

inline constexpr std::array<ParameterRow, kEstimationParameterCount + 1> kParameterRows = {{
    {"MaxDieAge", "--max-death-age", "Maximum age at death", "cboMaxDieAge",
     "Ma&ximum age at death for males or females:", 50, 130, 100},
    {"MinMMarAge", "--min-father-age", "Minimum marriage/fatherhood age for males",
     "cboMinMMarAge", "Minimum marriage/&fatherhood age for males:", 9, 35, 16},
    {"MinFMarAge", "--min-mother-age", "Minimum marriage/motherhood age for females",
     "cboMinFMarAge", "Minimum marriage/&motherhood age for females:", 8, 35, 14},
    {"MaxChildBearingAge", "--max-childbearing-age", "Maximum child bearing age for females",
     "cboMaxChildBearingAge", "Maximum child &bearing age for females:", 30, 65, 50},
    {"MaxDiffHOverW", "--max-husband-older", "Maximum age difference if husband older than wife",
     "cboMaxDiffHOverW", "Maximum age difference if &husband older than wife:", 0, 85, 45},
    {"MaxDiffWOverH", "--max-wife-older", "Maximum age difference if wife older than husband",
     "cboMaxDiffWOverH", "Maximum age difference if &wife older than husband:", 0, 82, 30},
    {"AfterCushion", "--after-years", "Years added to dates with an \"After\" modifier",
     "cboAfterCusion", "&Years added to dates with an \"After\" modifier:", 0, 150, 70},
    {"CurrentYear", "--current-year", "The year the estimation treats as now", "cboCurrentYear",
     "Curre&nt year:", -100, 100, 0, YearBase::kCurrentYear},
    {"LivingYear", "--living-year", "Regard persons as living if alive during or after this year",
     "cboLivingYear", "Regard persons as \"Living\" if alive during or after this &year:", -200,
     101, 0, YearBase::kClockYear},
}};

constexpr const ParameterRow& RowOf(Parameter p) {
  return kParameterRows[static_cast<size_t>(p)];
}

// The default of a parameter with a fixed range; 0 for a year, whose default
// is its base year.
constexpr float DefaultOf(Parameter p) {
  return RowOf(p).base == YearBase::kNone ? static_cast<float>(RowOf(p).default_value) : 0.0f;
}

// The eight estimation parameters as the Advanced Options edit them.
struct EstimationParameters {
  float max_die_age = DefaultOf(Parameter::kMaxDieAge);
  float min_m_mar_age = DefaultOf(Parameter::kMinMMarAge);
  float min_f_mar_age = DefaultOf(Parameter::kMinFMarAge);
  float max_child_bearing_age = DefaultOf(Parameter::kMaxChildBearingAge);
  float max_diff_h_over_w = DefaultOf(Parameter::kMaxDiffHOverW);
  float max_diff_w_over_h = DefaultOf(Parameter::kMaxDiffWOverH);
  float after_cushion = DefaultOf(Parameter::kAfterCushion);
  float current_year = DefaultOf(Parameter::kCurrentYear);
};

// The field of each estimation parameter, in Parameter order.
inline constexpr std::array<float EstimationParameters::*, kEstimationParameterCount>
    kParameterFields = {
        &EstimationParameters::max_die_age,       &EstimationParameters::min_m_mar_age,
        &EstimationParameters::min_f_mar_age,     &EstimationParameters::max_child_bearing_age,
        &EstimationParameters::max_diff_h_over_w, &EstimationParameters::max_diff_w_over_h,
        &EstimationParameters::after_cushion,     &EstimationParameters::current_year,
};

// ---- Run options (on or off) ----

// What an option depends on; ApplyOptionDependencies switches it off when
// that does not hold.
enum class Needs {
  kNothing,
  kEstimates,    // only while estimated birth dates are added
  kNoEstimates,  // only while none are added
};

struct OptionRow {
  const char* name;          // the RunSettings field
  const char* console_flag;  // sets the option to the opposite of its default
  const char* console_help;
  const char* window_box;    // object name of the window's check box
  const char* window_caption;
  bool default_value;
  Needs needs = Needs::kNothing;
  bool asks = false;  // the run stops for the user's answer; --batch switches it off
};

// In the order of the console's help.
enum class Option {
  kBirthOrder,
  kHaltAndWarn,
  kReviewLivingRequested,
  kReviewEstimatesRequested,
  kAliveFile,
  kEstimatesFile,
  kErrorsFile,
  kAddEstimates,
  kReplaceDates,
  kUndatedDeathMeansDead,
  kPlaceholders,
  kKeepOrphans,
  kIgnoreRestrictions,
};
inline constexpr size_t kOptionCount = 13;

inline constexpr std::array<OptionRow, kOptionCount> kOptionRows = {{
    {"BirthOrder", "--birth-order",
     "Use the order of children when estimating (needs --no-estimates)", "chkBirthOrder",
     "Use order of birth &information.", false, Needs::kNoEstimates},
    {"HaltAndWarn", "--no-halt", "Do not stop at inconsistent dates; only log them",
     "chkHaltAndWarn", "Halt and &warn when inconsistent dates are detected.", true,
     Needs::kNothing, true},
    {"ReviewLivingRequested", "--no-review-living", "Do not review the living persons",
     "chkReviewLivingRequested", "After analysis, display the list of &living persons for review.",
     true, Needs::kNothing, true},
    {"ReviewEstimatesRequested", "--no-review-estimates", "Do not review the estimated dates",
     "chkReviewEstimatesRequested",
     "After analysis, display the estimated &birth dates for review.", true, Needs::kEstimates,
     true},
    {"AliveFile", "--no-alive-file", "Do not write Tnxalive.txt", "chkAliveFile",
     "Write the list of living &persons to file \"Tnxalive.txt\".", true},
    {"EstimatesFile", "--no-estimates-file", "Do not write Tnxdates.txt", "chkEstimatesFile",
     "Write the estimated &dates to file \"Tnxdates.txt\".", true, Needs::kEstimates},
    {"ErrorsFile", "--no-errors-file", "Do not write Tnxerror.log", "chkErrorsFile",
     "Write detected date i&nconsistencies to file \"Tnxerror.log\".", true},
    {"AddEstimates", "--no-estimates",
     "Add no estimated birth dates (also no estimates review, no Tnxdates.txt, no "
     "--replace-dates)",
     "chkAddEstimates", "Add &estimated birth dates to all persons without a birth date.", true},
    {"ReplaceDates", "--replace-dates",
     "Replace existing birth date ranges with TARNIX's estimates", "chkReplaceDates",
     "&Replace existing birth date ranges with TARNIX's estimates.", false, Needs::kEstimates},
    {"UndatedDeathMeansDead", "--undated-death-means-dead",
     "A death, burial or cremation record means the person is not living, even without a "
     "usable date (1 DEAT Y), unless forced living",
     "chkUndatedDeathMeansDead",
     "Regard persons with an &undated death, burial or cremation record as dead.", false},
    // Keep the tree's shape: a living person's record stays as an empty stub.
    {"Placeholders", "--placeholder",
     "Replace living persons by placeholders instead of removing them: each keeps its id, "
     "\"1 NAME Living //\" and its FAMC/FAMS links, nothing else",
     "chkPlaceholders",
     "Keep li&ving persons as placeholders named \"Living\" instead of removing them.", false},
    // Publish what removed persons leave behind (their families' events,
    // records only they used, pointers to them) as the plain copy rules do.
    {"KeepOrphans", "--keep-orphans",
     "Publish what removed persons leave behind: events of families that lost a spouse, records "
     "only they used, pointers to them",
     "chkKeepOrphans", "&Keep events, notes, sources and links that only removed persons used.",
     false},
    {"IgnoreRestrictions", "--ignore-restrictions",
     "Treat RESN privacy and confidential marks as ordinary lines", "chkIgnoreRestrictions",
     "I&gnore RESN privacy marks (publish records marked private).", false},
}};

constexpr const OptionRow& RowOf(Option o) { return kOptionRows[static_cast<size_t>(o)]; }
constexpr bool DefaultOf(Option o) { return RowOf(o).default_value; }

// The options Start takes from the front end.
struct RunOptions {
  bool halt_and_warn = DefaultOf(Option::kHaltAndWarn);
  bool review_living_requested = DefaultOf(Option::kReviewLivingRequested);
  bool review_estimates_requested = DefaultOf(Option::kReviewEstimatesRequested);
  bool alive_file = DefaultOf(Option::kAliveFile);
  bool estimates_file = DefaultOf(Option::kEstimatesFile);
  bool add_estimates = DefaultOf(Option::kAddEstimates);
  bool birth_order = DefaultOf(Option::kBirthOrder);
  bool errors_file = DefaultOf(Option::kErrorsFile);
  bool replace_dates = DefaultOf(Option::kReplaceDates);
  bool undated_death_means_dead = DefaultOf(Option::kUndatedDeathMeansDead);
  bool placeholders = DefaultOf(Option::kPlaceholders);
  bool keep_orphans = DefaultOf(Option::kKeepOrphans);
  bool ignore_restrictions = DefaultOf(Option::kIgnoreRestrictions);
};

// The field of each option, in Option order.
inline constexpr std::array<bool RunOptions::*, kOptionCount> kOptionFields = {
    &RunOptions::birth_order,
    &RunOptions::halt_and_warn,
    &RunOptions::review_living_requested,
    &RunOptions::review_estimates_requested,
    &RunOptions::alive_file,
    &RunOptions::estimates_file,
    &RunOptions::errors_file,
    &RunOptions::add_estimates,
    &RunOptions::replace_dates,
    &RunOptions::undated_death_means_dead,
    &RunOptions::placeholders,
    &RunOptions::keep_orphans,
    &RunOptions::ignore_restrictions,
};

constexpr bool& FieldOf(RunOptions& o, Option which) {
  return o.*kOptionFields[static_cast<size_t>(which)];
}
constexpr bool FieldOf(const RunOptions& o, Option which) {
  return o.*kOptionFields[static_cast<size_t>(which)];
}

// Whether an option's dependency holds for the given choice of estimates.
constexpr bool NeedMet(Needs needs, bool add_estimates) {
  return needs == Needs::kNothing || (needs == Needs::kEstimates) == add_estimates;
}

// Switches off every option whose dependency does not hold: without
// estimates there is no estimates review, no estimates file and no replacing
// of dates; the birth order is used only without estimates.
void ApplyOptionDependencies(RunOptions* options);

}  // namespace tarnix

#endif  // TARNIX_BASE_OPTIONS_H_
