/*
 * Keeps every file as a shared byte string inside one Shared state, which the file system and each
 * open handle hold through a shared_ptr. Handles therefore stay usable after the MemFileSystem is
 * destroyed, and they see later in-place rewrites of the same string. Replacing a file (SetFile,
 * CreateWritable, or OpenRandomAccess with create) puts a new string under the path, and handles
 * opened earlier keep the old one. Every Append, WriteAt and growing Resize passes through
 * CountWrite, which numbers writes and applies the full-disk fault. Touch stamps a path with a
 * rising clock as its modification time.
 */
#include "support/mem_file_system.h"

#include <algorithm>
#include <cstring>

namespace tarnix {

// All mutable state lives here rather than in MemFileSystem, so that it can be shared with the
// handles it hands out.
struct MemFileSystem::Shared {
  // Each value is shared with every handle opened on the path, so changing the string in place is
  // seen by all of them.
  std::map<std::string, std::shared_ptr<std::string>> files;
  std::set<std::string> failing_reads;
  std::set<std::string> locks;
  std::set<std::string> specials;
  std::set<std::string> folders;
  std::set<std::string> unwritable;
  std::set<std::string> user_permissions;
  // Read with operator[], so a path never touched reads as time 0.
  std::map<std::string, int64_t> mtimes;
  // Touch pre-increments, so the first stamp is 2 and each later stamp is strictly larger than any
  // earlier one.
  int64_t clock = 1;
  // Counter behind the numeric suffix of CreateUniqueFolder; it is never reused.
  long unique = 0;

  // A path is a folder if it was added explicitly, or if any stored file lies under it. With
  // "/work/a.ged" stored, lower_bound("/work/") lands on that key, so IsFolder("/work") is true.
  // An empty path or one ending in '/' is used as the prefix unchanged, so "" is a folder once any
  // file exists.
  bool IsFolder(const std::string& path) const {
    if (folders.count(path)) return true;
    std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    auto it = files.lower_bound(prefix);
    return it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  // The parent is the text before the last '/': "/a" gives "/" (the slash == 0 case), "/a/b" gives
  // "/a", and "name" gives "". Only an exact match in unwritable refuses the write, so subfolders
  // of an unwritable folder stay writable.
  bool CanWriteIn(const std::string& path) const {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
    return unwritable.count(folder) == 0;
  }
  void Touch(const std::string& path) { mtimes[path] = ++clock; }
  // Number of the first write that fails; 0 means no fault. FailWritesFrom turns it into an
  // absolute count.
  long fail_from = 0;
  long writes = 0;
  std::vector<std::string> write_paths;

  // The write is counted and recorded before the fault check, so failed writes also appear in
  // writes and write_paths. With fail_from 6, the sixth write and every later one fail.
  Status CountWrite(const std::string& path) {
    ++writes;
    write_paths.push_back(path);
    if (fail_from > 0 && writes >= fail_from) return Status::DiskFull(path + ": no space left");
    return Status::Ok();
  }
};

namespace {

using Shared = MemFileSystem::Shared;

class MemSequential final : public SequentialFile {
 public:
  MemSequential(std::shared_ptr<Shared> shared, std::string path, std::shared_ptr<std::string> data)
      : shared_(std::move(shared)), path_(std::move(path)), data_(std::move(data)) {}
  // Reads continue from pos_ in the shared string, so bytes appended by a writer on the same path
  // after opening are still picked up. At the end, it returns Ok with *got == 0.
  Status Read(char* buf, size_t n, size_t* got) override {
    if (shared_->failing_reads.count(path_)) return Status::IoError(path_ + ": read error");
    size_t k = std::min(n, data_->size() - pos_);
    std::memcpy(buf, data_->data() + pos_, k);
    pos_ += k;
    *got = k;
    return Status::Ok();
  }
  Status Rewind() override {
    pos_ = 0;
    return Status::Ok();
  }
  // Reports the size and modification time as of now, not as of opening.
  Status Stat(FileInfo* info) override {
    info->kind = FileInfo::Kind::kRegular;
    info->size = data_->size();
    info->mtime_ns = shared_->mtimes[path_];
    return Status::Ok();
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::string path_;
  std::shared_ptr<std::string> data_;
  size_t pos_ = 0;
};

class MemWritable final : public WritableFile {
 public:
  MemWritable(std::shared_ptr<Shared> shared, std::string path, std::shared_ptr<std::string> data)
      : shared_(std::move(shared)), path_(std::move(path)), data_(std::move(data)) {}
  // The write is counted before the bytes are appended, so a full-disk failure leaves the data
  // unchanged. An empty append still counts as a write.
  Status Append(std::string_view d) override {
    if (closed_) return Status::IoError(path_ + ": file is closed");
    Status s = shared_->CountWrite(path_);
    if (!s.ok()) return s;
    data_->append(d);
    shared_->Touch(path_);
    return Status::Ok();
  }
  // After Close, Append fails. The data stays in the file system's map, because the map shares the
  // string.
  Status Close() override {
    closed_ = true;
    return Status::Ok();
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::string path_;
  std::shared_ptr<std::string> data_;
  bool closed_ = false;
};

class MemRandom final : public RandomAccessFile {
 public:
  MemRandom(std::shared_ptr<Shared> shared, std::string path, std::shared_ptr<std::string> data)
      : shared_(std::move(shared)), path_(std::move(path)), data_(std::move(data)) {}
  // A read must lie wholly inside the data. A short read is an error, not a partial result.
  Status ReadAt(uint64_t offset, size_t n, char* buf) override {
    if (shared_->failing_reads.count(path_)) return Status::IoError(path_ + ": read error");
    if (offset + n > data_->size()) return Status::IoError(path_ + ": read past the end");
    std::memcpy(buf, data_->data() + offset, n);
    return Status::Ok();
  }
  // Writing past the end grows the string first; std::string::resize fills any gap with zero
  // bytes. This does not move the modification time.
  Status WriteAt(uint64_t offset, std::string_view d) override {
    Status s = shared_->CountWrite(path_);
    if (!s.ok()) return s;
    if (data_->size() < offset + d.size()) data_->resize(offset + d.size());
    std::memcpy(data_->data() + offset, d.data(), d.size());
    return Status::Ok();
  }
  uint64_t Size() const override { return data_->size(); }
  // Growing counts as a write (it takes disk space); the bytes are the
  // string's own, valid until it is resized again.
  Status Resize(uint64_t size, char** bytes) override {
    *bytes = nullptr;
    // The read fault also blocks mapping, which the header describes as failing maps. It is
    // checked before anything changes.
    if (shared_->failing_reads.count(path_)) return Status::IoError(path_ + ": read error");
    if (size > data_->size()) {
      Status s = shared_->CountWrite(path_);
      if (!s.ok()) return s;
    }
    // The pointer handed out is invalidated by the next resize of this string, including growth
    // through WriteAt or a replacement of the contents by RewriteInPlace.
    data_->resize(size);
    if (size > 0) *bytes = data_->data();
    return Status::Ok();
  }
  Status Close() override { return Status::Ok(); }

 private:
  std::shared_ptr<Shared> shared_;
  std::string path_;
  std::shared_ptr<std::string> data_;
};

// Holds the lock only while it exists. Destroying it frees the path for the next Lock call, and
// the shared_ptr keeps the lock set alive even if the MemFileSystem goes first.
class MemLock final : public FileLock {
 public:
  MemLock(std::shared_ptr<Shared> shared, std::string path)
      : shared_(std::move(shared)), path_(std::move(path)) {}
  ~MemLock() override { shared_->locks.erase(path_); }

 private:
  std::shared_ptr<Shared> shared_;
  std::string path_;
};

}  // namespace

MemFileSystem::MemFileSystem() : shared_(std::make_shared<Shared>()) {}
MemFileSystem::~MemFileSystem() = default;

// Replaces any existing string, so handles already open on the path keep the old contents. The
// modification time is left unchanged.
void MemFileSystem::SetFile(const std::string& path, std::string contents) {
  shared_->files[path] = std::make_shared<std::string>(std::move(contents));
}
bool MemFileSystem::HasFile(const std::string& path) const { return shared_->files.count(path) > 0; }
std::string MemFileSystem::GetFile(const std::string& path) const {
  auto it = shared_->files.find(path);
  // Returns a copy, so later writes do not change what the test holds.
  return it == shared_->files.end() ? std::string() : *it->second;
}
// Lists only files. Folders and special entries are reported separately, and implied folders are
// never listed.
std::set<std::string> MemFileSystem::Paths() const {
  std::set<std::string> out;
  for (const auto& [path, data] : shared_->files) out.insert(path);
  return out;
}
// Makes nth relative to the current count. With 5 writes done, nth == 1 sets fail_from to 6, so
// the very next write fails.
void MemFileSystem::FailWritesFrom(long nth) {
  shared_->fail_from = nth == 0 ? 0 : shared_->writes + nth;
}
void MemFileSystem::FailReadsOf(const std::string& path) { shared_->failing_reads.insert(path); }
void MemFileSystem::RewriteInPlace(const std::string& path, std::string contents) {
  auto it = shared_->files.find(path);
  // An absent path is simply created, without moving any clock.
  if (it == shared_->files.end()) return SetFile(path, std::move(contents));
  *it->second = std::move(contents);
  shared_->Touch(path);
}
void MemFileSystem::AddSpecial(const std::string& path) { shared_->specials.insert(path); }
void MemFileSystem::AddFolder(const std::string& path) { shared_->folders.insert(path); }
void MemFileSystem::MakeUnwritable(const std::string& folder) { shared_->unwritable.insert(folder); }
std::set<std::string> MemFileSystem::Folders() const { return shared_->folders; }
std::set<std::string> MemFileSystem::user_permissions() const { return shared_->user_permissions; }
long MemFileSystem::writes() const { return shared_->writes; }
const std::vector<std::string>& MemFileSystem::write_paths() const { return shared_->write_paths; }

Status MemFileSystem::OpenSequential(const std::string& path,
                                     std::unique_ptr<SequentialFile>* out) {
  // Special entries and folders are checked first, so a path that is also a prefix of other files
  // is refused as a folder even if a file is stored under it.
  if (shared_->specials.count(path) || shared_->IsFolder(path)) {
    return Status::IoError(path + ": not a regular file (a folder, a device or a pipe)");
  }
  auto it = shared_->files.find(path);
  if (it == shared_->files.end()) return Status::IoError(path + ": No such file or directory");
  *out = std::make_unique<MemSequential>(shared_, path, it->second);
  return Status::Ok();
}
Status MemFileSystem::CreateWritable(const std::string& path,
                                     std::unique_ptr<WritableFile>* out) {
  if (!shared_->CanWriteIn(path)) return Status::IoError(path + ": Permission denied");
  // Always starts an empty string, truncating any existing file. Earlier handles keep the old
  // string and stay detached from the path.
  auto data = std::make_shared<std::string>();
  shared_->Touch(path);
  shared_->files[path] = data;
  *out = std::make_unique<MemWritable>(shared_, path, data);
  return Status::Ok();
}
Status MemFileSystem::OpenRandomAccess(const std::string& path, bool create,
                                       std::unique_ptr<RandomAccessFile>* out) {
  auto it = shared_->files.find(path);
  // With create set, any existing file is replaced by an empty one. Without create, an absent file
  // is an error; an existing one is opened on its current bytes.
  if (create || it == shared_->files.end()) {
    if (!create) return Status::IoError(path + ": No such file or directory");
    if (!shared_->CanWriteIn(path)) return Status::IoError(path + ": Permission denied");
    shared_->files[path] = std::make_shared<std::string>();
    it = shared_->files.find(path);
  }
  *out = std::make_unique<MemRandom>(shared_, path, it->second);
  return Status::Ok();
}
Status MemFileSystem::FileSize(const std::string& path, uint64_t* size) {
  auto it = shared_->files.find(path);
  if (it == shared_->files.end()) return Status::IoError(path + ": No such file or directory");
  *size = it->second->size();
  return Status::Ok();
}
// Deletes only files. Open handles keep the removed string, and its modification-time entry is
// left in place.
Status MemFileSystem::Delete(const std::string& path) {
  if (shared_->files.erase(path) == 0) return Status::IoError(path + ": No such file or directory");
  return Status::Ok();
}
// Unlike IsFolder, only explicitly added or created folders count here, so a folder implied only
// by the files inside it does not exist for Exists.
bool MemFileSystem::Exists(const std::string& path) {
  return shared_->files.count(path) > 0 || shared_->specials.count(path) > 0 ||
         shared_->folders.count(path) > 0;
}
bool MemFileSystem::SameFile(const std::string& a, const std::string& b) {
  return a == b && Exists(a);
}
// Not reentrant: a second Lock on a path already held fails with Busy, even from the same caller.
Status MemFileSystem::Lock(const std::string& path, std::unique_ptr<FileLock>* out) {
  if (!shared_->locks.insert(path).second) return Status::Busy(path + ": locked");
  *out = std::make_unique<MemLock>(shared_, path);
  return Status::Ok();
}

// Always returns Ok. A path matching nothing is left as a default FileInfo. A stored file wins
// over a special entry, and a special entry wins over a folder.
Status MemFileSystem::Inspect(const std::string& path, FileInfo* info) {
  *info = FileInfo();
  auto it = shared_->files.find(path);
  if (it != shared_->files.end()) {
    info->kind = FileInfo::Kind::kRegular;
    info->size = it->second->size();
    info->mtime_ns = shared_->mtimes[path];
  } else if (shared_->specials.count(path)) {
    info->kind = FileInfo::Kind::kOther;
  } else if (shared_->IsFolder(path)) {
    info->kind = FileInfo::Kind::kFolder;
  }
  return Status::Ok();
}
Status MemFileSystem::CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                                         std::string* path) {
  // Only the folder checked for writability falls back to CurrentFolder; the returned path is
  // still joined onto parent as given. The counter makes each name distinct, e.g. prefix "run"
  // gives "run1", then "run2".
  std::string where = parent.empty() ? CurrentFolder() : parent;
  if (shared_->unwritable.count(where)) return Status::IoError(where + ": Permission denied");
  *path = JoinPath(parent, prefix + std::to_string(++shared_->unique));
  shared_->folders.insert(*path);
  return Status::Ok();
}
Status MemFileSystem::DeleteFolder(const std::string& path) {
  // Only stored files make a folder non-empty; an explicit subfolder with nothing in it does not.
  // Implied folders cannot be deleted, because they are not in the set.
  std::string prefix = path + "/";
  auto it = shared_->files.lower_bound(prefix);
  if (it != shared_->files.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
    return Status::IoError(path + ": Directory not empty");
  }
  if (shared_->folders.erase(path) == 0) return Status::IoError(path + ": No such file or directory");
  return Status::Ok();
}
Status MemFileSystem::Rename(const std::string& from, const std::string& to) {
  auto it = shared_->files.find(from);
  if (it == shared_->files.end()) return Status::IoError(from + ": No such file or directory");
  // An existing file at the destination is silently replaced, as on POSIX. A folder or special
  // entry there is refused.
  if (shared_->IsFolder(to) || shared_->specials.count(to)) {
    return Status::IoError(to + ": Is a directory");
  }
  auto data = it->second;
  shared_->files.erase(it);
  shared_->files[to] = std::move(data);
  // The modification time travels with the data, so a rename does not count as a change.
  shared_->mtimes[to] = shared_->mtimes[from];
  return Status::Ok();
}
Status MemFileSystem::SyncFile(const std::string& path) {
  return HasFile(path) ? Status::Ok() : Status::IoError(path + ": No such file or directory");
}
// There is nothing to flush, so this succeeds for any path, present or not.
Status MemFileSystem::SyncFolder(const std::string&) { return Status::Ok(); }
// Changes nothing except the record read back through user_permissions.
Status MemFileSystem::SetUserPermissions(const std::string& path) {
  shared_->user_permissions.insert(path);
  return Status::Ok();
}

}  // namespace tarnix
