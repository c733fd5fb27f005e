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

// A file read from start to end in blocks.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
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
  // IoError when the lock file cannot be made.
  virtual Status Lock(const std::string& path, std::unique_ptr<FileLock>* out) = 0;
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
