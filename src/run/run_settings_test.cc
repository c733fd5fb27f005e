/*
 * Tests the run-settings helpers and the Start command. CheckParameters is driven by a table of
 * parameter sets. The defaults and stored parameters are read back from RunSettings, and path
 * joining is checked directly. StartTest runs Start over an in-memory disk with a scripted UI, so
 * each test can read back the messages shown, the files written and the locks held. Each Start
 * test edits settings_ or request_ and then calls Run, which passes both to Start.
 */
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include "run/file_system.h"
#include "run/start.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {
namespace {

struct ParameterCase {
  const char* name;
  EstimationParameters p;
  // Picks which expected message below applies; 1 to 3 name the check that fails first.
  int failing_check;  // 0 = all pass
};

// Arguments follow the order of the fields set below; every other EstimationParameters field keeps
// its default.
EstimationParameters With(float die, float m, float f, float bear, float h, float w) {
  EstimationParameters p;
  p.max_die_age = die;
  p.min_m_mar_age = m;
  p.min_f_mar_age = f;
  p.max_child_bearing_age = bear;
  p.max_diff_h_over_w = h;
  p.max_diff_w_over_h = w;
  return p;
}

TEST(CheckParameters, ChecksInOrder) {
  // Each limit is hit exactly. With die 59, f 14 and h 45, the sum 14+45 equals 59, so check 2
  // fails, while die 60 passes. With m 16 and w 84 the sum is 100, equal to die. The last case
  // breaks all three checks (bear 50 equals die 50, and 59 and 100 both exceed 50) yet expects
  // only check 1's message.
  const ParameterCase cases[] = {
      {"defaults", With(100, 16, 14, 50, 45, 30), 0},
      {"bearing equals death age", With(50, 16, 14, 50, 20, 20), 1},
      {"bearing equals women's minimum", With(100, 16, 35, 35, 45, 30), 1},
      {"husband difference reaches the limit", With(59, 16, 14, 50, 45, 30), 2},
      {"husband difference just below", With(60, 16, 14, 50, 45, 30), 0},
      {"wife difference reaches the limit", With(100, 16, 14, 50, 45, 84), 3},
      {"first check wins", With(50, 16, 14, 50, 45, 84), 1},
  };
  for (const auto& c : cases) {
    auto msg = CheckParameters(c.p);
    SCOPED_TRACE(c.name);
    switch (c.failing_check) {
      case 0:
        EXPECT_FALSE(msg.has_value());
        break;
      case 1:
        // The expected texts keep their CRLF breaks, and in checks 1 and 3 the space before the
        // first break, so they must match character for character.
        EXPECT_EQ(*msg,
                  "The Maximum child bearing age for females must be \r\ngreater than the Minimum "
                  "marriage/motherhood age for females\r\nand less than the Maximum age at death.");
        break;
      case 2:
        EXPECT_EQ(*msg,
                  "The Maximum age at death must be greater than the\r\nsum of the Maximum age "
                  "difference if husband older than wife\r\nand the Minimum marriage/motherhood "
                  "age for females.");
        break;
      case 3:
        EXPECT_EQ(*msg,
                  "The Maximum age at death must be greater than the \r\nsum of the Maximum age "
                  "difference if wife older than husband\r\nand the Minimum marriage/fatherhood "
                  "age for males.");
        break;
    }
  }
}

TEST(RunSettings, DefaultsFollowTheClock) {
  RunSettings s = DefaultRunSettings(2026, "/home/g");
  EXPECT_EQ(s.CurrentYear, 2026);
  EXPECT_EQ(s.LivingYear, 2026);
  // 2126 is the clock year plus 100, and it stays put when CurrentYear is later stored, as the
  // next test shows.
  EXPECT_EQ(s.LatestValidYear, 2126);
  EXPECT_EQ(s.MaxDieAge, 100);
  EXPECT_EQ(s.BirthSpacing, 1.5f);
  EXPECT_TRUE(s.HaltAndWarn);
  EXPECT_FALSE(s.BirthOrder);
  EXPECT_FALSE(s.ReplaceDates);
  EXPECT_EQ(s.AliveFilePath, "Tnxalive.txt");
  // Scratch names are joined onto the startup folder passed in, here /home/g.
  EXPECT_EQ(s.ScratchPath("#INDI#.R&D"), "/home/g/#INDI#.R&D");
}

TEST(RunSettings, StoredCurrentYearLeavesLatestValidYear) {
  RunSettings s = DefaultRunSettings(2026, "/w");
  EstimationParameters p = s.Parameters();
  p.current_year = 1990;
  // Storing a changed current year moves CurrentYear only; the true flag comes back as BirthOrder.
  StoreParameters(p, true, &s);
  EXPECT_EQ(s.CurrentYear, 1990);
  EXPECT_EQ(s.LatestValidYear, 2126);
  EXPECT_TRUE(s.BirthOrder);
}

TEST(JoinPath, AddsOneSeparator) {
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  // An empty folder adds no separator, and a name without a slash has an empty folder.
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(FolderOf("/x/y.ged"), "/x");
  EXPECT_EQ(FolderOf("y.ged"), "");
}

// Start over an in-memory disk whose working folder ("/work") is not the
// folder the program started in.
class StartTest : public ::testing::Test {
 protected:
  // A minimal GEDCOM with CRLF line ends: one person, I1, born 1900.
  static constexpr const char* kInput =
      "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1900\r\n0 TRLR\r\n";

  // The startup folder /start differs from both the input folder /data and the output folder /out,
  // so scratch paths and the output lock fall in different folders.
  StartTest() : settings_(DefaultRunSettings(2026, "/start")) {
    settings_.InGEDFile = "/data/in.ged";
    settings_.OutGEDFile = "/out/out.ged";
    settings_.SideFileFolder = "/out";
    request_.living_year = 2026;
    request_.options.halt_and_warn = false;
    request_.options.review_living_requested = false;
    request_.options.review_estimates_requested = false;
    fs_.SetFile("/data/in.ged", kInput);
  }

  StartResult Run() { return Start(&settings_, request_, &ui_, &fs_); }

  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
  StartRequest request_;
};

struct NameCase {
  const char* name;
  const char* in;
  const char* out;
  const char* message;  // nullptr: the run goes ahead
};

TEST_F(StartTest, FileNameChecks) {
  const NameCase cases[] = {
      {"no input", "", "/out/out.ged", "Input or Output File name is missing."},
      {"no output", "/data/in.ged", "", "Input or Output File name is missing."},
      {"equal names", "/data/in.ged", "/data/in.ged",
       "Output File must be different than Input File."},
      {"names differing in letter case", "/data/in.ged", "/data/IN.ged", nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh UI for each case, so the message count covers only this case.
    ui_ = ScriptedUi();
    settings_.InGEDFile = c.in;
    settings_.OutGEDFile = c.out;
    StartResult r = Run();
    // The letter-case pair goes ahead because /data/IN.ged does not exist on the in-memory disk,
    // so NamesSameFile never reaches SameFile.
    if (c.message == nullptr) {
      EXPECT_EQ(r.end, RunEnd::kDone);
      continue;
    }
    EXPECT_EQ(r.end, RunEnd::kNotStarted);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::kPlain);
    EXPECT_EQ(ui_.messages[0].title, "TARNIX");
    // Start sets the progress caption only after the driver has run, so no caption means it
    // returned before any run.
    EXPECT_TRUE(ui_.captions.empty());
    EXPECT_EQ(fs_.GetFile("/data/in.ged"), kInput);
  }
}

TEST_F(StartTest, ScratchFilesStayInTheStartupFolder) {
  // A forced-living entry makes Start hand the list to the run, which writes scratch files to
  // check.
  request_.forced_living = {MakeXrefKey("I1")};
  ASSERT_EQ(Run().end, RunEnd::kDone);
  EXPECT_EQ(settings_.StartupFolder, "/start");
  EXPECT_EQ(settings_.ForcedLivingCount, 1);
  for (const std::string& path : fs_.write_paths()) {
    if (path.find('#') != std::string::npos) {
      // rfind with position 0 only tests whether the path begins with /start/#.
      EXPECT_EQ(path.rfind("/start/#", 0), 0u) << path;
    }
  }

  // The lock that keeps a second run out is that of the startup folder too.
  std::unique_ptr<FileLock> held;
  // Holding the startup folder's lock makes LockFolders report busy, so Start shows its message
  // and returns kNotStarted.
  ASSERT_TRUE(fs_.Lock("/start/#TARNIX#.LCK", &held).ok());
  EXPECT_EQ(Run().end, RunEnd::kNotStarted);
}

TEST_F(StartTest, ForcedListThatCannotBeHandedOverEndsTheProgram) {
  request_.forced_living = {MakeXrefKey("I1"), MakeXrefKey("I2")};
  // Failing writes make the hand-over of the forced list fail. Start then deletes any table left
  // behind, shows the scratch-file message and returns kEndProgram without running.
  fs_.FailWritesFrom(1);
  StartResult r = Run();
  EXPECT_EQ(r.end, RunEnd::kEndProgram);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Unable to open scratch files.");
  EXPECT_EQ(ui_.messages[0].kind, MessageKind::kPlain);
  EXPECT_EQ(ui_.messages[0].title, "TARNIX");
  EXPECT_TRUE(ui_.captions.empty());  // no run began
}

}  // namespace
}  // namespace tarnix
