// Helpers shared by the benchmarks: a scratch folder on the real disk and
// the process's peak memory.
#ifndef TARNIX_BENCH_BENCH_UTIL_H_
#define TARNIX_BENCH_BENCH_UTIL_H_

#include <string>

namespace tarnix::bench {

// A fresh folder under the system's temp folder, removed on destruction.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Peak resident memory of the process since the last ResetPeakResident (or
// since it started, where the system cannot reset it), in MiB.
double PeakResidentMiB();
void ResetPeakResident();

// Resident memory not backed by a file (heap, stacks), now, in MiB.
double ResidentAnonymousMiB();

// Reads the whole file in large blocks and throws the bytes away.
void ReadWholeFile(const std::string& path);

}  // namespace tarnix::bench

#endif  // TARNIX_BENCH_BENCH_UTIL_H_
