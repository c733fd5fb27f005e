// Sorting and searching an IndiTable of real files on disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "base/file_system.h"
#include "base/run_settings.h"
#include "base/run_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Shows nothing and gives every question its continuing or yes answer, so SortByXrefId can run
// unattended.
class NullUi final : public RunUi {
 public:
  int ShowMessage(const std::string&, MessageKind, const std::string&) override {
    return kAnswerOk;
  }
  void SetProgressCaption(const std::string&) override {}
  void SetProgressValue(float) override {}
  void RedrawMainWindow() override {}
  InconsistencyChoice AskInterRecordInconsistency(const std::string&) override {
    return InconsistencyChoice::kContinue;
  }
  InconsistencyChoice AskIntraRecordInconsistency(const std::string&, std::string*,
                                                  std::string*) override {
    return InconsistencyChoice::kContinue;
  }
  ReviewChoice AskReview(ReviewKind, const std::string&) override { return ReviewChoice::kYes; }
};

// Any failing table call prints its message and ends the process, so no timing is reported for a
// broken table.
void Check(const Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "tables bench: %s\n", s.message().c_str());
    std::abort();
  }
}

// The key of "I" followed by the decimal number, e.g. 42 gives the key of "I42".
XrefKey PersonKey(uint64_t number) {
  std::string id = "I";
  id += std::to_string(number);
  return MakeXrefKey(id);
}

// Ids I1..In appended in random order, written out as after the first pass.
void FillShuffled(IndiTable* table, int64_t n, const std::string& path) {
  std::vector<uint32_t> numbers(static_cast<size_t>(n));
  std::iota(numbers.begin(), numbers.end(), 1u);
  // The fixed seed gives the same order in every iteration and every run.
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(20240601));
  Check(table->Create(DefaultFileSystem(), path));
  IndiRecord r;
  for (uint32_t number : numbers) {
    r.XrefId = PersonKey(number);
    r.BirthLow = static_cast<float>(number);
    Check(table->AppendRecord(r));
  }
  // Flushed so the sort starts from a table whose records are all written.
  Check(table->Flush());
}

void CheckSorted(IndiTable* table) {
  IndiRecord a, b;
  // Only every 9973rd neighbour pair is checked, starting at (1,2); n < RecordCount keeps n + 1 in
  // range. With 10,000 records the pairs are (1,2) and (9974,9975).
  for (RecordNumber n = 1; n < table->RecordCount(); n += 9973) {
    Check(table->ReadRecord(n, &a));
    Check(table->ReadRecord(n + 1, &b));
    // Equal keys fail too, because the filled ids are all different.
    if (CompareXrefKeys(a.XrefId, b.XrefId) >= 0) {
      std::fprintf(stderr, "tables bench: table not sorted at %lld\n", static_cast<long long>(n));
      std::abort();
    }
  }
}

// SortByXrefId of a table in random key order, including writing it out.
void BM_SortIndiTable(benchmark::State& state) {
  const int64_t n = state.range(0);
  bench::ScratchFolder folder;
  const std::string path = JoinPath(folder.path(), kIndiTableName);
  NullUi ui;
  for (auto _ : state) {
    // Filling the table is kept out of the timing; only the sort and its flush count.
    state.PauseTiming();
    IndiTable table;
    FillShuffled(&table, n, path);
    state.ResumeTiming();
    Check(table.SortByXrefId(&ui, "Sorting the individuals in the Input GEDCOM."));
    Check(table.Flush());
    // Checking and closing are also left out of the timing.
    state.PauseTiming();
    CheckSorted(&table);
    Check(table.Close());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // ResetPeakResident is not called here, so the figure covers everything the process did before
  // this point.
  state.counters["peak_rss_MiB"] = bench::PeakResidentMiB();
}
BENCHMARK(BM_SortIndiTable)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// One million FindXrefId calls in a sorted table of one million records, for
// random ids of which about one in eleven is absent.
void BM_SearchIndiTable(benchmark::State& state) {
  const int64_t n = state.range(0);
  constexpr int64_t kSearches = 1'000'000;
  bench::ScratchFolder folder;
  IndiTable table;
  Check(table.Create(DefaultFileSystem(), JoinPath(folder.path(), kIndiTableName)));
  IndiRecord r;
  for (int64_t i = 1; i <= n; ++i) {  // ascending numbers are ascending keys
    r.XrefId = PersonKey(static_cast<uint64_t>(i));
    Check(table.AppendRecord(r));
  }
  Check(table.Flush());
  // Called once every record is appended and flushed, before the first FindXrefId.
  table.SetSearchBound();
  std::mt19937_64 rng(7);
  // With n = 1,000,000 the ids drawn run I1..I1100000; the 100,000 above n are absent, one in
  // eleven.
  const uint64_t range = static_cast<uint64_t>(n + n / 10);
  int64_t found_total = 0;
  for (auto _ : state) {
    for (int64_t k = 0; k < kSearches; ++k) {
      RecordNumber found = 0;
      Check(table.FindXrefId(PersonKey(rng() % range + 1), &found));
      // A found number of 0 means the id is absent.
      found_total += found > 0;
    }
  }
  Check(table.Close());
  state.SetItemsProcessed(state.iterations() * kSearches);
  // With one in eleven absent this comes near 10/11, about 0.909.
  state.counters["found_share"] =
      static_cast<double>(found_total) / static_cast<double>(state.iterations() * kSearches);
  state.counters["peak_rss_MiB"] = bench::PeakResidentMiB();
}
BENCHMARK(BM_SearchIndiTable)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnix
