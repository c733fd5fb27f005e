// RunSettings: the one settings record of the program, filled with defaults at
// program start, edited between runs by a front end and read by the engine.
#ifndef TARNIX_BASE_RUN_SETTINGS_H_
#define TARNIX_BASE_RUN_SETTINGS_H_

#include <optional>
#include <string>

namespace tarnix {

inline constexpr const char* kVersionText = "TARNIX Version W4.01";
// The xref id of the source record that added birth estimates cite.
inline constexpr const char* kOwnSourceXref = "@TARNIX40@";
inline constexpr const char* kAliveFileName = "Tnxalive.txt";
inline constexpr const char* kEstimatesFileName = "Tnxdates.txt";
inline constexpr const char* kErrorsFileName = "Tnxerror.log";
inline constexpr const char* kWorkFile1 = "#ALIVE1#.$EQ";
inline constexpr const char* kWorkFile2 = "#ALIVE2#.$EQ";
inline constexpr const char* kIndiTableName = "#INDI#.R&D";
inline constexpr const char* kFamTableName = "#FAM#.R&D";
inline constexpr const char* kIndOmiTableName = "#INDOMI#.R&D";
inline constexpr const char* kFamOmiTableName = "#FAMOMI#.R&D";
inline constexpr const char* kRunLockName = "#TARNIX#.LCK";
inline constexpr const char* kParameterTitle = "Inconsistent parameter values";

// The eight estimation parameters as the Advanced Options edit them.
struct EstimationParameters {
  float max_die_age = 100;
  float min_m_mar_age = 16;
  float min_f_mar_age = 14;
  float max_child_bearing_age = 50;
  float max_diff_h_over_w = 45;
  float max_diff_w_over_h = 30;
  float after_cushion = 70;
  float current_year = 0;
};

// The nine options Start takes from the front end.
struct RunOptions {
  bool halt_and_warn = true;
  bool review_living_requested = true;
  bool review_estimates_requested = true;
  bool alive_file = true;
  bool estimates_file = true;
  bool add_estimates = true;
  bool birth_order = false;
  bool errors_file = true;
  bool replace_dates = false;
};

struct RunSettings {
  std::string InGEDFile;
  std::string OutGEDFile;
  std::string SideFileFolder;
  std::string AliveFilePath = kAliveFileName;
  std::string EstimatesFilePath = kEstimatesFileName;
  std::string ErrorsFilePath = kErrorsFileName;
  std::string StartupFolder;
  std::string CurrentWorkFile = kWorkFile1;
  std::string NextWorkFile = kWorkFile2;

  float MaxDieAge = 100;
  float MinMMarAge = 16;
  float MinFMarAge = 14;
  float MaxChildBearingAge = 50;
  float MaxDiffHOverW = 45;
  float MaxDiffWOverH = 30;
  float AfterCushion = 70;
  float CurrentYear = 0;
  float LivingYear = 0;
  float BirthSpacing = 1.5f;
  float LatestValidYear = 0;

  bool HaltAndWarn = true;
  bool ReviewLivingRequested = true;
  bool ReviewEstimatesRequested = true;
  bool AliveFile = true;
  bool EstimatesFile = true;
  bool AddEstimates = true;
  bool BirthOrder = false;
  bool ErrorsFile = true;
  bool ReplaceDates = false;

  double ForcedLivingCount = 0;
  bool ForcedLivingPresent = false;

  int clock_year = 0;  // the calendar year at program start

  // Full path of a scratch file (a fixed name in StartupFolder).
  std::string ScratchPath(const std::string& name) const;
  EstimationParameters Parameters() const;
};

// Program start: every default, with the years taken from clock_year and
// StartupFolder from startup_folder.
RunSettings DefaultRunSettings(int clock_year, const std::string& startup_folder);

// The calendar year of the system clock now.
int ClockYear();

// The three parameter checks in order; the message of the first that fails.
std::optional<std::string> CheckParameters(const EstimationParameters& p);

// Stores the parameters and the birth-order choice (after CheckParameters).
void StoreParameters(const EstimationParameters& p, bool birth_order, RunSettings* s);

}  // namespace tarnix

#endif  // TARNIX_BASE_RUN_SETTINGS_H_
