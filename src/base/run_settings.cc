/*
 * Moves the estimation parameters and options between the flat RunSettings fields and the
 * EstimationParameters and RunOptions records through member-pointer tables. It also supplies the
 * clock-based defaults and the parameter checks. Each table is indexed in step with
 * kParameterFields or kOptionFields, so its entries must keep Parameter and Option order or values
 * land in the wrong field.
 */
#include "base/run_settings.h"

#include <array>
#include <ctime>

#include "base/file_system.h"

namespace tarnix {

// With an empty StartupFolder, JoinPath returns the bare name.
std::string RunSettings::ScratchPath(const std::string& name) const {
  return JoinPath(StartupFolder, name);
}

namespace {

// The RunSettings field of each estimation parameter, in Parameter order.
constexpr std::array<float RunSettings::*, kEstimationParameterCount> kSettingsParameters = {
    &RunSettings::MaxDieAge,     &RunSettings::MinMMarAge,    &RunSettings::MinFMarAge,
    &RunSettings::MaxChildBearingAge, &RunSettings::MaxDiffHOverW, &RunSettings::MaxDiffWOverH,
    &RunSettings::AfterCushion,  &RunSettings::CurrentYear,
};

// The RunSettings field of each option, in Option order.
constexpr std::array<bool RunSettings::*, kOptionCount> kSettingsOptions = {
    &RunSettings::BirthOrder,    &RunSettings::HaltAndWarn,
    &RunSettings::ReviewLivingRequested, &RunSettings::ReviewEstimatesRequested,
    &RunSettings::AliveFile,     &RunSettings::EstimatesFile,
    &RunSettings::ErrorsFile,    &RunSettings::AddEstimates,
    &RunSettings::ReplaceDates,  &RunSettings::UndatedDeathMeansDead,
    &RunSettings::Placeholders,
    &RunSettings::KeepOrphans,   &RunSettings::IgnoreRestrictions,
};

// "Ma&ximum age at death for males or females:" gives "Maximum age at death
// for males or females".
std::string PlainLabel(const char* label) {
  // Every '&' is dropped, not just the first, and at most one trailing colon.
  std::string out;
  for (const char* p = label; *p; ++p) {
    if (*p != '&') out += *p;
  }
  if (!out.empty() && out.back() == ':') out.pop_back();
  return out;
}

}  // namespace

EstimationParameters RunSettings::Parameters() const {
  EstimationParameters p;
  // Only the eight table fields are copied; LivingYear, BirthSpacing and LatestValidYear are not.
  for (size_t i = 0; i < kEstimationParameterCount; ++i) p.*kParameterFields[i] = this->*kSettingsParameters[i];
  return p;
}

RunSettings DefaultRunSettings(int clock_year, const std::string& startup_folder) {
  RunSettings s;
  s.clock_year = clock_year;
  // For a clock year of 2026, CurrentYear and LivingYear become 2026 and LatestValidYear 2126;
  // every other field keeps its member default.
  s.CurrentYear = static_cast<float>(clock_year);
  s.LivingYear = static_cast<float>(clock_year);
  s.LatestValidYear = static_cast<float>(clock_year + 100);
  s.StartupFolder = startup_folder;
  return s;
}

int ClockYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 126 gives 2026; the year is the local one, which can differ from
  // UTC around New Year.
  return local.tm_year + 1900;
}

std::optional<std::string> CheckParameters(const EstimationParameters& p) {
  // The cross checks run before any range check, so their message wins when both kinds fail.
  if (p.max_die_age <= p.max_child_bearing_age || p.min_f_mar_age >= p.max_child_bearing_age) {
    return std::string("The Maximum child bearing age for females must be \r\n") +
           "greater than the Minimum marriage/motherhood age for females\r\n" +
           "and less than the Maximum age at death.";
  }
  // For example, with max_die_age 100 and min_f_mar_age 14, max_diff_h_over_w must be below 86.
  if (p.max_diff_h_over_w >= p.max_die_age - p.min_f_mar_age) {
    return std::string("The Maximum age at death must be greater than the\r\n") +
           "sum of the Maximum age difference if husband older than wife\r\n" +
           "and the Minimum marriage/motherhood age for females.";
  }
  if (p.max_diff_w_over_h >= p.max_die_age - p.min_m_mar_age) {
    return std::string("The Maximum age at death must be greater than the \r\n") +
           "sum of the Maximum age difference if wife older than husband\r\n" +
           "and the Minimum marriage/fatherhood age for males.";
  }
  for (size_t i = 0; i < kEstimationParameterCount; ++i) {
    const ParameterRow& row = kParameterRows[i];
    if (row.base != YearBase::kNone) continue;  // a year is bounded by the clock, not here
    float value = p.*kParameterFields[i];
    // Written as a negated range test so that a NaN value, for which both comparisons are false,
    // is refused too.
    if (!(value >= static_cast<float>(row.low) && value <= static_cast<float>(row.high))) {
      return PlainLabel(row.window_label) + " must be from " + std::to_string(row.low) +
             " to " + std::to_string(row.high) + ".";
    }
  }
  return std::nullopt;
}

void StoreParameters(const EstimationParameters& p, bool birth_order, RunSettings* s) {
  // Nothing is checked here; values go back through the same table order that Parameters reads
  // them in.
  for (size_t i = 0; i < kEstimationParameterCount; ++i) s->*kSettingsParameters[i] = p.*kParameterFields[i];
  s->BirthOrder = birth_order;
}

void StoreOptions(const RunOptions& o, RunSettings* s) {
  for (size_t i = 0; i < kOptionCount; ++i) s->*kSettingsOptions[i] = o.*kOptionFields[i];
}

}  // namespace tarnix
