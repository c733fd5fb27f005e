#include "run/start.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/ascii.h"
#include "base/file_system.h"
#include "run/run_driver.h"
#include "base/run_ui.h"
#include "tables/forced_living.h"
#include "tables/tables.h"
#include "base/text_encoding.h"

namespace tarnix {
namespace {

bool NamesSameFile(const RunSettings& s, FileSystem* fs) {
  if (s.OutGEDFile == s.InGEDFile) return true;
  // Another spelling of the same file would have the run truncate its own input.
  return fs->Exists(s.OutGEDFile) && fs->SameFile(s.OutGEDFile, s.InGEDFile);
}

// Longest name of one folder entry, and of a whole path with room for the
// private folder the results are written in first.
constexpr size_t kMaxNameLength = 255;
constexpr size_t kMaxPathLength = 4000;

std::string Shown(const std::string& folder, const RunSettings& s) {
  return folder.empty() ? s.StartupFolder : folder;
}

// The output and the files it replaces must be plain files in a folder that
// exists; found before any work, and before anything is touched.
std::optional<std::string> CheckResultNames(const RunSettings& s, FileSystem* fs) {
  const std::string& out = s.OutGEDFile;
  size_t slash = out.rfind('/');
  std::string base = slash == std::string::npos ? out : out.substr(slash + 1);
  if (base.empty()) return "The Output GEDCOM " + out + " names a folder, not a file.";
  if (base.size() > kMaxNameLength || out.size() > kMaxPathLength) {
    return std::string("The name of the Output GEDCOM is too long.");
  }
  for (const std::string& folder : {FolderOf(out), s.SideFileFolder}) {
    FileInfo info;
    Status st = fs->Inspect(folder.empty() ? "." : folder, &info);
    if (!st.ok()) return st.message();
    if (info.kind == FileInfo::Kind::kMissing) {
      return "The folder " + Shown(folder, s) + " does not exist.";
    }
    if (info.kind != FileInfo::Kind::kFolder) return Shown(folder, s) + " is not a folder.";
  }
  for (const std::string* path : {&out, &s.AliveFilePath, &s.EstimatesFilePath, &s.ErrorsFilePath}) {
    FileInfo info;
    Status st = fs->Inspect(*path, &info);
    if (!st.ok()) return st.message();
    if (info.kind == FileInfo::Kind::kFolder) return *path + " is a folder; TARNIX will not replace it.";
    if (info.kind == FileInfo::Kind::kOther) {
      return *path + " is a device or a pipe, not a file; TARNIX will not replace it.";
    }
  }
  return std::nullopt;
}

bool SameFolder(const std::string& a, const std::string& b, FileSystem* fs) {
  std::string x = a.empty() ? "." : a, y = b.empty() ? "." : b;
  return x == y || fs->SameFile(x, y);
}

// Locks the working folder (scratch files) and the output folder (results),
// so that two runs never share either. The message when that fails.
std::optional<std::string> LockFolders(const RunSettings& s, FileSystem* fs,
                                       std::unique_ptr<FileLock>* work_lock,
                                       std::unique_ptr<FileLock>* out_lock) {
  Status st = fs->Lock(s.ScratchPath(kRunLockName), work_lock);
  if (st.IsBusy()) {
    return "Another TARNIX run is using the working folder " + s.StartupFolder + "." + kCrLf +
           "Wait until it ends, or start from another folder.";
  }
  if (!st.ok()) {
    return "Unable to lock the working folder " + s.StartupFolder + ":" + kCrLf + st.message();
  }
  std::string out_folder = FolderOf(s.OutGEDFile);
  if (SameFolder(out_folder, s.StartupFolder, fs)) return std::nullopt;
  st = fs->Lock(JoinPath(out_folder, kRunLockName), out_lock);
  if (st.IsBusy()) {
    return "Another TARNIX run is writing into the folder " + Shown(out_folder, s) + "." + kCrLf +
           "Wait until it ends, or choose another output folder.";
  }
  if (!st.ok()) {
    return "Unable to lock the output folder " + Shown(out_folder, s) + ":" + kCrLf + st.message();
  }
  return std::nullopt;
}

// Regarded dead and forced living at once: the safe choice is to keep the
// person out of the output, so the person stays living, and the user is told.
void TakeRegardedDead(const StartRequest& request, RunSettings* settings, RunUi* ui) {
  std::vector<XrefKey> both;
  settings->RegardedDead = RegardedDeadList(request.regarded_dead, request.forced_living, &both);
  if (both.empty()) return;
  std::string text = "On both the living and the dead list, so regarded as living:";
  for (const XrefKey& key : both) {
    text.append(kCrLf).append("@").append(ShownKeyId(key)).append("@");
  }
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
  // The side-file paths as this run will set them, for the checks below.
  RunSettings planned = *settings;
  planned.AliveFilePath = JoinPath(settings->SideFileFolder, kAliveFileName);
  planned.EstimatesFilePath = JoinPath(settings->SideFileFolder, kEstimatesFileName);
  planned.ErrorsFilePath = JoinPath(settings->SideFileFolder, kErrorsFileName);
  std::optional<std::string> problem = CheckResultNames(planned, fs);
  // Two runs sharing the scratch files or the output folder would corrupt
  // each other's files.
  std::unique_ptr<FileLock> work_lock, out_lock;
  if (!problem) problem = LockFolders(planned, fs, &work_lock, &out_lock);
  if (problem) {
    ui->ShowMessage(*problem, MessageKind::kPlain, kProgramTitle);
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
      forced.reset();
      std::string table = settings->ScratchPath(kIndOmiTableName);
      if (fs->Exists(table)) (void)fs->Delete(table);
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
