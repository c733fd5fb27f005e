// The forced-living list: xref ids of persons that a run regards as living
// whatever their dates say. ForcedLivingList holds the entries and the edit
// rules of the list control (without any widget), and ReadForcedLivingFile
// reads a list file for the window and the console alike.
#ifndef TARNIX_RUN_FORCED_LIVING_LIST_H_
#define TARNIX_RUN_FORCED_LIVING_LIST_H_

#include <optional>
#include <string>
#include <vector>

#include "base/xref_key.h"

namespace tarnix {

class FileSystem;

inline constexpr const char* kInvalidXrefInFileMessage =
    "Invalid xref_id encountered in file. Enter new filename (or Cancel).";
inline constexpr const char* kUnreadableListFileMessage =
    "Unable to open or interpret the file. Enter new filename (or Cancel).";
inline constexpr const char* kResetListQuestion =
    "Reset removes all items from this list.\r\nAre you sure?";

struct ListFileResult {
  enum class Outcome { kOk, kInvalidXref, kUnreadable };
  Outcome outcome = Outcome::kOk;
  // The ids read, in file order; on a failure, those read before it.
  std::vector<XrefKey> ids;

  // The message to show for a failure; nullptr when the file was read whole.
  const char* Message() const;
};

// Reads a list file: one id per line as the line's first field (split like a
// GEDCOM line, and cut to the length a GEDCOM line is split at), with or
// without its "@" characters; lines without fields are skipped. Lines may end
// in CR LF, CR or LF. Only regular files are read (no device, FIFO, folder). Reading stops at the first field
// that starts with "@" but is not a whole "@id@", or at a read failure.
ListFileResult ReadForcedLivingFile(FileSystem* fs, const std::string& path);

// The entries of the list control with its edit rules. Entries are the
// 20-character right-aligned forms of the ids, kept in ascending code order;
// an id may stand more than once. The chosen entry is the one last picked
// (its text and position, remembered until the next pick); the selected
// entry is the one picked at this moment, lost when the user types.
class ForcedLivingList {
 public:
  const std::vector<std::string>& entries() const { return entries_; }
  bool upper_case() const { return upper_case_; }
  void set_upper_case(bool on) { upper_case_ = on; }
  // Position of the selected entry; -1 when none.
  int selected() const { return selected_; }

  // The user picks the entry at index: it becomes chosen and selected.
  // Returns its text, which becomes the edit text. REQUIRES: index < size.
  const std::string& Pick(size_t index);
  // The user typed in the edit field.
  void Unselect() { selected_ = -1; }

  // Add: unless *edit_text is blank or equals the chosen entry's text, adds
  // its 20-character form (upper-cased when upper_case()) and empties
  // *edit_text. True when an entry was added.
  bool Add(std::string* edit_text);
  // Replace: unless nothing was chosen, the list is empty or *edit_text
  // equals the chosen text, removes the entry at the chosen position and then
  // does Add. True when the list changed. Does nothing when the chosen
  // position no longer exists.
  bool Replace(std::string* edit_text);
  // Removes the selected entry; false when none is selected.
  bool Delete();
  // Removes every entry.
  void Clear();
  // Adds ids read from a file as they are (no upper case).
  void AddKeys(const std::vector<XrefKey>& keys);

  // The entries as keys, in list order, for the hand-over to a run.
  std::vector<XrefKey> Keys() const;

 private:
  void Insert(std::string entry);

  std::vector<std::string> entries_;
  bool upper_case_ = true;
  std::optional<std::string> chosen_text_;
  size_t chosen_position_ = 0;
  int selected_ = -1;
};

}  // namespace tarnix

#endif  // TARNIX_RUN_FORCED_LIVING_LIST_H_
