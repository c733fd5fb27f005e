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

class PosixSequentialFile final : public SequentialFile {
 public:
  PosixSequentialFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixSequentialFile() override { ::close(fd_); }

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
    Unmap();
    // Space is taken before the file grows, so that a page written through
    // the mapping is never one the disk has no room for (SIGBUS).
    if (size > size_) {
      int err = ::posix_fallocate(fd_, 0, static_cast<off_t>(size));
      if (err != 0) return ErrnoStatus(path_, err);
    }
    if (size != size_ && ::ftruncate(fd_, static_cast<off_t>(size)) < 0) {
      return ErrnoStatus(path_, errno);
    }
    size_ = size;
    if (size == 0) return Status::Ok();
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return ErrnoStatus(path_, errno);
    map_ = static_cast<char*>(p);
    map_size_ = size;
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

  std::string path_;
  int fd_;
  uint64_t size_;
  char* map_ = nullptr;
  size_t map_size_ = 0;
};

class PosixFileLock final : public FileLock {
 public:
  PosixFileLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixFileLock() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  std::string path_;
  int fd_;
};

// Removes whatever is at path (a link itself, not its target) and creates a
// new file exclusively, so an existing link is never followed.
int CreateFresh(const std::string& path, int extra_flags) {
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | extra_flags, 0644);
}

class PosixFileSystem final : public FileSystem {
 public:
  Status OpenSequential(const std::string& path, std::unique_ptr<SequentialFile>* out) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoStatus(path, errno);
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
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return ErrnoStatus(path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return Status::Busy(path + ": " + std::strerror(err));
      return ErrnoStatus(path, err);
    }
    *out = std::make_unique<PosixFileLock>(path, fd);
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
