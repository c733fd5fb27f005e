// PersonWorkTable: the person work records with links, from the first
// estimation pass to the final pass, in one scratch file. The first pass
// appends (written to the file in large pieces: pages first written through
// a mapping each cost a fault); from the first Rewind on, the file is mapped
// into memory, and every later pass reads the records where they lie and
// rewrites only what it changes (a person's values, or the mark of a person
// it drops), instead of copying every record to a new file.
#ifndef TARNIX_ESTIMATE_WORK_TABLE_H_
#define TARNIX_ESTIMATE_WORK_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/status.h"

namespace tarnix {

class FileSystem;
class RandomAccessFile;
struct PersonWorkRecord;

class PersonWorkTable {
 public:
  PersonWorkTable();
  ~PersonWorkTable();
  PersonWorkTable(const PersonWorkTable&) = delete;
  PersonWorkTable& operator=(const PersonWorkTable&) = delete;

  // Deletes an old file of the name and opens a new, empty one.
  Status Create(FileSystem* fs, const std::string& path);
  // Appends a record with links (an IoError for one without, or after the
  // first Rewind). A full disk is a DiskFull here or at the first Rewind,
  // never a fault of the mapping: every record is on the disk before the
  // file is mapped.
  Status Append(const PersonWorkRecord& record);
  // Reading starts again at the first record; the first call puts the last
  // records on the disk and maps the file.
  Status Rewind();
  // Reads the next record that is not dropped into *record; *got is false
  // after the last one.
  Status Next(PersonWorkRecord* record, bool* got);
  // The record Next gave last (REQUIRES: one was given since Rewind): its
  // values are replaced by those of *record (the same person), or it is
  // dropped, so that no later Next gives it.
  void RewriteLast(const PersonWorkRecord& record);
  void DropLast();
  // The place of the record Next gave last: 0 for the first record appended,
  // counting the dropped ones, so the same in every pass.
  uint64_t LastPosition() const { return position_ - 1; }
  // Unmaps and closes the file. Safe to call twice.
  Status Close();

 private:
  Status WritePending();

  std::unique_ptr<RandomAccessFile> file_;
  std::string pending_;    // appended records not yet written to the file
  bool mapped_ = false;    // from the first Rewind on
  char* base_ = nullptr;
  uint64_t used_ = 0;      // bytes of records
  uint64_t read_at_ = 0;   // where Next goes on
  uint64_t last_ = 0;      // where the record Next gave last begins
  uint64_t position_ = 0;  // records Next has passed since Rewind
  Status status_;          // the first failure, returned by every call after it
};

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_WORK_TABLE_H_
