// LineWriter: a buffered text writer over a WritableFile. Appends never fail
// by themselves; the first failure is kept and reported by status() and
// Close(), so a writer can run on and be checked once.
#ifndef TARNIX_BASE_LINE_WRITER_H_
#define TARNIX_BASE_LINE_WRITER_H_

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"

namespace tarnix {

class WritableFile;

class LineWriter {
 public:
  explicit LineWriter(std::unique_ptr<WritableFile> file);
  ~LineWriter();

  void Append(std::string_view text) {
    if (text.size() <= buffer_.size() - used_ && writable_) {
      Put(text);
    } else {
      AppendSlowly(text);
    }
  }
  // text followed by CR LF.
  void WriteLine(std::string_view text) {
    Append(text);
    Append("\r\n");
  }
  // The first failure so far, after pushing out what is buffered.
  Status Flush();
  Status status() const { return status_; }
  // Flushes and closes; returns the first failure of the writer's life.
  Status Close();

 private:
  // Buffered output goes to the file once it reaches this size.
  static constexpr size_t kFlushAt = 1 << 16;

  void Put(std::string_view text) {
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    if (used_ >= kFlushAt) (void)Flush();
  }
  void AppendSlowly(std::string_view text);

  std::unique_ptr<WritableFile> file_;
  std::string buffer_;  // the first used_ bytes are waiting
  size_t used_ = 0;
  Status status_;
  bool closed_ = false;
  bool writable_ = true;  // neither closed nor failed
};

}  // namespace tarnix

#endif  // TARNIX_BASE_LINE_WRITER_H_
