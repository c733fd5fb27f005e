/*
 * Makes sure the input has not changed between its two readings. StreamChecksum folds bytes into
 * four lanes one 32-byte block at a time and holds back any partial block. InputGuard adds every
 * byte of the first reading to one checksum, then, after Rewind, the same stretch of the second
 * reading to another. Call Begin first. CheckUnchanged comes after the second reading and compares
 * both checksums and the file's size and time.
 */
#include "run/input_guard.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarnix {
namespace {

constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdull;

// One mixing step: xor the word in, multiply, then fold the high 32 bits into the low ones so that
// later steps see them.
uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 32);
}

}  // namespace

void StreamChecksum::AddBlock(const char* block) {
  for (size_t k = 0; k < kLanes; ++k) {
    uint64_t word;
    std::memcpy(&word, block + 8 * k, sizeof word);
    lanes_[k] = Mix(lanes_[k], word);
  }
}

void StreamChecksum::Add(const char* data, size_t n) {
  length_ += n;
  if (pending_length_ > 0) {
    // A partial block is filled first. With 20 bytes pending and n = 50, this takes 12 and hashes
    // the full block, then hashes one whole block of 32 and keeps the last 6 pending.
    size_t take = std::min(n, kBlock - pending_length_);
    std::memcpy(pending_ + pending_length_, data, take);
    pending_length_ += take;
    data += take;
    n -= take;
    if (pending_length_ < kBlock) return;
    AddBlock(pending_);
    pending_length_ = 0;
  }
  for (; n >= kBlock; data += kBlock, n -= kBlock) AddBlock(data);
  std::memcpy(pending_, data, n);
  pending_length_ = n;
}

uint64_t StreamChecksum::Value() const {
  uint64_t hash = length_;
  for (uint64_t lane : lanes_) hash = Mix(hash, lane);
  // The tail is padded with zeros to a full block. Because length_ was mixed in first, a trailing
  // zero byte still changes the sum.
  char tail[kBlock] = {};
  std::memcpy(tail, pending_, pending_length_);
  for (size_t k = 0; k < kLanes; ++k) {
    uint64_t word;
    std::memcpy(&word, tail + 8 * k, sizeof word);
    hash = Mix(hash, word);
  }
  return hash;
}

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
    // A read that returns nothing before the first reading's length is reached means the file got
    // shorter.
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
