// Fuzz target: the console program's options. The input is the argument
// list, one argument per line; whatever it holds, parsing ends with a
// request, a usage error or help, and the checks that follow hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/console_options.h"
#include "base/run_settings.h"
#include "base/run_ui.h"
#include "support/mem_file_system.h"

namespace {

// Prints nothing and gives every question its continuing or yes answer.
class SilentUi final : public tarnix::RunUi {
 public:
  int ShowMessage(const std::string&, tarnix::MessageKind, const std::string&) override {
    return tarnix::kAnswerOk;
  }
  void SetProgressCaption(const std::string&) override {}
  void SetProgressValue(float) override {}
  void RedrawMainWindow() override {}
  tarnix::InconsistencyChoice AskInterRecordInconsistency(const std::string&) override {
    return tarnix::InconsistencyChoice::kContinue;
  }
  tarnix::InconsistencyChoice AskIntraRecordInconsistency(const std::string&, std::string*,
                                                          std::string*) override {
    return tarnix::InconsistencyChoice::kContinue;
  }
  tarnix::ReviewChoice AskReview(tarnix::ReviewKind, const std::string&) override {
    return tarnix::ReviewChoice::kYes;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One /dev/null stream, opened on the first call and kept, takes the parser's usage and help
  // text.
  static std::FILE* sink = std::fopen("/dev/null", "w");
  std::vector<std::string> args{"tarnix"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    // Each newline ends one argument: "a\nb" gives {"tarnix","a","b"}; a trailing newline adds an
    // empty last argument, and empty input gives one empty argument.
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  // Lists longer than 64 entries, the program name included, are skipped.
  if (args.size() > 64) return 0;
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  tarnix::RunSettings defaults = tarnix::DefaultRunSettings(2026, "/work");
  tarnix::ConsoleRequest req;
  int parsed = tarnix::ParseConsoleOptions(static_cast<int>(argv.size()), argv.data(), defaults,
                                           &req, sink, sink);
  // A non-negative value is an exit status (help or usage error); only a negative one goes on to
  // the checks.
  if (parsed >= 0) return 0;
  if (tarnix::CheckParameters(req.parameters)) return 0;
  tarnix::MemFileSystem fs;
  // One in-memory list file with CRLF line ends, holding one id with @ marks and one without.
  fs.SetFile("/work/list.txt", "@I1@ A\r\nI2\r\n");
  SilentUi ui;
  std::vector<tarnix::XrefKey> keys;
  (void)tarnix::LoadForcedLiving(req, &fs, &ui, &keys);
  return 0;
}
