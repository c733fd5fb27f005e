/*
 * Stages result files so that they replace earlier ones only at the end. PrepareFolder makes one
 * private staging folder per user folder and ignores repeats. Stage maps each final path to a name
 * in that folder. Commit flushes each staged file, sets permissions, renames each over its final
 * name, deletes obsolete results and removes the staging folders. Discard drops everything
 * instead, and FolderOfTemp maps a staging path back to its user folder.
 */
#include "run/result_files.h"

#include <algorithm>

#include "base/file_system.h"

namespace tarnix {
namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const ResultFiles::Folder* ResultFiles::FindFolder(const std::string& user) const {
  for (const Folder& f : folders_) {
    if (f.user == user) return &f;
  }
  return nullptr;
}

Status ResultFiles::PrepareFolder(const std::string& folder) {
  // The form FolderOf gives, so that "/out/" and "/out" are one folder.
  std::string user = FolderOf(JoinPath(folder, "x"));
  if (FindFolder(user)) return Status::Ok();
  Folder f{user, ""};
  // The folder's name comes back in f.private_. It is recorded only on success, so a failed
  // attempt leaves nothing to remove.
  Status s = fs_->CreateUniqueFolder(folder, kStagingPrefix, &f.private_);
  if (!s.ok()) return s;
  folders_.push_back(std::move(f));
  return Status::Ok();
}

Status ResultFiles::Stage(const std::string& final_path, std::string* temp_path) {
  const Folder* f = FindFolder(FolderOf(final_path));
  if (!f) return Status::IoError(final_path + ": its folder was not prepared");
  *temp_path = JoinPath(f->private_, BaseName(final_path));
  staged_.push_back({*temp_path, final_path});
  return Status::Ok();
}

Status ResultFiles::Commit(const std::vector<std::string>& user_files,
                           const std::vector<std::string>& obsolete) {
  // Every file is flushed before any rename, so a flush failure stops the commit while all earlier
  // results are still whole.
  for (const Staged& f : staged_) {
    Status s = fs_->SyncFile(f.temp);
    if (s.ok() && std::find(user_files.begin(), user_files.end(), f.final_path) != user_files.end()) {
      s = fs_->SetUserPermissions(f.temp);
    }
    if (!s.ok()) return s;
  }
  // From here the results replace the earlier ones; a failure now can leave
  // some files new and some old, but never a half-written one.
  for (const Staged& f : staged_) {
    Status s = fs_->Rename(f.temp, f.final_path);
    if (!s.ok()) return s;
  }
  staged_.clear();
  for (const std::string& path : obsolete) {
    FileInfo info;
    // Only regular files are deleted, and a failed delete is ignored: an old side file that stays
    // behind does not fail a run whose results are already in place.
    if (fs_->Inspect(path, &info).ok() && info.kind == FileInfo::Kind::kRegular) {
      (void)fs_->Delete(path);
    }
  }
  Status result;
  // Every private folder is removed even after a failure, and only the first error is returned.
  // The user folder is flushed so that the renames are on disk.
  for (const Folder& f : folders_) {
    Status s = fs_->DeleteFolder(f.private_);
    if (s.ok()) s = fs_->SyncFolder(f.user);
    if (result.ok()) result = s;
  }
  folders_.clear();
  return result;
}

void ResultFiles::Discard() {
  for (const Staged& f : staged_) {
    // The check for existence lets Discard run at any point, including before a staged file was
    // ever created.
    if (fs_->Exists(f.temp)) (void)fs_->Delete(f.temp);
  }
  staged_.clear();
  for (const Folder& f : folders_) (void)fs_->DeleteFolder(f.private_);
  folders_.clear();
}

// Compares the folder part of the path with each private folder. A path in a user folder or in an
// unknown folder gives nullopt.
std::optional<std::string> ResultFiles::FolderOfTemp(const std::string& path) const {
  std::string folder = FolderOf(path);
  for (const Folder& f : folders_) {
    if (f.private_ == folder) return f.user;
  }
  return std::nullopt;
}

}  // namespace tarnix
