#include "tables/tables.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "base/file_system.h"
#include "base/run_ui.h"
#include "tables/block_cache.h"

namespace tarnix {
namespace {

// Every record layout starts with its XrefId, so sort and search compare the
// first bytes of a cached record without decoding it.
constexpr size_t kKeyOffset = 0;

// One gap step of the Shell sort: an insertion sort of every chain of records
// gap apart, exchanging neighbours in the chain until the record moved meets
// one with a key not above its own, so records with equal keys are never
// exchanged. Indices are 0-based.
Status SortGap(BlockCache* cache, size_t record_length, uint64_t gap) {
  const uint64_t n = cache->record_count();
  for (uint64_t i = 0; i + gap < n; ++i) {
    BlockCache::RecordRef upper;  // record j + gap
    Status s = cache->Locate(i + gap, &upper);
    if (!s.ok()) return s;
    for (uint64_t j = i;; j -= gap) {
      BlockCache::RecordRef lower;  // record j
      s = cache->Locate(j, &lower);
      if (!s.ok()) return s;
      if (std::memcmp(lower.bytes + kKeyOffset, upper.bytes + kKeyOffset, kXrefKeyLength) <= 0)
        break;
      std::swap_ranges(lower.bytes, lower.bytes + record_length, upper.bytes);
      cache->MarkDirty(lower);
      cache->MarkDirty(upper);
      if (j < gap) break;
      upper = lower;  // the record moving down, now at j
    }
  }
  return Status::Ok();
}

// Gaps n/2, n/4, ... 1 (integer halves); after the k-th of the floor(log2 n)
// gap steps the progress is floor(100 k / floor(log2 n)), computed in
// integers so that the last step shows exactly 100.
Status ShellSort(BlockCache* cache, size_t record_length, RunUi* ui) {
  const uint64_t n = cache->record_count();
  const uint64_t gap_steps = n < 2 ? 1 : static_cast<uint64_t>(std::bit_width(n)) - 1;
  uint64_t steps = 0;
  for (uint64_t gap = n / 2; gap > 0; gap /= 2) {
    Status s = SortGap(cache, record_length, gap);
    if (!s.ok()) return s;
    ++steps;
    if (!ProgressStep(*ui, static_cast<float>(100 * steps / gap_steps))) return Status::UserQuit();
  }
  return Status::Ok();
}

}  // namespace

template <class Record>
class RecordTable<Record>::Impl {
 public:
  Status NotOpen() const { return Status::IoError(path + ": table is not open"); }
  Status OutOfRange(RecordNumber n) const {
    return Status::IoError(path + ": record " + std::to_string(n) + " is out of range");
  }
  // Bytes of record n (1-based), checked against the count.
  Status Locate(RecordNumber n, BlockCache::RecordRef* ref) {
    if (!cache) return NotOpen();
    if (n < 1 || static_cast<uint64_t>(n) > cache->record_count()) return OutOfRange(n);
    return cache->Locate(static_cast<uint64_t>(n - 1), ref);
  }

  std::string path;
  std::unique_ptr<RandomAccessFile> file;
  std::unique_ptr<BlockCache> cache;
  size_t cache_bytes = kDefaultCacheBytes;
  RecordNumber count_when_closed = 0;
};

template <class Record>
RecordTable<Record>::RecordTable() : impl_(std::make_unique<Impl>()) {}

template <class Record>
RecordTable<Record>::~RecordTable() {
  (void)Close();
}

template <class Record>
Status RecordTable<Record>::Create(FileSystem* fs, const std::string& path) {
  Status s = Close();
  if (!s.ok()) return s;
  impl_->path = path;
  impl_->count_when_closed = 0;
  search_bound_ = 1;
  if (fs->Exists(path)) {
    s = fs->Delete(path);
    if (!s.ok()) return s;
  }
  std::unique_ptr<RandomAccessFile> file;
  s = fs->OpenRandomAccess(path, /*create=*/true, &file);
  if (!s.ok()) return s;
  impl_->cache =
      std::make_unique<BlockCache>(file.get(), Record::kEncodedLength, impl_->cache_bytes);
  impl_->file = std::move(file);
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::AppendRecord(const Record& record) {
  if (!impl_->cache) return impl_->NotOpen();
  BlockCache::RecordRef ref;
  Status s = impl_->cache->Append(&ref);
  if (!s.ok()) return s;
  record.EncodeTo(ref.bytes);
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::ReadRecord(RecordNumber n, Record* record) {
  BlockCache::RecordRef ref;
  Status s = impl_->Locate(n, &ref);
  if (!s.ok()) return s;
  buffer_ = Record::Decode(ref.bytes);
  *record = buffer_;
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::WriteRecord(RecordNumber n, const Record& record) {
  BlockCache::RecordRef ref;
  Status s = impl_->Locate(n, &ref);
  if (!s.ok()) return s;
  record.EncodeTo(ref.bytes);
  impl_->cache->MarkDirty(ref);
  return Status::Ok();
}

template <class Record>
RecordNumber RecordTable<Record>::RecordCount() const {
  if (!impl_->cache) return impl_->count_when_closed;
  return static_cast<RecordNumber>(impl_->cache->record_count());
}

template <class Record>
Status RecordTable<Record>::SortByXrefId(RunUi* ui, const std::string& caption) {
  if (!impl_->cache) return impl_->NotOpen();
  ui->SetProgressCaption(caption);
  ui->SetProgressValue(0);
  return ShellSort(impl_->cache.get(), Record::kEncodedLength, ui);
}

template <class Record>
void RecordTable<Record>::SetSearchBound() {
  search_bound_ = RecordCount() + 1;
}

// lo stays on a record known to be smaller (or 1), hi on one known to be
// greater (or the bound); the search ends when mid can move no further.
template <class Record>
Status RecordTable<Record>::FindXrefId(const XrefKey& id, RecordNumber* found) {
  *found = 0;
  if (search_bound_ <= 1) return Status::Ok();
  RecordNumber lo = 1;
  RecordNumber hi = search_bound_;
  BlockCache::RecordRef ref;
  for (;;) {
    RecordNumber mid = (lo + hi) / 2;
    Status s = impl_->Locate(mid, &ref);
    if (!s.ok()) return s;
    int c = std::memcmp(ref.bytes + kKeyOffset, id.data(), kXrefKeyLength);
    if (c == 0) {
      *found = mid;
      break;
    }
    if (c < 0) {
      if (lo == mid) break;
      lo = mid;
    } else {
      if (hi == mid) break;
      hi = mid;
    }
  }
  buffer_ = Record::Decode(ref.bytes);
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::Flush() {
  if (!impl_->cache) return Status::Ok();
  return impl_->cache->Flush();
}

template <class Record>
Status RecordTable<Record>::Close() {
  if (!impl_->file) return Status::Ok();
  Status s = impl_->cache->Flush();
  Status c = impl_->file->Close();
  impl_->count_when_closed = static_cast<RecordNumber>(impl_->cache->record_count());
  impl_->cache.reset();
  impl_->file.reset();
  return s.ok() ? c : s;
}

template <class Record>
bool RecordTable<Record>::is_open() const {
  return impl_->file != nullptr;
}

template <class Record>
void RecordTable<Record>::set_cache_bytes(size_t bytes) {
  impl_->cache_bytes = bytes;
}

template class RecordTable<IndiRecord>;
template class RecordTable<FamRecord>;
template class RecordTable<IndOmiRecord>;
template class RecordTable<FamOmiRecord>;

}  // namespace tarnix
