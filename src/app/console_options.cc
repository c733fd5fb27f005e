#include "app/console_options.h"

#include <CLI/CLI.hpp>

#include "run/forced_living_list.h"
#include "dates/date_interpreter.h"
#include "gedcom/gedcom_line.h"
#include "base/run_ui.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

struct NumberOption {
  const char* flag;
  const char* help;
  float* value;
  int low, high;
};

}  // namespace

int ParseConsoleOptions(int argc, const char* const* argv, const RunSettings& defaults,
                        ConsoleRequest* req, std::FILE* out, std::FILE* err) {
  CLI::App app{"TARNIX prepares a GEDCOM file for public distribution: it removes living "
               "persons and adds estimated birth dates.",
               "tarnix"};
  app.set_version_flag("--version", kVersionText);
  req->parameters = defaults.Parameters();
  req->start.living_year = defaults.LivingYear;
  EstimationParameters& p = req->parameters;
  const int clock = defaults.clock_year;
  const int current = static_cast<int>(defaults.CurrentYear);

  app.add_option("INPUT", req->input, "Input GEDCOM file");
  app.add_option("OUTPUT", req->output, "Output GEDCOM file (side files are written beside it)");
  const NumberOption numbers[] = {
      {"--living-year", "Regard persons as living if alive during or after this year",
       &req->start.living_year, clock - 200, clock + 101},
      {"--current-year", "The year the estimation treats as now", &p.current_year, current - 100,
       current + 100},
      {"--max-death-age", "Maximum age at death", &p.max_die_age, 50, 130},
      {"--min-father-age", "Minimum marriage/fatherhood age for males", &p.min_m_mar_age, 9, 35},
      {"--min-mother-age", "Minimum marriage/motherhood age for females", &p.min_f_mar_age, 8, 35},
      {"--max-childbearing-age", "Maximum child bearing age for females",
       &p.max_child_bearing_age, 30, 65},
      {"--max-husband-older", "Maximum age difference if husband older than wife",
       &p.max_diff_h_over_w, 0, 85},
      {"--max-wife-older", "Maximum age difference if wife older than husband",
       &p.max_diff_w_over_h, 0, 82},
      {"--after-years", "Years added to dates with an \"After\" modifier", &p.after_cushion, 0,
       150},
  };
  for (const NumberOption& n : numbers) {
    app.add_option_function<int>(
           n.flag, [v = n.value](int x) { *v = static_cast<float>(x); }, n.help)
        ->check(CLI::Range(n.low, n.high))
        ->option_text("INT in [" + std::to_string(n.low) + " - " + std::to_string(n.high) + "]");
  }
  RunOptions& o = req->start.options;
  bool birth_order = false, no_halt = false, no_review_living = false, no_review_estimates = false;
  bool no_alive = false, no_estimates_file = false, no_errors = false, no_estimates = false;
  bool replace_dates = false, batch = false;
  auto* order_flag = app.add_flag("--birth-order", birth_order,
                                  "Use the order of children when estimating (needs --no-estimates)");
  app.add_flag("--no-halt", no_halt, "Do not stop at inconsistent dates; only log them");
  app.add_flag("--no-review-living", no_review_living, "Do not review the living persons");
  app.add_flag("--no-review-estimates", no_review_estimates, "Do not review the estimated dates");
  app.add_flag("--no-alive-file", no_alive, "Do not write Tnxalive.txt");
  app.add_flag("--no-estimates-file", no_estimates_file, "Do not write Tnxdates.txt");
  app.add_flag("--no-errors-file", no_errors, "Do not write Tnxerror.log");
  auto* no_est_flag = app.add_flag("--no-estimates", no_estimates,
                                   "Add no estimated birth dates (also no estimates review, no "
                                   "Tnxdates.txt, no --replace-dates)");
  app.add_flag("--replace-dates", replace_dates,
               "Replace existing birth date ranges with TARNIX's estimates");
  app.add_option("--living", req->living_ids, "Xref id of a person always regarded as living")
      ->take_all()
      ->allow_extra_args(false);
  app.add_option("--living-file", req->living_file,
                 "File of xref ids (first field of each line) always regarded as living");
  app.add_flag("--batch", batch, "No dialogs at all (--no-halt --no-review-living "
                                 "--no-review-estimates)");
  app.add_flag("--quiet", req->quiet, "No progress display");
  auto* explain = app.add_option("--explain-date", req->date_phrase,
                                 "Print how a DATE value is read, and exit");
  order_flag->needs(no_est_flag);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      std::fputs((e.get_name() == "CallForVersion" ? std::string(e.what()) + "\n"
                                                   : app.help()).c_str(), out);
      return 0;
    }
    std::fprintf(err, "tarnix: %s\nRun 'tarnix --help' for the options.\n", e.what());
    return 2;
  }
  if (*explain) {
    req->explain_date = true;
    return -1;
  }
  if (req->input.empty() || req->output.empty()) {
    std::fprintf(err, "tarnix: INPUT and OUTPUT are required\nRun 'tarnix --help' for the "
                      "options.\n");
    return 2;
  }
  if (batch) no_halt = no_review_living = no_review_estimates = true;
  o.halt_and_warn = !no_halt;
  o.review_living_requested = !no_review_living;
  o.review_estimates_requested = !no_review_estimates;
  o.alive_file = !no_alive;
  o.estimates_file = !no_estimates_file;
  o.errors_file = !no_errors;
  o.add_estimates = !no_estimates;
  o.replace_dates = replace_dates;
  o.birth_order = birth_order;
  if (no_estimates) {
    // As the window's check box: estimates off takes its three dependants with it.
    o.review_estimates_requested = false;
    o.estimates_file = false;
    o.replace_dates = false;
  }
  return -1;
}

}  // namespace tarnix

namespace tarnix {

bool LoadForcedLiving(const ConsoleRequest& req, FileSystem* fs, RunUi* ui,
                      std::vector<XrefKey>* keys) {
  // A command-line id follows the rules of a list-file line: its first field,
  // with or without the "@" characters, letter case kept.
  for (const std::string& text : req.living_ids) {
    GedcomLineTokens t = SplitGedcomLine(text);
    std::string_view id = t.Count > 0 ? t.Field(1) : std::string_view();
    if (!id.empty() && id.front() == '@') id = UnwrapXref(id);
    if (id.empty()) {
      ui->ShowMessage("Invalid xref_id given with --living: \"" + text + "\"",
                      MessageKind::kPlain, kProgramTitle);
      return false;
    }
    keys->push_back(MakeXrefKey(id));
  }
  if (!req.living_file.empty()) {
    ListFileResult read = ReadForcedLivingFile(fs, req.living_file);
    if (const char* message = read.Message()) {
      ui->ShowMessage(message, MessageKind::kPlain, kProgramTitle);
      return false;
    }
    keys->insert(keys->end(), read.ids.begin(), read.ids.end());
  }
  return true;
}

std::string ExplainForConsole(const std::string& phrase, float latest_valid_year) {
  return ExplainDatePhrase(phrase, latest_valid_year);
}

}  // namespace tarnix
