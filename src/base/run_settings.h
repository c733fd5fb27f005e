// RunSettings: the one settings record of the program, filled with defaults at
// program start, edited between runs by a front end and read by the engine.
#ifndef TARNIX_BASE_RUN_SETTINGS_H_
#define TARNIX_BASE_RUN_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/xref_key.h"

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
inline constexpr const char* kRecordMarkTableName = "#RECMRK#.R&D";
inline constexpr const char* kPointerTableName = "#PTR#.R&D";
inline constexpr const char* kCutTableName = "#CUT#.R&D";
inline constexpr const char* kFamilyChangeTableName = "#FAMCHG#.R&D";
inline constexpr const char* kRunLockName = "#TARNIX#.LCK";
inline constexpr const char* kParameterTitle = "Inconsistent parameter values";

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

  // The estimation parameters and the options; rows in base/options.h.
  float MaxDieAge = DefaultOf(Parameter::kMaxDieAge);
  float MinMMarAge = DefaultOf(Parameter::kMinMMarAge);
  float MinFMarAge = DefaultOf(Parameter::kMinFMarAge);
  float MaxChildBearingAge = DefaultOf(Parameter::kMaxChildBearingAge);
  float MaxDiffHOverW = DefaultOf(Parameter::kMaxDiffHOverW);
  float MaxDiffWOverH = DefaultOf(Parameter::kMaxDiffWOverH);
  float AfterCushion = DefaultOf(Parameter::kAfterCushion);
  float CurrentYear = DefaultOf(Parameter::kCurrentYear);
  float LivingYear = DefaultOf(Parameter::kLivingYear);
  float BirthSpacing = 1.5f;  // years between siblings, with birth order
  float LatestValidYear = 0;

  bool HaltAndWarn = DefaultOf(Option::kHaltAndWarn);
  bool ReviewLivingRequested = DefaultOf(Option::kReviewLivingRequested);
  bool ReviewEstimatesRequested = DefaultOf(Option::kReviewEstimatesRequested);
  bool AliveFile = DefaultOf(Option::kAliveFile);
  bool EstimatesFile = DefaultOf(Option::kEstimatesFile);
  bool AddEstimates = DefaultOf(Option::kAddEstimates);
  bool BirthOrder = DefaultOf(Option::kBirthOrder);
  bool ErrorsFile = DefaultOf(Option::kErrorsFile);
  bool ReplaceDates = DefaultOf(Option::kReplaceDates);
  bool UndatedDeathMeansDead = DefaultOf(Option::kUndatedDeathMeansDead);
  bool Placeholders = DefaultOf(Option::kPlaceholders);
  bool KeepOrphans = DefaultOf(Option::kKeepOrphans);
  bool IgnoreRestrictions = DefaultOf(Option::kIgnoreRestrictions);

  double ForcedLivingCount = 0;
  bool ForcedLivingPresent = false;
  // Persons regarded as dead whatever their dates say, ascending; none of
  // them is on the forced-living list (living wins).
  std::vector<XrefKey> RegardedDead;

  // Trace the person ExplainId through the run and write no result files.
  bool Explaining = false;
  XrefKey ExplainId = kBlankKey;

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

// The three parameter checks in order, then each parameter of a fixed range
// against its range; the message of the first that fails.
std::optional<std::string> CheckParameters(const EstimationParameters& p);

// Stores the parameters and the birth-order choice (after CheckParameters).
void StoreParameters(const EstimationParameters& p, bool birth_order, RunSettings* s);

// Stores the options as they are.
void StoreOptions(const RunOptions& o, RunSettings* s);

}  // namespace tarnix

#endif  // TARNIX_BASE_RUN_SETTINGS_H_
