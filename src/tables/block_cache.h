// BlockCache: a write-back cache of fixed-size blocks of records over one
// RandomAccessFile, so that sorting and searching a table cost a memory copy
// per record instead of a system call. Its memory is bounded by the size it
// is given, whatever the length of the file.
#ifndef TARNIX_TABLES_BLOCK_CACHE_H_
#define TARNIX_TABLES_BLOCK_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/status.h"

namespace tarnix {

class RandomAccessFile;

class BlockCache {
 public:
  // Bytes of one cached record. They stay valid through one more call of
  // Locate or Append, as the block used last is never the one evicted; after
  // that their memory may hold another block.
  struct RecordRef {
    char* bytes = nullptr;
    uint32_t slot = 0;
  };

  // Caches records of record_length bytes of file, which must outlive the
  // cache and hold a whole number of records. Uses at most about
  // cache_bytes of memory (never less than a few blocks).
  BlockCache(RandomAccessFile* file, size_t record_length, size_t cache_bytes);
  ~BlockCache();
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // Records in the file, including those appended but not yet written out.
  uint64_t record_count() const { return record_count_; }

  // The first failure, kept: once a read or write has failed, every later
  // call returns it.
  const Status& status() const { return status_; }

  // REQUIRES: index < record_count() (0-based).
  Status Locate(uint64_t index, RecordRef* ref);
  // The record at ref will be written out before its block leaves the cache.
  void MarkDirty(const RecordRef& ref) { slots_[ref.slot].dirty = true; }
  // Adds a record after the last one; ref receives its bytes to fill (zeroed).
  Status Append(RecordRef* ref);
  // Writes every changed block to the file, lowest block first.
  Status Flush();

 private:
  static constexpr uint64_t kNoBlock = ~uint64_t{0};
  struct Slot {
    uint64_t block = kNoBlock;
    uint64_t last_use = 0;
    bool dirty = false;
    std::unique_ptr<char[]> data;
  };

  // Blocks used last, checked by range before any division or hashing: a
  // sort step works on a few places of the file at a time.
  struct Recent {
    uint64_t first = 1;  // first record index; first > end never matches
    uint64_t end = 0;
    uint32_t slot = 0;
  };
  static constexpr int kRecent = 4;

  Status Fetch(uint64_t block, uint32_t* slot);
  uint32_t Victim(uint64_t block) const;
  Status Load(uint64_t block, Slot* slot);
  Status WriteBack(Slot* slot);
  Status Fail(Status s);

  RandomAccessFile* file_;
  size_t record_length_;
  size_t block_records_;
  size_t block_bytes_;
  int set_bits_;
  uint64_t record_count_;
  uint64_t clock_ = 0;
  Recent recent_[kRecent];
  int next_recent_ = 0;
  std::vector<Slot> slots_;  // kWays consecutive slots per set
  Status status_;
};

}  // namespace tarnix

#endif  // TARNIX_TABLES_BLOCK_CACHE_H_
