/*
 * Tests Start over an in-memory disk. The first fixture puts the scratch files and the lock that
 * keeps out a second run in the startup folder "/start", and checks how file names are refused.
 * The second fixture feeds two persons whose dates conflict, to follow the error log through whole
 * runs. Each run takes its settings, request and scripted answers from MemoryRunTest members set
 * before StartRun.
 */
#include "run/start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/run_settings.h"
#include "run/memory_run_test.h"

namespace tarnix {
namespace {

// Start over an in-memory disk whose working folder ("/work") is not the
// folder the program started in.
class StartTest : public MemoryRunTest {
 protected:
  static constexpr const char* kInput =
      "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1900\r\n0 TRLR\r\n";

  // "/start" becomes settings_.StartupFolder, as ScratchFilesStayInTheStartupFolder checks.
  StartTest() : MemoryRunTest(2026, "/start") { SetInput(kInput); }

  StartResult Run() { return StartRun(); }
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
    // A fresh ScriptedUi keeps messages from the previous case out of the check for exactly one
    // message.
    ui_ = ScriptedUi();
    settings_.InGEDFile = c.in;
    settings_.OutGEDFile = c.out;
    StartResult r = Run();
    // The only going-ahead case uses names that differ just in letter case, so those names count
    // as different.
    if (c.message == nullptr) {
      EXPECT_EQ(r.end, RunEnd::kDone);
      continue;
    }
    EXPECT_EQ(r.end, RunEnd::kNotStarted);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::kPlain);
    EXPECT_EQ(ui_.messages[0].title, "TARNIX");
    EXPECT_TRUE(ui_.captions.empty());
    // A refused run must leave the input as it was.
    EXPECT_EQ(fs_.GetFile("/data/in.ged"), kInput);
  }
}

TEST_F(StartTest, ScratchFilesStayInTheStartupFolder) {
  request_.forced_living = {MakeXrefKey("I1")};
  ASSERT_EQ(Run().end, RunEnd::kDone);
  EXPECT_EQ(settings_.StartupFolder, "/start");
  EXPECT_EQ(settings_.ForcedLivingCount, 1);
  // Any written path holding '#' is taken as a scratch file, and it must lie under "/start/#"
  // rather than the working folder "/work".
  for (const std::string& path : fs_.write_paths()) {
    if (path.find('#') != std::string::npos) {
      EXPECT_EQ(path.rfind("/start/#", 0), 0u) << path;
    }
  }

  // The lock that keeps a second run out is that of the startup folder too.
  std::unique_ptr<FileLock> held;
  // Holding this lock beforehand makes the next run refuse to start.
  ASSERT_TRUE(fs_.Lock("/start/#TARNIX#.LCK", &held).ok());
  EXPECT_EQ(Run().end, RunEnd::kNotStarted);
}

TEST_F(StartTest, ForcedListThatCannotBeHandedOverEndsTheProgram) {
  request_.forced_living = {MakeXrefKey("I1"), MakeXrefKey("I2")};
  // The two-entry forced list cannot be written out, and this ends the whole program rather than
  // just the run.
  fs_.FailWritesFrom(1);
  StartResult r = Run();
  EXPECT_EQ(r.end, RunEnd::kEndProgram);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Unable to open scratch files.");
  EXPECT_EQ(ui_.messages[0].kind, MessageKind::kPlain);
  EXPECT_EQ(ui_.messages[0].title, "TARNIX");
  EXPECT_TRUE(ui_.captions.empty());  // no run began
}

// CR LF lines with a header in front and a trailer.
std::string Ged(const std::vector<std::string>& body) {
  // Builds header lines, then each body line, then the trailer, all ending in CR LF.
  std::string text = "0 HEAD\r\n1 CHAR ANSEL\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "0 TRLR\r\n";
}

// ---- The error log through a whole run ----

class ErrorLogRunTest : public MemoryRunTest {
 protected:
  ErrorLogRunTest() : MemoryRunTest(2005, "/work") {
    // I1 dies in 1850, before his 1900 birth. I2 has no NAME, which is why his log line shows
    // "//". These two persons give the two inconsistencies.
    SetInput(Ged({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 BIRT", "2 DATE 1900", "1 DEAT",
                  "2 DATE 1850", "0 @I2@ INDI", "1 BIRT", "2 DATE 1700", "1 DEAT",
                  "2 DATE 1900"}));
  }
};

constexpr const char* kTwoLogLines =
    "I1 Ann /Lee/ has birth 1900 and death 1850.\r\n"
    "I2 // has birth 1700 and death 1900.\r\n";

TEST_F(ErrorLogRunTest, LoggedWithoutDialogsWhileHaltAndWarnIsOff) {
  // With halt_and_warn off, no inconsistency dialog opens, yet both lines still reach the log.
  request_.options.halt_and_warn = false;
  StartResult r = StartRun();
  EXPECT_EQ(r.end, RunEnd::kDone);
  EXPECT_TRUE(ui_.intra_calls.empty());
  EXPECT_EQ(fs_.GetFile("/out/Tnxerror.log"), kTwoLogLines);
  EXPECT_EQ(r.state.InconsistenciesLogged, 2);
}

// A run ended by Quit is a failed run: its log goes with it, the earlier
// one stays.
TEST_F(ErrorLogRunTest, QuitKeepsTheEarlierLogAndLeavesNoScratchFiles) {
  fs_.SetFile("/out/Tnxerror.log", "earlier log");
  request_.options.halt_and_warn = true;
  // The first answer continues past I1 and the second quits at I2, so the run ends kFailed.
  ui_.intra_answers.push_back({InconsistencyChoice::kContinue, "1900", "1850"});
  ui_.intra_answers.push_back({InconsistencyChoice::kQuit, "", ""});
  StartResult r = StartRun();
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(ui_.intra_calls.size(), 2u);
  EXPECT_EQ(fs_.GetFile("/out/Tnxerror.log"), "earlier log");
  EXPECT_FALSE(fs_.HasFile("/out/out.ged"));
  for (const char* name : {"#ALIVE1#.$EQ", "#ALIVE2#.$EQ", "#INDI#.R&D", "#FAM#.R&D"}) {
    EXPECT_FALSE(fs_.HasFile(std::string("/work/") + name)) << name;
  }
}

TEST_F(ErrorLogRunTest, NoLogWhenTheOptionIsOff) {
  request_.options.halt_and_warn = true;
  request_.options.errors_file = false;
  // Unscripted dialogs are closed so the run still ends kDone. Two dialogs are still shown even
  // though errors_file is off.
  ui_.close_box_when_unscripted = true;
  StartResult r = StartRun();
  EXPECT_EQ(r.end, RunEnd::kDone);
  EXPECT_EQ(ui_.intra_calls.size(), 2u);
  EXPECT_FALSE(fs_.HasFile("/out/Tnxerror.log"));
}

}  // namespace
}  // namespace tarnix
