/*
 * Writes the forced-living entries into a freshly created IndOmiTable, flushes it, and records in
 * the run settings how many there are. The settings are reset first, so any failure leaves a count
 * of 0 and the table closed.
 */
#include "tables/forced_living.h"

#include "base/run_settings.h"
#include "tables/tables.h"

namespace tarnix {

Status HandForcedLivingListToRun(FileSystem* fs, RunSettings* settings,
                                 const std::vector<XrefKey>& entries, IndOmiTable* table) {
  settings->ForcedLivingCount = 0;
  settings->ForcedLivingPresent = false;
  Status s = table->Create(fs, settings->ScratchPath(kIndOmiTableName));
  for (const XrefKey& entry : entries) {
    if (!s.ok()) break;
    IndOmiRecord record;
    record.XrefId = entry;
    record.IndiRecordNo = 0;
    s = table->AppendRecord(record);
  }
  // Written out now, so that a full disk fails the hand-over and not the run.
  if (s.ok()) s = table->Flush();
  if (!s.ok()) {
    (void)table->Close();
    return s;
  }
  table->SetSearchBound();
  settings->ForcedLivingCount = static_cast<double>(table->RecordCount());
  settings->ForcedLivingPresent = settings->ForcedLivingCount > 0;
  // An empty table is closed, and its file is left in place.
  if (!settings->ForcedLivingPresent) return table->Close();
  return Status::Ok();
}

}  // namespace tarnix
