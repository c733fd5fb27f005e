// Status: the outcome of an operation that can fail, passed as a value across
// module boundaries and seams (no exceptions cross them).
#ifndef TARNIX_BASE_STATUS_H_
#define TARNIX_BASE_STATUS_H_

#include <string>
#include <utility>

namespace tarnix {

class [[nodiscard]] Status {
 public:
  enum class Kind {
    kOk,
    kInputError,   // the input GEDCOM cannot be used at the current line
    kDiskFull,     // a write failed for lack of space
    kIoError,      // any other system failure
    kBrokenLink,   // fatal lineage error, already shown to the user
    kUserQuit,     // the user answered Quit, or an error already shown ends the run
    kBusy,         // a lock is held by another run
  };

  Status() = default;
  static Status Ok() { return Status(); }
  // An input failure; the message is the text of the line it happened at.
  static Status InputError(std::string line_text) {
    return Status(Kind::kInputError, std::move(line_text));
  }
  static Status DiskFull(std::string msg = "no space left on device") {
    return Status(Kind::kDiskFull, std::move(msg));
  }
  static Status IoError(std::string msg) { return Status(Kind::kIoError, std::move(msg)); }
  static Status BrokenLink(std::string msg) { return Status(Kind::kBrokenLink, std::move(msg)); }
  static Status UserQuit() { return Status(Kind::kUserQuit, "quit"); }
  static Status Busy(std::string msg) { return Status(Kind::kBusy, std::move(msg)); }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  bool IsInputError() const { return kind_ == Kind::kInputError; }
  bool IsDiskFull() const { return kind_ == Kind::kDiskFull; }
  bool IsIoError() const { return kind_ == Kind::kIoError; }
  bool IsBrokenLink() const { return kind_ == Kind::kBrokenLink; }
  bool IsUserQuit() const { return kind_ == Kind::kUserQuit; }
  bool IsBusy() const { return kind_ == Kind::kBusy; }
  const std::string& message() const { return message_; }

 private:
  Status(Kind kind, std::string msg) : kind_(kind), message_(std::move(msg)) {}
  Kind kind_ = Kind::kOk;
  std::string message_;
};

}  // namespace tarnix

#endif  // TARNIX_BASE_STATUS_H_
