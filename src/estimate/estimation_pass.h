// The estimation passes: each goes through the persons whose birth is still
// open, narrowing birth ranges from relatives and rewriting IndiTable.
#ifndef TARNIX_ESTIMATE_ESTIMATION_PASS_H_
#define TARNIX_ESTIMATE_ESTIMATION_PASS_H_

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "estimate/estimate_person.h"

namespace tarnix {

struct RunContext;
struct PersonWorkRecord;
class GedcomLineReader;
class PersonWorkTable;

// From one pass to the next: which persons' turns would come out as they did
// in the pass before, and may be passed over. A turn that changed nothing
// comes out the same while no relative it reads has changed since. The
// first pass's turns differ from the later ones (the own death bound, the
// reports), so this holds from the third pass on. About 4 bytes per person
// and per kept record.
class QuietPersons {
 public:
  bool CanPassOver(const RunContext& ctx, const PersonWorkRecord& record, uint64_t position) const;
  // After the person's turn, or after passing the person over.
  void Note(const RunContext& ctx, const PersonWorkRecord& record, uint64_t position,
            TurnResult result);
  void NotePassedOver(const RunContext& ctx, const PersonWorkRecord& record, uint64_t position) {
    ++passed_over_;
    Note(ctx, record, position, TurnResult::kQuiet);
  }
  uint64_t passed_over() const { return passed_over_; }

 private:
  uint64_t passed_over_ = 0;
  uint32_t turn_ = 0;  // turns noted in all passes
  // Per IndiTable record: the turn that last changed it.
  std::vector<uint32_t> changed_at_;
  // Per work table place: the turn that changed nothing; 0 = none.
  std::vector<uint32_t> quiet_at_;
};

// Once before the first pass: derived limits, DropAfterPass, report tables.
void PrepareEstimation(RunContext* ctx);

// One pass. The first reads `extracted` (the extraction pass's work file, in
// CrLfMode), resolves the links and appends the persons it keeps to `table`
// (created empty); every later pass reads `table` and rewrites or drops its
// records in place (`extracted` unused). REQUIRES: the driver has advanced
// PassNumber and reset the counters and PassChanged. Sets the progress value
// per record read (RecordsRead x ProgressFactor). Returns UserQuit or
// BrokenLink when the run must end (the message has been shown). With
// `quiet` (the same for every pass of a run), a later pass passes over the
// persons whose turns would change nothing.
Status RunEstimationPass(RunContext* ctx, GedcomLineReader* extracted, PersonWorkTable* table,
                         QuietPersons* quiet = nullptr);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ESTIMATION_PASS_H_
