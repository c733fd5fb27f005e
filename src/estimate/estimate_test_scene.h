// Test helper for the estimation tests: a run context over an in-memory file
// system with IndiTable, FamTable and an error log, a person to work on, and
// shorthand for relatives and families. Header-only; tests only.
#ifndef TARNIX_ESTIMATE_ESTIMATE_TEST_SCENE_H_
#define TARNIX_ESTIMATE_ESTIMATE_TEST_SCENE_H_

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "estimate/error_log.h"
#include "estimate/work_record.h"
#include "gtest/gtest.h"
#include "base/run_context.h"
#include "base/run_settings.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "tables/tables.h"

namespace tarnix {

inline constexpr float kNone = kNoYearLow;

// Marriage fields of a family.
struct Marriage {
  int16_t unknown = -1;
  float year = 0;
  int16_t after = 0;
  int16_t before = 0;
};
inline Marriage NoMarriage() { return Marriage{}; }
inline Marriage Married(float year) { return Marriage{0, year, 0, 0}; }
inline Marriage MarriedAfter(float year) { return Marriage{0, year, -1, 0}; }
inline Marriage MarriedBefore(float year) { return Marriage{0, year, 0, -1}; }

inline IndiRecord Dates(const char* id, float low, float high, float death, int16_t birth_after = 0,
                        int16_t death_after = 0, int16_t birth_before = 0) {
  IndiRecord r;
  r.XrefId = MakeXrefKey(id);
  r.BirthLow = low;
  r.BirthHigh = high;
  r.BirthAfter = birth_after;
  r.BirthBefore = birth_before;
  r.DeathYear = death;
  r.DeathAfter = death_after;
  return r;
}

struct Scene {
  Scene() {
    settings.HaltAndWarn = false;
    EXPECT_TRUE(indi.Create(&fs, "/w/#INDI#.R&D").ok());
    EXPECT_TRUE(fam.Create(&fs, "/w/#FAM#.R&D").ok());
    ctx.indi = &indi;
    ctx.fam = &fam;
    std::unique_ptr<WritableFile> file;
    EXPECT_TRUE(fs.CreateWritable("/w/Tnxerror.log", &file).ok());
    log = std::make_unique<ErrorLog>(std::move(file));
    ctx.error_log = log.get();
    state.PassNumber = 1;
    // An open birth between 1700 and 1900, death 2000: wide enough for a
    // relative's bound to bind or not.
    DecodeSexCode("M", &person);
    person.Name = "John /Doe/";
    person.XrefId = MakeXrefKey("I1");
    person.BirthFloor = person.BirthLow = 1700;
    person.BirthHigh = 1900;
    person.DeathYear = 2000;
    person.HasLinks = true;
  }

  // Appends to IndiTable; returns the record number.
  RecordNumber Add(const IndiRecord& r) {
    EXPECT_TRUE(indi.AppendRecord(r).ok());
    return indi.RecordCount();
  }
  // A relative of whom nothing is known (the extraction pass's values for an
  // individual without dates, current year 2005).
  RecordNumber Unknown(const char* id) { return Add(Dates(id, kNone, 2005, 2105)); }

  // A spouse family slot of the person, with its links.
  SpouseFamilyLink& Family(const char* id, Marriage m, RecordNumber spouse,
                           const std::vector<RecordNumber>& children, float spouse_max_older = 30) {
    int slot = person.FamilyCount++;
    person.FamilyIds[slot] = MakeXrefKey(id);
    SpouseFamilyLink& f = person.Links.Families[slot];
    f = SpouseFamilyLink();
    f.MarrUnknown = m.unknown;
    f.MarrYear = m.year;
    f.MarrAfter = m.after;
    f.MarrBefore = m.before;
    f.SpouseRecordNo = spouse;
    f.SpouseMaxOlder = spouse_max_older;
    f.ChildCount = static_cast<int16_t>(children.size());
    for (size_t k = 0; k < children.size(); ++k) f.ChildRecordNo[k] = children[k];
    person.Links.TotalChildCount += f.ChildCount;
    return f;
  }

  // The person's parents' family; list holds 0 at the person's own place.
  void Parents(const char* id, Marriage m, RecordNumber father, RecordNumber mother,
               const std::vector<RecordNumber>& list, int position) {
    person.ParentFamilyId = MakeXrefKey(id);
    ParentFamilyLink& p = person.Links.Parent;
    p.ParentMarrUnknown = m.unknown;
    p.ParentMarrYear = m.year;
    p.ParentMarrAfter = m.after;
    p.ParentMarrBefore = m.before;
    p.FatherRecordNo = father;
    p.MotherRecordNo = mother;
    p.SiblingCount = static_cast<int16_t>(list.size());
    p.BirthPosition = static_cast<int16_t>(position);
    for (size_t k = 0; k < list.size(); ++k) p.SiblingRecordNo[k] = list[k];
  }

  // Appends a family to FamTable; returns its record number.
  RecordNumber AddFam(const char* id, const char* husband, const char* wife,
                      const std::vector<const char*>& children, Marriage m = NoMarriage()) {
    FamRecord f;
    f.XrefId = MakeXrefKey(id);
    f.HusbandId = MakeXrefKey(husband);
    f.WifeId = MakeXrefKey(wife);
    f.MarrUnknown = m.unknown;
    f.MarrYear = m.year;
    f.MarrAfter = m.after;
    f.MarrBefore = m.before;
    f.ChildCount = static_cast<int16_t>(children.size());
    for (size_t k = 0; k < children.size(); ++k) f.ChildIds[k] = MakeXrefKey(children[k]);
    EXPECT_TRUE(fam.AppendRecord(f).ok());
    return fam.RecordCount();
  }

  // Makes both tables searchable. REQUIRES: ids were added in ascending order.
  void Seal() {
    indi.SetSearchBound();
    fam.SetSearchBound();
  }

  void UseOrderedRules() {
    settings.AddEstimates = false;
    settings.BirthOrder = true;
  }

  // The error log's lines so far (closes the log).
  std::vector<std::string> LogLines() {
    if (log) {
      EXPECT_TRUE(log->Close().ok());
      log.reset();
      ctx.error_log = nullptr;
    }
    std::vector<std::string> lines;
    std::string text = fs.GetFile("/w/Tnxerror.log");
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  RunSettings settings = DefaultRunSettings(2005, "/w");
  RunState state;
  ScriptedUi ui;
  MemFileSystem fs;
  IndiTable indi;
  FamTable fam;
  std::unique_ptr<ErrorLog> log;
  RunContext ctx{settings, state, ui, fs};
  PersonWorkRecord person;
};

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_ESTIMATE_TEST_SCENE_H_
