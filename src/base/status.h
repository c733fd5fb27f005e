// Status: the outcome of an operation that can fail, passed as a value across
// module boundaries and seams (no exceptions cross them).
#ifndef TARNIX_BASE_STATUS_H_
#define TARNIX_BASE_STATUS_H_

#include <memory>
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
  Status(const Status& other) : rep_(other.rep_ ? std::make_unique<Rep>(*other.rep_) : nullptr) {}
  Status& operator=(const Status& other) {
    if (this != &other) rep_ = other.rep_ ? std::make_unique<Rep>(*other.rep_) : nullptr;
    return *this;
  }
  // A Status moved from is Ok.
  Status(Status&&) noexcept = default;
  Status& operator=(Status&&) noexcept = default;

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

  bool ok() const { return rep_ == nullptr; }
  Kind kind() const { return rep_ ? rep_->kind : Kind::kOk; }
  bool IsInputError() const { return kind() == Kind::kInputError; }
  bool IsDiskFull() const { return kind() == Kind::kDiskFull; }
  bool IsIoError() const { return kind() == Kind::kIoError; }
  bool IsBrokenLink() const { return kind() == Kind::kBrokenLink; }
  bool IsUserQuit() const { return kind() == Kind::kUserQuit; }
  bool IsBusy() const { return kind() == Kind::kBusy; }
  const std::string& message() const { return rep_ ? rep_->message : EmptyMessage(); }

 private:
  // A failure's kind and message; none for Ok, so that the Ok passed back by
  // every call on the hot paths is one null pointer to make, copy and drop.
  struct Rep {
    Kind kind;
    std::string message;
  };
  Status(Kind kind, std::string msg) : rep_(new Rep{kind, std::move(msg)}) {}
  static const std::string& EmptyMessage() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<Rep> rep_;
};

}  // namespace tarnix

#endif  // TARNIX_BASE_STATUS_H_
