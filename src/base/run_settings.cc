#include "base/run_settings.h"

#include <ctime>

#include "base/file_system.h"

namespace tarnix {

std::string RunSettings::ScratchPath(const std::string& name) const {
  return JoinPath(StartupFolder, name);
}

EstimationParameters RunSettings::Parameters() const {
  return {MaxDieAge,     MinMMarAge,    MinFMarAge,   MaxChildBearingAge,
          MaxDiffHOverW, MaxDiffWOverH, AfterCushion, CurrentYear};
}

RunSettings DefaultRunSettings(int clock_year, const std::string& startup_folder) {
  RunSettings s;
  s.clock_year = clock_year;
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
  return local.tm_year + 1900;
}

std::optional<std::string> CheckParameters(const EstimationParameters& p) {
  if (p.max_die_age <= p.max_child_bearing_age || p.min_f_mar_age >= p.max_child_bearing_age) {
    return std::string("The Maximum child bearing age for females must be \r\n") +
           "greater than the Minimum marriage/motherhood age for females\r\n" +
           "and less than the Maximum age at death.";
  }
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
  return std::nullopt;
}

void StoreParameters(const EstimationParameters& p, bool birth_order, RunSettings* s) {
  s->MaxDieAge = p.max_die_age;
  s->MinFMarAge = p.min_f_mar_age;
  s->MinMMarAge = p.min_m_mar_age;
  s->MaxChildBearingAge = p.max_child_bearing_age;
  s->MaxDiffHOverW = p.max_diff_h_over_w;
  s->MaxDiffWOverH = p.max_diff_w_over_h;
  s->AfterCushion = p.after_cushion;
  s->CurrentYear = p.current_year;
  s->BirthOrder = birth_order;
}

}  // namespace tarnix
