/*
 * Turns a finished run's state and settings into the label and value rows a front end shows:
 * counts in a fixed order with optional lines, then the files written.
 */
#include "run/run_summary.h"

#include <cmath>

namespace tarnix {
namespace {

// Rounds to the nearest whole number with halves away from zero, so 2.5 shows as "3" and 2.4 as
// "2".
std::string Count(double x) { return std::to_string(static_cast<long long>(std::llround(x))); }

}  // namespace

std::vector<SummaryLine> SummaryCounts(const RunState& st) {
  std::vector<SummaryLine> lines = {
      {"Persons read:", Count(st.PersonsRead)},
      {"Persons removed as living:", Count(st.PersonsRemoved)},
      {"Estimated birth dates added:", Count(st.EstimatesAdded)},
      {"Families removed:", Count(st.FamiliesRemoved)},
      {"Other records left out:", Count(st.RecordsLeftOut)},
      {"Events left out:", Count(st.EventsLeftOut)},
      {"Pointer lines left out:", Count(st.PointerLinesLeftOut)},
      {"Inconsistencies logged:", Count(st.InconsistenciesLogged)},
      {"Estimation passes run:", std::to_string(st.EstimationPasses)},
  };
  // Placed third, right after the removed-as-living count, and only when at least one placeholder
  // was written.
  if (st.PlaceholdersWritten > 0) {
    lines.insert(lines.begin() + 2,
                 {"Persons kept as placeholders:", Count(st.PlaceholdersWritten)});
  }
  if (st.InputFromUtf16) lines.push_back({"Input converted:", "from UTF-16 to UTF-8"});
  return lines;
}

std::vector<SummaryFile> SummaryFiles(const RunSettings& s) {
  // The output GEDCOM always comes first. The side lists follow in alive, estimates, errors order,
  // each only when its flag is set.
  std::vector<SummaryFile> files = {{SummaryFileKind::kOutput, "Output GEDCOM:", s.OutGEDFile}};
  if (s.AliveFile) files.push_back({SummaryFileKind::kAlive, "Living persons list:", s.AliveFilePath});
  if (s.EstimatesFile) {
    files.push_back({SummaryFileKind::kEstimates, "Estimated dates list:", s.EstimatesFilePath});
  }
  if (s.ErrorsFile) files.push_back({SummaryFileKind::kErrors, "Inconsistency log:", s.ErrorsFilePath});
  return files;
}

}  // namespace tarnix
