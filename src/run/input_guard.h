// InputGuard: the input GEDCOM as the run reads it, twice: in the first pass
// and again for the output. It keeps a running checksum of the bytes each
// reading delivers and the file's size and modification time, so that an
// input changed between or during the readings is caught before any result
// is put in place.
#ifndef TARNIX_RUN_INPUT_GUARD_H_
#define TARNIX_RUN_INPUT_GUARD_H_

#include <cstdint>
#include <memory>

#include "base/file_system.h"

namespace tarnix {

inline constexpr const char* kInputChangedMessage = "The input GEDCOM changed during the run.";

// A checksum of a byte stream that does not depend on how the stream is cut
// into pieces. Only compared within one run, so it may read words in the
// machine's byte order.
class StreamChecksum {
 public:
  void Add(const char* data, size_t n);
  uint64_t Value() const;

 private:
  // Four words at a time, each into its own lane: the lanes do not wait for
  // each other's multiplications.
  static constexpr size_t kLanes = 4;
  static constexpr size_t kBlock = 8 * kLanes;
  void AddBlock(const char* block);

  uint64_t lanes_[kLanes] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                             0x27d4eb2f165667c5ull};
  char pending_[kBlock] = {};
  size_t pending_length_ = 0;
  uint64_t length_ = 0;
};

class InputGuard final : public SequentialFile {
 public:
  explicit InputGuard(std::unique_ptr<SequentialFile> file) : file_(std::move(file)) {}

  // Notes the size and time the file has at the start. Call once, first.
  Status Begin();
  const FileInfo& info_at_start() const { return start_; }

  Status Read(char* buf, size_t n, size_t* got) override;
  // Ends the first reading and starts the second.
  Status Rewind() override;
  Status Stat(FileInfo* info) override { return file_->Stat(info); }

  // After the second reading: reads on to where the first reading stopped,
  // then compares checksums, size and time. IoError with
  // kInputChangedMessage when anything differs.
  Status CheckUnchanged();

 private:
  std::unique_ptr<SequentialFile> file_;
  FileInfo start_;
  bool second_ = false;
  StreamChecksum first_sum_, second_sum_;
  uint64_t first_length_ = 0, second_length_ = 0;
};

}  // namespace tarnix

#endif  // TARNIX_RUN_INPUT_GUARD_H_
