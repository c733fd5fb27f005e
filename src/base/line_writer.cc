#include "base/line_writer.h"

#include <algorithm>

#include "base/file_system.h"

namespace tarnix {

LineWriter::LineWriter(std::unique_ptr<WritableFile> file)
    : file_(std::move(file)), buffer_(2 * kFlushAt, '\0') {}

LineWriter::~LineWriter() { (void)Close(); }

// A text longer than the room left: the buffer grows to take it whole, so
// the file is written in the same pieces whatever the texts' lengths.
void LineWriter::AppendSlowly(std::string_view text) {
  if (!writable_) return;
  buffer_.resize(std::max(buffer_.size(), used_ + text.size()));
  Put(text);
}

Status LineWriter::Flush() {
  if (status_.ok() && used_ > 0 && !closed_) {
    status_ = file_->Append(std::string_view(buffer_.data(), used_));
  }
  used_ = 0;
  writable_ = status_.ok() && !closed_;
  return status_;
}

Status LineWriter::Close() {
  if (closed_) return status_;
  (void)Flush();
  closed_ = true;
  writable_ = false;
  Status s = file_->Close();
  if (status_.ok()) status_ = s;
  return status_;
}

}  // namespace tarnix
