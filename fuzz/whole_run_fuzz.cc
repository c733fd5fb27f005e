// Fuzz target: whole runs over the in-memory file system. The first bytes
// choose the options, a full disk at some write, a stop at some progress step
// and the answers to every question; the rest is the input GEDCOM. Whatever
// happens, the input stays as it was, no scratch or temporary file is left,
// and an earlier output is either kept or replaced by a whole new one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_settings.h"
#include "base/run_ui.h"
#include "run/start.h"
#include "support/mem_file_system.h"

namespace {

constexpr const char* kIn = "/data/in.ged";
constexpr const char* kOut = "/out/out.ged";
constexpr const char* kEarlier = "earlier output";

class FuzzUi final : public tarnix::RunUi {
 public:
  FuzzUi(uint32_t answers, size_t stop_after) : answers_(answers), stop_after_(stop_after) {}
  int ShowMessage(const std::string& text, tarnix::MessageKind kind,
                  const std::string&) override {
    if (text == "Done!") done_shown_ = true;
    return kind == tarnix::MessageKind::kYesNo ? tarnix::kAnswerYes : tarnix::kAnswerOk;
  }
  void SetProgressCaption(const std::string&) override {}
  void SetProgressValue(float percent) override {
    if (!(percent >= 0 && percent <= 100.0001f)) std::abort();  // the bar runs 0 to 100
    ++steps_;
  }
  void RedrawMainWindow() override {}
  tarnix::InconsistencyChoice AskInterRecordInconsistency(const std::string&) override {
    return static_cast<tarnix::InconsistencyChoice>(Next() % 3);
  }
  tarnix::InconsistencyChoice AskIntraRecordInconsistency(const std::string&, std::string* birth,
                                                          std::string* death) override {
    unsigned pick = Next();
    if (pick & 4) birth->clear();
    if (pick & 8) *death = "1850";
    return static_cast<tarnix::InconsistencyChoice>(pick % 3);
  }
  tarnix::ReviewChoice AskReview(tarnix::ReviewKind, const std::string&) override {
    return static_cast<tarnix::ReviewChoice>(Next() % 3);
  }
  bool StopRequested() override { return stop_after_ > 0 && steps_ >= stop_after_; }
  bool done_shown() const { return done_shown_; }

 private:
  unsigned Next() {
    answers_ = answers_ * 1103515245u + 12345u;
    return answers_ >> 16;
  }
  uint32_t answers_;
  size_t stop_after_;
  size_t steps_ = 0;
  bool done_shown_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6 || size > (1 << 16)) return 0;
  const uint8_t flags = data[0];
  const long fail_write = data[1] < 200 ? 0 : data[1] - 199;
  const size_t stop_after = data[2] < 230 ? 0 : data[2] - 229;
  const uint32_t answers = data[3] | (data[4] << 8) | (data[5] << 16);
  const std::string input(reinterpret_cast<const char*>(data) + 6, size - 6);

  tarnix::MemFileSystem fs;
  fs.SetFile(kIn, input);
  fs.SetFile(kOut, kEarlier);
  fs.AddFolder("/out");
  tarnix::RunSettings settings = tarnix::DefaultRunSettings(2026, "/work");
  settings.InGEDFile = kIn;
  settings.OutGEDFile = kOut;
  settings.SideFileFolder = "/out";
  tarnix::StartRequest request;
  request.living_year = (flags & 0x80) ? 1900 : 2026;
  request.options.halt_and_warn = flags & 1;
  request.options.review_living_requested = flags & 2;
  request.options.review_estimates_requested = flags & 4;
  request.options.add_estimates = !(flags & 8);
  request.options.replace_dates = (flags & 0x10) && request.options.add_estimates;
  request.options.birth_order = (flags & 0x20) && !request.options.add_estimates;
  request.options.alive_file = request.options.estimates_file = request.options.errors_file =
      !(flags & 0x40);
  if (answers & 1) request.forced_living.push_back(tarnix::MakeXrefKey("I1"));
  // The later options ride on the answers' low bits.
  if (answers & 2) request.regarded_dead.push_back(tarnix::MakeXrefKey("I2"));
  request.options.undated_death_means_dead = answers & 4;
  request.options.placeholders = answers & 8;
  request.options.keep_orphans = answers & 16;
  request.options.ignore_restrictions = answers & 32;
  if (fail_write) fs.FailWritesFrom(fail_write);

  FuzzUi ui(answers, stop_after);
  tarnix::StartResult r = tarnix::Start(&settings, request, &ui, &fs);

  if (fs.GetFile(kIn) != input) std::abort();
  for (const std::string& path : fs.Paths()) {
    if (path.rfind("/work/", 0) == 0) std::abort();  // a scratch file left
  }
  if (fs.Folders() != std::set<std::string>{"/out"}) std::abort();  // a private folder left
  const std::string out = fs.GetFile(kOut);
  if (r.end == tarnix::RunEnd::kDone) {
    if (!ui.done_shown() || out == kEarlier) std::abort();
    if (out.size() < 6 || out.compare(out.size() - 2, 2, "\r\n") != 0) std::abort();
  } else if (out != kEarlier || ui.done_shown()) {
    std::abort();
  }
  return 0;
}
