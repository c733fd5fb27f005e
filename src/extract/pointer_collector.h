// PointerCollector: notes, while the first pass reads the input, what the
// output needs in order to leave out what removed persons leave behind: the
// level-0 records other than INDI and FAM (RecordMarkTable), every pointer
// line with the record holding it and the pointer line enclosing it
// (PointerTable), and the structures that carry a privacy mark (CutTable).
// Memory holds one record's open structures, never more.
#ifndef TARNIX_EXTRACT_POINTER_COLLECTOR_H_
#define TARNIX_EXTRACT_POINTER_COLLECTOR_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "base/xref_key.h"
#include "gedcom/line_reader.h"

namespace tarnix {

class RecordMarkTable;
class PointerTable;
class CutTable;

class PointerCollector final : public LineObserver {
 public:
  // marks and cuts: created and empty. pointers: created and empty, or null
  // when no pointer lines are wanted (the plain copy rules). With
  // honour_restrictions off, privacy marks are ordinary lines.
  PointerCollector(RecordMarkTable* marks, PointerTable* pointers, CutTable* cuts,
                   bool honour_restrictions);

  // REQUIRES: every line of the input from its first, in order.
  void OnLine(std::string_view line, const GedcomLineTokens& tokens) override;

  // The first failure of a table append, kept.
  const Status& status() const { return status_; }

 private:
  // A line of the record being read whose structure is still open.
  struct Open {
    int level = 0;
    double line = 0;           // its line number
    double pointers_before = 0;  // pointer lines noted before it
    XrefKey target = kBlankKey;  // the record it points to, when it is a pointer line
    bool pointer = false;
    double row = 0;              // its PointerTable record; 0 = not (yet) noted
    bool restricted = false;     // inside (or holding) a privacy mark
    bool family_detail = false;  // goes when the family loses a spouse
  };

  void StartRecord(const GedcomLineTokens& tokens);
  void Restrict(const Open& holder);
  void RestrictRecord();
  void AddCut(double line);
  void MarkRestrictedSince(double pointers_before);
  double NotePointer(size_t index);
  bool IsLineageLink(int level, std::string_view tag) const;
  void Keep(const Status& s) {
    if (status_.ok() && !s.ok()) status_ = s;
  }

  RecordMarkTable* marks_;
  PointerTable* pointers_;
  CutTable* cuts_;
  bool honour_restrictions_;
  Status status_;

  double line_number_ = 0;
  double noted_ = 0;  // pointer lines noted so far (the PointerTable's records)
  int16_t kind_ = 0;  // RecordKind of the record being read
  XrefKey key_ = kBlankKey;
  int64_t mark_no_ = 0;          // its RecordMark; 0 = none
  int64_t first_cut_ = 1;        // its first CutTable entry
  bool record_restricted_ = false;
  std::vector<Open> open_;       // open_[0] is the record's level-0 line
};

}  // namespace tarnix

#endif  // TARNIX_EXTRACT_POINTER_COLLECTOR_H_
