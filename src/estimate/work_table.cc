/*
 * Collects encoded records in a pending buffer, writes them to the file in pieces of about
 * kWriteAt, and on the first Rewind writes the rest and maps the file. Next then decodes straight
 * from the mapping, and RewriteLast and DropLast change a record in place. used_ counts every byte
 * appended, so the pending bytes always belong at offset used_ - pending_.size(). The first
 * failure is kept in status_, and Append, Rewind and Next return it from then on. Calls go Create,
 * Append, Rewind, then Next, each followed by at most a RewriteLast or DropLast for the record
 * Next gave.
 */
#include "estimate/work_table.h"

#include <cstring>
#include <string_view>

#include "base/file_system.h"
#include "estimate/work_record.h"

namespace tarnix {
namespace {

// Appended records go to the file in pieces of about this size.
constexpr size_t kWriteAt = 1 << 20;

}  // namespace

PersonWorkTable::PersonWorkTable() = default;

PersonWorkTable::~PersonWorkTable() { (void)Close(); }

// Closes any earlier file and resets the buffers, offsets and a kept failure, so one object can be
// used again.
Status PersonWorkTable::Create(FileSystem* fs, const std::string& path) {
  (void)Close();
  pending_.clear();
  mapped_ = false;
  base_ = nullptr;
  used_ = read_at_ = last_ = 0;
  status_ = Status::Ok();
  return fs->OpenRandomAccess(path, /*create=*/true, &file_);
}

Status PersonWorkTable::WritePending() {
  if (pending_.empty()) return Status::Ok();
  Status s = file_->WriteAt(used_ - pending_.size(), pending_);
  // The buffer is cleared even when the write fails; the failure is kept in status_ instead.
  pending_.clear();
  if (!s.ok()) status_ = s;
  return s;
}

Status PersonWorkTable::Append(const PersonWorkRecord& record) {
  if (!status_.ok()) return status_;
  if (!file_ || mapped_) return Status::IoError("Person work table is not open for appending.");
  // Every record of the table is read back with links.
  if (!record.HasLinks) return Status::IoError("Person work table: a record without links.");
  const std::string_view bytes = EncodePersonWorkRecord(record);
  pending_.append(bytes);
  used_ += bytes.size();
  // Writing waits until the buffer reaches kWriteAt, so a full disk may show only at Rewind's
  // flush.
  return pending_.size() >= kWriteAt ? WritePending() : Status::Ok();
}

Status PersonWorkTable::Rewind() {
  read_at_ = last_ = position_ = 0;
  // On a mapped table Rewind only restarts reading.
  if (mapped_ || !status_.ok()) return status_;
  if (!file_) return Status::IoError("Person work table is not open.");
  Status s = WritePending();
  // The file holds the records exactly: mapping it takes no new room.
  if (s.ok()) s = file_->Resize(used_, &base_);
  if (!s.ok()) {
    base_ = nullptr;
    status_ = s;
    return s;
  }
  mapped_ = true;
  return Status::Ok();
}

Status PersonWorkTable::Next(PersonWorkRecord* record, bool* got) {
  *got = false;
  if (!status_.ok()) return status_;
  if (!mapped_) return Status::IoError("Person work table is read before Rewind.");
  // Passes over dropped records. last_ keeps where the record just decoded starts, for RewriteLast
  // and DropLast. position_ counts dropped records too.
  while (read_at_ < used_) {
    bool dropped = false;
    size_t length = 0;
    std::string_view rest(base_ + read_at_, used_ - read_at_);
    Status s = DecodePersonWorkRecord(rest, record, &dropped, &length);
    if (!s.ok()) {
      status_ = s;
      return s;
    }
    last_ = read_at_;
    read_at_ += length;
    position_ += 1;
    if (!dropped) {
      *got = true;
      return Status::Ok();
    }
  }
  // The end was reached: *got stays false and the status is Ok.
  return Status::Ok();
}

// Acts on the record at last_, the one Next decoded last; it needs the table to be mapped.
void PersonWorkTable::RewriteLast(const PersonWorkRecord& record) {
  OverwriteWorkRecordValues(record, base_ + last_);
}

void PersonWorkTable::DropLast() { DropWorkRecord(base_ + last_); }

// Does not reset status_, and Close's own failure is the only error it returns.
Status PersonWorkTable::Close() {
  base_ = nullptr;
  mapped_ = false;
  pending_.clear();
  if (!file_) return Status::Ok();
  Status s = file_->Close();
  file_.reset();
  return s;
}

}  // namespace tarnix
