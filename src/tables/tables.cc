#include "tables/tables.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "base/run_ui.h"
#include "tables/numbered_ids.h"

namespace tarnix {
namespace {

// Every record layout starts with its XrefId, so sort and search compare the
// first bytes of a record without decoding it.
constexpr size_t kKeyOffset = 0;

// A table grows its file by doubling, from at least this many bytes, so that
// appending costs a remap only now and then.
constexpr uint64_t kMinGrowBytes = uint64_t{64} << 10;

uint64_t LoadBigEndian64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}
uint32_t LoadBigEndian32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return std::endian::native == std::endian::little ? __builtin_bswap32(v) : v;
}

// An xref key as three integers that order as the key's bytes do, and the
// record (0-based) it came from.
struct SortEntry {
  uint64_t high;
  uint64_t middle;
  uint32_t low;
  uint32_t index;
  bool SameKey(const SortEntry& o) const {
    return high == o.high && middle == o.middle && low == o.low;
  }
  bool KeyBelow(const SortEntry& o) const {
    if (high != o.high) return high < o.high;
    if (middle != o.middle) return middle < o.middle;
    return low < o.low;
  }
};
static_assert(kXrefKeyLength == 20);

SortEntry EntryOf(const char* key, uint32_t index) {
  return {LoadBigEndian64(key), LoadBigEndian64(key + 8), LoadBigEndian32(key + 16), index};
}

// The gap-halving Shell sort (gaps n/2, n/4, ... 1, each an insertion sort of
// the chains gap apart that exchanges only keys strictly out of order), run
// on (key rank << 32 | record) values, with the progress after each gap
// step. Only it decides where records with equal ids end up, so it is run
// whenever a table holds such records. UserQuit when a stop is asked for.
Status ShellSortRanks(std::vector<uint64_t>* values, RunUi* ui, uint64_t gap_steps) {
  std::vector<uint64_t>& v = *values;
  const size_t n = v.size();
  uint64_t steps = 0;
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    for (size_t i = gap; i < n; ++i) {
      const uint64_t moving = v[i];
      size_t j = i;
      while (j >= gap && (v[j - gap] >> 32) > (moving >> 32)) {
        v[j] = v[j - gap];
        j -= gap;
      }
      v[j] = moving;
    }
    ++steps;
    if (!ProgressStep(*ui, static_cast<float>(100 * steps / gap_steps))) return Status::UserQuit();
  }
  return Status::Ok();
}

// Moves the records so that position i holds the record that was at
// order[i]. Each cycle of the permutation is listed first, from the order
// alone, so that its records, which lie anywhere in a table larger than the
// caches, can be fetched well ahead of their move; one spare record closes
// the cycle.
void Permute(char* base, size_t record_length, const std::vector<uint32_t>& order) {
  constexpr size_t kAhead = 8;
  constexpr size_t kCacheLine = 64;
  const size_t n = order.size();
  std::vector<bool> placed(n, false);
  std::vector<char> spare(record_length);
  std::vector<uint32_t> cycle;
  auto fetch = [&](size_t at) {
    const char* p = base + at * record_length;
    for (size_t off = 0; off < record_length; off += kCacheLine) __builtin_prefetch(p + off, 1);
    __builtin_prefetch(p + record_length - 1, 1);
  };
  for (size_t start = 0; start < n; ++start) {
    if (placed[start] || order[start] == start) continue;
    cycle.clear();
    size_t at = start;
    do {
      placed[at] = true;
      cycle.push_back(static_cast<uint32_t>(at));
      at = order[at];
    } while (at != start);
    const size_t m = cycle.size();
    for (size_t i = 1; i < std::min(m, kAhead); ++i) fetch(cycle[i]);
    std::memcpy(spare.data(), base + start * record_length, record_length);
    for (size_t i = 0; i + 1 < m; ++i) {
      if (i + kAhead < m) fetch(cycle[i + kAhead]);
      std::memcpy(base + cycle[i] * record_length, base + cycle[i + 1] * record_length,
                  record_length);
    }
    std::memcpy(base + cycle[m - 1] * record_length, spare.data(), record_length);
  }
}

// The record number each record got, by its place before the sort.
void PlacesOf(const std::vector<uint32_t>& order, std::vector<uint32_t>* places) {
  places->resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) (*places)[order[i]] = static_cast<uint32_t>(i + 1);
}

// The progress of a sort that needed no gap steps, shown as the Shell sort
// shows it.
Status ShowGapSteps(RunUi* ui, uint64_t n, uint64_t gap_steps) {
  for (uint64_t step = 1; step <= gap_steps && n >= 2; ++step) {
    if (!ProgressStep(*ui, static_cast<float>(100 * step / gap_steps))) return Status::UserQuit();
  }
  return Status::Ok();
}

// Most ids have at most 8 characters: the key is then blanks and its last 8
// bytes, which an index slot holds whole.
constexpr size_t kShortKeyStart = kXrefKeyLength - 8;
constexpr size_t kSlotWords = 3;
constexpr uint32_t kSlotShortKey = uint32_t{1} << 31;
constexpr uint32_t kSlotRecord = kSlotShortKey - 1;

// Searches that skip the records at the finger after it failed to answer.
constexpr int kFingerRest = 15;

bool IsShortKey(const char* key) {
  static constexpr char kBlanks[kShortKeyStart] = {' ', ' ', ' ', ' ', ' ', ' ',
                                                   ' ', ' ', ' ', ' ', ' ', ' '};
  return std::memcmp(key, kBlanks, kShortKeyStart) == 0;
}

// The slots of an index, in memory the system may back with huge pages:
// probes read them in no order, and over 4 KiB pages nearly every probe of a
// large index would also miss the processor's address cache.
class SlotArray {
 public:
  SlotArray() = default;
  ~SlotArray() { Clear(); }
  SlotArray(const SlotArray&) = delete;
  SlotArray& operator=(const SlotArray&) = delete;

  // n words, all 0.
  void Assign(size_t n) {
    Clear();
    size_t bytes = n * sizeof(uint32_t);
    const bool huge = bytes >= 2 * kHugePage;  // a small index fits the caches anyway
    // aligned_alloc takes only whole multiples of the alignment.
    const size_t align = huge ? kHugePage : alignof(std::max_align_t);
    bytes = (bytes + align - 1) / align * align;
    void* p = std::aligned_alloc(align, bytes);
    if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge) (void)::madvise(p, bytes, MADV_HUGEPAGE);  // only a hint
#endif
    std::memset(p, 0, bytes);
    words_ = static_cast<uint32_t*>(p);
    size_ = n;
  }
  void Clear() {
    std::free(words_);
    words_ = nullptr;
    size_ = 0;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  uint32_t* data() { return words_; }
  const uint32_t* data() const { return words_; }

 private:
  static constexpr size_t kHugePage = size_t{2} << 20;
  uint32_t* words_ = nullptr;
  size_t size_ = 0;
};

uint64_t HashKey(const char* key) {
  uint64_t a, b;
  uint32_t c;
  std::memcpy(&a, key, 8);
  std::memcpy(&b, key + 8, 8);
  std::memcpy(&c, key + 16, 4);
  uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  h ^= (h >> 29) ^ c;
  h *= 0x165667B19E3779F9ull;
  return h ^ (h >> 32);
}

// The sorted order of the n records at base when every id has the numbered
// form of the middle record's id, each once, and the numbers lie close
// together: ids of one form order as their numbers do, so they are placed by
// number. False (order untouched) for any other table.
bool NumberedOrder(const char* base, size_t record_length, uint64_t n,
                   std::vector<uint32_t>* order) {
  NumberedIds form;
  if (n < 2 || !form.Learn(base + (n / 2) * record_length + kKeyOffset)) return false;
  std::vector<uint32_t> numbers(n);
  uint32_t highest = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!form.NumberOf(base + i * record_length + kKeyOffset, &numbers[i])) return false;
    highest = std::max(highest, numbers[i]);
  }
  if (highest / 4 >= n) return false;
  // record + 1 by number; 0 = no record
  std::vector<uint32_t> by_number(static_cast<size_t>(highest) + 1, 0);
  for (uint64_t i = 0; i < n; ++i) {
    uint32_t& at = by_number[numbers[i]];
    if (at != 0) return false;  // equal ids: the Shell sort decides
    at = static_cast<uint32_t>(i + 1);
  }
  order->clear();
  order->reserve(n);
  for (uint32_t record : by_number) {
    if (record != 0) order->push_back(record - 1);
  }
  return true;
}

}  // namespace

// The records live in the table's file, mapped into memory; the file is
// reserved ahead of the records (trimmed to them when flushed or closed),
// so appending seldom resizes it.
template <class Record>
class RecordTable<Record>::Impl {
 public:
  static constexpr size_t kLength = Record::kEncodedLength;

  Status NotOpen() const { return Status::IoError(path + ": table is not open"); }
  Status OutOfRange(RecordNumber n) const {
    return Status::IoError(path + ": record " + std::to_string(n) + " is out of range");
  }
  // The first failure is kept and returned by every later call.
  Status Fail(Status s) {
    if (status.ok()) status = std::move(s);
    return status;
  }
  bool Healthy() const { return file != nullptr && status.ok(); }
  Status Usable() const {
    if (!file) return NotOpen();
    return status;
  }
  // The common case (open, no failure, in range) copies no status.
  Status Check(RecordNumber n) const {
    if (Healthy() && n >= 1 && static_cast<uint64_t>(n) <= count) [[likely]] {
      return Status::Ok();
    }
    Status s = Usable();
    if (!s.ok()) return s;
    return OutOfRange(n);
  }
  char* At(RecordNumber n) const { return base + static_cast<uint64_t>(n - 1) * kLength; }

  Status ResizeTo(uint64_t records) {
    Status s = file->Resize(records * kLength, &base);
    if (!s.ok()) {
      base = nullptr;
      capacity = 0;
      return Fail(std::move(s));
    }
    capacity = records;
    return Status::Ok();
  }

  // A key's first slot: the hash's high half scaled to the slot count
  // (fewer than 2^32, as record numbers are below 2^31).
  size_t HomeSlot(const char* key) const {
    return static_cast<size_t>(((HashKey(key) >> 32) * index_slots) >> 32);
  }
  size_t NextSlot(size_t slot) const { return slot + 1 == index_slots ? 0 : slot + 1; }

  // Builds the index of the ids below bound: for each id the record number
  // the binary search finds, so one look-up replaces the search. A table
  // that is not in ascending order keeps the plain binary search.
  void BuildIndex(RecordNumber bound) {
    index.Clear();
    numbers.Clear();
    numbered_ids = NumberedIds();
    index_ready = true;
    indexed = false;
    const RecordNumber last = bound - 1;
    if (static_cast<uint64_t>(last) > kSlotRecord) return;  // searched as it stands
    for (RecordNumber n = 2; n <= last; ++n) {
      if (std::memcmp(At(n - 1) + kKeyOffset, At(n) + kKeyOffset, kXrefKeyLength) > 0) {
        return;  // not sorted: searched as it stands
      }
    }
    indexed = true;
    if (last < 1) return;
    // The form of the id in the middle stands for the file's numbering.
    size_t numbered = 0;
    uint32_t highest = 0;
    if (numbered_ids.Learn(At((last + 1) / 2) + kKeyOffset)) {
      for (RecordNumber n = 1; n <= last; ++n) {
        uint32_t number = 0;
        if (!numbered_ids.NumberOf(At(n) + kKeyOffset, &number)) continue;
        ++numbered;
        highest = std::max(highest, number);
      }
    }
    // Numbers far apart would leave the array mostly empty.
    if (numbered > 0 && highest / 4 < numbered) {
      numbers.Assign(static_cast<size_t>(highest) + 1);
    } else {
      numbered = 0;
    }
    // At most two thirds full: short probe runs, and no power of two to
    // round up to, which would cost up to twice the memory.
    const size_t hashed = static_cast<size_t>(last) - numbered;
    if (hashed > 0) {
      index_slots = hashed + hashed / 2 + 16;
      index.Assign(index_slots * kSlotWords);
    }
    for (RecordNumber n = 1; n <= last;) {
      RecordNumber run_end = n + 1;
      while (run_end <= last &&
             std::memcmp(At(n) + kKeyOffset, At(run_end) + kKeyOffset, kXrefKeyLength) == 0) {
        ++run_end;
      }
      RecordNumber chosen = run_end - n == 1 ? n : BinarySearch(At(n) + kKeyOffset, bound);
      const char* key = At(n) + kKeyOffset;
      uint32_t number = 0;
      if (!numbers.empty() && numbered_ids.NumberOf(key, &number)) {
        numbers.data()[number] = static_cast<uint32_t>(chosen);
      } else {
        size_t slot = HomeSlot(key);
        while (index.data()[slot * kSlotWords] != 0) slot = NextSlot(slot);
        uint32_t* at = index.data() + slot * kSlotWords;
        at[0] = static_cast<uint32_t>(chosen) | (IsShortKey(key) ? kSlotShortKey : 0);
        std::memcpy(at + 1, key + kShortKeyStart, sizeof(uint64_t));
      }
      n = run_end;
    }
  }

  // The record number of the id by the index, 0 when the index does not have
  // it. A short id is told apart by the slot alone, so the record itself is
  // only read for a long one.
  RecordNumber Probe(const char* key) const {
    uint32_t number = 0;
    if (!numbers.empty() && numbered_ids.NumberOf(key, &number)) {
      return number < numbers.size() ? numbers.data()[number] : 0;
    }
    if (index.empty()) return 0;
    const bool short_key = IsShortKey(key);
    for (size_t slot = HomeSlot(key);; slot = NextSlot(slot)) {
      const uint32_t* at = index.data() + slot * kSlotWords;
      const uint32_t word = at[0];
      if (word == 0) return 0;
      if (std::memcmp(at + 1, key + kShortKeyStart, sizeof(uint64_t)) != 0) continue;
      const uint32_t n = word & kSlotRecord;
      if ((word & kSlotShortKey) != 0) {
        if (short_key) return n;
      } else if (!short_key &&
                 std::memcmp(At(n) + kKeyOffset, key, kXrefKeyLength) == 0) {
        return n;
      }
    }
  }

  // lo stays on a record known to be smaller (or 1), hi on one known to be
  // greater (or the bound); the search ends when mid can move no further.
  // *last_read receives the last record read.
  RecordNumber BinarySearch(const char* key, RecordNumber bound,
                            RecordNumber* last_read = nullptr) const {
    RecordNumber lo = 1;
    RecordNumber hi = bound;
    for (;;) {
      RecordNumber mid = (lo + hi) / 2;
      if (last_read != nullptr) *last_read = mid;
      int c = std::memcmp(At(mid) + kKeyOffset, key, kXrefKeyLength);
      if (c == 0) return mid;
      if (c < 0) {
        if (lo == mid) return 0;
        lo = mid;
      } else {
        if (hi == mid) return 0;
        hi = mid;
      }
    }
  }

  void DropIndex() {
    index.Clear();
    numbers.Clear();
    index_ready = false;
    indexed = false;
    finger = 0;
    finger_rest = 0;
  }

  int CompareKey(RecordNumber n, const char* key) const {
    return std::memcmp(At(n) + kKeyOffset, key, kXrefKeyLength);
  }
  // No other record below the bound holds record n's id, so any search finds
  // n itself.
  bool UniqueBelow(RecordNumber n, RecordNumber bound) const {
    const char* key = At(n) + kKeyOffset;
    return (n == 1 || CompareKey(n - 1, key) != 0) && (n + 1 >= bound || CompareKey(n + 1, key) != 0);
  }

  // Ids are often looked up in the order of the table (a file whose ids
  // ascend, the members of one family): the record found last and the one
  // after it answer such a search without the index, whose slots lie
  // anywhere. Returns the record, 0 for a known miss, -1 when the records
  // there cannot tell. REQUIRES: a sorted table (the index is built).
  RecordNumber NearFinger(const char* key, RecordNumber bound) const {
    const RecordNumber at = finger;
    if (at < 1 || at >= bound) return -1;
    const int c = CompareKey(at, key);
    if (c == 0) return UniqueBelow(at, bound) ? at : -1;
    if (c > 0 || at + 1 >= bound) return -1;
    const int next = CompareKey(at + 1, key);
    if (next > 0) return 0;  // between two neighbours: absent
    if (next == 0 && UniqueBelow(at + 1, bound)) return at + 1;
    return -1;
  }

  std::string path;
  std::unique_ptr<RandomAccessFile> file;
  char* base = nullptr;
  uint64_t count = 0;     // records held
  uint64_t capacity = 0;  // records the file has room for
  Status status;
  RecordNumber count_when_closed = 0;
  // buffer() still owes the record found by the index (most callers want
  // only its number), or the record of the miss below.
  RecordNumber found_pending = 0;
  bool miss_pending = false;
  XrefKey miss_key{};
  RecordNumber miss_bound = 0;
  // Open addressing, kSlotWords words a slot: the record number (0 = empty
  // slot) with kSlotShortKey, then the key's last 8 bytes.
  SlotArray index;
  size_t index_slots = 0;
  // The ids of the numbered form, by number: the record, 0 = absent.
  NumberedIds numbered_ids;
  SlotArray numbers;
  bool index_ready = false;
  bool indexed = false;  // the index holds every id (else: binary search)
  RecordNumber finger = 0;  // the record the last search found; 0 = none
  int finger_rest = 0;      // searches left before the finger is tried again
};

template <class Record>
RecordTable<Record>::RecordTable() : impl_(std::make_unique<Impl>()) {}

template <class Record>
RecordTable<Record>::~RecordTable() {
  (void)Close();
}

template <class Record>
const Record& RecordTable<Record>::buffer() const {
  DecodePending();
  return buffer_;
}

template <class Record>
void RecordTable<Record>::DecodePending() const {
  if (impl_->base == nullptr) {  // a failed growth unmapped the file
    impl_->found_pending = 0;
    impl_->miss_pending = false;
    return;
  }
  if (impl_->found_pending != 0) {
    buffer_ = Record::Decode(impl_->At(impl_->found_pending));
    impl_->found_pending = 0;
  }
  if (!impl_->miss_pending) return;
  impl_->miss_pending = false;
  RecordNumber last_read = 1;
  impl_->BinarySearch(impl_->miss_key.data(), impl_->miss_bound, &last_read);
  buffer_ = Record::Decode(impl_->At(last_read));
}

template <class Record>
Status RecordTable<Record>::Create(FileSystem* fs, const std::string& path) {
  Status s = Close();
  if (!s.ok()) return s;
  impl_->path = path;
  impl_->count_when_closed = 0;
  impl_->count = 0;
  impl_->capacity = 0;
  impl_->base = nullptr;
  impl_->status = Status::Ok();
  impl_->DropIndex();
  search_bound_ = 1;
  if (fs->Exists(path)) {
    s = fs->Delete(path);
    if (!s.ok()) return s;
  }
  std::unique_ptr<RandomAccessFile> file;
  s = fs->OpenRandomAccess(path, /*create=*/true, &file);
  if (!s.ok()) return s;
  impl_->file = std::move(file);
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::AppendRecord(const Record& record) {
  Status s = impl_->Usable();
  if (!s.ok()) return s;
  if (impl_->count == impl_->capacity) {
    uint64_t grown = std::max<uint64_t>(impl_->capacity * 2, kMinGrowBytes / Impl::kLength);
    s = impl_->ResizeTo(grown);
    if (!s.ok()) return s;
  }
  ++impl_->count;
  record.EncodeTo(impl_->At(static_cast<RecordNumber>(impl_->count)));
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::ReadRecord(RecordNumber n, Record* record) {
  Status s = impl_->Check(n);
  if (!s.ok()) return s;
  // Decoded once, for the caller; buffer() decodes it again only if asked.
  impl_->miss_pending = false;
  impl_->found_pending = n;
  if constexpr (requires { Record::DecodeTo(impl_->At(n), record); }) {
    Record::DecodeTo(impl_->At(n), record);
  } else {
    *record = Record::Decode(impl_->At(n));
  }
  return Status::Ok();
}

template <class Record>
void RecordTable<Record>::Prefetch(RecordNumber n) const {
  if (impl_->base == nullptr || n < 1 || static_cast<uint64_t>(n) > impl_->count) return;
  const char* at = impl_->At(n);
  __builtin_prefetch(at);
  __builtin_prefetch(at + Impl::kLength - 1);  // a record may straddle two cache lines
}

template <class Record>
Status RecordTable<Record>::WriteRecord(RecordNumber n, const Record& record) {
  Status s = impl_->Check(n);
  if (!s.ok()) return s;
  DecodePending();
  char* at = impl_->At(n);
  if (impl_->index_ready && n < search_bound_) {
    char key[kXrefKeyLength];
    std::memcpy(key, at + kKeyOffset, kXrefKeyLength);
    record.EncodeTo(at);
    // A new id below the bound would leave the index behind the search.
    if (std::memcmp(key, at + kKeyOffset, kXrefKeyLength) != 0) impl_->DropIndex();
    return Status::Ok();
  }
  record.EncodeTo(at);
  return Status::Ok();
}

template <class Record>
RecordNumber RecordTable<Record>::RecordCount() const {
  if (!impl_->file) return impl_->count_when_closed;
  return static_cast<RecordNumber>(impl_->count);
}

// Sorts (key, record) pairs in memory and moves each record once. Without
// equal ids the ascending order is the only one the Shell sort can give;
// with them, the Shell sort itself is run on the pairs' key ranks, so equal
// ids end exactly where it puts them.
template <class Record>
Status RecordTable<Record>::SortByXrefId(RunUi* ui, const std::string& caption,
                                         std::vector<uint32_t>* places) {
  if (places != nullptr) places->clear();
  Status s = impl_->Usable();
  if (!s.ok()) return s;
  DecodePending();
  ui->SetProgressCaption(caption);
  ui->SetProgressValue(0);
  impl_->DropIndex();
  const uint64_t n = impl_->count;
  if (n > UINT32_MAX) return Status::IoError(impl_->path + ": too many records to sort");
  const uint64_t gap_steps = n < 2 ? 1 : static_cast<uint64_t>(std::bit_width(n)) - 1;
  std::vector<uint32_t> order;
  if (NumberedOrder(impl_->base, Impl::kLength, n, &order)) {
    s = ShowGapSteps(ui, n, gap_steps);
    if (!s.ok()) return s;
    Permute(impl_->base, Impl::kLength, order);
    if (places != nullptr) PlacesOf(order, places);
    return Status::Ok();
  }
  std::vector<SortEntry> entries;
  entries.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    entries.push_back(EntryOf(impl_->base + i * Impl::kLength + kKeyOffset, static_cast<uint32_t>(i)));
  }
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.KeyBelow(b)) return true;
    if (b.KeyBelow(a)) return false;
    return a.index < b.index;
  });
  bool equal_ids = false;
  for (uint64_t i = 1; i < n && !equal_ids; ++i) equal_ids = entries[i - 1].SameKey(entries[i]);

  order.resize(n);
  if (!equal_ids) {
    for (uint64_t i = 0; i < n; ++i) order[i] = entries[i].index;
    s = ShowGapSteps(ui, n, gap_steps);
    if (!s.ok()) return s;
  } else {
    std::vector<uint64_t> ranked(n);
    uint64_t rank = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (i > 0 && !entries[i - 1].SameKey(entries[i])) ++rank;
      ranked[entries[i].index] = rank << 32 | entries[i].index;
    }
    std::vector<SortEntry>().swap(entries);
    s = ShellSortRanks(&ranked, ui, gap_steps);
    if (!s.ok()) return s;
    for (uint64_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(ranked[i]);
  }
  Permute(impl_->base, Impl::kLength, order);
  if (places != nullptr && !equal_ids) PlacesOf(order, places);
  return Status::Ok();
}

// The table is complete: the room taken ahead for more records is given
// back to the disk (a failure is kept for the next call).
template <class Record>
void RecordTable<Record>::SetSearchBound() {
  DecodePending();
  search_bound_ = RecordCount() + 1;
  impl_->DropIndex();
  if (impl_->Usable().ok() && impl_->capacity > impl_->count) (void)impl_->ResizeTo(impl_->count);
}

template <class Record>
Status RecordTable<Record>::ReadyToSearch() {
  if (!impl_->Healthy()) return impl_->Usable();
  if (static_cast<uint64_t>(search_bound_ - 1) > impl_->count) return impl_->OutOfRange(search_bound_ - 1);
  if (!impl_->index_ready) impl_->BuildIndex(search_bound_);
  return Status::Ok();
}

template <class Record>
uint32_t RecordTable<Record>::NumberCount() {
  if (search_bound_ <= 1 || !ReadyToSearch().ok()) return 0;
  return static_cast<uint32_t>(impl_->numbers.size());
}

template <class Record>
RecordNumber RecordTable<Record>::RecordOfNumber(uint32_t k) const {
  return impl_->numbers.data()[k];
}

template <class Record>
bool RecordTable<Record>::IdNumber(const XrefKey& id, uint32_t* number) const {
  return impl_->index_ready && !impl_->numbers.empty() &&
         impl_->numbered_ids.NumberOf(id.data(), number);
}

template <class Record>
Status RecordTable<Record>::FindXrefId(const XrefKey& id, RecordNumber* found) {
  *found = 0;
  if (search_bound_ <= 1) return Status::Ok();
  Status s = ReadyToSearch();
  if (!s.ok()) return s;
  impl_->miss_pending = false;
  impl_->found_pending = 0;
  RecordNumber n = 0;
  if (impl_->indexed) {
    n = -1;
    if (impl_->finger_rest > 0) {
      --impl_->finger_rest;
    } else if (impl_->numbers.empty()) {  // numbered ids are found at once
      n = impl_->NearFinger(id.data(), search_bound_);
      // Where searches jump about, reading the records at the finger is a
      // cost of its own: it rests for a while after failing.
      if (n < 0) impl_->finger_rest = kFingerRest;
    }
    if (n < 0) n = impl_->Probe(id.data());
    if (n == 0) {
      // Absent, as the index knows every id below the bound.
      impl_->miss_pending = true;
      impl_->miss_key = id;
      impl_->miss_bound = search_bound_;
      return Status::Ok();
    }
    impl_->found_pending = n;
    impl_->finger = n;
  } else {
    RecordNumber last_read = 1;
    n = impl_->BinarySearch(id.data(), search_bound_, &last_read);
    buffer_ = Record::Decode(impl_->At(n != 0 ? n : last_read));
  }
  *found = n;
  return Status::Ok();
}

template <class Record>
Status RecordTable<Record>::Flush() {
  if (!impl_->file) return Status::Ok();
  Status s = impl_->Usable();
  if (!s.ok()) return s;
  if (impl_->capacity == impl_->count) return Status::Ok();
  return impl_->ResizeTo(impl_->count);
}

template <class Record>
Status RecordTable<Record>::Close() {
  if (!impl_->file) return Status::Ok();
  DecodePending();
  Status s = Flush();
  Status c = impl_->file->Close();
  impl_->count_when_closed = static_cast<RecordNumber>(impl_->count);
  impl_->file.reset();
  impl_->base = nullptr;
  impl_->capacity = 0;
  impl_->DropIndex();
  return s.ok() ? c : s;
}

template <class Record>
bool RecordTable<Record>::is_open() const {
  return impl_->file != nullptr;
}

template class RecordTable<IndiRecord>;
template class RecordTable<FamRecord>;
template class RecordTable<IndOmiRecord>;
template class RecordTable<FamOmiRecord>;
template class RecordTable<RecordMark>;
template class RecordTable<PointerLine>;
template class RecordTable<CutLine>;
template class RecordTable<FamilyChange>;

}  // namespace tarnix
