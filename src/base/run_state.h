// RunState: the run-wide values handed between the phases of one run.
// Reset at the start of every run.
#ifndef TARNIX_BASE_RUN_STATE_H_
#define TARNIX_BASE_RUN_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_encoding.h"

namespace tarnix {

struct RunState {
  // What a traced run found out about its person, line by line.
  std::vector<std::string> Explanation;
  double LineNumber = 0;
  // How the input's text reads: decoded from UTF-16, or in the 8-bit
  // character set its header names (for the texts shown and listed).
  bool InputFromUtf16 = false;
  TextCharset InputCharset = TextCharset::kUtf8;
  bool IndiInOrder = true;
  bool FamInOrder = true;
  bool HasSourceRecords = false;
  bool HasOwnSourceRecord = false;
  bool HasEventCitations = false;
  double IndiCount = 0;
  double FamCount = 0;
  double PersonRecordCount = 0;
  double RecordsRead = 0;
  int16_t PassNumber = 0;
  static constexpr int16_t MaxPasses = 200;
  int16_t DropAfterPass = 0;
  bool PassChanged = false;
  double LivingCount = 0;
  double EstimatedCount = 0;
  double ProgressFactor = 0;

  // Totals for the closing summary.
  double PersonsRead = 0;
  double PersonsRemoved = 0;
  double PlaceholdersWritten = 0;  // living persons kept as placeholders
  double EstimatesAdded = 0;
  double FamiliesRemoved = 0;
  double InconsistenciesLogged = 0;
  // What the output left out besides removed persons and families: level-0
  // records, event structures and pointer lines.
  double RecordsLeftOut = 0;
  double EventsLeftOut = 0;
  double PointerLinesLeftOut = 0;
  int16_t EstimationPasses = 0;
};

}  // namespace tarnix

#endif  // TARNIX_BASE_RUN_STATE_H_
