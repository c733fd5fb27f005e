/*
 * Runs one whole pass over a GEDCOM. Open prepares the result folders, the guarded input, the
 * scratch work file and the tables. Reading and extraction come next, then sorting, repeated
 * estimation passes and the final pass, which decides who is living. Writing the output is last.
 * ctx_ is the shared state: each phase puts its tables into it and takes out the ones it closes.
 * Results go through results_ and are committed only after a check that the input did not change.
 * Every ending goes through FinishRun, which closes everything and deletes the scratch files.
 */
#include "run/run_driver.h"

#include <cmath>

#include "estimate/error_log.h"
#include "estimate/estimation_pass.h"
#include "estimate/work_table.h"
#include "extract/first_pass.h"
#include "extract/pointer_collector.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "output/final_pass.h"
#include "output/gedcom_writer.h"
#include "output/leftovers.h"
#include "output/omitted_lists.h"
#include "base/file_system.h"
#include "base/line_writer.h"
#include "base/run_ui.h"
#include "base/text_encoding.h"
#include "run/input_guard.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

constexpr const char* kCaptionReading = "Reading data from Input GEDCOM.";
constexpr const char* kCaptionSortIndi = "Sorting the individuals in the Input GEDCOM.";
constexpr const char* kCaptionSortFam = "Sorting the families in the Input GEDCOM.";
constexpr const char* kCaptionSortOmitted = "Sorting the list of omitted persons.";
constexpr const char* kCaptionOutput = "Creating the Output GEDCOM.";
constexpr const char* kCaptionSortMarks = "Sorting the list of other records.";
constexpr size_t kMaxShownLine = 255;

// Drops any fraction: 12.7 gives "12".
std::string WholeNumber(double x) {
  return std::to_string(static_cast<long long>(std::floor(x)));
}

}  // namespace

// used_up chooses the wording: the reader ran out of input, or it read something it could not
// take.
std::string InputFailureMessage(bool used_up, double line_number) {
  return std::string(used_up ? "Unexpected end of file in input GEDCOM at line # "
                             : "Unexpected data read from input GEDCOM at line # ") +
         WholeNumber(line_number) + ".";
}

std::string DamagedInputMessage(const std::string& path, double line_number,
                                const std::string& damage) {
  return "Damaged UTF-16 text in input GEDCOM " + path + " at line # " +
         WholeNumber(line_number) + ": " + damage + ".";
}

RunDriver::RunDriver(RunSettings* settings, RunUi* ui, FileSystem* fs,
                     std::unique_ptr<IndOmiTable> forced_living)
    : settings_(settings),
      ui_(ui),
      fs_(fs),
      ctx_{*settings, state_, *ui, *fs},
      results_(fs),
      ind_omi_(std::move(forced_living)) {}

RunDriver::~RunDriver() { CloseAll(); }

// Phases run in order. Once one fails, the rest of the loop does nothing, so s holds the first
// failure.
bool RunDriver::Run() {
  Status s = Open();
  for (Status (RunDriver::*phase)() :
       {&RunDriver::ReadAndExtract, &RunDriver::SortTables, &RunDriver::RunEstimationPasses,
        &RunDriver::RunFinal, &RunDriver::WriteOutput}) {
    // A stop asked for at the end of a phase must not let the next one
    // begin: the output phase would first empty an earlier output.
    if (s.ok() && ui_->StopRequested()) s = Status::UserQuit();
    if (s.ok()) s = (this->*phase)();
  }
  if (!s.ok()) {
    // A stopped run's results were never put in place; nothing to undo.
    stopped_ = s.IsUserQuit() && ui_->StopRequested();
    ReportFailure(s);
    return false;
  }
  FinishRun();
  return true;
}

// On failure *out is left as it was.
Status RunDriver::CreateWriter(const std::string& path, std::unique_ptr<LineWriter>* out) {
  std::unique_ptr<WritableFile> file;
  Status s = fs_->CreateWritable(path, &file);
  if (s.ok()) *out = std::make_unique<LineWriter>(std::move(file));
  return s;
}

// The scratch work file is read in CR LF mode.
Status RunDriver::OpenWorkFileForReading(std::unique_ptr<GedcomLineReader>* out) {
  std::unique_ptr<SequentialFile> file;
  Status s = fs_->OpenSequential(settings_->ScratchPath(settings_->CurrentWorkFile), &file);
  if (!s.ok()) return s;
  *out = std::make_unique<GedcomLineReader>(std::move(file));
  (*out)->SetMode(LineEndingMode::kCrLfMode);
  return Status::Ok();
}

// A result is created under its staging name, never at its final path, so an earlier result stays
// until Commit.
Status RunDriver::CreateResult(const std::string& final_path,
                               std::unique_ptr<WritableFile>* out) {
  std::string temp;
  Status s = results_.Stage(final_path, &temp);
  if (s.ok()) s = fs_->CreateWritable(temp, out);
  return s;
}

Status RunDriver::CreateResultWriter(const std::string& final_path,
                                     std::unique_ptr<LineWriter>* out) {
  std::unique_ptr<WritableFile> file;
  Status s = CreateResult(final_path, &file);
  if (s.ok()) *out = std::make_unique<LineWriter>(std::move(file));
  return s;
}

// The results are written beside their final names, so a folder that cannot
// take them is found before any work is done.
Status RunDriver::PrepareResultFolders() {
  // When the output and the side files share a folder, the second PrepareFolder returns at once.
  for (const std::string& folder : {FolderOf(settings_->OutGEDFile), settings_->SideFileFolder}) {
    Status s = results_.PrepareFolder(folder);
    // A full disk is returned unchanged, so that DiskFullMessage can find the folder from the path
    // in the message.
    if (s.IsDiskFull()) return s;
    if (!s.ok()) {
      // Keeps only the reason after the last ": ", since the folder is named here in the user's
      // form, or as the startup folder when it is empty.
      return Status::IoError("Unable to write into the folder " +
                             (folder.empty() ? settings_->StartupFolder : folder) + ": " +
                             s.message().substr(s.message().rfind(": ") + 2));
    }
  }
  return Status::Ok();
}

Status RunDriver::OpenInput() {
  std::unique_ptr<SequentialFile> file;
  Status s = fs_->OpenSequential(settings_->InGEDFile, &file);
  if (!s.ok()) return s;
  // The guard takes ownership of the file, and the reader takes ownership of the guard.
  // input_guard_ stays a plain pointer for the final check and lives as long as input_.
  auto guard = std::make_unique<InputGuard>(std::move(file));
  s = guard->Begin();
  if (!s.ok()) return s;
  // The size noted at the start drives the progress factor and the test for empty input.
  input_length_ = guard->info_at_start().size;
  input_guard_ = guard.get();
  input_ = std::make_unique<GedcomLineReader>(std::move(guard));
  return Status::Ok();
}

Status RunDriver::Open() {
  // A traced run writes no result, so it needs no result folder.
  Status s = settings_->Explaining ? Status::Ok() : PrepareResultFolders();
  if (s.ok()) s = OpenInput();
  if (!s.ok()) return s;
  state_.LineNumber = 0;
  // An empty input fails at once with LineNumber 0 and an empty message, and that reaches the user
  // through ReportInputFailure.
  if (input_length_ == 0) return Status::InputError("");

  s = CreateWriter(settings_->ScratchPath(settings_->CurrentWorkFile), &work_out_);
  if (!s.ok()) return s;
  indi_ = std::make_unique<IndiTable>();
  fam_ = std::make_unique<FamTable>();
  s = indi_->Create(fs_, settings_->ScratchPath(kIndiTableName));
  if (s.ok()) s = fam_->Create(fs_, settings_->ScratchPath(kFamTableName));
  if (!s.ok()) return s;
  ctx_.indi = indi_.get();
  ctx_.fam = fam_.get();
  if (TracksLeftovers()) s = CreateLeftoverTables();
  if (!s.ok()) return s;
  if (settings_->ErrorsFile) {
    std::unique_ptr<WritableFile> log_file;
    s = CreateResult(settings_->ErrorsFilePath, &log_file);
    if (!s.ok()) return s;
    error_log_ = std::make_unique<ErrorLog>(std::move(log_file));
    ctx_.error_log = error_log_.get();
  }
  // Both flags start true, and SortTables sorts a table only when its flag is false.
  state_.IndiInOrder = state_.FamInOrder = true;

  if (settings_->ForcedLivingPresent && ind_omi_) {
    ctx_.ind_omi = ind_omi_.get();
    // A forced-living list of a single entry is already in order. Every list still gets its search
    // bound.
    if (settings_->ForcedLivingCount >= 2) {
      s = ind_omi_->SortByXrefId(ui_, kCaptionSortOmitted);
      if (!s.ok()) return s;
    }
    ind_omi_->SetSearchBound();
  }
  return Status::Ok();
}

// The tables the first pass fills for leaving out what removed persons leave
// behind: pointer lines only when they are to be followed.
Status RunDriver::CreateLeftoverTables() {
  marks_ = std::make_unique<RecordMarkTable>();
  cuts_ = std::make_unique<CutTable>();
  Status s = marks_->Create(fs_, settings_->ScratchPath(kRecordMarkTableName));
  if (s.ok()) s = cuts_->Create(fs_, settings_->ScratchPath(kCutTableName));
  if (s.ok() && !settings_->KeepOrphans) {
    pointers_ = std::make_unique<PointerTable>();
    s = pointers_->Create(fs_, settings_->ScratchPath(kPointerTableName));
  }
  if (!s.ok()) return s;
  ctx_.marks = marks_.get();
  ctx_.cuts = cuts_.get();
  ctx_.pointers = pointers_.get();
  return Status::Ok();
}

Status RunDriver::ReadAndExtract() {
  state_.ProgressFactor = InputProgressFactor(input_length_);
  ui_->SetProgressCaption(kCaptionReading);
  ui_->SetProgressValue(0);
  state_.LineNumber = 1;
  state_.PersonRecordCount = 0;
  state_.HasSourceRecords = state_.HasOwnSourceRecord = state_.HasEventCitations = false;

  std::string line;
  GedcomLineTokens tokens;
  std::unique_ptr<PointerCollector> collector;
  // The collector exists only when leftovers are tracked. Its pointer table is null when orphans
  // are kept, and restrictions are honoured unless they are to be ignored.
  if (marks_) {
    collector = std::make_unique<PointerCollector>(marks_.get(), pointers_.get(), cuts_.get(),
                                                   !settings_->IgnoreRestrictions);
  }
  Status s = ReadHeader(input_.get(), &state_, &line, &tokens, collector.get());
  if (s.ok()) {
    s = RunExtractionPass(&ctx_, input_.get(), &line, &tokens, work_out_.get(), collector.get());
  }
  // The collector keeps its own status, which is checked only after both readers have succeeded.
  if (s.ok() && collector) s = collector->status();
  if (!s.ok()) return s;

  // The input stays readable for the output phase; it is reopened there.
  s = work_out_->Close();
  work_out_.reset();
  // The forced-living table is needed only during extraction. RunFinal puts a fresh table of the
  // same type into ind_omi_ and ctx_.ind_omi.
  if (s.ok() && ind_omi_) {
    s = ind_omi_->Close();
    ind_omi_.reset();
    ctx_.ind_omi = nullptr;
  }
  return s;
}

Status RunDriver::SortTables() {
  state_.IndiCount = static_cast<double>(indi_->RecordCount());
  state_.FamCount = static_cast<double>(fam_->RecordCount());
  state_.PersonsRead = state_.IndiCount;
  Status s;
  indi_places_.clear();
  // Sorting runs only for two or more records that arrived out of order. indi_places_ stays empty
  // otherwise, and ctx_ then sees null.
  if (state_.IndiCount >= 2 && !state_.IndiInOrder) {
    s = indi_->SortByXrefId(ui_, kCaptionSortIndi, &indi_places_);
  }
  ctx_.indi_places = indi_places_.empty() ? nullptr : &indi_places_;
  if (s.ok() && state_.FamCount >= 2 && !state_.FamInOrder) {
    s = fam_->SortByXrefId(ui_, kCaptionSortFam);
  }
  if (s.ok() && marks_ && marks_->RecordCount() >= 2) s = marks_->SortByXrefId(ui_, kCaptionSortMarks);
  if (!s.ok()) return s;
  // Search bounds are set after any sorting, once each table's final order is fixed.
  indi_->SetSearchBound();
  fam_->SetSearchBound();
  if (marks_) marks_->SetSearchBound();
  PrepareEstimation(&ctx_);
  // PassNumber starts at 0 so that the first estimation pass is pass 1.
  state_.PassNumber = 0;
  return Status::Ok();
}

Status RunDriver::RunEstimationPasses() {
  do {
    state_.PassNumber += 1;
    ui_->SetProgressCaption("Analyzing and calculating dates (pass #" +
                            std::to_string(state_.PassNumber) + ").");
    ui_->SetProgressValue(0);
    // Uses the count from the previous pass, or from extraction on pass 1, before it is reset
    // below. For example, 400 persons gives 0.25 per person.
    state_.ProgressFactor =
        state_.PersonRecordCount > 0 ? 100.0 / state_.PersonRecordCount : 0.0;
    state_.PassChanged = false;
    state_.LivingCount = state_.EstimatedCount = 0;
    state_.PersonRecordCount = state_.RecordsRead = 0;

    Status s;
    // Only pass 1 reads the work file written by extraction. It also creates the person table at
    // NextWorkFile, which the later passes read while work_in_ is null.
    if (state_.PassNumber == 1) {
      persons_ = std::make_unique<PersonWorkTable>();
      quiet_ = std::make_unique<QuietPersons>();
      s = persons_->Create(fs_, settings_->ScratchPath(settings_->NextWorkFile));
      if (s.ok()) s = OpenWorkFileForReading(&work_in_);
    }
    if (s.ok()) s = RunEstimationPass(&ctx_, work_in_.get(), persons_.get(), quiet_.get());
    if (s.ok() && work_in_) {
      // The extraction pass's file is read once; the table holds the rest.
      work_in_.reset();
      // Deleted only after the reader is released.
      s = fs_->Delete(settings_->ScratchPath(settings_->CurrentWorkFile));
    }
    if (!s.ok()) return s;
  } while (state_.PassNumber < RunState::MaxPasses && state_.PassChanged);
  state_.EstimationPasses = state_.PassNumber;
  return Status::Ok();
}

Status RunDriver::RunFinal() {
  Status s;
  // The error log is closed before the final pass and stays staged for Commit. Later failures are
  // therefore not written to it.
  if (error_log_) {
    s = error_log_->Close();
    error_log_.reset();
    ctx_.error_log = nullptr;
    if (!s.ok()) return s;
  }
  // The final pass continues the pass numbering, for example pass #4 after three estimation
  // passes.
  state_.PassNumber += 1;
  ui_->SetProgressCaption("Analyzing and calculating dates (final pass #" +
                          std::to_string(state_.PassNumber) + ").");
  ui_->SetProgressValue(0);
  state_.ProgressFactor = state_.PersonRecordCount > 0 ? 100.0 / state_.PersonRecordCount : 0.0;
  state_.PersonRecordCount = 0;

  if (settings_->AliveFile) s = CreateResultWriter(settings_->AliveFilePath, &alive_);
  if (s.ok() && settings_->EstimatesFile) {
    s = CreateResultWriter(settings_->EstimatesFilePath, &dates_);
  }
  if (!s.ok()) return s;
  ind_omi_ = std::make_unique<IndOmiTable>();
  fam_omi_ = std::make_unique<FamOmiTable>();
  s = ind_omi_->Create(fs_, settings_->ScratchPath(kIndOmiTableName));
  if (s.ok()) s = fam_omi_->Create(fs_, settings_->ScratchPath(kFamOmiTableName));
  if (!s.ok()) return s;
  ctx_.ind_omi = ind_omi_.get();
  ctx_.fam_omi = fam_omi_.get();
  // Placeholders keep their families, which must still not tell about them.
  if (!settings_->KeepOrphans || settings_->Placeholders) {
    family_changes_ = std::make_unique<FamilyChangeTable>();
    s = family_changes_->Create(fs_, settings_->ScratchPath(kFamilyChangeTableName));
    if (!s.ok()) return s;
    ctx_.family_changes = family_changes_.get();
  }
  state_.RecordsRead = 0;

  s = RunFinalPass(&ctx_, persons_.get(), alive_.get(), dates_.get());
  if (!s.ok()) return s;
  if (settings_->ReviewLivingRequested || settings_->ReviewEstimatesRequested) {
    ui_->RedrawMainWindow();
  }
  // Following pointers needs to know every family until the output is written.
  if (!ctx_.pointers) {
    s = fam_->Close();
    fam_.reset();
    ctx_.fam = nullptr;
    if (s.ok()) s = fs_->Delete(settings_->ScratchPath(kFamTableName));
  }
  // The person table is closed even after a failure, and the first error wins.
  Status closed = persons_->Close();
  if (s.ok()) s = closed;
  persons_.reset();
  if (s.ok()) s = fs_->Delete(settings_->ScratchPath(settings_->NextWorkFile));
  for (auto* list : {&alive_, &dates_}) {
    if (*list) {
      Status c = (*list)->Close();
      if (s.ok()) s = c;
      list->reset();
    }
  }
  if (s.ok()) s = PrepareOmittedLists(&ctx_);
  // ctx_.fam is still set only when pointers are followed, so published records are built only
  // then.
  if (s.ok() && ctx_.fam != nullptr) {
    published_ = std::make_unique<PublishedRecords>();
    s = published_->Build(&ctx_);
    if (s.ok()) ctx_.published = published_.get();
  }
  if (s.ok()) s = PrepareLeftovers(&ctx_);
  return s;
}

Status RunDriver::WriteOutput() {
  // An explaining run stops here with no output and no commit.
  if (settings_->Explaining) return Status::Ok();
  // The input is read again from the start for the output, and the guard compares this reading
  // with the first.
  Status s = input_->Reopen();
  if (s.ok()) s = CreateResultWriter(settings_->OutGEDFile, &output_);
  if (!s.ok()) return s;
  state_.ProgressFactor = InputProgressFactor(input_length_);
  ui_->SetProgressCaption(kCaptionOutput);
  ui_->SetProgressValue(0);
  s = WriteOutputGedcom(&ctx_, input_.get(), output_.get());
  if (s.ok()) s = output_->Close();
  // The decisions came from the first reading; an output copied from other
  // bytes could publish a living person.
  if (s.ok()) s = input_guard_->CheckUnchanged();
  if (s.ok()) s = CommitResults();
  if (!s.ok()) return s;
  // "Done" is shown only after the results are in place.
  ui_->ShowMessage(kDoneText, MessageKind::kPlain, kProgramTitle);
  return Status::Ok();
}

Status RunDriver::CommitResults() {
  std::vector<std::string> obsolete;
  // Side files that are turned off are passed as obsolete, so that an earlier run's list does not
  // remain beside the new output.
  if (!settings_->AliveFile) obsolete.push_back(settings_->AliveFilePath);
  if (!settings_->EstimatesFile) obsolete.push_back(settings_->EstimatesFilePath);
  if (!settings_->ErrorsFile) obsolete.push_back(settings_->ErrorsFilePath);
  // The output GEDCOM is the user's to share; the lists name living persons
  // and stay readable by the owner only.
  return results_.Commit({settings_->OutGEDFile}, obsolete);
}

std::string RunDriver::DiskFullMessage(const Status& s) const {
  // The failing file's path leads the message ("path: reason").
  size_t colon = s.message().rfind(": ");
  // For example, "/out/.tarnix-a/out.ged: no space" gives the path before the last ": ". A
  // temporary path is then mapped to its user folder, and an empty folder becomes the startup
  // folder.
  std::string path = colon == std::string::npos ? "" : s.message().substr(0, colon);
  std::string folder = FolderOf(path);
  if (auto user = results_.FolderOfTemp(path)) folder = *user;
  if (folder.empty()) folder = settings_->StartupFolder;
  return std::string("Insufficient disk space.") + kCrLf + "The folder " + folder + " is full.";
}

void RunDriver::ReportFailure(const Status& s) {
  // Input errors, broken links and quits end through FinishRun. Disk-full and other failures show
  // a critical message first and end through AbortCleanup.
  switch (s.kind()) {
    case Status::Kind::kInputError:
      // A non-empty encoding error from the reader is taken as the cause of an input error.
      if (input_ && !input_->encoding_error().empty()) {
        ReportDamagedInput();
      } else {
        ReportInputFailure(s);
      }
      FinishRun();
      return;
    case Status::Kind::kBrokenLink:
    case Status::Kind::kUserQuit:
      FinishRun();
      return;
    case Status::Kind::kDiskFull:
      ui_->ShowMessage(DiskFullMessage(s), MessageKind::kCritical, kProgramTitle);
      break;
    default:
      ui_->ShowMessage(s.message() + kCrLf + "Processing cannot continue.",
                       MessageKind::kCritical, kProgramTitle);
      break;
  }
  AbortCleanup();
}

void RunDriver::ReportInputFailure(const Status& s) {
  // When there is no reader yet, this counts as having run out of input.
  bool used_up = !input_ || input_->UsedUp();
  std::string message = InputFailureMessage(used_up, state_.LineNumber);
  // s.message() carries the offending line in the input's charset. It is converted to UTF-8 and
  // cut by Utf8Prefix to kMaxShownLine.
  std::string shown(Utf8Prefix(TextToUtf8(s.message(), state_.InputCharset), kMaxShownLine));
  // The log is written only while it is still open, that is, before RunFinal closes it.
  if (error_log_) {
    error_log_->WriteLine(message);
    error_log_->WriteLine(shown);
  }
  ui_->ShowMessage(message + kCrLf + shown, MessageKind::kCritical, kProgramTitle);
}

void RunDriver::ReportDamagedInput() {
  std::string message = DamagedInputMessage(settings_->InGEDFile, state_.LineNumber,
                                            input_->encoding_error());
  if (error_log_) error_log_->WriteLine(message);
  ui_->ShowMessage(message, MessageKind::kCritical, kProgramTitle);
}

// Close errors are ignored here. Every ctx_ pointer is cleared so that no phase can reach a
// released table.
void RunDriver::CloseAll() {
  input_.reset();
  work_in_.reset();
  if (persons_) (void)persons_->Close();
  persons_.reset();
  for (auto* w : {&work_out_, &alive_, &dates_, &output_}) {
    if (*w) (void)(*w)->Close();
    w->reset();
  }
  if (error_log_) (void)error_log_->Close();
  error_log_.reset();
  if (indi_) (void)indi_->Close();
  if (fam_) (void)fam_->Close();
  if (ind_omi_) (void)ind_omi_->Close();
  if (fam_omi_) (void)fam_omi_->Close();
  indi_.reset();
  fam_.reset();
  ind_omi_.reset();
  fam_omi_.reset();
  marks_.reset();  // a table closes itself
  pointers_.reset();
  cuts_.reset();
  family_changes_.reset();
  ctx_.marks = nullptr;
  ctx_.pointers = nullptr;
  ctx_.cuts = nullptr;
  ctx_.family_changes = nullptr;
  ctx_.indi = nullptr;
  ctx_.fam = nullptr;
  ctx_.ind_omi = nullptr;
  ctx_.fam_omi = nullptr;
  ctx_.published = nullptr;
  published_.reset();
  ctx_.error_log = nullptr;
}

void RunDriver::DeleteQuietly(const std::string& path) {
  if (fs_->Exists(path)) (void)fs_->Delete(path);
}

// Discard also removes an unfinished run's staging files. Each scratch name is deleted only if it
// exists, so a run that ended early causes no errors here.
void RunDriver::FinishRun() {
  CloseAll();
  results_.Discard();  // nothing left after a commit
  for (const std::string& name :
       {settings_->NextWorkFile, settings_->CurrentWorkFile, std::string(kIndiTableName),
        std::string(kFamTableName), std::string(kIndOmiTableName), std::string(kFamOmiTableName),
        std::string(kRecordMarkTableName), std::string(kPointerTableName), std::string(kCutTableName),
        std::string(kFamilyChangeTableName)}) {
    DeleteQuietly(settings_->ScratchPath(name));
  }
}

// Ends the same way as a finished run.
void RunDriver::AbortCleanup() {
  // The earlier results stay: this run's are only in its private folders.
  FinishRun();
}

}  // namespace tarnix
