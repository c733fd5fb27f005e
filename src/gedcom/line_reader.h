// GedcomLineReader: delivers the physical lines of the input GEDCOM, without
// their terminators. The first line decides the line-ending mode for the
// whole run: CR LF gives CrLfMode, anything else CharacterMode, in which any
// run of CR and LF is one terminator (so empty lines vanish).
//
// Reads go through a fixed block buffer; no system call per line or
// character. Failures are returned as Status::InputError carrying the text of
// the current line (the last line delivered), or IoError for a failed read.
//
// Line 1 also decides the character encoding: UTF-16 (from a byte-order mark,
// or from "0 " written with zero bytes) is decoded to UTF-8 as it is read,
// and the header's CHAR value becomes UTF-8, so every reader of the lines
// sees the same UTF-8 text. A damaged UTF-16 sequence ends the reading with
// an InputError; encoding_error() then says what is damaged.
#ifndef TARNIX_GEDCOM_LINE_READER_H_
#define TARNIX_GEDCOM_LINE_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "base/text_encoding.h"

namespace tarnix {

class SequentialFile;
struct GedcomLineTokens;
struct RunState;

enum class LineEndingMode { kCrLfMode, kCharacterMode };

inline constexpr size_t kMaxFirstLineLength = 256;

class GedcomLineReader {
 public:
  explicit GedcomLineReader(std::unique_ptr<SequentialFile> file);
  ~GedcomLineReader();

  // Reads line 1 and decides the mode. REQUIRES: the input is not empty.
  Status ReadFirstLine(std::string* line);
  // Reads the next line; InputError when the input is used up.
  Status ReadLine(std::string* line);
  // The same as a view, valid until the next read or Reopen: where the line
  // lies whole in the block read, it is not copied.
  Status ReadLineView(std::string_view* line);
  // Reads exactly n raw bytes (the binary work files); false when fewer are
  // left or a read failed (then status() tells which).
  bool ReadBytes(char* out, size_t n);
  // A read failure so far, or Ok.
  const Status& read_status() const { return read_status_; }
  // True when no character is left to deliver.
  bool UsedUp();
  // Starts again at the beginning in the same mode (for the output phase).
  Status Reopen();
  // Forces a mode without reading line 1 (work files, list files).
  void SetMode(LineEndingMode mode) { mode_ = mode; }

  LineEndingMode mode() const { return mode_; }
  // Bytes of the input consumed so far (delivered lines, terminators and a
  // character held for the next line). For UTF-16 input, counted in the
  // file's bytes as far as the current block tells.
  uint64_t consumed() const;
  // True when the input is UTF-16, read as UTF-8.
  bool from_utf16() const { return utf16_ != Utf16Order::kNone; }
  // What the damaged UTF-16 sequence that ended the reading was ("" when
  // none was reached).
  const std::string& encoding_error() const { return encoding_error_; }

 private:
  // Next byte, or -1 at the end of the file. A read failure is kept in
  // read_status_ and also ends the stream.
  int Get();
  int Peek();
  bool Fill();
  Status Failure();
  // Copies a viewed last line before the block it lies in is overwritten.
  void KeepLastLine() {
    if (last_is_view_) last_line_.assign(last_view_);
    last_is_view_ = false;
  }
  Status ReadCrLfLine(std::string* line);
  Status ReadCharacterLine(std::string* line);
  // In CharacterMode: skips terminators, then holds the next character.
  void TakePendingAfterTerminators();
  // Looks at the first bytes for UTF-16 and, when found, decodes from there.
  void DetectEncoding();
  bool FillDecoded();
  void DecodeBlock(size_t skip, size_t n);
  // UTF-16 input: the header's "1 CHAR" value becomes UTF-8.
  void RewriteCharset(std::string* line);

  std::unique_ptr<SequentialFile> file_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  Status read_status_;
  LineEndingMode mode_ = LineEndingMode::kCrLfMode;
  int pending_ = -1;  // CharacterMode: first character of the next line
  uint64_t consumed_ = 0;
  // The line delivered last, for the message when the input ends too soon:
  // a view into the block while the block stays, else a copy.
  std::string last_line_;
  std::string_view last_view_;
  bool last_is_view_ = false;
  std::string view_copy_;  // a line ReadLineView could not leave in the block

  // UTF-16 input.
  Utf16Order utf16_ = Utf16Order::kNone;
  size_t mark_length_ = 0;    // byte-order mark to pass over at the start
  size_t mark_length_to_skip_ = 0;
  Utf16Decoder decoder_;
  std::string encoding_error_;
  std::vector<char> raw_;      // file bytes before decoding
  uint64_t raw_read_ = 0;      // file bytes read so far
  uint64_t block_raw_start_ = 0, block_raw_ = 0;  // file bytes before and of the block
  uint64_t block_start_ = 0;   // consumed_ when the block began
  bool in_header_ = false;     // before the header's end, for RewriteCharset
  int header_lines_ = 0;
};

// A pass over the input shows its progress in 128-byte blocks on a scale of
// 100: the factor is kInputProgressScale / input length.
inline constexpr double kInputProgressScale = 100.0 * 128;
double InputProgressFactor(uint64_t input_length);

// The progress value after `consumed` bytes of the input: whole 128-byte
// blocks, a partly consumed one counting as whole, less one, times the factor
// from InputProgressFactor.
float InputProgress(uint64_t consumed, double progress_factor);

// Sees every line a pass reads, in order, with its fields.
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void OnLine(std::string_view line, const GedcomLineTokens& tokens) = 0;
};

// The header step: reads and checks line 1 (a "HEAD" line), skips the header's
// lines, and returns the first level-0 line with two or more fields in *line
// (tokens view *line). Advances state->LineNumber as it reads, and notes in
// state how the input's text reads (UTF-16, the CHAR value). An observer
// sees every line read, the returned one included.
Status ReadHeader(GedcomLineReader* reader, RunState* state, std::string* line,
                  GedcomLineTokens* tokens, LineObserver* observer = nullptr);

}  // namespace tarnix

#endif  // TARNIX_GEDCOM_LINE_READER_H_
