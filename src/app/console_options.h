// The console program's command line: options, their ranges and the files.
#ifndef TARNIX_APP_CONSOLE_OPTIONS_H_
#define TARNIX_APP_CONSOLE_OPTIONS_H_

#include <cstdio>
#include <string>
#include <vector>

#include "base/xref_key.h"
#include "base/run_settings.h"
#include "run/start.h"

namespace tarnix {

class FileSystem;
class RunUi;

struct ConsoleRequest {
  std::string input;
  std::string output;
  EstimationParameters parameters;
  StartRequest start;
  std::vector<std::string> living_ids;
  std::string living_file;
  std::vector<std::string> dead_ids;
  std::string dead_file;
  bool quiet = false;
  bool explain_date = false;
  std::string explain_id;  // --explain: trace this person, write nothing
  std::string date_phrase;
};

// Parses argv against the settings' defaults. Returns -1 to go on, or the exit
// status when the program ends here (help, version, usage error).
int ParseConsoleOptions(int argc, const char* const* argv, const RunSettings& defaults,
                        ConsoleRequest* req, std::FILE* out, std::FILE* err);

// Turns --living ids and the --living-file list into forced-living keys.
// False after a bad id or list file, with the message shown.
bool LoadForcedLiving(const ConsoleRequest& req, FileSystem* fs, RunUi* ui,
                      std::vector<XrefKey>* keys);

// The same for --dead ids and the --dead-file list: the regarded-dead keys.
bool LoadRegardedDead(const ConsoleRequest& req, FileSystem* fs, RunUi* ui,
                      std::vector<XrefKey>* keys);

// One line telling how a DATE value is read.
std::string ExplainForConsole(const std::string& phrase, float latest_valid_year);

}  // namespace tarnix

#endif  // TARNIX_APP_CONSOLE_OPTIONS_H_
