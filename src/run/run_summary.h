// The closing summary of a finished run: what it counted and which files it
// wrote, in the order and words every front end shows them.
#ifndef TARNIX_RUN_RUN_SUMMARY_H_
#define TARNIX_RUN_RUN_SUMMARY_H_

#include <string>
#include <vector>

#include "base/run_settings.h"
#include "base/run_state.h"

namespace tarnix {

struct SummaryLine {
  std::string label;  // ends with ":"
  std::string value;
};

// The counts of the run, and a note when the input was converted.
std::vector<SummaryLine> SummaryCounts(const RunState& state);

// The files the run wrote: the output GEDCOM, then each side list asked for.
// A side list's label names it; see SummaryFileKind for which is which.
enum class SummaryFileKind { kOutput, kAlive, kEstimates, kErrors };
struct SummaryFile {
  SummaryFileKind kind;
  std::string label;
  std::string path;
};
std::vector<SummaryFile> SummaryFiles(const RunSettings& settings);

}  // namespace tarnix

#endif  // TARNIX_RUN_RUN_SUMMARY_H_
