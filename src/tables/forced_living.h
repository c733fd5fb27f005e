// Handing the forced-living list to a run: the entries become IndOmiTable
// records, which the extraction pass searches to mark those persons.
#ifndef TARNIX_TABLES_FORCED_LIVING_H_
#define TARNIX_TABLES_FORCED_LIVING_H_

#include <vector>

#include "base/xref_key.h"
#include "base/status.h"

namespace tarnix {

class FileSystem;
class IndOmiTable;
struct RunSettings;

// Creates IndOmiTable afresh in the startup folder and appends one record per
// entry (in list order, record number 0). Sets ForcedLivingCount and
// ForcedLivingPresent. The table stays open when it holds records and is
// closed otherwise. A failure means the hand-over failed.
Status HandForcedLivingListToRun(FileSystem* fs, RunSettings* settings,
                                 const std::vector<XrefKey>& entries, IndOmiTable* table);

}  // namespace tarnix

#endif  // TARNIX_TABLES_FORCED_LIVING_H_
