/*
 * Reads forced-living list files into xref keys, and keeps the list control's sorted entries with
 * its pick, add, replace and delete rules. ReadForcedLivingFile cuts the bytes into lines itself
 * and passes each to TakeLine, which can stop the read at a broken "@" id. Pick records the chosen
 * text and position that Add and Replace compare against, and Insert keeps the entries in
 * ascending order.
 */
#include "run/forced_living_list.h"

#include <algorithm>
#include <memory>

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// Bytes per Read call; `line` outlives each block, so a line split across two blocks is still
// whole.
constexpr size_t kReadBlock = 1 << 14;

bool IsBlank(const std::string& text) { return TrimBlanks(text).empty(); }

// Takes the id of one line into *ids; false when its first field is a broken
// "@" id.
bool TakeLine(std::string_view line, std::vector<XrefKey>* ids) {
  GedcomLineTokens tokens = SplitGedcomLine(line);
  // A line with no fields, such as the empty line between CR and LF, adds nothing and the read
  // goes on.
  if (tokens.Count == 0 || tokens.Field(1).empty()) return true;
  std::string_view id = tokens.Field(1);
  if (id.front() == '@') {
    // The tests show "@@" and an unclosed "@I2" unwrapping to empty; that stops the whole read,
    // and ids already taken stay in *ids.
    id = UnwrapXref(id);
    if (id.empty()) return false;
  }
  ids->push_back(MakeXrefKey(id));
  return true;
}

}  // namespace

const char* ListFileResult::Message() const {
  switch (outcome) {
    case Outcome::kOk:
      return nullptr;
    case Outcome::kInvalidXref:
      return kInvalidXrefInFileMessage;
    case Outcome::kUnreadable:
      return kUnreadableListFileMessage;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

ListFileResult ReadForcedLivingFile(FileSystem* fs, const std::string& path) {
  ListFileResult result;
  std::unique_ptr<SequentialFile> file;
  if (!fs->OpenSequential(path, &file).ok()) {
    result.outcome = ListFileResult::Outcome::kUnreadable;
    return result;
  }
  std::string block(kReadBlock, '\0');
  std::string line;
  for (;;) {
    size_t got = 0;
    if (!file->Read(block.data(), block.size(), &got).ok()) {
      result.outcome = ListFileResult::Outcome::kUnreadable;
      return result;
    }
    for (size_t i = 0; i < got; ++i) {
      if (block[i] != '\r' && block[i] != '\n') {
        // Only the first field counts; the rest of a long line is dropped, so
        // that a file without line ends cannot use up the memory.
        if (line.size() < kMaxSplitLength) line.push_back(block[i]);
        continue;
      }
      // Each CR and each LF ends a line, so CR LF also yields an empty line, which TakeLine skips.
      if (!TakeLine(line, &result.ids)) {
        result.outcome = ListFileResult::Outcome::kInvalidXref;
        return result;
      }
      line.clear();
    }
    if (got == 0) break;
  }
  // A last line without a terminator still counts.
  if (!TakeLine(line, &result.ids)) result.outcome = ListFileResult::Outcome::kInvalidXref;
  return result;
}

const std::string& ForcedLivingList::Pick(size_t index) {
  chosen_text_ = entries_[index];
  chosen_position_ = index;
  selected_ = static_cast<int>(index);
  return entries_[index];
}

bool ForcedLivingList::Add(std::string* edit_text) {
  if (IsBlank(*edit_text)) return false;
  // The raw edit text is compared with the chosen entry's 20-character text, so a picked entry put
  // back unchanged is not added again.
  if (chosen_text_ && *edit_text == *chosen_text_) return false;
  XrefKey key = MakeXrefKey(*edit_text);
  std::string entry(KeyText(key));
  if (upper_case_) {
    for (char& c : entry) c = UpperAscii(c);
  }
  Insert(std::move(entry));
  edit_text->clear();
  selected_ = -1;
  return true;
}

bool ForcedLivingList::Replace(std::string* edit_text) {
  // chosen_text_ and chosen_position_ stay as the last Pick left them; neither Add nor Replace
  // clears them.
  if (!chosen_text_ || entries_.empty() || *edit_text == *chosen_text_) return false;
  // The remembered position may have gone with later deletions.
  if (chosen_position_ >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(chosen_position_));
  selected_ = -1;
  // Add's result is dropped: with blank edit text the chosen entry is only removed, and Replace
  // still reports a change.
  Add(edit_text);
  return true;
}

bool ForcedLivingList::Delete() {
  // Only Pick sets selected_ to an index; every other edit resets it to -1, so Delete works only
  // right after a Pick.
  if (selected_ < 0 || static_cast<size_t>(selected_) >= entries_.size()) return false;
  entries_.erase(entries_.begin() + selected_);
  selected_ = -1;
  return true;
}

void ForcedLivingList::Clear() {
  entries_.clear();
  selected_ = -1;
}

void ForcedLivingList::AddKeys(const std::vector<XrefKey>& keys) {
  for (const XrefKey& key : keys) Insert(std::string(KeyText(key)));
  selected_ = -1;
}

std::vector<XrefKey> ForcedLivingList::Keys() const {
  std::vector<XrefKey> keys;
  keys.reserve(entries_.size());
  for (const std::string& entry : entries_) keys.push_back(MakeXrefKey(entry));
  return keys;
}

void ForcedLivingList::Insert(std::string entry) {
  // upper_bound places the entry after any equal ones, so duplicates stay next to each other.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), entry);
  entries_.insert(at, std::move(entry));
}

}  // namespace tarnix
