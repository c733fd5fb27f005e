// The four scratch tables of a run: fixed-length records in files on disk,
// mapped into memory (so a table larger than memory is paged by the system),
// appended in input order, sorted once by xref id, then read and rewritten in
// place by record number. The sort and the id index take a few bytes of
// memory per record besides the mapped files.
#ifndef TARNIX_TABLES_TABLES_H_
#define TARNIX_TABLES_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/xref_key.h"
#include "base/status.h"

namespace tarnix {

class FileSystem;
class RandomAccessFile;
class RunUi;

// Record numbers count from 1; 0 means absent.
using RecordNumber = int64_t;

// 38 bytes on disk.
struct IndiRecord {
  static constexpr size_t kEncodedLength = 38;
  XrefKey XrefId = kBlankKey;
  float BirthHigh = 0;
  int16_t BirthAfter = 0;
  float BirthLow = 0;
  int16_t BirthBefore = 0;
  float DeathYear = 0;
  int16_t DeathAfter = 0;
  void EncodeTo(char* out) const;
  static IndiRecord Decode(const char* in);
  // The same into *out, field by field: a whole record copied from a fresh
  // temporary stalls on the stores just made.
  static void DecodeTo(const char* in, IndiRecord* out);
};

inline constexpr int kMaxChildren = 20;

// 472 bytes on disk.
struct FamRecord {
  static constexpr size_t kEncodedLength = 472;
  XrefKey XrefId = kBlankKey;
  float MarrYear = 0;
  int16_t MarrUnknown = 0;
  int16_t MarrAfter = 0;
  int16_t MarrBefore = 0;
  XrefKey HusbandId = kBlankKey;
  XrefKey WifeId = kBlankKey;
  int16_t ChildCount = 0;
  XrefKey ChildIds[kMaxChildren] = {kBlankKey, kBlankKey, kBlankKey, kBlankKey, kBlankKey,
                                    kBlankKey, kBlankKey, kBlankKey, kBlankKey, kBlankKey,
                                    kBlankKey, kBlankKey, kBlankKey, kBlankKey, kBlankKey,
                                    kBlankKey, kBlankKey, kBlankKey, kBlankKey, kBlankKey};
  void EncodeTo(char* out) const;
  static FamRecord Decode(const char* in);
};

inline constexpr double kPlaceholderEntry = -1;

// 28 bytes on disk.
struct IndOmiRecord {
  static constexpr size_t kEncodedLength = 28;
  XrefKey XrefId = kBlankKey;
  // 0 = leave out; kPlaceholderEntry = keep as a placeholder; > 0 = IndiTable
  // record with the estimate.
  double IndiRecordNo = 0;
  void EncodeTo(char* out) const;
  static IndOmiRecord Decode(const char* in);
};

// 20 bytes on disk.
struct FamOmiRecord {
  static constexpr size_t kEncodedLength = 20;
  XrefKey XrefId = kBlankKey;
  void EncodeTo(char* out) const;
  static FamOmiRecord Decode(const char* in);
};

// What the run knows of the records and pointer lines that may be left behind
// with removed persons. Kinds and flags are stored on disk: never renumber.
enum RecordKind : int16_t {
  kOtherRecord = 0,  // any level-0 record other than INDI and FAM
  kIndiRecord = 1,
  kFamRecord = 2,
  kHeaderRecord = 3,   // the header: always published
  kRecordWithoutId = 4,  // a record without an xref id: copied as it stands
};

// RecordMark flags.
inline constexpr int16_t kMarkRestricted = 1;  // carries a privacy mark: the record goes
inline constexpr int16_t kMarkReferenced = 2;  // some pointer line of the input names it
inline constexpr int16_t kMarkKept = 4;        // published (worked out after the living decision)

// 24 bytes on disk: a level-0 record other than INDI and FAM, or an INDI or
// FAM record with a privacy mark.
struct RecordMark {
  static constexpr size_t kEncodedLength = 24;
  XrefKey XrefId = kBlankKey;
  int16_t Kind = kOtherRecord;
  int16_t Flags = 0;
  void EncodeTo(char* out) const;
  static RecordMark Decode(const char* in);
};

// PointerLine flags.
inline constexpr int16_t kPointerRestricted = 1;  // inside a structure left out for a privacy mark
inline constexpr int16_t kPointerFamilyDetail = 2;  // in a FAM record, under a line that goes
                                                    // when the family loses a spouse
inline constexpr int16_t kPointerToOther = 4;  // the target is a RecordMark of kind kOtherRecord

// 52 bytes on disk: one pointer line of the input, in input order.
struct PointerLine {
  static constexpr size_t kEncodedLength = 52;
  XrefKey XrefId = kBlankKey;    // the record pointed to
  XrefKey SourceId = kBlankKey;  // the record holding the line (BlankKey: header, no id)
  double ParentPointer = 0;      // the nearest pointer line holding this one; 0 = none
  int16_t SourceKind = kOtherRecord;
  int16_t Flags = 0;
  void EncodeTo(char* out) const;
  static PointerLine Decode(const char* in);
};

// 28 bytes on disk: the first line of a structure left out for a privacy
// mark, by its line number in the input (1 = the first line).
struct CutLine {
  static constexpr size_t kEncodedLength = 28;
  XrefKey XrefId = kBlankKey;  // the record holding it
  double LineNumber = 0;       // 0 = an entry taken back (inside a larger cut)
  void EncodeTo(char* out) const;
  static CutLine Decode(const char* in);
};

// FamilyChange flags.
inline constexpr int16_t kFamilyLostSpouse = 1;
inline constexpr int16_t kFamilyLostChild = 2;

// 22 bytes on disk: a family that lost a spouse or a child to a removal.
struct FamilyChange {
  static constexpr size_t kEncodedLength = 22;
  XrefKey XrefId = kBlankKey;
  int16_t Flags = 0;
  void EncodeTo(char* out) const;
  static FamilyChange Decode(const char* in);
};

// One table file of records of one layout. Not copyable; one record buffer,
// overwritten by every read and search. Room on the disk is taken as the
// table grows, before any record is written there, so a full disk is a
// DiskFull from AppendRecord, never a fault of the mapping.
template <class Record>
class RecordTable {
 public:
  RecordTable();
  ~RecordTable();
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  // Deletes an old file of the name and opens a new, empty one.
  Status Create(FileSystem* fs, const std::string& path);
  Status AppendRecord(const Record& record);
  // REQUIRES: 1 <= n <= RecordCount(). ReadRecord also leaves the record in
  // buffer().
  Status ReadRecord(RecordNumber n, Record* record);
  Status WriteRecord(RecordNumber n, const Record& record);
  // A hint that record n is read soon: its memory is fetched meanwhile, so
  // several records scattered over a large table arrive together instead of
  // one after the other. Does nothing for a number out of range.
  void Prefetch(RecordNumber n) const;
  RecordNumber RecordCount() const;
  // Sorts ascending by XrefId, showing caption and progress 0..100; records
  // with equal ids end in the order of the gap-halving Shell sort. When
  // `places` is given and every id is unique, it receives each record's new
  // number by its place before the sort (0-based); else it is left empty.
  // REQUIRES: RecordCount() >= 2.
  Status SortByXrefId(RunUi* ui, const std::string& caption,
                      std::vector<uint32_t>* places = nullptr);
  // Fixes the search bound at RecordCount() + 1 (call once the table is
  // complete); the file then holds just the records.
  void SetSearchBound();
  // Binary search below the bound; *found is the record number or 0. The
  // record found (when absent: the last one read) is left in buffer(). Before
  // SetSearchBound, or for an empty table, answers 0 without reading. Found
  // ids are looked up through an index built at the first search after the
  // bound is taken, which gives the record the search would find.
  Status FindXrefId(const XrefKey& id, RecordNumber* found);
  const Record& buffer() const;
  // Where the index keeps the ids of one numbered form by their number (see
  // numbered_ids.h): NumberCount() is one more than the highest number kept,
  // RecordOfNumber(k) the record FindXrefId finds for the id of number k (0:
  // none), and IdNumber the number of an id of that form. NumberCount() is 0
  // and IdNumber false when the table has no such index (or cannot be
  // searched); FindXrefId then answers alone. REQUIRES: k < NumberCount().
  uint32_t NumberCount();
  RecordNumber RecordOfNumber(uint32_t k) const;
  bool IdNumber(const XrefKey& id, uint32_t* number) const;
  // Gives back the room taken ahead and closes the file. Safe to call twice.
  Status Close();
  bool is_open() const;

  // The first failure is kept and returned by every call after it. Flush
  // trims the room taken ahead: the file's length is then RecordCount()
  // records.
  Status Flush();

 private:
  class Impl;
  void DecodePending() const;
  // REQUIRES: search_bound_ > 1. Whether the table can be searched below the
  // bound; builds the index at the first search.
  Status ReadyToSearch();

  std::unique_ptr<Impl> impl_;
  // After a search through the index, the record found (or, for a miss, the
  // one the binary search would have read last) is only decoded when
  // buffer() is asked for it.
  mutable Record buffer_;
  RecordNumber search_bound_ = 1;
};

class IndiTable : public RecordTable<IndiRecord> {};
class FamTable : public RecordTable<FamRecord> {};
class IndOmiTable : public RecordTable<IndOmiRecord> {};
class FamOmiTable : public RecordTable<FamOmiRecord> {};
class RecordMarkTable : public RecordTable<RecordMark> {};
class PointerTable : public RecordTable<PointerLine> {};
class CutTable : public RecordTable<CutLine> {};
class FamilyChangeTable : public RecordTable<FamilyChange> {};

}  // namespace tarnix

#endif  // TARNIX_TABLES_TABLES_H_
