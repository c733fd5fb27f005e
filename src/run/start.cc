#include "run/start.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/file_system.h"
#include "run/run_driver.h"
#include "base/run_ui.h"
#include "tables/forced_living.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

bool NamesSameFile(const RunSettings& s, FileSystem* fs) {
  if (s.OutGEDFile == s.InGEDFile) return true;
  // Another spelling of the same file would have the run truncate its own input.
  return fs->Exists(s.OutGEDFile) && fs->SameFile(s.OutGEDFile, s.InGEDFile);
}

// Regarded dead and forced living at once: the safe choice is to keep the
// person out of the output, so the person stays living, and the user is told.
void TakeRegardedDead(const StartRequest& request, RunSettings* settings, RunUi* ui) {
  std::vector<XrefKey> both;
  settings->RegardedDead = RegardedDeadList(request.regarded_dead, request.forced_living, &both);
  if (both.empty()) return;
  std::string text = "On both the living and the dead list, so regarded as living:";
  for (const XrefKey& key : both) text.append(kCrLf).append("@").append(KeyId(key)).append("@");
  ui->ShowMessage(text, MessageKind::kPlain, kProgramTitle);
}

}  // namespace

std::vector<XrefKey> RegardedDeadList(const std::vector<XrefKey>& dead,
                                      const std::vector<XrefKey>& living,
                                      std::vector<XrefKey>* both) {
  std::vector<XrefKey> sorted_dead = dead;
  std::sort(sorted_dead.begin(), sorted_dead.end());
  sorted_dead.erase(std::unique(sorted_dead.begin(), sorted_dead.end()), sorted_dead.end());
  std::vector<XrefKey> sorted_living = living;
  std::sort(sorted_living.begin(), sorted_living.end());
  std::vector<XrefKey> kept;
  for (const XrefKey& key : sorted_dead) {
    if (std::binary_search(sorted_living.begin(), sorted_living.end(), key)) {
      both->push_back(key);
    } else {
      kept.push_back(key);
    }
  }
  return kept;
}

bool IsRejectedGedcomName(const std::string& path, const RunSettings& settings) {
  std::string upper = UpperAsciiText(path);
  if (upper.find("#.$EQ") != std::string::npos || upper.find("#.R&D") != std::string::npos) {
    return true;
  }
  for (const std::string* side :
       {&settings.AliveFilePath, &settings.EstimatesFilePath, &settings.ErrorsFilePath}) {
    if (upper.find(UpperAsciiText(*side)) != std::string::npos) return true;
  }
  return false;
}

StartResult Start(RunSettings* settings, const StartRequest& request, RunUi* ui, FileSystem* fs) {
  StartResult result;
  if (settings->InGEDFile.empty() || settings->OutGEDFile.empty()) {
    ui->ShowMessage("Input or Output File name is missing.", MessageKind::kPlain, kProgramTitle);
    return result;
  }
  if (NamesSameFile(*settings, fs)) {
    ui->ShowMessage("Output File must be different than Input File.", MessageKind::kPlain,
                    kProgramTitle);
    return result;
  }
  // Two runs sharing the scratch files of one folder would corrupt each other.
  // A folder where no lock can be made holds no scratch files either; the run
  // then reports that as it creates them.
  std::unique_ptr<FileLock> lock;
  if (fs->Lock(settings->ScratchPath(kRunLockName), &lock).IsBusy()) {
    ui->ShowMessage("Another TARNIX run is using the working folder " + settings->StartupFolder +
                        "." + kCrLf + "Wait until it ends, or start from another folder.",
                    MessageKind::kPlain, kProgramTitle);
    return result;
  }

  settings->LivingYear = request.living_year;
  // Scratch files are addressed by full path in StartupFolder, so wherever a
  // file chooser has left the working folder, they stay where the program
  // started.
  settings->AliveFilePath = JoinPath(settings->SideFileFolder, kAliveFileName);
  settings->EstimatesFilePath = JoinPath(settings->SideFileFolder, kEstimatesFileName);
  settings->ErrorsFilePath = JoinPath(settings->SideFileFolder, kErrorsFileName);
  settings->NextWorkFile = kWorkFile2;
  settings->CurrentWorkFile = kWorkFile1;
  StoreOptions(request.options, settings);
  settings->ForcedLivingCount = 0;
  settings->ForcedLivingPresent = false;
  TakeRegardedDead(request, settings, ui);

  std::unique_ptr<IndOmiTable> forced;
  if (!request.forced_living.empty()) {
    forced = std::make_unique<IndOmiTable>();
    if (!HandForcedLivingListToRun(fs, settings, request.forced_living, forced.get()).ok()) {
      ui->ShowMessage("Unable to open scratch files.", MessageKind::kPlain, kProgramTitle);
      result.end = RunEnd::kEndProgram;
      return result;
    }
    if (!settings->ForcedLivingPresent) forced.reset();
  }

  RunDriver driver(settings, ui, fs, std::move(forced));
  bool done = driver.Run();
  result.end = done ? RunEnd::kDone : driver.stopped() ? RunEnd::kStopped : RunEnd::kFailed;
  result.state = driver.state();
  ui->SetProgressCaption("Progress");
  ui->SetProgressValue(0);
  return result;
}

}  // namespace tarnix
