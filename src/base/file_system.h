// The file seam: every file the engine touches is opened through FileSystem,
// so tests can run a whole job in memory and inject a full disk or a failing
// read. RealFileSystem is the thin POSIX implementation used by the programs.
#ifndef TARNIX_BASE_FILE_SYSTEM_H_
#define TARNIX_BASE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"

namespace tarnix {

// What stands at a path, links followed.
struct FileInfo {
  enum class Kind { kMissing, kRegular, kFolder, kOther };  // kOther: device, FIFO, socket
  Kind kind = Kind::kMissing;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileInfo&) const = default;
};

// A file read from start to end in blocks.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  // Size and modification time of the open file (not of whatever its name
  // names now).
  virtual Status Stat(FileInfo* info) = 0;
  // Reads up to n bytes into buf; *got is 0 only at the end of the file.
  virtual Status Read(char* buf, size_t n, size_t* got) = 0;
  // Starts again at the beginning of the file.
  virtual Status Rewind() = 0;
};

// A file written from empty, front to back. Callers buffer; each Append may
// be a system call.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual Status Append(std::string_view data) = 0;
  // Flushes and closes; further calls are errors. Safe to call twice.
  virtual Status Close() = 0;
};

// A file of bytes read and written at any offset (the record tables).
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  // Reads exactly n bytes at offset; reading past the end is an IoError.
  virtual Status ReadAt(uint64_t offset, size_t n, char* buf) = 0;
  // Writes n bytes at offset, growing the file when needed.
  virtual Status WriteAt(uint64_t offset, std::string_view data) = 0;
  virtual uint64_t Size() const = 0;
  // Makes the file size bytes long, with every byte of it given space on the
  // disk now (DiskFull when there is none), and maps the whole file for
  // reading and writing at *bytes (nullptr for an empty file). Writes through
  // the mapping can then never fail for lack of space. An earlier mapping is
  // gone; the file keeps its bytes up to the smaller of the two sizes. Close
  // unmaps.
  virtual Status Resize(uint64_t size, char** bytes) = 0;
  virtual Status Close() = 0;
};

// Held while a run owns its working folder; released on destruction.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a regular file for reading; anything else (a folder, a device, a
  // FIFO) is refused at once with IoError, never waited for.
  virtual Status OpenSequential(const std::string& path,
                                std::unique_ptr<SequentialFile>* out) = 0;
  // Creates an empty file, replacing an old one. A link at the name is removed,
  // never followed.
  virtual Status CreateWritable(const std::string& path,
                                std::unique_ptr<WritableFile>* out) = 0;
  // Opens a record file; with create, an old file is removed first and the new
  // one created exclusively (a link at the name is never followed).
  virtual Status OpenRandomAccess(const std::string& path, bool create,
                                  std::unique_ptr<RandomAccessFile>* out) = 0;
  virtual Status FileSize(const std::string& path, uint64_t* size) = 0;
  // Removes the file; a missing file is reported as IoError too, callers that
  // do not care ignore the result.
  virtual Status Delete(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // True when both names reach the same existing file (by identity, not text).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // Takes an exclusive lock on a lock file: Busy when another holder has it,
  // IoError when the lock file cannot be made or is a link (never followed).
  // A lock file left by a process that died holds no lock.
  virtual Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) = 0;
  // Ok with kind kMissing when nothing is at path.
  virtual Status Inspect(const std::string& path, FileInfo* info) = 0;
  // Creates a new folder, readable by the owner only, named prefix followed
  // by a unique suffix inside parent ("" for the working folder); *path is
  // its full name.
  virtual Status CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                                    std::string* path) = 0;
  // Removes an empty folder.
  virtual Status DeleteFolder(const std::string& path) = 0;
  // Moves a file over another name in the same folder or file system, in one
  // step: whoever looks sees the old file or the new one, never a mix.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Pushes a written file, or a folder's entries, to the disk.
  virtual Status SyncFile(const std::string& path) = 0;
  virtual Status SyncFolder(const std::string& path) = 0;
  // Gives a file the permissions of a new file of the user's (0666 less the
  // umask); files are created readable by the owner only.
  virtual Status SetUserPermissions(const std::string& path) = 0;
  // The working folder of the process.
  virtual std::string CurrentFolder() = 0;
};

// The file system of the machine.
FileSystem* DefaultFileSystem();

// Joins a folder and a name with "/" unless the folder already ends with one.
// An empty folder gives the bare name.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of a path ("" when it has none).
std::string FolderOf(const std::string& path);

}  // namespace tarnix

#endif  // TARNIX_BASE_FILE_SYSTEM_H_
