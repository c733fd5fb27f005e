// PersonWorkRecord: one individual's entry in the person work files
// ("#ALIVE1#.$EQ", "#ALIVE2#.$EQ"), and its text layout.
//
// A record is a run of CR LF lines:
//   header      sex code,BirthHigh,BirthAfter,DeathYear,DeathAfter,BirthFloor,
//               BirthBefore,BirthLow,FamilyCount
//   Name        the name text
//   XrefId      20 characters
//   ParentFamilyId  20 characters (blanks: none)
//   per spouse family k = 1..FamilyCount:
//     FamilyId  20 characters
//     only with links: FamRecordNo,MarrUnknown,MarrYear,MarrAfter,MarrBefore,
//                      SpouseRecordNo,SpouseMaxOlder,ChildCount
//                      then ChildCount lines of one ChildRecordNo each
//                      then a line holding only ","
//   only with links: OwnRecordNo,ParentMarrUnknown,ParentMarrYear,
//                    ParentMarrAfter,ParentMarrBefore,FatherRecordNo,
//                    MotherRecordNo,SiblingCount,BirthPosition
//                    then, when SiblingCount > 1, SiblingCount lines of one
//                    SiblingRecordNo each (0 at the person's own place)
//
// The extraction pass writes records without links; every estimation pass
// writes them with links (resolved in pass 1). Nothing in the text tells the
// two apart, so the reader is told which layout to expect.
//
// Numbers: years are floats written in the shortest form that reads back to
// the same float (whole numbers without a decimal point; very large ones may
// come out in exponent form, "-1e+09"); flags are -1 or 0; record numbers and
// counts are whole numbers. The reader accepts blanks around a number, a
// leading "+", decimals (".5", "1850.5") and exponent forms ("-1E+09").
#ifndef TARNIX_ESTIMATE_WORK_RECORD_H_
#define TARNIX_ESTIMATE_WORK_RECORD_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"
#include "base/xref_key.h"
#include "base/years.h"
#include "tables/tables.h"

namespace tarnix {

class GedcomLineReader;
class LineWriter;

inline constexpr int kMaxSpouseFamilies = 16;

// One spouse family as resolved by the lineage-link validation.
struct SpouseFamilyLink {
  RecordNumber FamRecordNo = 0;   // the family in FamTable
  int16_t MarrUnknown = 0;        // -1: no usable marriage year
  float MarrYear = 0;
  int16_t MarrAfter = 0;
  int16_t MarrBefore = 0;
  RecordNumber SpouseRecordNo = 0;  // the other spouse in IndiTable, 0 = none
  float SpouseMaxOlder = 0;         // years the spouse may be older
  int16_t ChildCount = 0;           // 0..20
  std::array<RecordNumber, kMaxChildren> ChildRecordNo{};  // first ChildCount used
};

// The parents' family as resolved by the lineage-link validation; all zero
// when the person has none.
struct ParentFamilyLink {
  int16_t ParentMarrUnknown = 0;
  float ParentMarrYear = 0;
  int16_t ParentMarrAfter = 0;
  int16_t ParentMarrBefore = 0;
  RecordNumber FatherRecordNo = 0;  // 0 = none
  RecordNumber MotherRecordNo = 0;  // 0 = none
  int16_t SiblingCount = 0;         // children listed, the person included, 0..20
  int16_t BirthPosition = 0;        // 1-based; 0 = no list; 20 = full list without the person
  // First SiblingCount used, 0 at BirthPosition. Written and read only when
  // SiblingCount > 1.
  std::array<RecordNumber, kMaxChildren> SiblingRecordNo{};
};

// The person's relatives resolved to record numbers. Families[k] belongs to
// PersonWorkRecord::FamilyIds[k].
struct PersonLinks {
  RecordNumber OwnRecordNo = 0;  // the person in IndiTable
  std::array<SpouseFamilyLink, kMaxSpouseFamilies> Families{};  // first FamilyCount used
  int TotalChildCount = 0;  // sum of Families[k].ChildCount; set by the reader, not written
  ParentFamilyLink Parent;
};

struct PersonWorkRecord {
  // Header line. The first three fields are one sex code in the file (see
  // EncodeSexCode).
  char Sex = 'U';               // the sex letter, upper case ('M', 'F', 'U', ...)
  bool ForcedLiving = false;    // on the forced-living list
  bool EstimateWanted = false;  // an estimated birth date is wanted
  float BirthHigh = 0;
  int16_t BirthAfter = 0;
  float DeathYear = 0;
  int16_t DeathAfter = 0;
  float BirthFloor = 0;
  int16_t BirthBefore = 0;
  float BirthLow = 0;
  int16_t FamilyCount = 0;  // 0..16

  std::string Name;  // never holds a line break
  XrefKey XrefId = kBlankKey;
  XrefKey ParentFamilyId = kBlankKey;
  std::array<XrefKey, kMaxSpouseFamilies> FamilyIds{};  // first FamilyCount used

  // True when the slot data lines and the parent line are (to be) present.
  bool HasLinks = false;
  PersonLinks Links;  // meaningful only with HasLinks
};

// The sex code of the work file: the sex letter, then "e" when an estimate
// is wanted, the whole in lower case for a forced-living person ("M", "Fe",
// "m", "ue").
std::string EncodeSexCode(const PersonWorkRecord& record);
// Sets Sex, ForcedLiving and EstimateWanted from a sex code (blanks around
// it ignored; an empty code is "U").
void DecodeSexCode(std::string_view code, PersonWorkRecord* record);

enum class WorkRecordLayout {
  kIdsOnly,    // the extraction pass's file: no slot data, no parent line
  kWithLinks,  // files written by the estimation passes
};

// Appends the record to *out (errors are kept by the writer). Writes the slot
// data and parent lines exactly when record.HasLinks. Allocates nothing per
// number.
// REQUIRES: 0 <= FamilyCount <= 16; with links, 0 <= every ChildCount and
// SiblingCount <= 20.
void WritePersonWorkRecord(const PersonWorkRecord& record, LineWriter* out);

// Reads the next record from *in (a work file, read in CrLfMode) laid out as
// `layout`; sets record->HasLinks accordingly and, with links,
// Links.TotalChildCount. A record that is cut short or holds a line that
// cannot be read gives an IoError naming the work file line; *record is then
// unspecified.
// REQUIRES: !in->UsedUp() (callers loop while records remain).
Status ReadPersonWorkRecord(GedcomLineReader* in, WorkRecordLayout layout,
                            PersonWorkRecord* record);

// The shortest text of a year that reads back to the same float ("1850",
// "1850.5", "-1e+09"); no blanks. *buf must hold at least 32 characters;
// returns the length written.
size_t FormatWorkNumber(float value, char* buf);

// Parses one number of a work file line: blanks around it, an optional "+",
// decimals and exponent forms accepted. False when the text is not a finite
// number. The float form reads a year written by FormatWorkNumber back to
// exactly the same value.
bool ParseWorkNumber(std::string_view text, float* value);
bool ParseWorkNumber(std::string_view text, double* value);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_WORK_RECORD_H_
