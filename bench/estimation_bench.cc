// Whole runs over generated lineage-linked trees on the real disk, timing the
// estimation passes one by one from the progress captions the run shows.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "base/file_system.h"
#include "base/line_writer.h"
#include "base/run_settings.h"
#include "base/run_ui.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "run/start.h"
#include "support/folder_file_system.h"
#include "support/tree_generator.h"

namespace tarnix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPassCaption = "Analyzing and calculating dates (pass #";
constexpr const char* kFinalCaption = "Analyzing and calculating dates (final pass #";

// Answers every dialog with its default and notes when each caption appears
// and the first progress value after it.
class TimingUi final : public RunUi {
 public:
  struct Mark {
    std::string caption;
    Clock::time_point at;
    float first_progress = -1;
  };
  std::vector<Mark> marks;

  int ShowMessage(const std::string& text, MessageKind kind, const std::string&) override {
    if (kind == MessageKind::kCritical) std::fprintf(stderr, "estimation bench: %s\n", text.c_str());
    return kAnswerOk;
  }
  void SetProgressCaption(const std::string& caption) override {
    marks.push_back({caption, Clock::now(), -1});
    SampleMemory();
  }
  void SetProgressValue(float percent) override {
    if (!marks.empty() && marks.back().first_progress < 0 && percent > 0) {
      marks.back().first_progress = percent;
    }
    SampleMemory();
  }
  void RedrawMainWindow() override {}
  InconsistencyChoice AskInterRecordInconsistency(const std::string&) override {
    return InconsistencyChoice::kContinue;
  }
  InconsistencyChoice AskIntraRecordInconsistency(const std::string&, std::string*,
                                                  std::string*) override {
    return InconsistencyChoice::kContinue;
  }
  ReviewChoice AskReview(ReviewKind, const std::string&) override { return ReviewChoice::kYes; }

  // Largest anonymous resident memory seen, in MiB (memory not backed by a
  // file: what a mapped table does not account for), sampled every 20 ms.
  double peak_anon_mib = 0;

 private:
  void SampleMemory() {
    Clock::time_point now = Clock::now();
    if (now - last_sample_ < std::chrono::milliseconds(20)) return;
    last_sample_ = now;
    peak_anon_mib = std::max(peak_anon_mib, bench::ResidentAnonymousMiB());
  }
  Clock::time_point last_sample_{};
};

void WriteTree(const TreeOptions& options, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  GenerateTree(options, [f](std::string_view piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) std::abort();
  });
  if (std::fclose(f) != 0) std::abort();
}

// Reads the input as both passes of a run read it, and no more: every line
// taken from the block and split into its fields; with `out`, also written
// out again, as the output's reading must at least do. Returns the lines read.
int64_t ParseWholeFile(const std::string& path, LineWriter* out = nullptr) {
  std::unique_ptr<SequentialFile> file;
  if (!DefaultFileSystem()->OpenSequential(path, &file).ok()) std::abort();
  GedcomLineReader reader(std::move(file));
  std::string first;
  if (!reader.ReadFirstLine(&first).ok()) std::abort();
  if (out != nullptr) out->WriteLine(first);
  int64_t lines = 1;
  GedcomLineTokens tokens;
  int64_t levels = 0;
  while (!reader.UsedUp()) {
    std::string_view line;
    if (!reader.ReadLineView(&line).ok()) std::abort();
    SplitGedcomLine(line, &tokens);
    levels += LineLevel(tokens);
    if (out != nullptr) out->WriteLine(line);
    ++lines;
  }
  benchmark::DoNotOptimize(levels);
  return lines;
}

// The same, each line written to a new file at out_path.
void CopyWholeFile(const std::string& path, const std::string& out_path) {
  std::unique_ptr<WritableFile> out_file;
  if (!DefaultFileSystem()->CreateWritable(out_path, &out_file).ok()) std::abort();
  LineWriter out(std::move(out_file));
  ParseWholeFile(path, &out);
  if (!out.Close().ok()) std::abort();
}

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the process (user and system), in ms: on a machine shared
// with other work, what the run itself costs.
double CpuMillis() {
  timespec t {};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct PassTimes {
  int passes = 0;
  double first_ms = 0;     // pass 1, with the link validation
  double later_ms = 0;     // the mean of passes 2 and later
  double total_ms = 0;     // all estimation passes
  double first_records = 0;  // work records read by pass 1
  double last_records = 0;   // work records read by the last pass
};

PassTimes ReadPassTimes(const TimingUi& ui) {
  PassTimes t;
  std::vector<const TimingUi::Mark*> passes;
  const TimingUi::Mark* final_mark = nullptr;
  for (const TimingUi::Mark& m : ui.marks) {
    if (m.caption.rfind(kPassCaption, 0) == 0) passes.push_back(&m);
    if (m.caption.rfind(kFinalCaption, 0) == 0) final_mark = &m;
  }
  if (passes.empty() || final_mark == nullptr) return t;
  t.passes = static_cast<int>(passes.size());
  for (size_t k = 0; k < passes.size(); ++k) {
    Clock::time_point end = k + 1 < passes.size() ? passes[k + 1]->at : final_mark->at;
    double ms = Millis(end - passes[k]->at);
    t.total_ms += ms;
    if (k == 0) t.first_ms = ms;
  }
  if (t.passes > 1) t.later_ms = (t.total_ms - t.first_ms) / (t.passes - 1);
  // The bar moves by 100 / records per record read.
  auto records = [](const TimingUi::Mark* m) {
    return m->first_progress > 0 ? 100.0 / m->first_progress : 0.0;
  };
  t.first_records = records(passes.front());
  t.last_records = records(passes.back());
  return t;
}

// One whole run (extraction, sort, estimation passes, final pass, output)
// over a generated tree of range(0) persons; range(1) 1 turns estimates off
// (birth order on); range(2) 1 writes the records in random order (relatives
// far apart in the tables), 0 in the order the tree grew (families close).
void BM_EstimationRun(benchmark::State& state) {
  const int64_t persons = state.range(0);
  const bool estimates_off = state.range(1) != 0;
  const bool shuffled = state.range(2) != 0;
  bench::ScratchFolder folder;
  const std::string input = JoinPath(folder.path(), "tree.ged");
  TreeOptions options;
  options.seed = 20240601;
  options.persons = persons;
  options.shuffled = shuffled;
  WriteTree(options, input);

  PassTimes times;
  double read_twice_ms = 0;
  double read_twice_cpu_ms = 0;
  double parse_twice_cpu_ms = 0;
  double floor_cpu_ms = 0;
  double run_ms = 0;
  double run_cpu_ms = 0;
  double peak_anon = 0;
  bench::ResetPeakResident();
  for (auto _ : state) {
    // The floor a run is held against: reading the input twice, as
    // `cat f f` does, with the file in the page cache like the run's.
    Clock::time_point read_start = Clock::now();
    double read_cpu_start = CpuMillis();
    for (int k = 0; k < 2; ++k) bench::ReadWholeFile(input);
    read_twice_cpu_ms = CpuMillis() - read_cpu_start;
    read_twice_ms = Millis(Clock::now() - read_start);
    // A second floor: parsing the text twice, which no run can avoid.
    double parse_cpu_start = CpuMillis();
    for (int k = 0; k < 2; ++k) ParseWholeFile(input);
    parse_twice_cpu_ms = CpuMillis() - parse_cpu_start;
    // The floor of the run's shape: the first reading parses, the second
    // parses and writes every line out again.
    const std::string copy = JoinPath(folder.path(), "copy.ged");
    double floor_cpu_start = CpuMillis();
    ParseWholeFile(input);
    CopyWholeFile(input, copy);
    floor_cpu_ms = CpuMillis() - floor_cpu_start;
    std::remove(copy.c_str());

    FolderFileSystem fs(DefaultFileSystem(), folder.path());
    RunSettings settings = DefaultRunSettings(2005, folder.path());
    settings.InGEDFile = input;
    settings.OutGEDFile = JoinPath(folder.path(), "out.ged");
    settings.SideFileFolder = folder.path();
    StartRequest request;
    request.living_year = 2005;
    request.options.halt_and_warn = false;
    request.options.review_living_requested = false;
    request.options.review_estimates_requested = false;
    request.options.add_estimates = !estimates_off;
    request.options.birth_order = estimates_off;
    TimingUi ui;
    Clock::time_point run_start = Clock::now();
    double run_cpu_start = CpuMillis();
    StartResult r = Start(&settings, request, &ui, &fs);
    run_cpu_ms = CpuMillis() - run_cpu_start;
    run_ms = Millis(Clock::now() - run_start);
    peak_anon = std::max(peak_anon, ui.peak_anon_mib);
    if (r.end != RunEnd::kDone) {
      state.SkipWithError("the run did not end with Done!");
      break;
    }
    times = ReadPassTimes(ui);
  }
  state.counters["passes"] = times.passes;
  state.counters["pass1_ms"] = times.first_ms;
  state.counters["later_pass_ms"] = times.later_ms;
  state.counters["passes_ms"] = times.total_ms;
  state.counters["pass1_records"] = times.first_records;
  state.counters["last_records"] = times.last_records;
  state.counters["peak_rss_MiB"] = bench::PeakResidentMiB();
  state.counters["peak_anon_MiB"] = std::max(peak_anon, bench::ResidentAnonymousMiB());
  // The run against reading its input twice, by the clock and by processor
  // time (the fairer one where other work competes for the processors).
  state.counters["read2x_ms"] = read_twice_ms;
  state.counters["run_ms"] = run_ms;
  state.counters["ratio"] = read_twice_ms > 0 ? run_ms / read_twice_ms : 0;
  state.counters["read2x_cpu_ms"] = read_twice_cpu_ms;
  state.counters["run_cpu_ms"] = run_cpu_ms;
  state.counters["cpu_ratio"] = read_twice_cpu_ms > 0 ? run_cpu_ms / read_twice_cpu_ms : 0;
  state.counters["parse2x_cpu_ms"] = parse_twice_cpu_ms;
  state.counters["parse_cpu_ratio"] = parse_twice_cpu_ms > 0 ? run_cpu_ms / parse_twice_cpu_ms : 0;
  state.counters["floor_cpu_ms"] = floor_cpu_ms;
  state.counters["floor_cpu_ratio"] = floor_cpu_ms > 0 ? run_cpu_ms / floor_cpu_ms : 0;
  state.counters["floor_over_read2x"] = read_twice_cpu_ms > 0 ? floor_cpu_ms / read_twice_cpu_ms : 0;
  state.counters["cpu_us_per_person"] = run_cpu_ms * 1000.0 / static_cast<double>(persons);
  state.SetItemsProcessed(state.iterations() * persons);
}
BENCHMARK(BM_EstimationRun)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimationRun)
    ->ArgsProduct({{1'000'000}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnix
