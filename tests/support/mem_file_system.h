// MemFileSystem: an in-memory FileSystem for tests. Files are byte strings
// keyed by path. Faults can be injected: the Nth write (counting every Append,
// WriteAt and Resize that grows a file) fails as a full disk, reads (and maps)
// of a named file fail. Folders exist where they were added or made, and
// wherever a file lies in them.
#ifndef TARNIX_TESTS_SUPPORT_MEM_FILE_SYSTEM_H_
#define TARNIX_TESTS_SUPPORT_MEM_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace tarnix {

class MemFileSystem : public FileSystem {
 public:
  MemFileSystem();
  ~MemFileSystem() override;

  // Test access to the files.
  void SetFile(const std::string& path, std::string contents);
  bool HasFile(const std::string& path) const;
  std::string GetFile(const std::string& path) const;  // "" when absent
  std::set<std::string> Paths() const;

  // The write with this 1-based number (from now on) and every later one fails
  // as a full disk; 0 turns the fault off.
  void FailWritesFrom(long nth);
  // Every read of this path fails with an IoError.
  void FailReadsOf(const std::string& path);
  // Rewrites a file in place, as an editor saving over it would: files open
  // on it see the new bytes, and its modification time moves on.
  void RewriteInPlace(const std::string& path, std::string contents);
  // Something that is neither a file nor a folder (a device, a FIFO).
  void AddSpecial(const std::string& path);
  void AddFolder(const std::string& path);
  // Folders in which no file or folder can be made.
  void MakeUnwritable(const std::string& folder);
  std::set<std::string> Folders() const;
  // Paths given to SetUserPermissions.
  std::set<std::string> user_permissions() const;
  long writes() const;
  // The path of every write so far, in order.
  const std::vector<std::string>& write_paths() const;

  Status OpenSequential(const std::string& path, std::unique_ptr<SequentialFile>* out) override;
  Status CreateWritable(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  Status OpenRandomAccess(const std::string& path, bool create,
                          std::unique_ptr<RandomAccessFile>* out) override;
  Status FileSize(const std::string& path, uint64_t* size) override;
  Status Delete(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) override;
  Status Inspect(const std::string& path, FileInfo* info) override;
  Status CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                            std::string* path) override;
  Status DeleteFolder(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status SyncFile(const std::string& path) override;
  Status SyncFolder(const std::string& path) override;
  Status SetUserPermissions(const std::string& path) override;
  std::string CurrentFolder() override { return "/work"; }

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_MEM_FILE_SYSTEM_H_
