// RunContext: what every phase of a run reaches: the settings, the run state,
// the two seams and the run's open tables and error log. The driver owns the
// objects; phases borrow them for the length of the run.
#ifndef TARNIX_BASE_RUN_CONTEXT_H_
#define TARNIX_BASE_RUN_CONTEXT_H_

#include <cstdint>
#include <vector>

#include "base/run_settings.h"
#include "base/run_state.h"

namespace tarnix {

class FileSystem;
class RunUi;
class IndiTable;
class FamTable;
class IndOmiTable;
class FamOmiTable;
class RecordMarkTable;
class PointerTable;
class CutTable;
class FamilyChangeTable;
class PublishedRecords;
class ErrorLog;

struct RunContext {
  RunSettings& settings;
  RunState& state;
  RunUi& ui;
  FileSystem& fs;
  // Open tables; null while the table is not open.
  IndiTable* indi = nullptr;
  FamTable* fam = nullptr;
  IndOmiTable* ind_omi = nullptr;
  FamOmiTable* fam_omi = nullptr;
  // What removed persons may leave behind; null when the run does not track it.
  RecordMarkTable* marks = nullptr;
  PointerTable* pointers = nullptr;
  CutTable* cuts = nullptr;
  FamilyChangeTable* family_changes = nullptr;
  // Which persons and families the output publishes, by record number, once
  // the omitted lists are prepared; null until then (the lists are searched).
  PublishedRecords* published = nullptr;
  // The IndiTable record of each INDI record of the input, in input order,
  // when the sort could tell it (every id unique); null otherwise, and for a
  // table that needed no sort (record k + 1 is then the k-th). A hint: its
  // user checks the id of the record it names.
  const std::vector<uint32_t>* indi_places = nullptr;
  // Null while the error log is not open.
  ErrorLog* error_log = nullptr;
};

}  // namespace tarnix

#endif  // TARNIX_BASE_RUN_CONTEXT_H_
