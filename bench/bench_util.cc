/*
 * Gives benchmarks a temporary folder that lasts as long as its ScratchFolder object, and reads
 * the process's memory use from /proc/self/status, falling back to getrusage when the peak line is
 * absent. ResetPeakResident clears the kernel's peak counter so that a later PeakResidentMiB
 * covers only what came after it. ReadWholeFile reads a file through a 1 MiB buffer as a plain
 * baseline cost.
 */
#include "bench_util.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace tarnix::bench {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnix_bench.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern must be a writable buffer; on success it
  // holds the created folder's name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in KiB; -1 when absent.
long StatusKib(const char* name) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  const size_t len = std::strlen(name);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The ':' test stops a name from matching a longer one with the same prefix, e.g. "VmHWM" does
    // not match a line starting "VmHWMx:".
    if (std::strncmp(line, name, len) == 0 && line[len] == ':') {
      // strtol skips the spaces after the colon and stops at " kB".
      kib = std::strtol(line + len + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return kib;
}

}  // namespace

double PeakResidentMiB() {
  long kib = StatusKib("VmHWM");
  if (kib < 0) {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak over the whole process life; clear_refs does not reset it.
    kib = usage.ru_maxrss;  // KiB
  }
  return static_cast<double>(kib) / 1024.0;
}

void ResetPeakResident() {
  // "5" resets the peak resident size (VmHWM) to the current one.
  int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  // Without this file the peak stays the one since the process started.
  if (fd < 0) return;
  (void)!::write(fd, "5", 1);
  ::close(fd);
}

double ResidentAnonymousMiB() {
  long kib = StatusKib("RssAnon");
  // A missing line reports 0, not the -1 from StatusKib.
  return kib < 0 ? 0 : static_cast<double>(kib) / 1024.0;
}

void ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  constexpr size_t kBlock = size_t{1} << 20;
  std::unique_ptr<char[]> buf(new char[kBlock]);
  // The loop ends at end of file (0) or on a read error (-1); errors are not reported.
  while (::read(fd, buf.get(), kBlock) > 0) {
  }
  ::close(fd);
}

}  // namespace tarnix::bench
