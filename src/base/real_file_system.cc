// POSIX implementation of the file seam.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/file_system.h"

namespace tarnix {
namespace {

Status ErrnoStatus(const std::string& context, int err) {
  // A file grown beyond the size the system allows has no room either.
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return Status::DiskFull(context + ": " + std::strerror(err));
  return Status::IoError(context + ": " + std::strerror(err));
}

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.kind = S_ISREG(st.st_mode)   ? FileInfo::Kind::kRegular
              : S_ISDIR(st.st_mode) ? FileInfo::Kind::kFolder
                                    : FileInfo::Kind::kOther;
  info.size = static_cast<uint64_t>(st.st_size);
  info.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return info;
}

Status StatFd(const std::string& path, int fd, FileInfo* info) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) return ErrnoStatus(path, errno);
  *info = InfoOf(st);
  return Status::Ok();
}

Status SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoStatus(path, errno);
  int r = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder; the renames are then as safe as they get.
  if (r < 0 && err != EINVAL && err != EROFS) return ErrnoStatus(path, err);
  return Status::Ok();
}

class PosixSequentialFile final : public SequentialFile {
 public:
  PosixSequentialFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixSequentialFile() override { ::close(fd_); }

  Status Stat(FileInfo* info) override { return StatFd(path_, fd_, info); }

  Status Read(char* buf, size_t n, size_t* got) override {
    for (;;) {
      ssize_t r = ::read(fd_, buf, n);
      if (r >= 0) {
        *got = static_cast<size_t>(r);
        return Status::Ok();
      }
      if (errno != EINTR) return ErrnoStatus(path_, errno);
    }
  }
  Status Rewind() override {
    if (::lseek(fd_, 0, SEEK_SET) < 0) return ErrnoStatus(path_, errno);
    return Status::Ok();
  }

 private:
  std::string path_;
  int fd_;
};

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status Append(std::string_view data) override {
    if (fd_ < 0) return Status::IoError(path_ + ": file is closed");
    while (!data.empty()) {
      ssize_t w = ::write(fd_, data.data(), data.size());
      if (w < 0) {
        if (errno == EINTR) continue;
        return ErrnoStatus(path_, errno);
      }
      data.remove_prefix(static_cast<size_t>(w));
    }
    return Status::Ok();
  }
  Status Close() override {
    if (fd_ < 0) return Status::Ok();
    int r = ::close(fd_);
    fd_ = -1;
    if (r < 0) return ErrnoStatus(path_, errno);
    return Status::Ok();
  }

 private:
  std::string path_;
  int fd_;
};

class PosixRandomAccessFile final : public RandomAccessFile {
 public:
  PosixRandomAccessFile(std::string path, int fd, uint64_t size)
      : path_(std::move(path)), fd_(fd), size_(size) {}
  ~PosixRandomAccessFile() override { (void)Close(); }

  Status ReadAt(uint64_t offset, size_t n, char* buf) override {
    if (offset + n > size_) return Status::IoError(path_ + ": read past the end of the file");
    while (n > 0) {
      ssize_t r = ::pread(fd_, buf, n, static_cast<off_t>(offset));
      if (r < 0) {
        if (errno == EINTR) continue;
        return ErrnoStatus(path_, errno);
      }
      if (r == 0) return Status::IoError(path_ + ": file shorter than expected");
      buf += r;
      offset += static_cast<uint64_t>(r);
      n -= static_cast<size_t>(r);
    }
    return Status::Ok();
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    uint64_t end = offset + data.size();
    while (!data.empty()) {
      ssize_t w = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
      if (w < 0) {
        if (errno == EINTR) continue;
        return ErrnoStatus(path_, errno);
      }
      data.remove_prefix(static_cast<size_t>(w));
      offset += static_cast<uint64_t>(w);
    }
    if (end > size_) size_ = end;
    return Status::Ok();
  }
  uint64_t Size() const override { return size_; }
  Status Resize(uint64_t size, char** bytes) override {
    *bytes = nullptr;
    if (fd_ < 0) return Status::IoError(path_ + ": file is closed");
    // Space is taken before the file grows, so that a page written through
    // the mapping is never one the disk has no room for (SIGBUS).
    if (size > size_) {
      int err = ::posix_fallocate(fd_, 0, static_cast<off_t>(size));
      if (err != 0) {
        Unmap();
        return ErrnoStatus(path_, err);
      }
    }
    // The mapping is resized rather than made anew, so that the pages it has
    // already touched cost no new faults; it shrinks before the file does.
    if (size < map_size_) Remap(size);
    if (size != size_ && ::ftruncate(fd_, static_cast<off_t>(size)) < 0) {
      Unmap();
      return ErrnoStatus(path_, errno);
    }
    size_ = size;
    if (size == 0) return Status::Ok();
    if (map_ != nullptr && size > map_size_) Remap(size);
    if (map_ == nullptr) {
      void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      if (p == MAP_FAILED) return ErrnoStatus(path_, errno);
      map_ = static_cast<char*>(p);
      map_size_ = size;
    }
    *bytes = map_;
    return Status::Ok();
  }
  Status Close() override {
    if (fd_ < 0) return Status::Ok();
    Unmap();
    int r = ::close(fd_);
    fd_ = -1;
    if (r < 0) return ErrnoStatus(path_, errno);
    return Status::Ok();
  }

 private:
  void Unmap() {
    if (map_ != nullptr) ::munmap(map_, map_size_);
    map_ = nullptr;
    map_size_ = 0;
  }
  // Resizes the mapping, or drops it when that fails (it is then made anew).
  void Remap(uint64_t size) {
    if (map_ == nullptr) return;
    if (size == 0) {
      Unmap();
      return;
    }
    void* p = ::mremap(map_, map_size_, size, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
      Unmap();
      return;
    }
    map_ = static_cast<char*>(p);
    map_size_ = size;
  }

  std::string path_;
  int fd_;
  uint64_t size_;
  char* map_ = nullptr;
  size_t map_size_ = 0;
};

class PosixFileLock final : public FileLock {
 public:
  PosixFileLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  // Removed while still locked: a waiter that opened this file finds, once it
  // holds the lock, that the name no longer leads to it, and starts again.
  ~PosixFileLock() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  std::string path_;
  int fd_;
};

// Removes whatever is at path (a link itself, not its target) and creates a
// new file exclusively, so an existing link is never followed. Every file is
// the owner's alone from the moment it exists: scratch files and side lists
// name living persons; the output gets the user's permissions when it is
// delivered (SetUserPermissions).
int CreateFresh(const std::string& path, int extra_flags) {
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | extra_flags, 0600);
}

// True when the open file fd is the one path names now.
bool StillAtName(int fd, const std::string& path) {
  struct stat by_fd {}, by_name {};
  if (::fstat(fd, &by_fd) < 0 || ::lstat(path.c_str(), &by_name) < 0) return false;
  return by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

class PosixFileSystem final : public FileSystem {
 public:
  Status OpenSequential(const std::string& path, std::unique_ptr<SequentialFile>* out) override {
    // Without blocking, so that a FIFO without a writer cannot hold the run.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoStatus(path, errno);
    FileInfo info;
    Status s = StatFd(path, fd, &info);
    if (s.ok() && info.kind != FileInfo::Kind::kRegular) {
      s = Status::IoError(path + ": not a regular file (a folder, a device or a pipe)");
    }
    if (s.ok() && ::fcntl(fd, F_SETFL, 0) < 0) s = ErrnoStatus(path, errno);
    if (!s.ok()) {
      ::close(fd);
      return s;
    }
    *out = std::make_unique<PosixSequentialFile>(path, fd);
    return Status::Ok();
  }
  Status CreateWritable(const std::string& path, std::unique_ptr<WritableFile>* out) override {
    int fd = CreateFresh(path, O_WRONLY);
    if (fd < 0) return ErrnoStatus(path, errno);
    *out = std::make_unique<PosixWritableFile>(path, fd);
    return Status::Ok();
  }
  Status OpenRandomAccess(const std::string& path, bool create,
                          std::unique_ptr<RandomAccessFile>* out) override {
    int fd = create ? CreateFresh(path, O_RDWR) : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return ErrnoStatus(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) < 0) {
      int err = errno;
      ::close(fd);
      return ErrnoStatus(path, err);
    }
    *out = std::make_unique<PosixRandomAccessFile>(path, fd, static_cast<uint64_t>(st.st_size));
    return Status::Ok();
  }
  Status FileSize(const std::string& path, uint64_t* size) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0) return ErrnoStatus(path, errno);
    *size = static_cast<uint64_t>(st.st_size);
    return Status::Ok();
  }
  Status Delete(const std::string& path) override {
    if (::unlink(path.c_str()) < 0) return ErrnoStatus(path, errno);
    return Status::Ok();
  }
  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) < 0 || ::stat(b.c_str(), &sb) < 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) override {
    // A kernel lock dies with its process, so a lock file left by a killed
    // run is simply locked again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
      if (fd < 0 && errno == ELOOP) {
        return Status::IoError(path + ": a link stands at the name of the lock file; TARNIX "
                                      "does not follow it. Remove it and start again");
      }
      if (fd < 0) return ErrnoStatus(path, errno);
      FileInfo info;
      Status s = StatFd(path, fd, &info);
      if (s.ok() && info.kind != FileInfo::Kind::kRegular) {
        s = Status::IoError(path + ": the lock file is not a regular file");
      }
      if (!s.ok()) {
        ::close(fd);
        return s;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Status::Busy(path + ": " + std::strerror(err));
        return ErrnoStatus(path, err);
      }
      if (StillAtName(fd, path)) {
        *out = std::make_unique<PosixFileLock>(path, fd);
        return Status::Ok();
      }
      ::close(fd);  // its holder removed it as we opened it: take the new one
    }
    return Status::Busy(path + ": the lock file keeps changing");
  }
  Status Inspect(const std::string& path, FileInfo* info) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0) {
      if (errno != ENOENT) return ErrnoStatus(path, errno);
      *info = FileInfo();
      return Status::Ok();
    }
    *info = InfoOf(st);
    return Status::Ok();
  }
  Status CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                            std::string* path) override {
    std::string pattern = JoinPath(parent, prefix + "XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      return ErrnoStatus(parent.empty() ? "." : parent, errno);
    }
    *path = pattern;
    return Status::Ok();
  }
  Status DeleteFolder(const std::string& path) override {
    if (::rmdir(path.c_str()) < 0) return ErrnoStatus(path, errno);
    return Status::Ok();
  }
  Status Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) < 0) return ErrnoStatus(to, errno);
    return Status::Ok();
  }
  Status SyncFile(const std::string& path) override { return SyncPath(path, O_NOFOLLOW); }
  Status SyncFolder(const std::string& path) override {
    return SyncPath(path.empty() ? "." : path, O_DIRECTORY);
  }
  Status SetUserPermissions(const std::string& path) override {
    // The umask can only be read by setting it; one thread runs here.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(path.c_str(), 0666 & ~mask) < 0) return ErrnoStatus(path, errno);
    return Status::Ok();
  }
  std::string CurrentFolder() override {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return ".";
    return buf;
  }
};

}  // namespace

FileSystem* DefaultFileSystem() {
  static PosixFileSystem fs;
  return &fs;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace tarnix
