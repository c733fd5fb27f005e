// LineWriter: a buffered text writer over a WritableFile. Appends never fail
// by themselves; the first failure is kept and reported by status() and
// Close(), so a writer can run on and be checked once.
#ifndef TARNIX_BASE_LINE_WRITER_H_
#define TARNIX_BASE_LINE_WRITER_H_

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

  void Append(std::string_view text);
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
  std::unique_ptr<WritableFile> file_;
  std::string buffer_;
  Status status_;
  bool closed_ = false;
};

}  // namespace tarnix

#endif  // TARNIX_BASE_LINE_WRITER_H_
