/*
 * Builds the console command line with CLI11 from the parameter and option tables, fills a
 * ConsoleRequest, and turns id lists into xref keys. ParseConsoleOptions first seeds the request
 * with the settings' defaults, then registers the two files, one bounded whole-number option per
 * parameter, one flag per option, the id lists and the modes, and parses. Parsed values go
 * straight into the request through bound references and callbacks. After parsing, --explain-date
 * wins over --explain, which wins over an ordinary run, and the flags become RunOptions only at
 * the end. LoadForcedLiving and LoadRegardedDead share LoadIdList, which reports a failure through
 * the RunUi and returns false.
 */
#include "app/console_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "run/forced_living_list.h"
#include "dates/date_interpreter.h"
#include "gedcom/gedcom_line.h"
#include "base/run_ui.h"
#include "base/file_system.h"
#include "app/console_ui.h"

namespace tarnix {
namespace {

constexpr const char* kDescription =
    "TARNIX prepares a GEDCOM file for public distribution: it removes living persons and adds "
    "estimated birth dates.";

// The console lists the two years first, then the parameters in the
// window's order.
constexpr Parameter kNumberOrder[] = {
    Parameter::kLivingYear,         Parameter::kCurrentYear,   Parameter::kMaxDieAge,
    Parameter::kMinMMarAge,         Parameter::kMinFMarAge,    Parameter::kMaxChildBearingAge,
    Parameter::kMaxDiffHOverW,      Parameter::kMaxDiffWOverH, Parameter::kAfterCushion,
};

// The year a row's bounds are measured from: the clock year, the settings' current year truncated
// to int, or 0 for a row with fixed bounds (and for any value outside the enum).
int BaseYear(const ParameterRow& row, const RunSettings& defaults) {
  switch (row.base) {
    case YearBase::kClockYear:
      return defaults.clock_year;
    case YearBase::kCurrentYear:
      return static_cast<int>(defaults.CurrentYear);
    case YearBase::kNone:
      break;
  }
  return 0;
}

// The living year is kept in the start request rather than in the parameters, so it is handled
// apart; every other parameter is reached through the member-pointer table indexed by the enum
// value, so that table must list the fields in enum order.
float* NumberTarget(Parameter which, ConsoleRequest* req) {
  if (which == Parameter::kLivingYear) return &req->start.living_year;
  return &(req->parameters.*kParameterFields[static_cast<size_t>(which)]);
}

// A whole number within [low, high]; says which of the two a value is not.
CLI::Validator WholeNumberIn(int low, int high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        int value = 0;
        const char* end = text.data() + text.size();
        // from_chars accepts no leading blanks or '+', so "+5" or " 5" fails here as not a whole
        // number; stop != end catches trailing text such as "12a".
        auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || stop != end || error == std::errc::invalid_argument) {
          return "\"" + text + "\" is not a whole number";
        }
        // Too many digits for an int are reported as out of range rather than as not a number;
        // with [0, 120], "130" gives "130 is not between 0 and 120".
        if (error == std::errc::result_out_of_range || value < low || value > high) {
          return text + " is not between " + std::to_string(low) + " and " +
                 std::to_string(high);
        }
        // CLI11 treats an empty string as acceptance.
        return std::string();
      },
      "INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

void AddNumberOptions(CLI::App* app, const RunSettings& defaults, ConsoleRequest* req) {
  for (Parameter which : kNumberOrder) {
    const ParameterRow& row = RowOf(which);
    const int base = BaseYear(row, defaults);
    // Bounds are computed once, from the defaults, when the options are registered.
    const int low = row.Low(base), high = row.High(base);
    // The callback runs only when the flag is given, so the default seeded by ParseConsoleOptions
    // stays otherwise; option_text replaces CLI11's type text so --help shows the range.
    app->add_option_function<int>(
           row.console_flag, [v = NumberTarget(which, req)](int x) { *v = static_cast<float>(x); },
           row.console_help)
        ->check(WholeNumberIn(low, high))
        ->option_text("INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
  }
}

// Each flag turns its option away from the default.
struct OptionFlags {
  // Indexed like kOptionRows; CLI11 sets given[i] when flag i appears, and flag[i] keeps the
  // handle so that needs() can be attached.
  std::array<bool, kOptionCount> given{};
  std::array<CLI::Option*, kOptionCount> flag{};
};

void AddOptionFlags(CLI::App* app, OptionFlags* flags) {
  for (size_t i = 0; i < kOptionCount; ++i) {
    flags->flag[i] = app->add_flag(kOptionRows[i].console_flag, flags->given[i],
                                   kOptionRows[i].console_help);
  }
  // An option whose row needs kNoEstimates is refused by the parser unless the kAddEstimates flag
  // is also given, which ends in a usage error.
  CLI::Option* no_estimates = flags->flag[static_cast<size_t>(Option::kAddEstimates)];
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (kOptionRows[i].needs == Needs::kNoEstimates) flags->flag[i]->needs(no_estimates);
  }
}

RunOptions ChosenOptions(const OptionFlags& flags, bool batch) {
  RunOptions o;
  for (size_t i = 0; i < kOptionCount; ++i) {
    const OptionRow& row = kOptionRows[i];
    // --batch turns away every option that asks, whether or not its flag was given; a row that
    // asks with default true thus ends false.
    bool away = flags.given[i] || (batch && row.asks);
    o.*kOptionFields[i] = away ? !row.default_value : row.default_value;
  }
  // Runs after every option is set, so it sees the final values.
  ApplyOptionDependencies(&o);
  return o;
}

// "No dialogs at all (--no-halt --no-review-living --no-review-estimates)":
// the flags of the options that ask.
std::string BatchHelp() {
  // Built from the table, so the help text names exactly the flags of the rows that ask, separated
  // by single spaces.
  std::string flags;
  for (const OptionRow& row : kOptionRows) {
    if (!row.asks) continue;
    if (!flags.empty()) flags += ' ';
    flags += row.console_flag;
  }
  return "No dialogs at all (" + flags + ")";
}

int UsageError(std::FILE* err, const std::string& what) {
  std::fprintf(err, "%s%s\nRun 'tarnix --help' for the options.\n", kErrorPrefix, what.c_str());
  // Exit status 2 for every usage error.
  return 2;
}


}  // namespace

int ParseConsoleOptions(int argc, const char* const* argv, const RunSettings& defaults,
                        ConsoleRequest* req, std::FILE* out, std::FILE* err) {
  CLI::App app{kDescription, "tarnix"};
  app.set_version_flag("--version", kVersionText);
  // Seeded before parsing because the number callbacks only overwrite what is given.
  req->parameters = defaults.Parameters();
  req->start.living_year = defaults.LivingYear;

  app.add_option("INPUT", req->input, "Input GEDCOM file");
  app.add_option("OUTPUT", req->output, "Output GEDCOM file (side files are written beside it)");
  AddNumberOptions(&app, defaults, req);
  OptionFlags flags;
  AddOptionFlags(&app, &flags);
  bool batch = false;
  // Ids from every occurrence are kept, and extra words are not gathered after an id, so several
  // ids need the option repeated.
  app.add_option("--living", req->living_ids, "Xref id of a person always regarded as living")
      ->take_all()
      ->allow_extra_args(false);
  app.add_option("--living-file", req->living_file,
                 "File of xref ids (first field of each line) always regarded as living");
  app.add_option("--dead", req->dead_ids,
                 "Xref id of a person always regarded as dead (never removed as living; "
                 "--living wins)")
      ->take_all()
      ->allow_extra_args(false);
  app.add_option("--dead-file", req->dead_file,
                 "File of xref ids (first field of each line) always regarded as dead");
  app.add_flag("--batch", batch, BatchHelp());
  app.add_flag("--quiet", req->quiet, "No progress display");
  // The handle is kept so that whether the option appeared can be tested after parsing.
  auto* explain = app.add_option("--explain-date", req->date_phrase,
                                 "Print how a DATE value is read, and exit");
  app.add_option("--explain", req->explain_id,
                 "Run the analysis without writing any file and print why this person (xref "
                 "id) is judged living or not: own dates, each pass's birth range, the decision "
                 "(OUTPUT may be left out)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 ends --help and --version with a ParseError of exit code 0: the version text gets a
    // newline, help prints the whole help text, both on out, and the program exits with 0.
    if (e.get_exit_code() == 0) {
      std::fputs((e.get_name() == "CallForVersion" ? std::string(e.what()) + "\n"
                                                   : app.help()).c_str(), out);
      return 0;
    }
    return UsageError(err, e.what());
  }
  // Only the phrase is needed, so INPUT and OUTPUT are not checked here.
  if (*explain) {
    req->explain_date = true;
    return -1;
  }
  if (!req->explain_id.empty()) {
    if (req->input.empty()) return UsageError(err, "INPUT is required");
    // Nothing is asked and nothing is written; the output name only passes
    // the name checks.
    RunOptions& o = req->start.options;
    // Batch is forced so that nothing is asked, and the three side files are turned off.
    o = ChosenOptions(flags, true);
    o.alive_file = o.estimates_file = o.errors_file = false;
    // "family.ged" gives "family.ged.explained.ged".
    if (req->output.empty()) req->output = req->input + ".explained.ged";
    return -1;
  }
  if (req->input.empty() || req->output.empty()) {
    return UsageError(err, "INPUT and OUTPUT are required");
  }
  req->start.options = ChosenOptions(flags, batch);
  return -1;
}

}  // namespace tarnix

namespace tarnix {

namespace {

// Appends to keys without clearing them: command-line ids first, then the file's. It stops at the
// first bad id, after any earlier keys were already added.
bool LoadIdList(const char* flag, const char* file_flag, const std::vector<std::string>& ids,
                const std::string& file, FileSystem* fs, RunUi* ui,
                std::vector<XrefKey>* keys) {
  // A command-line id follows the rules of a list-file line: its first field,
  // with or without the "@" characters, letter case kept.
  for (const std::string& text : ids) {
    // "@I27@" and "I27 extra" both yield I27; an empty or blank text has no field and is refused.
    GedcomLineTokens t = SplitGedcomLine(text);
    std::string_view id = t.Count > 0 ? t.Field(1) : std::string_view();
    if (!id.empty() && id.front() == '@') id = UnwrapXref(id);
    if (id.empty()) {
      ui->ShowMessage(std::string("Invalid xref_id given with ") + flag + ": \"" + text + "\"",
                      MessageKind::kPlain, kProgramTitle);
      return false;
    }
    keys->push_back(MakeXrefKey(id));
  }
  if (!file.empty()) {
    // Any outcome other than kUnreadable is reported as a bad line.
    ListFileResult read = ReadForcedLivingFile(fs, file);
    if (read.outcome != ListFileResult::Outcome::kOk) {
      // The window's wording asks for another name; here the file is named.
      std::string why = read.outcome == ListFileResult::Outcome::kUnreadable
                            ? "cannot be opened or read"
                            : "a line's first word is not a valid xref id (write I27 or @I27@)";
      ui->ShowMessage(std::string(file_flag) + " " + file + ": " + why, MessageKind::kPlain,
                      kProgramTitle);
      return false;
    }
    // Duplicates are kept as they come.
    keys->insert(keys->end(), read.ids.begin(), read.ids.end());
  }
  return true;
}

}  // namespace

bool LoadForcedLiving(const ConsoleRequest& req, FileSystem* fs, RunUi* ui,
                      std::vector<XrefKey>* keys) {
  return LoadIdList("--living", "--living-file", req.living_ids, req.living_file, fs, ui, keys);
}

bool LoadRegardedDead(const ConsoleRequest& req, FileSystem* fs, RunUi* ui,
                      std::vector<XrefKey>* keys) {
  return LoadIdList("--dead", "--dead-file", req.dead_ids, req.dead_file, fs, ui, keys);
}

std::string ExplainForConsole(const std::string& phrase, float latest_valid_year) {
  return ExplainDatePhrase(phrase, latest_valid_year);
}

}  // namespace tarnix
