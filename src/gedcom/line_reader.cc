#include "gedcom/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The first CR or LF in [p, end), or end. Sixteen or eight bytes at a time:
// every byte of the input is scanned here, twice.
const char* FindLineBreak(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i cr16 = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i lf16 = _mm_set1_epi8(static_cast<char>(kLf));
  for (; end - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, cr16), _mm_cmpeq_epi8(chunk, lf16)));
    if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = kOnes << 7;
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const uint64_t cr = word ^ (kOnes * kCr);
      const uint64_t lf = word ^ (kOnes * kLf);
      // The high bit of a byte that was CR or LF; bytes above the first one
      // may be marked wrongly, the first one never.
      const uint64_t hit = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
      if (hit != 0) return p + (std::countr_zero(hit) >> 3);
    }
  }
  while (p < end && *p != kCr && *p != kLf) ++p;
  return p;
}

}  // namespace

GedcomLineReader::GedcomLineReader(std::unique_ptr<SequentialFile> file)
    : file_(std::move(file)), buffer_(kBlockSize) {}

GedcomLineReader::~GedcomLineReader() = default;

bool GedcomLineReader::Fill() {
  if (eof_) return false;
  KeepLastLine();
  if (from_utf16()) return FillDecoded();
  size_t got = 0;
  Status s = file_->Read(buffer_.data(), buffer_.size(), &got);
  if (!s.ok()) {
    read_status_ = s;
    eof_ = true;
    return false;
  }
  pos_ = 0;
  end_ = got;
  if (got == 0) eof_ = true;
  return got > 0;
}

void GedcomLineReader::DetectEncoding() {
  if (pos_ == end_ && !Fill()) return;
  // A short read may deliver fewer than the four bytes that tell.
  while (end_ - pos_ < 4 && end_ < buffer_.size()) {
    size_t got = 0;
    Status s = file_->Read(buffer_.data() + end_, buffer_.size() - end_, &got);
    if (!s.ok()) read_status_ = s;
    if (!s.ok() || got == 0) break;
    end_ += got;
  }
  if (!read_status_.ok()) return;
  utf16_ = DetectUtf16(std::string_view(buffer_.data() + pos_, end_ - pos_), &mark_length_);
  if (!from_utf16()) return;
  // What was read so far becomes the first block to decode.
  raw_.swap(buffer_);
  buffer_.resize(Utf16Decoder::MaxOutput(raw_.size()));
  decoder_.Start(utf16_);
  raw_read_ = 0;
  DecodeBlock(mark_length_, end_);
  mark_length_to_skip_ = 0;
  in_header_ = true;
  header_lines_ = 0;
}

// The block raw_[0, n) holds the next file bytes; the first `skip` of them
// are a byte-order mark.
void GedcomLineReader::DecodeBlock(size_t skip, size_t n) {
  block_raw_start_ = raw_read_;
  block_raw_ = n;
  raw_read_ += n;
  block_start_ = consumed_;
  pos_ = 0;
  end_ = decoder_.Decode(raw_.data() + skip, n - skip, buffer_.data());
}

// A damaged sequence is reported only once everything before it has been
// delivered, so the error comes at the line that holds it.
bool GedcomLineReader::FillDecoded() {
  for (;;) {
    if (decoder_.failed()) break;
    size_t got = 0;
    Status s = file_->Read(raw_.data(), raw_.size(), &got);
    if (!s.ok()) {
      read_status_ = s;
      eof_ = true;
      return false;
    }
    if (got == 0) {
      eof_ = true;
      if (decoder_.Finish()) return false;
      break;
    }
    size_t skip = std::min(mark_length_to_skip_, got);
    mark_length_to_skip_ -= skip;
    DecodeBlock(skip, got);
    if (end_ > 0) return true;
  }
  eof_ = true;
  pos_ = end_ = 0;
  encoding_error_ = decoder_.error();
  read_status_ = Status::InputError(last_line_);
  return false;
}

uint64_t GedcomLineReader::consumed() const {
  if (!from_utf16()) return consumed_;
  if (end_ == 0) return raw_read_;
  return block_raw_start_ + (consumed_ - block_start_) * block_raw_ / end_;
}

void GedcomLineReader::RewriteCharset(std::string* line) {
  GedcomLineTokens t = SplitGedcomLine(*line);
  if (t.Count >= 1 && t.Field(1) == "0") {
    // The second record ends the header.
    if (header_lines_ > 0) in_header_ = false;
  } else if (t.Count >= 3 && t.Field(1) == "1" && EqualsUpper(t.Field(2), "CHAR")) {
    line->replace(static_cast<size_t>(t.Field(3).data() - line->data()), std::string::npos,
                  "UTF-8");
  }
  header_lines_ += 1;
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
  return Status::InputError(last_is_view_ ? std::string(last_view_) : last_line_);
}

Status GedcomLineReader::ReadFirstLine(std::string* line) {
  line->clear();
  pending_ = -1;
  if (consumed_ == 0) DetectEncoding();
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
  if (in_header_) RewriteCharset(line);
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
  if (s.ok()) {
    if (in_header_) RewriteCharset(line);
    last_line_ = *line;
    last_is_view_ = false;
  }
  return s;
}

Status GedcomLineReader::ReadLineView(std::string_view* line) {
  if (mode_ == LineEndingMode::kCrLfMode && !in_header_ && pos_ < end_) {
    const char* start = buffer_.data() + pos_;
    const char* stop = FindLineBreak(start, buffer_.data() + end_);
    // The terminator, and after a CR the byte that may be its LF, must lie in
    // the block too: taking them then reads no new block over the line.
    const size_t take = static_cast<size_t>(stop - start);
    if (pos_ + take + 1 < end_) {
      *line = std::string_view(start, take);
      pos_ += take;
      consumed_ += take;
      if (Get() == kCr && Peek() == kLf) Get();
      last_view_ = *line;
      last_is_view_ = true;
      // A failed read ends the block, so a line read from it was read well.
      return Status::Ok();
    }
  }
  Status s = ReadLine(&view_copy_);
  *line = view_copy_;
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
    const size_t take = static_cast<size_t>(FindLineBreak(start, buffer_.data() + end_) - start);
    line->append(start, take);
    pos_ += take;
    consumed_ += take;
    if (pos_ < end_) {  // at the terminator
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
    const size_t i = static_cast<size_t>(FindLineBreak(start, start + avail) - start);
    line->append(start, i);
    pos_ += i;
    consumed_ += i;
    if (i < avail) {
      TakePendingAfterTerminators();
      // A damaged sequence right after the terminators belongs to the next
      // line, which then reports it.
      return decoder_.failed() ? Status::Ok() : read_status_;
    }
  }
}

Status GedcomLineReader::Reopen() {
  Status s = file_->Rewind();
  if (!s.ok()) return s;
  pos_ = end_ = 0;
  eof_ = false;
  consumed_ = 0;
  pending_ = -1;
  last_line_.clear();
  last_is_view_ = false;
  if (from_utf16()) {
    decoder_.Start(utf16_);
    encoding_error_.clear();
    raw_read_ = block_raw_start_ = block_raw_ = block_start_ = 0;
    mark_length_to_skip_ = mark_length_;
    in_header_ = true;
    header_lines_ = 0;
  }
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
  state->InputCharset = TextCharset::kUtf8;
  Status s = reader->ReadFirstLine(line);
  state->InputFromUtf16 = reader->from_utf16();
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
    if (tokens->Count >= 3 && tokens->Field(1) == "1" && EqualsUpper(tokens->Field(2), "CHAR")) {
      state->InputCharset = CharsetOfCharValue(tokens->Field(3));
    }
  }
}

}  // namespace tarnix
