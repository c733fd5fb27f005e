#include "base/line_writer.h"

#include "base/file_system.h"

namespace tarnix {
namespace {
constexpr size_t kFlushAt = 1 << 16;
}  // namespace

LineWriter::LineWriter(std::unique_ptr<WritableFile> file) : file_(std::move(file)) {
  buffer_.reserve(kFlushAt + 1024);
}

LineWriter::~LineWriter() { (void)Close(); }

void LineWriter::Append(std::string_view text) {
  if (closed_ || !status_.ok()) return;
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) (void)Flush();
}

Status LineWriter::Flush() {
  if (status_.ok() && !buffer_.empty() && !closed_) status_ = file_->Append(buffer_);
  buffer_.clear();
  return status_;
}

Status LineWriter::Close() {
  if (closed_) return status_;
  (void)Flush();
  closed_ = true;
  Status s = file_->Close();
  if (status_.ok()) status_ = s;
  return status_;
}

}  // namespace tarnix
