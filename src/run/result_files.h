// ResultFiles: the files a run delivers (the output GEDCOM and the side
// files). Each is written under a temporary name in a private folder beside
// its final name, and all are moved into place together once the run has
// succeeded, so a run that fails or is stopped leaves the earlier results as
// they were and no half-written file.
//
// Use: Stage each final name before creating its file, write and close the
// files, then Commit; or Discard at any point. Destruction discards.
#ifndef TARNIX_RUN_RESULT_FILES_H_
#define TARNIX_RUN_RESULT_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"

namespace tarnix {

class FileSystem;

inline constexpr const char* kStagingPrefix = ".tarnix-";

class ResultFiles {
 public:
  explicit ResultFiles(FileSystem* fs) : fs_(fs) {}
  ~ResultFiles() { Discard(); }
  ResultFiles(const ResultFiles&) = delete;
  ResultFiles& operator=(const ResultFiles&) = delete;

  // Makes the private folder in `folder` ("" for the working folder) unless
  // it was made already. Failures name the folder.
  Status PrepareFolder(const std::string& folder);
  // The temporary name under which the file for final_path is written. Its
  // folder must have been prepared.
  Status Stage(const std::string& final_path, std::string* temp_path);
  // Flushes every staged file to the disk, gives `user_files` (final names)
  // the user's usual permissions, moves each staged file over its final name,
  // removes the files at `obsolete` (final names this run did not write),
  // removes the private folders and flushes the folders' entries.
  Status Commit(const std::vector<std::string>& user_files,
                const std::vector<std::string>& obsolete);
  // Removes every staged file and private folder; failures are ignored.
  void Discard();
  // The folder of the user's that a temporary path lies in; none when the
  // path is not in a private folder.
  std::optional<std::string> FolderOfTemp(const std::string& path) const;

 private:
  struct Folder {
    std::string user;     // the folder as the user gave it ("" = working folder)
    std::string private_; // the staging folder inside it
  };
  struct Staged {
    std::string temp;
    std::string final_path;
  };
  const Folder* FindFolder(const std::string& user) const;

  FileSystem* fs_;
  std::vector<Folder> folders_;
  std::vector<Staged> staged_;
};

}  // namespace tarnix

#endif  // TARNIX_RUN_RESULT_FILES_H_
