#include "estimate/work_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/file_system.h"
#include "estimate/work_record.h"

namespace tarnix {
namespace {

// The file grows by doubling from here, so a small run maps little.
constexpr uint64_t kMinGrowBytes = 1 << 20;

}  // namespace

PersonWorkTable::PersonWorkTable() = default;

PersonWorkTable::~PersonWorkTable() { (void)Close(); }

Status PersonWorkTable::Create(FileSystem* fs, const std::string& path) {
  (void)Close();
  base_ = nullptr;
  capacity_ = used_ = read_at_ = last_ = 0;
  status_ = Status::Ok();
  return fs->OpenRandomAccess(path, /*create=*/true, &file_);
}

Status PersonWorkTable::Grow(uint64_t needed) {
  uint64_t grown = std::max({capacity_ * 2, needed, kMinGrowBytes});
  Status s = file_->Resize(grown, &base_);
  if (!s.ok()) {
    base_ = nullptr;
    capacity_ = 0;
    status_ = s;
    return s;
  }
  capacity_ = grown;
  return Status::Ok();
}

Status PersonWorkTable::Append(const PersonWorkRecord& record) {
  if (!status_.ok()) return status_;
  if (!file_) return Status::IoError("Person work table is not open.");
  // Every record of the table is read back with links.
  if (!record.HasLinks) return Status::IoError("Person work table: a record without links.");
  std::string_view bytes = EncodePersonWorkRecord(record);
  if (used_ + bytes.size() > capacity_) {
    Status s = Grow(used_ + bytes.size());
    if (!s.ok()) return s;
  }
  std::memcpy(base_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Status::Ok();
}

void PersonWorkTable::Rewind() { read_at_ = last_ = 0; }

Status PersonWorkTable::Next(PersonWorkRecord* record, bool* got) {
  *got = false;
  if (!status_.ok()) return status_;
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
    if (!dropped) {
      *got = true;
      return Status::Ok();
    }
  }
  return Status::Ok();
}

void PersonWorkTable::RewriteLast(const PersonWorkRecord& record) {
  OverwriteWorkRecordValues(record, base_ + last_);
}

void PersonWorkTable::DropLast() { DropWorkRecord(base_ + last_); }

Status PersonWorkTable::Close() {
  base_ = nullptr;
  capacity_ = 0;
  if (!file_) return Status::Ok();
  Status s = file_->Close();
  file_.reset();
  return s;
}

}  // namespace tarnix
