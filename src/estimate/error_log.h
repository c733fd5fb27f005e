// ErrorLog: the log of date inconsistencies ("Tnxerror.log"), open from the
// start of a run until the estimation passes end.
#ifndef TARNIX_ESTIMATE_ERROR_LOG_H_
#define TARNIX_ESTIMATE_ERROR_LOG_H_

#include <memory>
#include <string_view>

#include "base/file_system.h"
#include "base/line_writer.h"

namespace tarnix {

class ErrorLog {
 public:
  explicit ErrorLog(std::unique_ptr<WritableFile> file) : writer_(std::move(file)) {}
  // One line, ended by CR LF.
  void WriteLine(std::string_view text) { writer_.WriteLine(text); }
  Status status() const { return writer_.status(); }
  Status Close() { return writer_.Close(); }

 private:
  LineWriter writer_;
};

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ERROR_LOG_H_
