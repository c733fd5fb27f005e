// PersonWorkRecord: one individual's entry in the extraction pass's person
// work file ("#ALIVE1#.$EQ") and in the person work table ("#ALIVE2#.$EQ",
// see work_table.h), and its binary layout.
//
// The files live only during a run and are read by the same program that
// wrote them, so a record is its values as they are in memory, one after
// the other (no text to format and parse again in every pass):
//   a mark byte (another mark in the table: dropped), the sex code
//   (EncodeSexCode: a length byte and its characters), BirthHigh,
//   BirthAfter, DeathYear, DeathAfter, BirthFloor, BirthBefore, BirthLow,
//   FamilyCount, the name (a 32-bit length and its bytes), XrefId,
//   ParentFamilyId (20 bytes each), then per spouse family its FamilyId and,
//   only with links, FamRecordNo, MarrUnknown, MarrYear, MarrAfter,
//   MarrBefore, SpouseRecordNo, SpouseMaxOlder, ChildCount and ChildCount
//   ChildRecordNo; only with links: OwnRecordNo, ParentMarrUnknown,
//   ParentMarrYear, ParentMarrAfter, ParentMarrBefore, FatherRecordNo,
//   MotherRecordNo, SiblingCount, BirthPosition and, when SiblingCount > 1,
//   SiblingCount SiblingRecordNo (0 at the person's own place).
// Years are 32-bit floats, flags and counts 16-bit, record numbers 64-bit,
// all in the machine's byte order.
//
// The extraction pass writes records without links; the first estimation
// pass writes them with links into the table. Nothing in the bytes tells the
// two apart, so the reader is told which layout to expect.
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
  // Regarded as dead whatever the dates say (the regarded-dead list, or a
  // death record with the undated-death option); never with ForcedLiving.
  bool RegardedDead = false;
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

// The sex code of the work file: the sex letter, then "+" for a person
// regarded as dead, then "e" when an estimate is wanted, the whole in lower
// case for a forced-living person ("M", "Fe", "m", "ue", "M+e").
std::string EncodeSexCode(const PersonWorkRecord& record);
// Sets Sex, ForcedLiving, RegardedDead and EstimateWanted from a sex code (blanks around
// it ignored; an empty code is "U").
void DecodeSexCode(std::string_view code, PersonWorkRecord* record);

enum class WorkRecordLayout {
  kIdsOnly,    // the extraction pass's file: no slot data, no parent line
  kWithLinks,  // files written by the estimation passes
};

// Appends the record to *out (errors are kept by the writer). Writes the slot
// data and the parent part exactly when record.HasLinks.
// REQUIRES: 0 <= FamilyCount <= 16; with links, 0 <= every ChildCount and
// SiblingCount <= 20.
void WritePersonWorkRecord(const PersonWorkRecord& record, LineWriter* out);

// The record's bytes in the layout above, valid until the next call in the
// same thread.
std::string_view EncodePersonWorkRecord(const PersonWorkRecord& record);

// Decodes the record with links at the start of `bytes` (a work table);
// *used is its length in bytes, *dropped tells a record marked dropped. A
// record cut short or out of range gives an IoError.
Status DecodePersonWorkRecord(std::string_view bytes, PersonWorkRecord* record, bool* dropped,
                              size_t* used);

// Rewrites the values a pass changes (BirthHigh, BirthAfter, DeathYear,
// DeathAfter, BirthFloor, BirthBefore, BirthLow) in the encoded record at
// `bytes`, of the same person; everything else stays.
void OverwriteWorkRecordValues(const PersonWorkRecord& record, char* bytes);
// Marks the encoded record at `bytes` dropped.
void DropWorkRecord(char* bytes);

// Reads the next record from *in (a work file) laid out as `layout`; sets
// record->HasLinks accordingly and, with links, Links.TotalChildCount. A
// record that is cut short or holds a count out of range gives an IoError
// naming the work file; *record is then unspecified.
// REQUIRES: !in->UsedUp() (callers loop while records remain).
Status ReadPersonWorkRecord(GedcomLineReader* in, WorkRecordLayout layout,
                            PersonWorkRecord* record);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_WORK_RECORD_H_
