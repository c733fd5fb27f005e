#include "run/input_guard.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarnix {
namespace {

constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdull;

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 32);
}

}  // namespace

void StreamChecksum::Add(const char* data, size_t n) {
  length_ += n;
  // Bytes are gathered into 8-byte words whatever the pieces; a whole word at
  // a time where the piece allows it.
  while (n > 0 && pending_ != 0) {
    word_ |= static_cast<uint64_t>(static_cast<unsigned char>(*data++)) << (8 * pending_);
    --n;
    if (++pending_ == 8) {
      hash_ = Mix(hash_, word_);
      word_ = 0;
      pending_ = 0;
    }
  }
  while (n >= 8) {
    uint64_t w = 0;
    for (int k = 7; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(data[k]);
    hash_ = Mix(hash_, w);
    data += 8;
    n -= 8;
  }
  while (n > 0) {
    word_ |= static_cast<uint64_t>(static_cast<unsigned char>(*data++)) << (8 * pending_++);
    --n;
  }
}

uint64_t StreamChecksum::Value() const { return Mix(Mix(hash_, word_), length_); }

Status InputGuard::Begin() { return file_->Stat(&start_); }

Status InputGuard::Read(char* buf, size_t n, size_t* got) {
  Status s = file_->Read(buf, n, got);
  if (!s.ok()) return s;
  if (!second_) {
    first_sum_.Add(buf, *got);
    first_length_ += *got;
    return s;
  }
  // The second reading is compared over the stretch the first one read.
  if (second_length_ < first_length_) {
    second_sum_.Add(buf, static_cast<size_t>(std::min<uint64_t>(*got, first_length_ - second_length_)));
  }
  second_length_ += *got;
  return s;
}

Status InputGuard::Rewind() {
  second_ = true;
  second_sum_ = StreamChecksum();
  second_length_ = 0;
  return file_->Rewind();
}

Status InputGuard::CheckUnchanged() {
  std::vector<char> block(1 << 16);
  while (second_length_ < first_length_) {
    size_t got = 0;
    Status s = Read(block.data(), block.size(), &got);
    if (!s.ok()) return s;
    if (got == 0) return Status::IoError(kInputChangedMessage);
  }
  FileInfo now;
  Status s = file_->Stat(&now);
  if (!s.ok()) return s;
  if (first_sum_.Value() != second_sum_.Value() || now.size != start_.size ||
      now.mtime_ns != start_.mtime_ns) {
    return Status::IoError(kInputChangedMessage);
  }
  return Status::Ok();
}

}  // namespace tarnix
