// The Start command: checks the file names, prepares the settings for a run,
// hands the forced-living list to the run and runs it. Shared by every front
// end; the front end has already set InGEDFile, OutGEDFile and SideFileFolder.
#ifndef TARNIX_RUN_START_H_
#define TARNIX_RUN_START_H_

#include <string>
#include <vector>

#include "base/xref_key.h"
#include "base/run_settings.h"
#include "base/run_state.h"

namespace tarnix {

class FileSystem;
class RunUi;

struct StartRequest {
  float living_year = 0;
  RunOptions options;
  // Forced-living entries in the list's order, each already a 20-character key.
  std::vector<XrefKey> forced_living;
  // Persons regarded as dead, in any order; an id also on the forced-living
  // list stays living.
  std::vector<XrefKey> regarded_dead;
};

enum class RunEnd {
  kNotStarted,  // a name check failed or the working folder is busy; message shown
  kDone,        // the run ended with "Done!"
  kFailed,      // the run ended any other way; its message was shown
  kStopped,     // the user stopped the run; it ended as after the answer Quit
  kEndProgram,  // the forced-living list could not be handed over; the program must end
};

struct StartResult {
  RunEnd end = RunEnd::kNotStarted;
  RunState state;  // the run's final state (counts for a summary)
};

// The ids of `dead` that are not in `living`, ascending and without repeats;
// those that are in both go to *both (ascending). Living wins.
std::vector<XrefKey> RegardedDeadList(const std::vector<XrefKey>& dead,
                                      const std::vector<XrefKey>& living,
                                      std::vector<XrefKey>* both);

StartResult Start(RunSettings* settings, const StartRequest& request, RunUi* ui, FileSystem* fs);

// The file-chooser rejection test: true when the upper-cased path contains a
// scratch-file mark ("#.$EQ", "#.R&D") or one of the three side-file paths
// compared without regard to case.
bool IsRejectedGedcomName(const std::string& path, const RunSettings& settings);

}  // namespace tarnix

#endif  // TARNIX_RUN_START_H_
