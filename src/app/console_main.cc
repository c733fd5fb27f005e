// tarnix: the console front end. Fills the settings from the command line,
// checks them as the window would, runs Start and prints a closing summary.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/console_options.h"
#include "app/console_ui.h"
#include "base/file_system.h"
#include "base/run_settings.h"
#include "gedcom/gedcom_line.h"
#include "run/run_summary.h"
#include "run/start.h"

namespace tarnix {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The signal that asked the run to stop (0: none). The run polls it at every
// progress step, cleans up and returns; the status is the shell's 128 + signal.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnStopSignal(int sig) {
  if (g_stop_signal == 0) g_stop_signal = sig;
}

void InstallStopHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup, a background job) stays so.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a question waiting for input is interrupted
    ::sigaction(sig, &sa, nullptr);
  }
}

std::string Count(double x) { return std::to_string(static_cast<long long>(std::llround(x))); }

// Labels padded to one column, as the counts line up in a terminal.
void PrintSummary(const RunSettings& s, const RunState& st, std::FILE* out) {
  auto print = [out](const std::string& label, const std::string& value) {
    std::fprintf(out, "%-31s%s\n", label.c_str(), value.c_str());
  };
  for (const SummaryLine& line : SummaryCounts(st)) print(line.label, line.value);
  for (const SummaryFile& file : SummaryFiles(s)) print(file.label, file.path);
}

// --explain: the whole analysis, no file written, the traced person's story
// printed.
int Explain(const ConsoleRequest& req, RunSettings* settings, ConsoleUi* ui, FileSystem* fs) {
  std::string_view id = req.explain_id;
  if (!id.empty() && id.front() == '@') id = UnwrapXref(id);
  if (id.empty()) {
    ui->ShowMessage("Invalid xref_id given with --explain: \"" + req.explain_id + "\"",
                    MessageKind::kPlain, kProgramTitle);
    return kExitUsage;
  }
  settings->Explaining = true;
  settings->ExplainId = MakeXrefKey(id);
  StartResult result = Start(settings, req.start, ui, fs);
  ui->EndProgress();
  if (result.end != RunEnd::kDone) return kExitFailed;
  std::printf("Person @%s@, living year %s:\n", std::string(id).c_str(),
              Count(settings->LivingYear).c_str());
  if (result.state.Explanation.empty()) {
    std::printf("  No INDI record with this id in the input.\n");
    return kExitFailed;
  }
  for (const std::string& line : result.state.Explanation) std::printf("  %s\n", line.c_str());
  return kExitDone;
}

int Main(int argc, char** argv) {
  InstallStopHandlers();
  FileSystem* fs = DefaultFileSystem();
  RunSettings settings = DefaultRunSettings(ClockYear(), fs->CurrentFolder());
  ConsoleRequest req;
  int parsed = ParseConsoleOptions(argc, argv, settings, &req, stdout, stderr);
  if (parsed >= 0) return parsed;

  ConsoleUi ui(stdin, stdout, stderr, !req.quiet && ::isatty(STDERR_FILENO));
  ui.set_stop_flag(&g_stop_signal);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  ui.set_unbuffered_input();
  if (req.explain_date) {
    std::printf("%s\n", ExplainForConsole(req.date_phrase, settings.LatestValidYear).c_str());
    return kExitDone;
  }
  if (auto problem = CheckParameters(req.parameters)) {
    ui.ShowMessage(*problem, MessageKind::kPlain, kParameterTitle);
    return kExitUsage;
  }
  StoreParameters(req.parameters, req.start.options.birth_order, &settings);
  for (const std::string* name : {&req.input, &req.output}) {
    if (IsRejectedGedcomName(*name, settings)) {
      ui.ShowMessage(std::string("Please select a different name for the") + kCrLf +
                         (name == &req.input ? "Input GEDCOM file." : "Output GEDCOM file."),
                     MessageKind::kPlain, kProgramTitle);
      return kExitUsage;
    }
  }
  if (!LoadForcedLiving(req, fs, &ui, &req.start.forced_living)) return kExitUsage;
  if (!LoadRegardedDead(req, fs, &ui, &req.start.regarded_dead)) return kExitUsage;

  const RunOptions& o = req.start.options;
  if (!::isatty(STDIN_FILENO) &&
      (o.halt_and_warn || o.review_living_requested || o.review_estimates_requested)) {
    std::fprintf(stderr,
                 "%sstandard input is not a terminal: questions take their default answers when "
                 "it gives none (--batch asks none)\n",
                 kErrorPrefix);
  }

  settings.InGEDFile = req.input;
  settings.OutGEDFile = req.output;
  settings.SideFileFolder = FolderOf(req.output);
  if (!req.explain_id.empty()) return Explain(req, &settings, &ui, fs);
  StartResult result = Start(&settings, req.start, &ui, fs);
  ui.EndProgress();
  // A signal after the results are in place changes nothing.
  if (result.end == RunEnd::kDone) {
    PrintSummary(settings, result.state, stdout);
    return kExitDone;
  }
  if (result.end == RunEnd::kStopped) {
    std::fprintf(stderr, "%sInterrupted.\n", kErrorPrefix);
    return 128 + g_stop_signal;
  }
  return kExitFailed;
}

}  // namespace
}  // namespace tarnix

int main(int argc, char** argv) {
  try {
    return tarnix::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s%s\nProcessing cannot continue.\n", tarnix::kErrorPrefix, e.what());
    return 1;
  }
}
