// FolderFileSystem: another file system with the working folder (where a run
// keeps its scratch files) moved to a folder of the caller's choice, so that
// whole runs on real files can proceed side by side.
#ifndef TARNIX_TESTS_SUPPORT_FOLDER_FILE_SYSTEM_H_
#define TARNIX_TESTS_SUPPORT_FOLDER_FILE_SYSTEM_H_

#include <memory>
#include <string>

#include "base/file_system.h"

namespace tarnix {

// Passes every call to base_ unchanged except CurrentFolder, which reports folder_. Only code that
// builds its paths from CurrentFolder is redirected; explicit paths reach the same files as on
// base_.
class FolderFileSystem final : public FileSystem {
 public:
  // base is not owned and must outlive this object. folder is returned as given, without any check
  // that it exists.
  FolderFileSystem(FileSystem* base, std::string folder) : base_(base), folder_(std::move(folder)) {}
  Status OpenSequential(const std::string& p, std::unique_ptr<SequentialFile>* out) override {
    return base_->OpenSequential(p, out);
  }
  Status CreateWritable(const std::string& p, std::unique_ptr<WritableFile>* out) override {
    return base_->CreateWritable(p, out);
  }
  Status OpenRandomAccess(const std::string& p, bool create,
                          std::unique_ptr<RandomAccessFile>* out) override {
    return base_->OpenRandomAccess(p, create, out);
  }
  Status FileSize(const std::string& p, uint64_t* size) override { return base_->FileSize(p, size); }
  Status Delete(const std::string& p) override { return base_->Delete(p); }
  bool Exists(const std::string& p) override { return base_->Exists(p); }
  bool SameFile(const std::string& a, const std::string& b) override {
    return base_->SameFile(a, b);
  }
  Status Lock(const std::string& p, std::unique_ptr<FileLock>* out) override {
    return base_->Lock(p, out);
  }
  Status Inspect(const std::string& p, FileInfo* info) override { return base_->Inspect(p, info); }
  Status CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                            std::string* path) override {
    return base_->CreateUniqueFolder(parent, prefix, path);
  }
  Status DeleteFolder(const std::string& p) override { return base_->DeleteFolder(p); }
  Status Rename(const std::string& from, const std::string& to) override {
    return base_->Rename(from, to);
  }
  Status SyncFile(const std::string& p) override { return base_->SyncFile(p); }
  Status SyncFolder(const std::string& p) override { return base_->SyncFolder(p); }
  Status SetUserPermissions(const std::string& p) override { return base_->SetUserPermissions(p); }
  // The only member not forwarded to base_.
  std::string CurrentFolder() override { return folder_; }

 private:
  // Not owned; every file operation goes straight through it.
  FileSystem* base_;
  std::string folder_;
};

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_FOLDER_FILE_SYSTEM_H_
