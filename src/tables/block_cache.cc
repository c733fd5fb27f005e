/*
 * Caches a file of fixed-length records in blocks, each block kept in one set of kWays slots
 * picked by a hash of its number, and replaced least recently used within that set. Locate first
 * tries the kRecent last block ranges, then Fetch finds or loads the block. Append grows the count
 * before locating, and Flush or an eviction writes dirty blocks back. The first failed read or
 * write stays in status_ and is returned by Locate, Append and Flush afterwards.
 */
#include "tables/block_cache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/file_system.h"

namespace tarnix {
namespace {

// Blocks of about one page: a search touches few bytes per block, and a
// miss costs one small read.
constexpr size_t kBlockBytes = 4096;
// Ways per set; at least 2, so the block used last survives the next miss.
constexpr uint32_t kWays = 8;

// Gives the largest bits with kWays << bits <= slots, or 0. For 100 slots, 16, 32 and 64 fit but
// 128 does not, giving 3 bits: 8 sets and 64 slots. Under 16 slots it gives 0, so the cache never
// holds fewer than kWays blocks.
int SetBits(size_t slots) {
  int bits = 0;
  while ((size_t{kWays} << (bits + 1)) <= slots) ++bits;
  return bits;
}

}  // namespace

BlockCache::BlockCache(RandomAccessFile* file, size_t record_length, size_t cache_bytes)
    : file_(file),
      record_length_(record_length),
      block_records_(std::max<size_t>(1, kBlockBytes / record_length)),
      block_bytes_(block_records_ * record_length),
      set_bits_(SetBits(cache_bytes / block_bytes_)),
      record_count_(file->Size() / record_length),
      slots_(size_t{kWays} << set_bits_) {}

BlockCache::~BlockCache() = default;

Status BlockCache::Locate(uint64_t index, RecordRef* ref) {
  if (!status_.ok()) return status_;
  for (const Recent& r : recent_) {
    if (index >= r.first && index < r.end) {
      Slot& slot = slots_[r.slot];
      slot.last_use = ++clock_;
      ref->bytes = slot.data.get() + (index - r.first) * record_length_;
      ref->slot = r.slot;
      return Status::Ok();
    }
  }
  uint64_t block = index / block_records_;
  uint32_t slot_index = 0;
  Status s = Fetch(block, &slot_index);
  if (!s.ok()) return s;
  // On a miss in the recent ranges, the new range replaces the oldest of the kRecent entries,
  // round robin.
  Recent& r = recent_[next_recent_];
  next_recent_ = (next_recent_ + 1) % kRecent;
  r.first = block * block_records_;
  r.end = r.first + block_records_;
  r.slot = slot_index;
  Slot& slot = slots_[slot_index];
  slot.last_use = ++clock_;
  ref->bytes = slot.data.get() + (index - r.first) * record_length_;
  ref->slot = slot_index;
  return Status::Ok();
}

Status BlockCache::Append(RecordRef* ref) {
  if (!status_.ok()) return status_;
  // The count grows first, so Locate's precondition holds and WriteBack counts the new record; the
  // count is taken back when Locate fails.
  uint64_t index = record_count_++;
  Status s = Locate(index, ref);
  if (!s.ok()) {
    --record_count_;
    return s;
  }
  // A block past the end of the file is not read, so its buffer may still hold an earlier block's
  // bytes.
  std::memset(ref->bytes, 0, record_length_);
  MarkDirty(*ref);
  return Status::Ok();
}

Status BlockCache::Flush() {
  if (!status_.ok()) return status_;
  std::vector<uint32_t> dirty;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].dirty) dirty.push_back(i);
  }
  std::sort(dirty.begin(), dirty.end(),
            [this](uint32_t a, uint32_t b) { return slots_[a].block < slots_[b].block; });
  for (uint32_t i : dirty) {
    Status s = WriteBack(&slots_[i]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status BlockCache::Fetch(uint64_t block, uint32_t* slot) {
  uint32_t first = 0;
  // A shift by 64 bits is undefined, so the single-set case is taken apart. Otherwise the top
  // set_bits_ bits of the product pick the set.
  if (set_bits_ > 0) {
    // Multiplicative hashing spreads strided blocks (a sort gap) over the sets.
    first = static_cast<uint32_t>((block * 0x9E3779B97F4A7C15ull) >> (64 - set_bits_)) * kWays;
  }
  for (uint32_t i = first; i < first + kWays; ++i) {
    if (slots_[i].block == block) {
      *slot = i;
      return Status::Ok();
    }
  }
  uint32_t victim = first;
  for (uint32_t i = first + 1; i < first + kWays; ++i) {
    if (slots_[i].last_use < slots_[victim].last_use) victim = i;
  }
  Slot& s = slots_[victim];
  if (s.dirty) {
    Status w = WriteBack(&s);
    if (!w.ok()) return w;
  }
  Status r = Load(block, &s);
  if (!r.ok()) return r;
  *slot = victim;
  return Status::Ok();
}

Status BlockCache::Load(uint64_t block, Slot* slot) {
  if (!slot->data) slot->data = std::make_unique<char[]>(block_bytes_);
  // The slot is marked empty and recent ranges naming it are cleared before reading, so a failed
  // read leaves no lookup pointing at stale bytes.
  slot->block = kNoBlock;
  const auto slot_index = static_cast<uint32_t>(slot - slots_.data());
  for (Recent& r : recent_) {
    if (r.slot == slot_index) r = Recent();
  }
  uint64_t offset = block * block_bytes_;
  uint64_t on_disk = file_->Size();
  // Records past the end of the file exist only here until written back.
  size_t n = on_disk > offset
                 ? static_cast<size_t>(std::min<uint64_t>(block_bytes_, on_disk - offset))
                 : 0;
  if (n > 0) {
    Status s = file_->ReadAt(offset, n, slot->data.get());
    if (!s.ok()) return Fail(s);
  }
  slot->block = block;
  slot->dirty = false;
  return Status::Ok();
}

Status BlockCache::WriteBack(Slot* slot) {
  uint64_t first = slot->block * block_records_;
  // The last block writes only the records that exist. With 250 records and 107 per block, block 2
  // writes 250 - 214 = 36.
  uint64_t count = std::min<uint64_t>(block_records_, record_count_ - first);
  Status s = file_->WriteAt(first * record_length_,
                            std::string_view(slot->data.get(), count * record_length_));
  if (!s.ok()) return Fail(s);
  slot->dirty = false;
  return Status::Ok();
}

Status BlockCache::Fail(Status s) {
  if (status_.ok()) status_ = std::move(s);
  return status_;
}

}  // namespace tarnix
