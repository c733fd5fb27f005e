#include "gedcom/line_reader.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "base/file_system.h"
#include "base/run_state.h"

namespace tarnix {
namespace {

constexpr size_t kBlockSize = size_t{1} << 20;
constexpr int kCr = 13;
constexpr int kLf = 10;

bool IsBreak(int c) { return c == kCr || c == kLf; }

}  // namespace

GedcomLineReader::GedcomLineReader(std::unique_ptr<SequentialFile> file)
    : file_(std::move(file)), buffer_(kBlockSize) {}

GedcomLineReader::~GedcomLineReader() = default;

bool GedcomLineReader::Fill() {
  if (eof_) return false;
  size_t got = 0;
  Status s = file_->Read(buffer_.data(), buffer_.size(), &got);
  if (!s.ok()) {
    read_status_ = s;
    eof_ = true;
    return false;
  }
  pos_ = 0;
  end_ = got;
  next_lf_ = kNoPosition;
  if (got == 0) eof_ = true;
  return got > 0;
}

int GedcomLineReader::Peek() {
  if (pos_ == end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int GedcomLineReader::Get() {
  int c = Peek();
  if (c >= 0) {
    ++pos_;
    ++consumed_;
  }
  return c;
}

bool GedcomLineReader::ReadBytes(char* out, size_t n) {
  while (n > 0) {
    if (pos_ == end_ && !Fill()) return false;
    size_t take = std::min(n, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, take);
    pos_ += take;
    consumed_ += take;
    out += take;
    n -= take;
  }
  return true;
}

bool GedcomLineReader::UsedUp() {
  if (mode_ == LineEndingMode::kCharacterMode && pending_ >= 0) return false;
  return Peek() < 0;
}

Status GedcomLineReader::Failure() {
  if (!read_status_.ok()) return read_status_;
  return Status::InputError(last_line_);
}

Status GedcomLineReader::ReadFirstLine(std::string* line) {
  line->clear();
  pending_ = -1;
  int c = Get();
  if (c < 0) return Failure();
  line->push_back(static_cast<char>(c));
  int terminator;
  for (;;) {
    if (UsedUp()) {
      last_line_ = *line;
      return Failure();
    }
    c = Get();
    if (IsBreak(c)) {
      terminator = c;
      break;
    }
    if (line->size() == kMaxFirstLineLength) {
      line->push_back(static_cast<char>(c));
      last_line_ = *line;
      return Failure();
    }
    line->push_back(static_cast<char>(c));
  }
  last_line_ = *line;
  int next = Get();
  if (next < 0) return Failure();
  if (terminator == kCr && next == kLf) {
    mode_ = LineEndingMode::kCrLfMode;
    return Status::Ok();
  }
  mode_ = LineEndingMode::kCharacterMode;
  if (!IsBreak(next)) {
    pending_ = next;
  } else {
    TakePendingAfterTerminators();
  }
  return read_status_;
}

void GedcomLineReader::TakePendingAfterTerminators() {
  int c;
  do {
    c = Get();
  } while (IsBreak(c));
  pending_ = c;
}

Status GedcomLineReader::ReadLine(std::string* line) {
  Status s = mode_ == LineEndingMode::kCrLfMode ? ReadCrLfLine(line) : ReadCharacterLine(line);
  if (s.ok()) last_line_ = *line;
  return s;
}

// Ends a line at CR LF, a lone CR or a lone LF alike: files that mix line ends
// would otherwise glue a record start onto the line before it.
Status GedcomLineReader::ReadCrLfLine(std::string* line) {
  if (UsedUp()) return Failure();
  line->clear();
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
    const char* start = buffer_.data() + pos_;
    size_t avail = end_ - pos_;
    // The next LF of the block is found once and kept, so a file without
    // LFs is not searched again for every line; a CR before it ends the
    // line first.
    if (next_lf_ < pos_ || next_lf_ > end_) {
      const void* lf = std::memchr(start, '\n', avail);
      next_lf_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) : end_;
    }
    const char* stop = static_cast<const char*>(std::memchr(start, '\r', next_lf_ - pos_));
    if (stop == nullptr && next_lf_ < end_) stop = buffer_.data() + next_lf_;
    size_t take = stop ? static_cast<size_t>(stop - start) : avail;
    line->append(start, take);
    pos_ += take;
    consumed_ += take;
    if (stop) {
      int t = Get();
      if (t == kCr && Peek() == kLf) Get();
      break;
    }
  }
  return read_status_;
}

Status GedcomLineReader::ReadCharacterLine(std::string* line) {
  if (pending_ < 0) return Failure();
  line->assign(1, static_cast<char>(pending_));
  pending_ = -1;
  for (;;) {
    if (pos_ == end_ && !Fill()) return read_status_;
    const char* start = buffer_.data() + pos_;
    size_t avail = end_ - pos_;
    size_t i = 0;
    while (i < avail && start[i] != '\r' && start[i] != '\n') ++i;
    line->append(start, i);
    pos_ += i;
    consumed_ += i;
    if (i < avail) {
      TakePendingAfterTerminators();
      return read_status_;
    }
  }
}

Status GedcomLineReader::Reopen() {
  Status s = file_->Rewind();
  if (!s.ok()) return s;
  pos_ = end_ = 0;
  next_lf_ = kNoPosition;
  eof_ = false;
  consumed_ = 0;
  pending_ = -1;
  last_line_.clear();
  if (mode_ == LineEndingMode::kCharacterMode) pending_ = Get();
  return read_status_;
}

double InputProgressFactor(uint64_t input_length) {
  return kInputProgressScale / static_cast<double>(input_length);
}

float InputProgress(uint64_t consumed, double progress_factor) {
  uint64_t blocks = (consumed + 127) / 128;
  if (blocks == 0) blocks = 1;
  return static_cast<float>(static_cast<double>(blocks - 1) * progress_factor);
}

Status ReadHeader(GedcomLineReader* reader, RunState* state, std::string* line,
                  GedcomLineTokens* tokens, LineObserver* observer) {
  state->LineNumber = 1;
  Status s = reader->ReadFirstLine(line);
  if (!s.ok()) return s;
  *tokens = SplitGedcomLine(*line);
  if (observer) observer->OnLine(*line, *tokens);
  if (tokens->Count < 2 || !EqualsUpper(tokens->Field(2), "HEAD")) {
    return Status::InputError(*line);
  }
  for (;;) {
    state->LineNumber += 1;
    s = reader->ReadLine(line);
    if (!s.ok()) return s;
    *tokens = SplitGedcomLine(*line);
    if (observer) observer->OnLine(*line, *tokens);
    if (tokens->Count >= 2 && tokens->Field(1) == "0") return Status::Ok();
  }
}

}  // namespace tarnix
