// The framing of a run: Start's checks, input failures with their texts and
// line numbers, system failures and the clean-up after every run.
#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "run/memory_run_test.h"
#include "run/run_summary.h"
#include "support/tree_generator.h"
#include "support/utf16_text.h"

namespace tarnix {
namespace {

// The scratch tables a run keeps in the work folder. Every test that ends a run, however it ends,
// checks that none of these paths is left behind, so a change to a scratch name must be made here
// too.
const char* const kScratch[] = {"/work/#ALIVE1#.$EQ", "/work/#ALIVE2#.$EQ", "/work/#INDI#.R&D",
                                "/work/#FAM#.R&D",    "/work/#INDOMI#.R&D", "/work/#FAMOMI#.R&D",
                                "/work/#RECMRK#.R&D", "/work/#PTR#.R&D",    "/work/#CUT#.R&D",
                                "/work/#FAMCHG#.R&D"};

// Fixture that runs the driver on in-memory files. The tests below read the input from
// /data/in.ged and find the results in /out, with /work as the work folder.
class RunDriverTest : public MemoryRunTest {
 protected:
  // Every test starts from the same fixed settings, so the expected messages and outputs are the
  // same in every test.
  RunDriverTest() : MemoryRunTest(2026, "/work") {}

  // Puts the given bytes in as the input GEDCOM, then starts a run with the fixture's current
  // settings and request. Tests that need a missing or special input call StartRun directly
  // instead.
  StartResult Run(const std::string& input) {
    SetInput(input);
    return StartRun();
  }

  std::string LastCritical() const {
    for (auto it = ui_.messages.rbegin(); it != ui_.messages.rend(); ++it) {
      if (it->kind == MessageKind::kCritical) return it->text;
    }
    return "<none>";
  }

  // Checks each scratch path on its own and streams the path, so a failure names the file that was
  // left.
  void ExpectNoScratchFiles() {
    for (const char* path : kScratch) EXPECT_FALSE(fs_.HasFile(path)) << path;
  }
};

TEST_F(RunDriverTest, EmptyInputFailsAtLineZeroAndTouchesNothing) {
  fs_.SetFile("/out/Tnxalive.txt", "old");
  StartResult r = Run("");
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(), "Unexpected end of file in input GEDCOM at line # 0.\r\n");
  EXPECT_EQ(ui_.messages.back().title, "TARNIX");
  EXPECT_TRUE(fs_.HasFile("/out/Tnxalive.txt"));
  EXPECT_FALSE(fs_.HasFile("/out/Tnxerror.log"));
  ExpectNoScratchFiles();
}

// One input failure: a label for the trace, the input bytes and the full critical text expected,
// which is the message line and then the failing line.
struct InputFailureCase {
  const char* name;
  std::string input;
  std::string message;
};

TEST_F(RunDriverTest, InputFailuresNameTheLine) {
  const InputFailureCase cases[] = {
      {"first line not HEAD", "0 @I1@ INDI\r\n0 TRLR\r\n",
       "Unexpected data read from input GEDCOM at line # 1.\r\n0 @I1@ INDI"},
      {"header check on input ending after line 1", "0 HEADER\r\n",
       "Unexpected end of file in input GEDCOM at line # 1.\r\n0 HEADER"},
      {"head line only", "0 HEAD\r\n", "Unexpected end of file in input GEDCOM at line # 2.\r\n0 HEAD"},
      {"no trailer", "0 HEAD\r\n1 CHAR ASCII\r\n0 @N1@ NOTE x\r\n1 CONT y\r\n",
       "Unexpected end of file in input GEDCOM at line # 5.\r\n1 CONT y"},
      {"shown line read in the file's charset", "0 HEAD\r\n1 CHAR ANSEL\r\n0 @N1@ NOTE Ren\xE2" "e\r\n",
       "Unexpected end of file in input GEDCOM at line # 4.\r\n0 @N1@ NOTE René"},
      {"shown line with bytes that are no UTF-8", "0 HEAD\r\n0 @N1@ NOTE caf\xE9 \x80\r\n",
       "Unexpected end of file in input GEDCOM at line # 3.\r\n0 @N1@ NOTE café €"},
  };
  // Each case gets a fresh ScriptedUi, so LastCritical sees only this run's messages. The file
  // system is kept, so the scratch check also covers files left by the cases before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    StartResult r = Run(c.input);
    EXPECT_EQ(r.end, RunEnd::kFailed);
    EXPECT_EQ(LastCritical(), c.message);
    EXPECT_FALSE(fs_.HasFile("/out/out.ged"));
    ExpectNoScratchFiles();
  }
}

// A run that fails after the header keeps the earlier output and log byte for byte. The path set
// shows that no staged result or work file stays: only the input and the two earlier results
// remain, and no folder but /out.
TEST_F(RunDriverTest, FailedRunLeavesTheEarlierResultsAndNoTemporaryFile) {
  fs_.SetFile("/out/out.ged", "earlier output");
  fs_.SetFile("/out/Tnxerror.log", "earlier log");
  EXPECT_EQ(Run("0 HEAD\r\n0 @N1@ NOTE\r\n").end, RunEnd::kFailed);
  EXPECT_EQ(fs_.GetFile("/out/out.ged"), "earlier output");
  EXPECT_EQ(fs_.GetFile("/out/Tnxerror.log"), "earlier log");
  EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
  EXPECT_EQ(fs_.Paths(), (std::set<std::string>{"/data/in.ged", "/out/out.ged",
                                                "/out/Tnxerror.log"}));
}

// The caption hook runs at each phase change. After "Progress", /out must still hold the earlier
// output and no alive list, so the results appear only when they are committed at the end.
TEST_F(RunDriverTest, ResultsAppearTogetherAtTheEndWithTheirPermissions) {
  fs_.SetFile("/out/out.ged", "earlier output");
  bool seen_early = false;
  ui_.on_caption = [&](const std::string& caption) {
    // Until the run has succeeded, the earlier results are what the folder holds.
    if (caption == "Progress") return;
    if (fs_.GetFile("/out/out.ged") != "earlier output" || fs_.HasFile("/out/Tnxalive.txt")) {
      seen_early = true;
    }
  };
  // A person born 1990 with no death counts as living: left out of out.ged and listed first in
  // Tnxalive.txt.
  ASSERT_EQ(Run("0 HEAD\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1990\r\n0 TRLR\r\n").end,
            RunEnd::kDone);
  EXPECT_FALSE(seen_early);
  EXPECT_EQ(fs_.GetFile("/out/out.ged").find("I1"), std::string::npos);  // living, left out
  EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt").substr(0, 4), "@I1@");
  EXPECT_TRUE(fs_.HasFile("/out/Tnxdates.txt"));
  EXPECT_TRUE(fs_.HasFile("/out/Tnxerror.log"));
  // Only the output GEDCOM gets the user's usual permissions; the lists of
  // living persons stay the owner's.
  EXPECT_EQ(fs_.user_permissions().size(), 1u);
  EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
  EXPECT_EQ(ui_.messages.back().text, "Done!");
}

// A person born 1900 who died 1970 is published; one born 1990 is living.
const char kUtf16Tree[] =
    "0 HEAD\r\n1 SOUR X\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Zoë /Ødegård/\r\n"
    "1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n2 DATE 1970\r\n2 PLAC Київ 😀\r\n"
    "0 @I2@ INDI\r\n1 NAME Łucja /Nowak/\r\n1 BIRT\r\n2 DATE 1990\r\n0 TRLR\r\n";

// Tries all four UTF-16 forms: both byte orders, with and without a byte order mark. Each must
// give the same UTF-8 output, with the CHAR line rewritten to UTF-8. Each also lists the living
// person I2 and ends the summary with the conversion line.
TEST_F(RunDriverTest, Utf16InputGivesUtf8OutputAndListsAndSaysSo) {
  for (Utf16Form form : {Utf16Form::kBigEndian, Utf16Form::kLittleEndian}) {
    for (bool mark : {true, false}) {
      // A trace label such as "10" means big-endian without a mark.
      SCOPED_TRACE(std::to_string(form == Utf16Form::kBigEndian) + std::to_string(mark));
      StartResult r = Run(Utf16Of(kUtf16Tree, form, mark));
      ASSERT_EQ(r.end, RunEnd::kDone) << LastCritical();
      EXPECT_EQ(fs_.GetFile("/out/out.ged"),
                "0 HEAD\r\n1 SOUR X\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Zoë /Ødegård/\r\n"
                "1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n2 DATE 1970\r\n2 PLAC Київ 😀\r\n"
                "0 @TARNIX40@ SOUR\r\n1 TEXT Date estimate by TARNIX 4.0.\r\n0 TRLR\r\n");
      EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt").substr(0, 21), "@I2@ Łucja /Nowak/,U");
      EXPECT_TRUE(r.state.InputFromUtf16);
      EXPECT_EQ(SummaryCounts(r.state).back().label, "Input converted:");
      EXPECT_EQ(SummaryCounts(r.state).back().value, "from UTF-16 to UTF-8");
    }
  }
  // The same text given as plain bytes is not converted: there is no conversion summary line and
  // the header keeps CHAR UNICODE.
  StartResult plain = Run(kUtf16Tree);
  ASSERT_EQ(plain.end, RunEnd::kDone);
  EXPECT_FALSE(plain.state.InputFromUtf16);
  EXPECT_NE(SummaryCounts(plain.state).back().label, "Input converted:");
  EXPECT_NE(fs_.GetFile("/out/out.ged").find("1 CHAR UNICODE\r\n"), std::string::npos);
}

TEST_F(RunDriverTest, DamagedUtf16NamesFileAndLineAndKeepsEarlierResults) {
  fs_.SetFile("/out/out.ged", "earlier output");
  fs_.SetFile("/out/Tnxalive.txt", "earlier list");
  std::string text = kUtf16Tree;
  size_t cut = text.find("Zo");
  std::string bytes = Utf16Of(text.substr(0, cut), Utf16Form::kLittleEndian, true) +
                      std::string("\x00\xDC", 2) +
                      Utf16Of(text.substr(cut), Utf16Form::kLittleEndian, false);
  StartResult r = Run(bytes);
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(),
            "Damaged UTF-16 text in input GEDCOM /data/in.ged at line # 5: a lone surrogate U+DC00.");
  EXPECT_EQ(fs_.GetFile("/out/out.ged"), "earlier output");
  EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt"), "earlier list");
  ExpectNoScratchFiles();

  // A byte too many at the end of a file without a trailer.
  ui_ = ScriptedUi();
  text = text.substr(0, text.find("0 TRLR"));
  r = Run(Utf16Of(text, Utf16Form::kBigEndian, false) + "x");
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(),
            "Damaged UTF-16 text in input GEDCOM /data/in.ged at line # 15: an odd number of bytes.");
  EXPECT_EQ(fs_.GetFile("/out/out.ged"), "earlier output");
}

// What the user reads (the question, the lists) is UTF-8; the output GEDCOM
// keeps the file's own bytes. The living person comes first, the kept one
// after it.
TEST_F(RunDriverTest, ShownTextIsUtf8AndTheOutputKeepsItsBytes) {
  // Each case pairs a header charset with one living and one kept person. It also holds the
  // expected starts of the review question, the alive list and the error log.
  struct Case {
    const char* name;
    std::string header;  // the lines after 0 HEAD
    std::string living;
    std::string kept;
    const char* question;    // in the living review
    const char* alive_line;  // the start of Tnxalive.txt
    const char* error_line;  // the start of Tnxerror.log
  };
  // In the second case the kept person dies before being born, so the error log must start with
  // that person's id and name. An empty error_line, as in the first case, checks nothing.
  const Case cases[] = {
      {"ANSEL names", "1 CHAR ANSEL\r\n",
       "0 @I1@ INDI\r\n1 NAME Fran\xF0" "cois /M\xE8uller/\r\n1 BIRT\r\n2 DATE 1990\r\n",
       "0 @I2@ INDI\r\n1 NAME \xA1ucja /\xE2Sliwa/\r\n1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n"
       "2 DATE 1970\r\n2 PLAC K\xE8oln\r\n",
       "Fran\u00e7ois /M\u00fcller/    Sex: U", "@I1@ Fran\u00e7ois /M\u00fcller/,U,", ""},
      // Ids are read as UTF-8 with Windows-1252 for other bytes.
      {"ids beyond ASCII", "",
       "0 @I\xE9" "1@ INDI\r\n1 NAME Ren\xE9 /Dubois/\r\n1 BIRT\r\n2 DATE 1990\r\n",
       "0 @J\xE9@ INDI\r\n1 NAME Old /Man/\r\n1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n2 DATE 1850\r\n",
       "Ren\u00e9 /Dubois/    Sex: U\r\nI\u00e91\r\n", "@I\u00e91@ Ren\u00e9 /Dubois/,U,", "J\u00e9 Old /Man/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The living review is asked for and answered yes once, so exactly one review call is
    // expected, for the living person.
    request_.options.review_living_requested = true;
    ui_.review_answers = {ReviewChoice::kYes};
    ui_.review_calls.clear();
    // The living person comes before the kept one. The expected output is the header, then the
    // kept record with its bytes unchanged, then the TARNIX source record, with the living person
    // dropped.
    StartResult r = Run("0 HEAD\r\n" + c.header + c.living + c.kept + "0 TRLR\r\n");
    ASSERT_EQ(r.end, RunEnd::kDone);
    ASSERT_EQ(ui_.review_calls.size(), 1u);
    EXPECT_NE(ui_.review_calls[0].text.find(c.question), std::string::npos)
        << ui_.review_calls[0].text;
    // rfind(x, 0) == 0 tests that the file starts with x.
    EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt").rfind(c.alive_line, 0), 0u);
    EXPECT_EQ(fs_.GetFile("/out/Tnxerror.log").rfind(c.error_line, 0), 0u);
    EXPECT_EQ(fs_.GetFile("/out/out.ged"),
              "0 HEAD\r\n" + c.header + c.kept +
                  "0 @TARNIX40@ SOUR\r\n1 TEXT Date estimate by TARNIX 4.0.\r\n0 TRLR\r\n");
  }
}

TEST_F(RunDriverTest, LongFailingLineIsCutTo255Characters) {
  std::string long_line = "0 @N1@ NOTE " + std::string(400, 'x');
  Run("0 HEAD\r\n" + long_line + "\r\n");
  EXPECT_EQ(LastCritical(), "Unexpected end of file in input GEDCOM at line # 3.\r\n" +
                                long_line.substr(0, 255));
}

// With all three side files turned off, a failing run leaves the old side files as they were. A
// finished run removes them, so old lists never sit next to a new output.
TEST_F(RunDriverTest, SideFilesNotRequestedGoOnlyWhenTheRunSucceeds) {
  request_.options.alive_file = request_.options.estimates_file = false;
  request_.options.errors_file = false;
  const char* const kSide[] = {"/out/Tnxalive.txt", "/out/Tnxdates.txt", "/out/Tnxerror.log"};
  for (const char* name : kSide) fs_.SetFile(name, "old");
  EXPECT_EQ(Run("0 HEAD\r\n").end, RunEnd::kFailed);
  for (const char* name : kSide) EXPECT_EQ(fs_.GetFile(name), "old") << name;
  EXPECT_EQ(Run("0 HEAD\r\n0 TRLR\r\n").end, RunEnd::kDone);
  for (const char* name : kSide) EXPECT_FALSE(fs_.HasFile(name)) << name;
}

// A first, good run records the path of every write in order. Then, for each n, writes from the
// n-th on fail. The failure must name /work when that write went to the work folder and /out
// otherwise, and every earlier result must stay.
TEST_F(RunDriverTest, DiskFullAtAnyWriteKeepsTheEarlierResultsAndNamesTheFolder) {
  const std::string input =
      "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
      "0 @I2@ INDI\r\n1 NAME C /B/\r\n1 BIRT\r\n2 DATE 1990\r\n1 FAMC @F1@\r\n"
      "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n0 TRLR\r\n";
  StartResult good = Run(input);
  ASSERT_EQ(good.end, RunEnd::kDone);
  // paths[n - 1] is the file that the n-th write goes to, taken from the good run; this holds
  // because the failing runs use the same input.
  const std::vector<std::string> paths = fs_.write_paths();
  const std::string good_output = fs_.GetFile("/out/out.ged");
  ASSERT_GT(paths.size(), 3u);
  for (size_t n = 1; n <= paths.size(); ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n) + " to " + paths[n - 1]);
    // A fresh file system for each n, so a failed run can't leave files for the next one.
    fs_ = MemFileSystem();
    ui_ = ScriptedUi();
    fs_.SetFile("/out/out.ged", "old output");
    fs_.SetFile("/out/Tnxalive.txt", "x");
    fs_.SetFile("/out/Tnxerror.log", "old log");
    // FailWritesFrom makes the n-th write and every later one fail, not just one write.
    fs_.FailWritesFrom(static_cast<long>(n));
    StartResult r = Run(input);
    if (r.end == RunEnd::kDone) {
      // Tables hold their records in memory; writing them out at the very end
      // may fail without harm, since they are deleted right after.
      EXPECT_EQ(paths[n - 1].rfind("/work/#", 0), 0u);
      EXPECT_EQ(fs_.GetFile("/out/out.ged"), good_output);
      ExpectNoScratchFiles();
      continue;
    }
    EXPECT_EQ(r.end, RunEnd::kFailed);
    const char* full = paths[n - 1].rfind("/work/", 0) == 0 ? "/work" : "/out";
    EXPECT_EQ(LastCritical(),
              std::string("Insufficient disk space.\r\nThe folder ") + full + " is full.");
    EXPECT_EQ(fs_.GetFile("/out/out.ged"), "old output");
    EXPECT_EQ(fs_.GetFile("/out/Tnxalive.txt"), "x");
    EXPECT_EQ(fs_.GetFile("/out/Tnxerror.log"), "old log");
    EXPECT_FALSE(fs_.HasFile("/out/Tnxdates.txt"));
    EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
    for (const auto& m : ui_.messages) EXPECT_NE(m.text, "Done!");
    ExpectNoScratchFiles();
  }
}

// A shuffled tree of 60 persons makes every phase report steps, sorting included. The good run
// counts the progress steps. The later runs stop at steps 1, 8, 15, and so on, and each must end
// stopped, show no message and leave only the input and the earlier output.
TEST_F(RunDriverTest, StopRequestEndsTheRunAtAnyProgressStepQuietly) {
  TreeOptions tree;
  tree.persons = 60;
  tree.shuffled = true;  // sorts too, so every phase has its steps
  const std::string input = GenerateTreeText(tree);
  ASSERT_EQ(Run(input).end, RunEnd::kDone);
  const size_t steps = ui_.progress.size();
  ASSERT_GT(steps, 50u);
  for (size_t stop_at = 1; stop_at < steps - 2; stop_at += 7) {
    SCOPED_TRACE("stop after step " + std::to_string(stop_at));
    fs_ = MemFileSystem();
    ui_ = ScriptedUi();
    ui_.stop_after_progress_steps = stop_at;
    fs_.SetFile("/out/out.ged", "earlier output");
    StartResult r = Run(input);
    EXPECT_EQ(r.end, RunEnd::kStopped);
    // The front end says why the run ended; the engine shows nothing.
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(fs_.Paths(), (std::set<std::string>{"/data/in.ged", "/out/out.ged"}));
    EXPECT_EQ(fs_.GetFile("/out/out.ged"), "earlier output");
    EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
  }
}

TEST_F(RunDriverTest, StopAskedForAfterTheResultsAreInPlaceChangesNothing) {
  // LateStop asks to stop only once "Done!" is shown, after the results are in place. The run must
  // still count as done, with the new output kept.
  struct LateStop : ScriptedUi {
    int ShowMessage(const std::string& text, MessageKind kind, const std::string& title) override {
      if (text == "Done!") stop = true;
      return ScriptedUi::ShowMessage(text, kind, title);
    }
    bool StopRequested() override { return stop; }
    bool stop = false;
  } ui;
  // This test calls Start directly with its own UI, so it sets up the input and /out itself.
  fs_.SetFile("/data/in.ged", "0 HEAD\r\n0 @I1@ INDI\r\n0 TRLR\r\n");
  fs_.AddFolder("/out");
  EXPECT_EQ(Start(&settings_, request_, &ui, &fs_).end, RunEnd::kDone);
  EXPECT_TRUE(fs_.GetFile("/out/out.ged").ends_with("0 TRLR\r\n"));
  EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
  ExpectNoScratchFiles();
}

// The input is rewritten in place when the chosen caption appears. The cases are a same-length
// change during pass 1, then a shorter and a longer file while the output is being written. All
// three must fail with the same message and leave no new result.
TEST_F(RunDriverTest, InputChangedDuringTheRunGivesNoOutput) {
  const std::string input = "0 HEAD\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1890\r\n0 TRLR\r\n";
  struct Case {
    const char* at_caption;
    std::string rewritten;
  };
  const Case cases[] = {
      // Same length, other bytes: only the checksum can tell.
      {"Analyzing and calculating dates (pass #1).",
       "0 HEAD\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 1990\r\n0 TRLR\r\n"},
      {"Creating the Output GEDCOM.", "0 HEAD\r\n0 TRLR\r\n"},
      {"Creating the Output GEDCOM.", input + "0 @I2@ INDI\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewritten);
    fs_ = MemFileSystem();
    ui_ = ScriptedUi();
    fs_.SetFile("/out/out.ged", "earlier output");
    // The hook captures c by reference; this is fine because the run ends within the same loop
    // step.
    ui_.on_caption = [&](const std::string& caption) {
      if (caption == c.at_caption) fs_.RewriteInPlace("/data/in.ged", c.rewritten);
    };
    EXPECT_EQ(Run(input).end, RunEnd::kFailed);
    EXPECT_EQ(LastCritical(),
              "The input GEDCOM changed during the run.\r\nProcessing cannot continue.");
    EXPECT_EQ(fs_.GetFile("/out/out.ged"), "earlier output");
    EXPECT_FALSE(fs_.HasFile("/out/Tnxalive.txt"));
    EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
    ExpectNoScratchFiles();
  }
}

// Each case breaks one thing about the result names or folders. The run must end not started, with
// a message, no path added or removed and no caption shown, because these checks come before the
// run shows any progress.
TEST_F(RunDriverTest, ResultNamesAndFoldersAreCheckedBeforeAnything) {
  struct Case {
    const char* name;
    std::function<void(MemFileSystem*, RunSettings*)> setup;
    std::string message;
  };
  const Case cases[] = {
      {"output is a folder", [](MemFileSystem* fs, RunSettings*) { fs->AddFolder("/out/out.ged"); },
       "/out/out.ged is a folder; TARNIX will not replace it."},
      {"output is a device", [](MemFileSystem* fs, RunSettings*) { fs->AddSpecial("/out/out.ged"); },
       "/out/out.ged is a device or a pipe, not a file; TARNIX will not replace it."},
      {"a side file is a folder",
       [](MemFileSystem* fs, RunSettings*) { fs->AddFolder("/out/Tnxerror.log"); },
       "/out/Tnxerror.log is a folder; TARNIX will not replace it."},
      {"name ends in a slash", [](MemFileSystem*, RunSettings* s) { s->OutGEDFile = "/out/"; },
       "The Output GEDCOM /out/ names a folder, not a file."},
      {"name too long",
       [](MemFileSystem*, RunSettings* s) { s->OutGEDFile = "/out/" + std::string(256, 'x'); },
       "The name of the Output GEDCOM is too long."},
      {"folder missing",
       [](MemFileSystem*, RunSettings* s) {
         s->OutGEDFile = "/gone/out.ged";
         s->SideFileFolder = "/gone";
       },
       "The folder /gone does not exist."},
      {"output folder busy",
       [](MemFileSystem* fs, RunSettings*) {
         // The lock must still be held when the run starts, so it lives in a static. The reset
         // first drops any lock left from an earlier call of this setup.
         static std::unique_ptr<FileLock> held;
         held.reset();
         ASSERT_TRUE(fs->Lock("/out/#TARNIX#.LCK", &held).ok());
       },
       "Another TARNIX run is writing into the folder /out.\r\n"
       "Wait until it ends, or choose another output folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_ = MemFileSystem();
    ui_ = ScriptedUi();
    // Every case starts from the same names and folder, and setup then changes one thing.
    settings_.OutGEDFile = "/out/out.ged";
    settings_.SideFileFolder = "/out";
    fs_.AddFolder("/out");
    c.setup(&fs_, &settings_);
    // The input is in place before the snapshot, so the snapshot already holds that path.
    fs_.SetFile("/data/in.ged", "0 HEAD\r\n0 TRLR\r\n");
    const std::set<std::string> before = fs_.Paths();
    EXPECT_EQ(Run("0 HEAD\r\n0 TRLR\r\n").end, RunEnd::kNotStarted);
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages.back().text, c.message);
    EXPECT_EQ(fs_.Paths(), before);
    EXPECT_TRUE(ui_.captions.empty());
  }
}

// An unwritable /out is a system failure that carries the OS error text. It comes before any phase
// caption other than "Progress".
TEST_F(RunDriverTest, UnwritableOutputFolderFailsBeforeReading) {
  fs_.MakeUnwritable("/out");
  EXPECT_EQ(Run("0 HEAD\r\n0 TRLR\r\n").end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(),
            "Unable to write into the folder /out: Permission denied\r\nProcessing cannot continue.");
  EXPECT_TRUE(ui_.captions.empty() || ui_.captions.back() == "Progress");
  ExpectNoScratchFiles();
}

// A pipe given as the input is refused when it is opened, and no folder but /out is created.
TEST_F(RunDriverTest, InputThatIsNoRegularFileIsRefusedAtOnce) {
  fs_.AddFolder("/out");
  fs_.AddSpecial("/dev/fifo");
  settings_.InGEDFile = "/dev/fifo";
  EXPECT_EQ(StartRun().end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(), "/dev/fifo: not a regular file (a folder, a device or a pipe)\r\n"
                            "Processing cannot continue.");
  EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
}

// One forced-living id, with every write failing from the first. Handing the list over fails, the
// run ends with kEndProgram rather than kFailed, and no scratch file stays.
TEST_F(RunDriverTest, FailedForcedListHandOverLeavesNoScratchFile) {
  request_.forced_living = {MakeXrefKey("I1")};
  fs_.FailWritesFrom(1);
  EXPECT_EQ(Run("0 HEAD\r\n0 TRLR\r\n").end, RunEnd::kEndProgram);
  EXPECT_EQ(ui_.messages.back().text, "Unable to open scratch files.");
  ExpectNoScratchFiles();
}

// A read error is a system failure: the path, "read error" and "Processing cannot continue.",
// worded unlike the input-format failures above.
TEST_F(RunDriverTest, FailingReadIsASystemFailure) {
  fs_.FailReadsOf("/data/in.ged");
  StartResult r = Run("0 HEAD\r\n0 TRLR\r\n");
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(), "/data/in.ged: read error\r\nProcessing cannot continue.");
  ExpectNoScratchFiles();
}

// /data/in.ged is never created here, so opening the input fails with the OS text for a missing
// file.
TEST_F(RunDriverTest, MissingInputIsASystemFailure) {
  fs_.AddFolder("/out");
  StartResult r = StartRun();
  EXPECT_EQ(r.end, RunEnd::kFailed);
  EXPECT_EQ(LastCritical(),
            "/data/in.ged: No such file or directory\r\nProcessing cannot continue.");
}

// A missing output name, and an output name equal to the input name, are refused with plain
// messages, not critical ones, and the input is left as it was.
TEST_F(RunDriverTest, StartRefusesMissingAndEqualNames) {
  settings_.OutGEDFile = "";
  EXPECT_EQ(Run("0 HEAD\r\n").end, RunEnd::kNotStarted);
  EXPECT_EQ(ui_.messages.back().text, "Input or Output File name is missing.");
  EXPECT_EQ(ui_.messages.back().kind, MessageKind::kPlain);

  settings_.OutGEDFile = settings_.InGEDFile;
  EXPECT_EQ(Run("0 HEAD\r\n").end, RunEnd::kNotStarted);
  EXPECT_EQ(ui_.messages.back().text, "Output File must be different than Input File.");
  EXPECT_EQ(fs_.GetFile("/data/in.ged"), "0 HEAD\r\n");
}

// Even a run that then fails on its input has already filled the settings. The side paths are the
// side folder followed by fixed names: "/side/" gives "/side/Tnxalive.txt" with one slash. The
// request's living year and options are copied in, and the display ends back at "Progress" with
// progress 0.
TEST_F(RunDriverTest, StartPreparesPathsAndOptions) {
  settings_.SideFileFolder = "/side/";
  fs_.AddFolder("/side/");
  request_.living_year = 1950;
  request_.options.replace_dates = true;
  Run("0 HEAD\r\n");
  EXPECT_EQ(settings_.AliveFilePath, "/side/Tnxalive.txt");
  EXPECT_EQ(settings_.ErrorsFilePath, "/side/Tnxerror.log");
  EXPECT_EQ(settings_.LivingYear, 1950);
  EXPECT_TRUE(settings_.ReplaceDates);
  EXPECT_FALSE(settings_.ForcedLivingPresent);
  EXPECT_EQ(ui_.captions.back(), "Progress");
  EXPECT_EQ(ui_.progress.back(), 0);
}

// A lock held on the work folder's lock file makes a second run refuse to start, with a message
// that names the folder.
TEST_F(RunDriverTest, SecondRunInTheSameFolderIsRefused) {
  std::unique_ptr<FileLock> held;
  ASSERT_TRUE(fs_.Lock("/work/#TARNIX#.LCK", &held).ok());
  EXPECT_EQ(Run("0 HEAD\r\n").end, RunEnd::kNotStarted);
  EXPECT_NE(ui_.messages.back().text.find("/work"), std::string::npos);
}

// Ids out of order, so both tables are sorted; I3 is living in 2026.
const char* const kStopInput =
    "0 HEAD\r\n0 @I2@ INDI\r\n1 NAME C /B/\r\n1 FAMC @F2@\r\n"
    "0 @I1@ INDI\r\n1 NAME A /B/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1900\r\n1 FAMS @F2@\r\n"
    "0 @I3@ INDI\r\n1 NAME D /E/\r\n1 BIRT\r\n2 DATE 1990\r\n1 FAMS @F1@\r\n"
    "0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n0 @F1@ FAM\r\n1 HUSB @I3@\r\n0 TRLR\r\n";

// Where a stop comes: the first caption of a phase to match the prefix, and how many progress
// steps of that phase pass before the stop.
struct StopCase {
  const char* caption;  // the phase the stop comes in
  size_t steps;         // progress steps of that phase before it
};

// For each phase, the run stops after the given steps. It must end stopped with no message, and
// the caption before the final "Progress" must be the stopped phase.
TEST_F(RunDriverTest, StopEndsTheRunInAnyPhaseAsQuitDoes) {
  const StopCase cases[] = {
      {"Reading data from Input GEDCOM.", 1},
      {"Sorting the individuals in the Input GEDCOM.", 1},
      {"Sorting the families in the Input GEDCOM.", 1},
      {"Analyzing and calculating dates (pass #", 1},
      {"Analyzing and calculating dates (final pass #", 1},
      {"Analyzing and calculating dates (final pass #", 3},  // its last step
      {"Creating the Output GEDCOM.", 1},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " step " + std::to_string(c.steps));
    fs_ = MemFileSystem();
    ui_ = ScriptedUi();
    ui_.stop_caption = c.caption;
    ui_.stop_after_progress_steps = c.steps;
    fs_.SetFile("/out/out.ged", "old output");
    StartResult r = Run(kStopInput);
    EXPECT_EQ(r.end, RunEnd::kStopped);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    // No phase begins after the stop; the display returns to "Progress".
    ASSERT_GE(ui_.captions.size(), 2u);
    EXPECT_EQ(ui_.captions[ui_.captions.size() - 2].rfind(c.caption, 0), 0u);
    // No more than one progress value may follow the stop point in that phase.
    EXPECT_LE(ui_.ProgressAfter(ui_.captions[ui_.captions.size() - 2]).size(), c.steps + 1);
    EXPECT_EQ(ui_.captions.back(), "Progress");
    // Results are replaced only by a finished run, even when the stop comes
    // while the output is being written.
    EXPECT_EQ(fs_.GetFile("/out/out.ged"), "old output");
    EXPECT_EQ(fs_.Folders(), std::set<std::string>{"/out"});
    ExpectNoScratchFiles();
  }
}

// Both reviews are on, and the stop comes at the first review. The run ends stopped after exactly
// one review call and keeps the old output.
TEST_F(RunDriverTest, StopDuringAReviewEndsTheRunBeforeTheNextPerson) {
  request_.options.review_living_requested = true;
  request_.options.review_estimates_requested = true;
  fs_.SetFile("/out/out.ged", "old output");
  ui_.review_answers = {ReviewChoice::kYes};
  ui_.stop_at_review = 1;
  StartResult r = Run(kStopInput);
  EXPECT_EQ(r.end, RunEnd::kStopped);
  EXPECT_EQ(ui_.review_calls.size(), 1u);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(fs_.GetFile("/out/out.ged"), "old output");
  ExpectNoScratchFiles();
}

// A run without a stop is done. Closing an unscripted box under halt_and_warn must not count as a
// stop, so that run is done too.
TEST_F(RunDriverTest, RunWithoutAStopIsDoneAndAQuitIsNoStop) {
  EXPECT_EQ(Run(kStopInput).end, RunEnd::kDone);
  ui_ = ScriptedUi();
  request_.options.review_living_requested = true;
  ui_.review_answers = {ReviewChoice::kYes};
  request_.options.halt_and_warn = true;
  ui_.close_box_when_unscripted = true;
  EXPECT_EQ(Run(kStopInput).end, RunEnd::kDone);
}

// Names with the scratch marks are refused in any folder and any letter case, as is a name that
// starts with the alive list's name. Once AliveFilePath names /out, the same bare name in another
// folder is accepted.
TEST(IsRejectedGedcomName, ScratchMarksAndSideFileNames) {
  RunSettings s = DefaultRunSettings(2026, "/w");
  EXPECT_TRUE(IsRejectedGedcomName("/a/x#.r&d", s));
  EXPECT_TRUE(IsRejectedGedcomName("/a/#ALIVE1#.$eq", s));
  EXPECT_TRUE(IsRejectedGedcomName("/anywhere/TNXALIVE.TXT.ged", s));
  EXPECT_FALSE(IsRejectedGedcomName("/a/family.ged", s));
  s.AliveFilePath = "/out/Tnxalive.txt";
  EXPECT_FALSE(IsRejectedGedcomName("/other/Tnxalive.txt", s));
}

}  // namespace
}  // namespace tarnix
