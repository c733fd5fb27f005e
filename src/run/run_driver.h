// RunDriver: carries one run from the input GEDCOM to the output GEDCOM through
// its phases, owns the run's files, and ends every run: the finish, input
// failures and system failures, each shown to the user before Run returns.
#ifndef TARNIX_RUN_RUN_DRIVER_H_
#define TARNIX_RUN_RUN_DRIVER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "base/run_settings.h"
#include "base/run_state.h"
#include "base/status.h"
#include "run/result_files.h"

namespace tarnix {

class FileSystem;
class GedcomLineReader;
class InputGuard;
class WritableFile;
class LineWriter;
class PersonWorkTable;
class QuietPersons;
class RunUi;

class RunDriver {
 public:
  // forced_living: the forced-living list, open and filled, or null when the
  // list is empty. The driver takes it over.
  RunDriver(RunSettings* settings, RunUi* ui, FileSystem* fs,
            std::unique_ptr<IndOmiTable> forced_living);
  ~RunDriver();

  // Runs to the end; true when it ended with "Done!".
  bool Run();
  // True when the run ended because the user asked it to stop.
  bool stopped() const { return stopped_; }
  const RunState& state() const { return state_; }

 private:
  Status Open();
  Status ReadAndExtract();
  Status SortTables();
  Status RunEstimationPasses();
  Status RunFinal();
  Status WriteOutput();

  Status PrepareResultFolders();
  Status OpenInput();
  // Creates the staged file for a result's final name.
  Status CreateResult(const std::string& final_path, std::unique_ptr<WritableFile>* out);
  Status CreateResultWriter(const std::string& final_path, std::unique_ptr<LineWriter>* out);
  // Puts the results in place: the last step before "Done!".
  Status CommitResults();
  std::string DiskFullMessage(const Status& s) const;
  Status CreateWriter(const std::string& path, std::unique_ptr<LineWriter>* out);
  Status CreateLeftoverTables();
  bool TracksLeftovers() const { return !settings_->KeepOrphans || !settings_->IgnoreRestrictions; }
  Status OpenWorkFileForReading(std::unique_ptr<GedcomLineReader>* out);
  void ReportFailure(const Status& s);
  void ReportInputFailure(const Status& s);
  void ReportDamagedInput();
  void CloseAll();
  void FinishRun();
  void AbortCleanup();
  void DeleteQuietly(const std::string& path);

  RunSettings* settings_;
  RunUi* ui_;
  FileSystem* fs_;
  RunState state_;
  RunContext ctx_;
  uint64_t input_length_ = 0;
  bool stopped_ = false;
  ResultFiles results_;
  InputGuard* input_guard_ = nullptr;  // inside input_

  std::unique_ptr<GedcomLineReader> input_;
  std::unique_ptr<LineWriter> work_out_;
  std::unique_ptr<GedcomLineReader> work_in_;
  std::unique_ptr<PersonWorkTable> persons_;
  std::unique_ptr<QuietPersons> quiet_;  // from the first pass to the last
  std::unique_ptr<IndiTable> indi_;
  std::vector<uint32_t> indi_places_;  // see RunContext::indi_places
  std::unique_ptr<FamTable> fam_;
  std::unique_ptr<IndOmiTable> ind_omi_;
  std::unique_ptr<FamOmiTable> fam_omi_;
  std::unique_ptr<RecordMarkTable> marks_;
  std::unique_ptr<PointerTable> pointers_;
  std::unique_ptr<CutTable> cuts_;
  std::unique_ptr<FamilyChangeTable> family_changes_;
  std::unique_ptr<PublishedRecords> published_;
  std::unique_ptr<ErrorLog> error_log_;
  std::unique_ptr<LineWriter> alive_;
  std::unique_ptr<LineWriter> dates_;
  std::unique_ptr<LineWriter> output_;
};

// The texts of an input failure at a line: the message (chosen by whether the
// input is used up) and the line text cut to 255 characters.
std::string InputFailureMessage(bool used_up, double line_number);
// The message for UTF-16 input with a damaged sequence at a line.
std::string DamagedInputMessage(const std::string& path, double line_number,
                                const std::string& damage);

}  // namespace tarnix

#endif  // TARNIX_RUN_RUN_DRIVER_H_
