// Fuzz target: the GEDCOM line reader in both line-ending modes, the header
// step and line splitting, and the forced-living list reader, over any bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/file_system.h"
#include "base/run_state.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "run/forced_living_list.h"
#include "support/mem_file_system.h"

namespace {

// Hands the bytes out in pieces of a size taken from the input, so that
// lines and line ends fall across block borders.
class PieceFile final : public tarnix::SequentialFile {
 public:
  PieceFile(std::string data, size_t piece) : data_(std::move(data)), piece_(piece) {}
  tarnix::Status Read(char* buf, size_t n, size_t* got) override {
    size_t k = std::min({n, piece_, data_.size() - pos_});
    std::memcpy(buf, data_.data() + pos_, k);
    pos_ += k;
    *got = k;
    return tarnix::Status::Ok();
  }
  tarnix::Status Rewind() override {
    pos_ = 0;
    return tarnix::Status::Ok();
  }
  tarnix::Status Stat(tarnix::FileInfo* info) override {
    info->kind = tarnix::FileInfo::Kind::kRegular;
    info->size = data_.size();
    return tarnix::Status::Ok();
  }

 private:
  std::string data_;
  size_t piece_;
  size_t pos_ = 0;
};

void ReadAll(const std::string& text, size_t piece) {
  tarnix::GedcomLineReader reader(std::make_unique<PieceFile>(text, piece));
  tarnix::RunState state;
  std::string line;
  tarnix::GedcomLineTokens tokens;
  if (!tarnix::ReadHeader(&reader, &state, &line, &tokens).ok()) return;
  for (int n = 0; n < 100000; ++n) {
    tokens = tarnix::SplitGedcomLine(line);
    for (int k = 1; k <= tokens.Count; ++k) (void)tokens.Field(k);
    if (!reader.ReadLine(&line).ok()) break;
  }
  // The output phase reads the input again from its start.
  if (reader.Reopen().ok()) (void)reader.ReadLine(&line);
}

// Lines taken as views where they lie are the lines read as copies, and the
// same failure ends both.
void ReadViews(const std::string& text, size_t piece) {
  tarnix::GedcomLineReader copies(std::make_unique<PieceFile>(text, piece));
  tarnix::GedcomLineReader views(std::make_unique<PieceFile>(text, piece));
  std::string line;
  if (!copies.ReadFirstLine(&line).ok() || !views.ReadFirstLine(&line).ok()) return;
  std::string_view view;
  tarnix::GedcomLineTokens tokens;
  for (int n = 0; n < 100000; ++n) {
    tarnix::Status a = copies.ReadLine(&line);
    tarnix::Status b = views.ReadLineView(&view);
    if (a.kind() != b.kind() || a.message() != b.message()) __builtin_trap();
    if (!a.ok()) break;
    if (view != line) __builtin_trap();
    tarnix::SplitGedcomLine(view, &tokens);
    tarnix::GedcomLineTokens copy = tarnix::SplitGedcomLine(line);
    if (copy.Count != tokens.Count) __builtin_trap();
    for (int k = 1; k <= 4; ++k) {
      if (copy.Field(k) != tokens.Field(k)) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t piece = 1 + data[0] % 64;
  if (data[0] >= 192) piece = 1 << 16;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!text.empty()) {
    ReadAll(text, piece);
    ReadViews(text, piece);
  }

  tarnix::MemFileSystem fs;
  fs.SetFile("/list.txt", text);
  (void)tarnix::ReadForcedLivingFile(&fs, "/list.txt");
  return 0;
}
