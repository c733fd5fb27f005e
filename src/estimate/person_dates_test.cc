/*
 * Tests the derivation of a person's own dates and SummarizePersonDates. A table drives
 * DerivePersonDates with a maximum age of 100 and current year 2005. SummarizeTest wires
 * RunSettings, a scripted UI and an in-memory file system into a RunContext whose error log is
 * read back after Close. Its tests check log lines, dialog texts, typed corrections, Quit and
 * IgnoreRemaining.
 */
#include "estimate/person_dates.h"

#include <memory>

#include "estimate/error_log.h"
#include "gtest/gtest.h"
#include "base/run_context.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {
namespace {

constexpr const char* kLogPath = "/out/Tnxerror.log";
constexpr float kNone = -1e9f;

// The braces give low, high, then the After and Before flags, and leave the last flag false so the
// range is valid.
YearRange Plain(float low, float high) { return {low, high, false, false, false}; }
YearRange After(float y) { return {y, y, true, false, false}; }
YearRange Before(float y) { return {y, y, false, true, false}; }

// The default {} death stays Invalid, as {} does for the birth in the "DEAT 1900 only" case.
PersonEventDates Dates(YearRange birth, YearRange death = {}) {
  PersonEventDates d;
  d.BirthDate = birth;
  d.DeathDate = death;
  return d;
}

// "BET 1840 AND 1845" keeps the low year as floor and projects death from the high year: 1845 +
// 100 = 1945. "BIRT 1850, BURI 1930" shows the burial ranking above the projected 1950.
TEST(DerivePersonDatesTest, SummaryTable) {
  struct Case {
    const char* what;
    PersonEventDates dates;
    PersonDateSummary want;  // BirthHigh, BirthAfter, BirthFloor, BirthBefore, DeathYear, DeathAfter
  };
  PersonEventDates chr;
  chr.ChristeningDate = Plain(1850, 1850);
  PersonEventDates resi;
  resi.EarliestEventYear = 1870;
  resi.HasEventYear = true;
  PersonEventDates aft_resi = resi;
  aft_resi.BirthDate = After(1850);
  PersonEventDates buri;
  buri.BurialDate = Plain(1901, 1901);
  PersonEventDates chr_after;
  chr_after.ChristeningDate = After(1850);
  PersonEventDates buri_after_birth;
  buri_after_birth.BirthDate = Plain(1850, 1850);
  buri_after_birth.BurialDate = Plain(1930, 1930);

  const Case cases[] = {
      {"BIRT 1850, DEAT 1920", Dates(Plain(1850, 1850), Plain(1920, 1920)),
       {1850, false, 1850, false, 1920, false}},
      {"BIRT BET 1840 AND 1845", Dates(Plain(1840, 1845)), {1845, false, 1840, false, 1945, false}},
      {"BIRT BEF 1850", Dates(Before(1850)), {1850, false, 1780, true, 1950, false}},
      {"CHR 1850 only", chr, {1850, false, 1780, true, 1950, false}},
      {"BIRT AFT 1850 only", Dates(After(1850)), {1850, true, 1850, false, 1950, true}},
      {"RESI 1870 only", resi, {1870, false, 1770, true, 1970, false}},
      {"BIRT AFT 1850 and RESI 1870", aft_resi, {1870, false, 1770, true, 1970, false}},
      {"DEAT 1900 only", Dates({}, Plain(1900, 1900)), {1900, false, 1800, true, 1900, false}},
      {"DEAT AFT 1900 only", Dates({}, After(1900)), {1900, false, 1800, true, 1900, true}},
      {"BURI 1901 only", buri, {1901, false, 1801, true, 1901, false}},
      {"no dates", PersonEventDates{}, {2005, false, kNone, true, 2105, false}},
      {"BIRT AFT 1900, DEAT AFT 1850", Dates(After(1900), After(1850)),
       {1900, true, 1900, false, 1900, true}},
      // Fall-backs the table leaves out.
      {"CHR AFT 1850 only", chr_after, {1850, true, 1780, false, 1950, true}},
      {"BIRT 1850, BURI 1930", buri_after_birth, {1850, false, 1850, false, 1930, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DerivePersonDates(c.dates, 100, 2005), c.want) << c.what;
  }
}

class SummarizeTest : public ::testing::Test {
 protected:
  // ctx_ holds references to settings_, state_, ui_ and fs_, so it must stay declared after them.
  // HaltAndWarn starts off, so only the log path runs unless a test turns the dialog on.
  SummarizeTest()
      : settings_(DefaultRunSettings(2005, "/work")), ctx_{settings_, state_, ui_, fs_} {
    settings_.HaltAndWarn = false;
    OpenLog();
  }

  void OpenLog() {
    std::unique_ptr<WritableFile> file;
    EXPECT_TRUE(fs_.CreateWritable(kLogPath, &file).ok());
    log_ = std::make_unique<ErrorLog>(std::move(file));
    ctx_.error_log = log_.get();
  }
  std::string LogText() {
    // The log is closed before the file is read, so LogText is called once, at the end of a test.
    EXPECT_TRUE(log_->Close().ok());
    return fs_.GetFile(kLogPath);
  }
  Status Summarize(const PersonEventDates& d, PersonDateSummary* out,
                   const char* id = "I12", const char* name = "John /Smith/") {
    return SummarizePersonDates(&ctx_, d, name, MakeXrefKey(id), out);
  }

  RunSettings settings_;
  RunState state_;
  ScriptedUi ui_;
  MemFileSystem fs_;
  std::unique_ptr<ErrorLog> log_;
  RunContext ctx_;
};

// Four of the eight cases are inconsistent, and each is logged and counted in
// InconsistenciesLogged. A fractional year prints as 1850.5. No dialog appears because HaltAndWarn
// is off.
TEST_F(SummarizeTest, CheckCasesWithTheLog) {
  struct Case {
    PersonEventDates dates;
    const char* log;  // "" when consistent
  };
  const Case cases[] = {
      {Dates(Plain(1850, 1850), Plain(1980, 1980)),
       "I12 John /Smith/ has birth 1850 and death 1980."},
      {Dates(Plain(1900, 1900), Plain(1850, 1850)),
       "I12 John /Smith/ has birth 1900 and death 1850."},
      {Dates(Before(1900), Plain(1800, 1800)),
       "I12 John /Smith/ has birth Before 1900 and death 1800."},
      {Dates(Before(1900), Plain(1840, 1840)), ""},
      {Dates(After(1900), After(1850)), ""},
      {Dates(Plain(1850, 1850), Plain(1965, 1965)), ""},  // 115 years is accepted
      // The projected death from the birth comes before an "after" death.
      {Dates(Plain(1850, 1850), After(1800)), ""},
      {Dates(Plain(1850.5f, 1850.5f), Plain(1800, 1800)),
       "I12 John /Smith/ has birth 1850.5 and death 1800."},
  };
  std::string want;
  for (const Case& c : cases) {
    PersonDateSummary s;
    ASSERT_TRUE(Summarize(c.dates, &s).ok());
    if (*c.log) want += std::string(c.log) + "\r\n";
  }
  EXPECT_TRUE(ui_.intra_calls.empty());
  EXPECT_EQ(LogText(), want);
  EXPECT_EQ(state_.InconsistenciesLogged, 4);
}

TEST_F(SummarizeTest, NoCheckWhenBothOptionsAreOff) {
  // With both options off, no check runs, nothing is logged and the contradictory summary is
  // returned unchanged.
  settings_.ErrorsFile = false;
  PersonDateSummary s;
  ASSERT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).ok());
  EXPECT_EQ(LogText(), "");
  EXPECT_EQ(s.BirthHigh, 1900);
}

// Each case queues one Continue answer. Typed qualifiers set the flags, invalid text keeps the
// derived side, and "ABT 1920" is accepted as 1920. There is one redraw per answer, and
// HaltAndWarn stays on.
TEST_F(SummarizeTest, DialogShowsTheProposalsAndReadsTypedYears) {
  settings_.HaltAndWarn = true;
  struct Case {
    const char* birth;
    const char* death;
    PersonDateSummary want;
  };
  // Derived: birth 1900, death 1850.
  const Case cases[] = {
      {"1900", "1850", {1900, false, 1900, false, 1850, false}},  // unchanged texts
      {"1850", "1850", {1850, false, 1850, false, 1850, false}},
      {"After 1850", "1850", {1850, true, 1850, false, 1850, false}},
      {"Before 1840", "After 1899", {1840, false, 1840, true, 1899, true}},
      {"", "", {1900, false, 1900, false, 1850, false}},  // emptied fields
      {"unknown", "ABT 1920", {1900, false, 1900, false, 1920, false}},
  };
  for (const Case& c : cases) {
    ui_.intra_answers.push_back({InconsistencyChoice::kContinue, c.birth, c.death});
    PersonDateSummary s;
    ASSERT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).ok());
    EXPECT_EQ(s, c.want) << c.birth << " / " << c.death;
  }
  ASSERT_EQ(ui_.intra_calls.size(), std::size(cases));
  const auto& call = ui_.intra_calls[0];
  EXPECT_EQ(call.text,
            "Warning: apparently inconsistent dates for this individual:\r\n"
            "John /Smith/\r\nI12\r\n"
            "This may adversely affect the operation of this program.");
  EXPECT_EQ(call.birth_proposal, "1900");
  EXPECT_EQ(call.death_proposal, "1850");
  EXPECT_EQ(ui_.redraws, static_cast<int>(std::size(cases)));
  EXPECT_TRUE(settings_.HaltAndWarn);
}

TEST_F(SummarizeTest, ProposalsCarryTheQualifiers) {
  settings_.HaltAndWarn = true;
  ui_.intra_answers.push_back({InconsistencyChoice::kContinue, "x", "x"});
  PersonDateSummary s;
  ASSERT_TRUE(Summarize(Dates(Before(1900), Plain(1800, 1800)), &s).ok());
  ASSERT_EQ(ui_.intra_calls.size(), 1u);
  EXPECT_EQ(ui_.intra_calls[0].birth_proposal, "Before 1900");
  EXPECT_EQ(ui_.intra_calls[0].death_proposal, "1800");
}

// The summary takes the typed 1800 while the log keeps the derived 1900, and the redraw is the
// last UI call.
TEST_F(SummarizeTest, LogLineShowsTheValuesBeforeCorrection) {
  settings_.HaltAndWarn = true;
  ui_.intra_answers.push_back({InconsistencyChoice::kContinue, "1800", "1850"});
  PersonDateSummary s;
  ASSERT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).ok());
  EXPECT_EQ(s.BirthHigh, 1800);
  EXPECT_EQ(LogText(), "I12 John /Smith/ has birth 1900 and death 1850.\r\n");
  EXPECT_EQ(ui_.calls.back(), "redraw");
}

TEST_F(SummarizeTest, QuitEndsTheRun) {
  settings_.HaltAndWarn = true;
  ui_.intra_answers.push_back({InconsistencyChoice::kQuit, "", ""});
  PersonDateSummary s;
  EXPECT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).IsUserQuit());
  EXPECT_EQ(ui_.redraws, 0);
}

// The second person, born 1700 and dead 1950 (250 years), is still logged but gets no dialog.
TEST_F(SummarizeTest, IgnoreRemainingSilencesLaterDialogsWhileTheLogGoesOn) {
  settings_.HaltAndWarn = true;
  ui_.intra_answers.push_back({InconsistencyChoice::kIgnoreRemaining, "1840", "1850"});
  PersonDateSummary s;
  ASSERT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).ok());
  EXPECT_EQ(s.BirthHigh, 1840);  // the typed years still count
  EXPECT_FALSE(settings_.HaltAndWarn);
  ASSERT_TRUE(Summarize(Dates(Plain(1700, 1700), Plain(1950, 1950)), &s, "I13", "Ann").ok());
  EXPECT_EQ(ui_.intra_calls.size(), 1u);
  EXPECT_EQ(LogText(),
            "I12 John /Smith/ has birth 1900 and death 1850.\r\n"
            "I13 Ann has birth 1700 and death 1950.\r\n");
}

// With no error log, the dialog still runs and the log file stays empty.
TEST_F(SummarizeTest, DialogWithoutLog) {
  settings_.HaltAndWarn = true;
  settings_.ErrorsFile = false;
  ctx_.error_log = nullptr;
  ui_.intra_answers.push_back({InconsistencyChoice::kContinue, "1900", "1850"});
  PersonDateSummary s;
  ASSERT_TRUE(Summarize(Dates(Plain(1900, 1900), Plain(1850, 1850)), &s).ok());
  EXPECT_EQ(ui_.intra_calls.size(), 1u);
  EXPECT_EQ(LogText(), "");
}

}  // namespace
}  // namespace tarnix
