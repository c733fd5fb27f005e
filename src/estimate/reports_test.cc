/*
 * Tests the report texts and the reporting step. It covers YearText formatting, the subject
 * tables, and the exact log line and dialog text of every range and event report. It also checks
 * how ReportInconsistency combines the error log, the dialog answers scripted in ScriptedUi,
 * redraws and the HaltAndWarn setting. The fixture holds the settings, state, scripted UI and
 * in-memory file system that its RunContext refers to; tests that need the log call OpenLog first
 * and read it back with LogText.
 */
#include "estimate/reports.h"

#include <memory>

#include "estimate/error_log.h"
#include "gtest/gtest.h"
#include "base/run_context.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {
namespace {

constexpr const char* kLogPath = "/out/Tnxerror.log";
// Every dialog text is this head, then the report's middle, then kTail, with CR LF between them.
constexpr const char* kHead = "Warning: Apparently inconsistent dates.\r\n";
constexpr const char* kTail = "\r\nThis may adversely affect the operation of this program.";

class ReportsTest : public ::testing::Test {
 protected:
  // ctx_ is declared after the members it is built from, so they are already constructed when it
  // is. Members are destroyed in reverse order, so ctx_ goes before the log_ it points to.
  ReportsTest() : ctx_{settings_, state_, ui_, fs_} {}

  // The log lives in fs_ at kLogPath. A failed ASSERT here leaves only this helper, so the calling
  // test goes on without a log.
  void OpenLog() {
    std::unique_ptr<WritableFile> file;
    ASSERT_TRUE(fs_.CreateWritable(kLogPath, &file).ok());
    log_ = std::make_unique<ErrorLog>(std::move(file));
    ctx_.error_log = log_.get();
  }
  // Closing first makes sure the written lines are in the file before it is read. Requires
  // OpenLog, since log_ is otherwise null.
  std::string LogText() {
    EXPECT_TRUE(log_->Close().ok());
    return fs_.GetFile(kLogPath);
  }

  RunSettings settings_;
  RunState state_;
  ScriptedUi ui_;
  MemFileSystem fs_;
  std::unique_ptr<ErrorLog> log_;
  RunContext ctx_;
};

// A fixed person, I12 born 1850, whose death year of 1900.5 checks that fractions are printed.
ReportedPerson Person(bool after = false, bool before = false) {
  ReportedPerson p;
  p.XrefId = MakeXrefKey("I12");
  p.Name = "John /Smith/";
  p.BirthHigh = 1850;
  p.BirthAfter = after;
  p.BirthBefore = before;
  p.DeathYear = 1900.5f;
  return p;
}

TEST(YearTextTest, ShortestPlainDecimal) {
  // -0.0f checks that the sign is dropped, and ±1e9 that large years stay in plain digits rather
  // than exponent form.
  const std::pair<float, const char*> cases[] = {
      {1850, "1850"},     {1850.5f, "1850.5"}, {-499, "-499"},       {0, "0"},
      {-0.0f, "0"},       {1e9f, "1000000000"}, {-1e9f, "-1000000000"}, {1834.25f, "1834.25"},
  };
  for (const auto& [year, text] : cases) EXPECT_EQ(YearText(year), text);
}

TEST(ReportTablesTest, SubjectsAndPredicates) {
  EXPECT_EQ(ReportSubject(1), "Family record ");
  EXPECT_EQ(ReportPredicate(1), " has marriage date ");
  EXPECT_EQ(ReportPredicate(5), " has marriage ");
  EXPECT_EQ(ReportSubject(5), "Parents' family record ");
  EXPECT_EQ(ReportSubject(11), "Family record ");
  EXPECT_EQ(ReportPredicate(11), " has second (or later) marriage date ");
  EXPECT_EQ(ReportSubject(12), "Second (or later) spouse ");
  EXPECT_EQ(ReportPredicate(12), " has death date ");
}

TEST(RangeReportTest, LogLineAndDialogText) {
  struct Case {
    bool after, before;
    int subject;
    float other_year;
    bool other_after;
    const char* log;
    const char* middle;
  };
  // The second case sets both After and Before to show that After wins. The third shows an
  // other_after year with a fraction, and subjects 11 and 12 cover the last table rows.
  const Case cases[] = {
      {false, false, 4, 1840, false,
       "I12 John /Smith/ born 1850 while child I7 has birth date 1840.",
       "Xref_id I12 born 1850.\r\nChild I7 has birth date 1840."},
      {true, true, 1, 1840, false,
       "I12 John /Smith/ born After 1850 while family record I7 has marriage date 1840.",
       "Xref_id I12 born After 1850.\r\nFamily record I7 has marriage date 1840."},
      {false, true, 5, 1840.5f, true,
       "I12 John /Smith/ born Before 1850 while parents' family record I7 has marriage "
       "After 1840.5.",
       "Xref_id I12 born Before 1850.\r\nParents' family record I7 has marriage After 1840.5."},
      {false, false, 12, 1800, false,
       "I12 John /Smith/ born 1850 while second (or later) spouse I7 has death date 1800.",
       "Xref_id I12 born 1850.\r\nSecond (or later) spouse I7 has death date 1800."},
      {false, false, 11, 1800, false,
       "I12 John /Smith/ born 1850 while family record I7 has second (or later) marriage "
       "date 1800.",
       "Xref_id I12 born 1850.\r\nFamily record I7 has second (or later) marriage date 1800."},
  };
  for (const Case& c : cases) {
    ReportTexts t =
        RangeReportTexts(Person(c.after, c.before), c.subject, MakeXrefKey("I7"), c.other_year,
                         c.other_after);
    EXPECT_EQ(t.log_line, c.log);
    // The middle of a range report always begins with the person's name, so the name is added here
    // rather than in each case.
    EXPECT_EQ(t.dialog_text, std::string(kHead) + "John /Smith/\r\n" + c.middle + kTail);
  }
}

TEST(EventReportTest, EveryKindHasItsTexts) {
  struct Case {
    EventKind kind;
    const char* log;
    const char* middle;
  };
  const Case cases[] = {
      {EventKind::kMarriageAfterDeath,
       "I12 John /Smith/ died 1900.5 while family record F3 has marriage date 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nFamily record F3 has marriage date 1910."},
      {EventKind::kMarriageAfterSpouseDeath,
       "I40 died 1890 while family record F3 has marriage date 1910.",
       "Xref_id I40 died 1890.\r\nFamily record F3 has marriage date 1910."},
      {EventKind::kSpouseTooYoung,
       "I12 John /Smith/ died 1900.5 while spouse F3 born in or after 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nSpouse F3 born in or after 1910."},
      {EventKind::kChildAfterDeath,
       "I12 John /Smith/ died 1900.5 while child F3 born in or after 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nChild F3 born in or after 1910."},
      {EventKind::kChildAfterSpouseDeath,
       "I40 died 1890 while child F3 born in or after 1910.",
       "Xref_id I40 died 1890.\r\nChild F3 born in or after 1910."},
      {EventKind::kParentsMarriedAfterDeath,
       "I12 John /Smith/ died 1900.5 while parents' family record F3 has marriage date 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nParents' family record F3 has marriage "
       "date 1910."},
      {EventKind::kFatherTooYoung,
       "I12 John /Smith/ died 1900.5 while father F3 born in or after 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nFather F3 born in or after 1910."},
      {EventKind::kMotherTooYoung,
       "I12 John /Smith/ died 1900.5 while mother F3 born in or after 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nMother F3 born in or after 1910."},
      {EventKind::kSiblingTooLate,
       "I12 John /Smith/ died 1900.5 while sibling F3 born in or after 1910.",
       "John /Smith/\r\nXref_id I12 died 1900.5.\r\nSibling F3 born in or after 1910."},
      {EventKind::kRangeCrossed,
       "I12 John /Smith/ Unable to estimate a birth date range; unknown error.",
       "John /Smith/\r\nXref_id I12\r\n Unable to estimate a birth date range; unknown error."
       "\r\nMost likely a near relative has an erroneous date."},
  };
  // One set of values serves every kind. Kinds 2 and 5 name the spouse I40, who died in 1890; the
  // others name the person; kRangeCrossed uses no values.
  EventReportValues v;
  v.SpouseId = MakeXrefKey("I40");
  v.SpouseDeathYear = 1890;
  v.OtherId = MakeXrefKey("F3");
  v.OtherYear = 1910;
  for (const Case& c : cases) {
    ReportTexts t = EventReportTexts(c.kind, Person(), v);
    EXPECT_EQ(t.log_line, c.log) << static_cast<int>(c.kind);
    EXPECT_EQ(t.dialog_text, std::string(kHead) + c.middle + kTail) << static_cast<int>(c.kind);
  }
}

// Two reports with no dialog: both lines are logged with CR LF endings and counted, and the window
// is not redrawn.
TEST_F(ReportsTest, LogOnlyWhileHaltAndWarnIsOff) {
  settings_.HaltAndWarn = false;
  OpenLog();
  ASSERT_TRUE(ReportInconsistency(&ctx_, "line one", "dialog").ok());
  ASSERT_TRUE(RangeReport(&ctx_, Person(), 4, MakeXrefKey("I7"), 1840, false).ok());
  EXPECT_TRUE(ui_.inter_texts.empty());
  EXPECT_EQ(ui_.redraws, 0);
  EXPECT_EQ(state_.InconsistenciesLogged, 2);
  EXPECT_EQ(LogText(),
            "line one\r\nI12 John /Smith/ born 1850 while child I7 has birth date 1840.\r\n");
}

// HaltAndWarn is left at its default here, and the test relies on it being set. Continue shows the
// dialog once, redraws and keeps the setting; with no log open, nothing is counted.
TEST_F(ReportsTest, DialogOnlyWithoutLog) {
  ui_.inter_answers = {InconsistencyChoice::kContinue};
  ASSERT_TRUE(ReportInconsistency(&ctx_, "line", "dialog").ok());
  EXPECT_EQ(ui_.inter_texts, std::vector<std::string>{"dialog"});
  EXPECT_EQ(ui_.redraws, 1);
  EXPECT_TRUE(settings_.HaltAndWarn);
  EXPECT_EQ(state_.InconsistenciesLogged, 0);
}

// Only one answer is scripted, so the second report must not show a dialog at all.
TEST_F(ReportsTest, IgnoreRemainingSilencesLaterDialogsButNotTheLog) {
  OpenLog();
  ui_.inter_answers = {InconsistencyChoice::kIgnoreRemaining};
  ASSERT_TRUE(ReportInconsistency(&ctx_, "first", "d1").ok());
  EXPECT_FALSE(settings_.HaltAndWarn);
  EXPECT_EQ(ui_.redraws, 1);
  ASSERT_TRUE(ReportInconsistency(&ctx_, "second", "d2").ok());
  EXPECT_EQ(ui_.inter_texts.size(), 1u);
  EXPECT_EQ(LogText(), "first\r\nsecond\r\n");
}

// Quit still leaves the line in the log, skips the redraw and returns UserQuit. Empty values are
// enough for kRangeCrossed.
TEST_F(ReportsTest, QuitEndsTheRunAfterTheLogLine) {
  OpenLog();
  ui_.inter_answers = {InconsistencyChoice::kQuit};
  Status s = EventReport(&ctx_, EventKind::kRangeCrossed, Person(), {});
  EXPECT_TRUE(s.IsUserQuit());
  EXPECT_EQ(ui_.redraws, 0);
  EXPECT_EQ(LogText(), "I12 John /Smith/ Unable to estimate a birth date range; unknown error.\r\n");
}

}  // namespace
}  // namespace tarnix
