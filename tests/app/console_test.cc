// The console program from the outside: exit status, messages, files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "support/corpus.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// `status` is the program's exit code, or -1 when the shell did not end normally (for example,
// killed by a signal); `out` and `err` hold everything written to standard output and standard
// error.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Each test gets its own empty folder under the system temp directory, named from the process id
// and the test's name, and every run of the program happens with that folder as its working
// directory, so files the program writes by plain name land there.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarnix-console-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing the folder before creating it means leftovers from a folder of the same name do not
    // count as files this test's run produced, which `NoScratchFiles` and the directory scan in
    // the explain test rely on.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs after a failed test as well, so the folder is removed either way.
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode writes the bytes unchanged, so "\n" stays one byte; the temporary stream closes at
  // the end of the statement, so the file is complete before any later run reads it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, because nothing can be copied from a
  // stream that never opened.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Runs tarnix in the test folder with stdin from `input`.
  Result Tarnix(const std::string& args, const std::string& input = "") {
    // Standard input always comes from a file, even when `input` is empty, so the program never
    // sees a terminal; the warning test depends on this.
    Write(".stdin", input);
    // `args` is pasted into the shell line as is, so callers quote their own arguments that hold
    // spaces or special characters, as the runs on the example file do with single quotes.
    std::string cmd = "cd '" + dir_.string() + "' && '" + TARNIX_CONSOLE_BIN + "' " + args +
                      " < .stdin > .stdout 2> .stderr";
    // `std::system` returns a wait status rather than the exit code, so the macros unpack it.
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(".stdout"), Read(".stderr")};
  }

  // Scratch files are recognised by the name endings "#.R&D" and "#.$EQ", as in "#INDI#.R&D"; the
  // match is case-sensitive.
  bool NoScratchFiles() {
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      if (n.find("#.R&D") != std::string::npos || n.find("#.$EQ") != std::string::npos) return false;
    }
    return true;
  }

  fs::path dir_;
};

TEST_F(ConsoleTest, EmptyInputReportsLineZero) {
  Write("in.ged", "");
  Result r = Tarnix("--batch in.ged out.ged");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarnix: Unexpected end of file in input GEDCOM at line # 0.\n\n");
  EXPECT_TRUE(NoScratchFiles());
  EXPECT_FALSE(fs::exists(dir_ / "out.ged"));
}

// Errors in the data exit with 1, and the message is followed by the line that was read.
TEST_F(ConsoleTest, FirstLineNotHeadReportsLineOne) {
  Write("in.ged", "0 @I1@ INDI\n0 TRLR\n");
  Result r = Tarnix("--batch in.ged out.ged");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarnix: Unexpected data read from input GEDCOM at line # 1.\n0 @I1@ INDI\n");
}

TEST_F(ConsoleTest, MissingTrailerReportsTheReadThatMetTheEnd) {
  Write("in.ged", "0 HEAD\n1 CHAR ASCII\n0 @N1@ NOTE\n");
  Result r = Tarnix("--batch in.ged out.ged");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarnix: Unexpected end of file in input GEDCOM at line # 4.\n0 @N1@ NOTE\n");
  EXPECT_TRUE(NoScratchFiles());
}

// Each of these is refused as a usage error, with exit status 2.
TEST_F(ConsoleTest, UsageErrors) {
  Write("in.ged", "0 HEAD\n0 TRLR\n");
  const char* const bad[] = {
      "--max-death-age 49 in.ged out.ged",
      "--birth-order in.ged out.ged",
      "in.ged",
      "--no-such-option in.ged out.ged",
  };
  for (const char* args : bad) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Tarnix(args).status, 2);
  }
  // Both ages are in range on their own but not together; `rfind(..., 0) == 0` checks only that
  // the message starts this way.
  Result check = Tarnix("--max-death-age 50 --max-childbearing-age 50 in.ged out.ged");
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err.rfind("tarnix: Inconsistent parameter values: The Maximum child bearing age "
                            "for females must be \n",
                            0),
            0u)
      << check.err;
  EXPECT_EQ(check.out, "");
}

TEST_F(ConsoleTest, RejectedAndEqualNames) {
  Write("in.ged", "0 HEAD\n0 TRLR\n");
  // An output name that looks like a scratch file is refused even in lower case, with status 2.
  Result scratch = Tarnix("--batch in.ged 'x#.r&d'");
  EXPECT_EQ(scratch.status, 2);
  EXPECT_EQ(scratch.err, "tarnix: Please select a different name for the\nOutput GEDCOM file.\n");
  // "./in.ged" names the input file through another path; this is refused with status 1 and the
  // input is left as it was.
  Result same = Tarnix("--batch in.ged ./in.ged");
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "tarnix: Output File must be different than Input File.\n");
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(Read("in.ged"), "0 HEAD\n0 TRLR\n");
}

// Every complaint goes to standard error, after "tarnix: ", and says what is
// wrong with what the user gave.
TEST_F(ConsoleTest, MessagesNameWhatIsWrong) {
  Write("in.ged", "0 HEAD\n0 TRLR\n");
  const std::pair<const char*, const char*> cases[] = {
      {"--living-year 20x6 in.ged out.ged", "tarnix: --living-year: \"20x6\" is not a whole number\n"},
      {"--max-death-age 1e2 in.ged out.ged",
       "tarnix: --max-death-age: \"1e2\" is not a whole number\n"},
      {"--max-death-age 49 in.ged out.ged", "tarnix: --max-death-age: 49 is not between 50 and 130\n"},
      {"--after-years 99999999999 in.ged out.ged",
       "tarnix: --after-years: 99999999999 is not between 0 and 150\n"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    // 99999999999 does not fit a 32-bit int, yet it is reported as out of range rather than as not
    // a whole number.
    Result r = Tarnix(args);
    EXPECT_EQ(r.status, 2);
    // Only the first line of standard error is compared, up to and including its newline.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), message);
    EXPECT_EQ(r.out, "");
  }
}

// Questions asked of a standard input that is not a terminal take their
// defaults; one line says so, unless nothing can be asked.
TEST_F(ConsoleTest, WarnsOnceWhenQuestionsCannotBeAnswered) {
  std::string example = std::string(TARNIX_SOURCE_DIR) + "/examples/family.ged";
  const std::string warning =
      "tarnix: standard input is not a terminal: questions take their default answers when it "
      "gives none (--batch asks none)\n";
  // Without `--batch`, questions are asked of the empty `.stdin` file, so the warning appears once
  // and the run still succeeds.
  Result asked = Tarnix("--quiet --living-year 2026 --current-year 2026 '" + example + "' p.ged");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.err, warning);
  Result batch = Tarnix("--batch --quiet '" + example + "' p.ged");
  EXPECT_EQ(batch.err, "");
  // Each option here turns off one question, so nothing is asked and no warning is printed.
  Result none = Tarnix("--quiet --no-halt --no-review-living --no-review-estimates '" + example +
                       "' p.ged");
  EXPECT_EQ(none.err, "");
}

// The manual page names every option of --help.
TEST_F(ConsoleTest, ManualPageNamesEveryOption) {
  std::ifstream in(std::string(TARNIX_SOURCE_DIR) + "/docs/tarnix.1");
  std::stringstream page;
  page << in.rdbuf();
  // roff writes a minus as "\-".
  std::string text = page.str();
  // Each replacement removes one backslash, so searching again from the start always ends.
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  std::string help = Tarnix("--help").out;
  size_t from = 0;
  int named = 0;
  while ((from = help.find("--", from)) != std::string::npos) {
    // A flag is "--" followed by lowercase letters and hyphens; when it runs to the end of the
    // text, `end` is npos, the rest of the text is taken, and the next search from npos ends the
    // loop.
    size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", from + 2);
    std::string flag = help.substr(from, end - from);
    from = end;
    // Names shorter than four characters, such as a bare "--", are skipped.
    if (flag.size() < 4) continue;
    ++named;
    EXPECT_NE(text.find(flag), std::string::npos) << flag << " is not in docs/tarnix.1";
  }
  // Guards against an empty or unreadable help text passing the loop without checking anything.
  EXPECT_GT(named, 20);
}

TEST_F(ConsoleTest, VersionAndExplainDate) {
  EXPECT_EQ(Tarnix("--version").out, "TARNIX Version W4.01\n");
  // The explained date gives the low and high year, plus "after" for an open upper bound; a year
  // such as 3000 is reported as invalid.
  const std::pair<const char*, const char*> cases[] = {
      {"\"BET 1840 AND 1845\"", "1840 1845\n"},
      {"\"AFT 1900\"", "1900 1900 after\n"},
      {"3000", "invalid\n"},
  };
  for (const auto& [phrase, shown] : cases) {
    Result r = Tarnix(std::string("--explain-date ") + phrase);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, shown) << phrase;
  }
}

TEST_F(ConsoleTest, BadLivingFileIsAUsageError) {
  Write("in.ged", "0 HEAD\n0 TRLR\n");
  // The first line is a valid id, so the error comes from the second line "@@".
  Write("living.dat", "I1\n@@\n");
  Result r = Tarnix("--batch --living-file living.dat in.ged out.ged");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarnix: --living-file living.dat: a line's first word is not a valid xref id "
            "(write I27 or @I27@)\n");
  Result missing = Tarnix("--batch --living-file nothere.dat in.ged out.ged");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "tarnix: --living-file nothere.dat: cannot be opened or read\n");
  Result dead = Tarnix("--batch --dead-file nodead.dat in.ged out.ged");
  EXPECT_EQ(dead.err, "tarnix: --dead-file nodead.dat: cannot be opened or read\n");
}

// --dead, --dead-file and --undated-death-means-dead: nobody with a death
// record is listed as living, and a person on both lists stays living.
TEST_F(ConsoleTest, RegardingPersonsAsDead) {
  // I1 has a death event without a date; I2, I3 and I4 have only birth years.
  Write("in.ged",
        "0 HEAD\n0 @I1@ INDI\n1 DEAT Y\n0 @I2@ INDI\n1 BIRT\n2 DATE 1990\n"
        "0 @I3@ INDI\n1 BIRT\n2 DATE 1991\n0 @I4@ INDI\n1 BIRT\n2 DATE 1992\n0 TRLR\n");
  Write("dead.dat", "@I3@\n");
  const std::string run = "--batch --quiet --living-year 2026 --current-year 2026 ";
  Result plain = Tarnix(run + "in.ged out.ged");
  EXPECT_EQ(plain.status, 0);
  // Without the options, all four are listed as living, and I1's birth is bounded by the living
  // year.
  EXPECT_EQ(Read("Tnxalive.txt"),
            "@I1@ //,U,Before 2026,2126\r\n@I2@ //,U,1990,2090\r\n@I3@ //,U,1991,2091\r\n"
            "@I4@ //,U,1992,2092\r\n");
  // I1 is dead through the undated death, I2 through `--dead`, I3 through the file, and I4 through
  // `--dead` in the "@I4@" form; `--living I4` puts I4 on both lists.
  Result dead = Tarnix(run + "--undated-death-means-dead --dead I2 --dead-file dead.dat "
                             "--dead @I4@ --living I4 in.ged out.ged");
  EXPECT_EQ(dead.status, 0) << dead.out;
  EXPECT_EQ(dead.err.rfind("tarnix: On both the living and the dead list, so regarded as living:"
                           "\n@I4@\n", 0),
            0u)
      << dead.err;
  // Only I4 is left on the living list, since being on both lists keeps a person living.
  EXPECT_EQ(Read("Tnxalive.txt"), "@I4@ //,U,1992,2092\r\n");
  // A bare "@" is not a valid id, so this is a usage error.
  Result bad = Tarnix("--batch --dead @ in.ged out.ged");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "tarnix: Invalid xref_id given with --dead: \"@\"\n");
  Result help = Tarnix("--help");
  for (const char* flag : {"--dead ", "--dead-file", "--undated-death-means-dead"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
}

// --placeholder keeps a living person as a stub and says so in the summary.
TEST_F(ConsoleTest, PlaceholdersReplaceLivingPersons) {
  Write("in.ged",
        "0 HEAD\n0 @I1@ INDI\n1 NAME Old /Man/\n1 DEAT\n2 DATE 1900\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Young /Son/\n1 BIRT\n2 DATE 1990\n1 FAMC @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n");
  // `--no-estimates` keeps estimated birth events out of the output, so the written file can be
  // compared byte for byte.
  Result r = Tarnix("--batch --no-estimates --living-year 2026 --current-year 2026 "
                    "--placeholder in.ged out.ged");
  EXPECT_EQ(r.status, 0) << r.err;
  // The living son keeps his record and his FAMC pointer, but his name becomes "Living //" and his
  // birth event is dropped; the output ends lines with CRLF, although the input uses LF.
  EXPECT_EQ(Read("out.ged"),
            "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Old /Man/\r\n1 DEAT\r\n2 DATE 1900\r\n"
            "1 FAMS @F1@\r\n0 @I2@ INDI\r\n1 NAME Living //\r\n1 FAMC @F1@\r\n"
            "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n0 TRLR\r\n");
  EXPECT_NE(r.out.find("Persons removed as living:     0\n"
                       "Persons kept as placeholders:  1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(Tarnix("--help").out.find("--placeholder"), std::string::npos);
}

// --explain traces one person and writes nothing at all.
TEST_F(ConsoleTest, ExplainTracesOnePersonAndWritesNothing) {
  std::string example = std::string(TARNIX_SOURCE_DIR) + "/examples/family.ged";
  const std::string run = "--living-year 2026 --current-year 2026 --explain ";
  // No output file is named here, and the trace alone is the whole of standard output.
  Result r = Tarnix(run + "I5 '" + example + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Person @I5@, living year 2026:\n"
            "  Own date DEAT: 1981 -> 1981 to 1981\n"
            "  Own dates give: birth 1881 to 1981 (or before), death by 1981\n"
            "  Pass 1: BirthHigh 1965.5: own death 1981, so 1981 - 14 (min. marriage age) - 1.5 "
            "(birth spacing of the children)\n"
            "  Pass 1: BirthHigh 1908: Family record @F2@ has marriage date 1922, so 1922 - 14 "
            "(min. marriage age)\n"
            "  Pass 1: birth range 1881 to 1908, death by 1981\n"
            "  Pass 2: birth range 1881 to 1908, death by 1981\n"
            "  Decision: not living (death by 1981 is before 2026)\n"
            "  Estimated birth: Between 1881 and 1908\n");
  // Even with an output name given, `--explain` writes no file; the directory scan below checks
  // this.
  Result living = Tarnix(run + "@I9@ '" + example + "' out.ged");
  EXPECT_EQ(living.status, 0);
  EXPECT_NE(living.out.find("  Decision: living (death by 2055 is not before 2026), left out of "
                            "the output\n"),
            std::string::npos)
      << living.out;
  // Every bound tells the relative and the arithmetic behind it.
  Write("mother.ged",
        "0 HEAD\n0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I2@ INDI\n1 BIRT\n2 DATE 1901\n"
        "1 FAMC @F1@\n0 @I3@ INDI\n1 SEX M\n1 DEAT\n2 DATE AFT 1950\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n1 CHIL @I2@\n0 TRLR\n");
  Result mother = Tarnix(run + "I1 mother.ged");
  EXPECT_NE(mother.out.find(
                "  Own dates give: birth (no limit) to 2026 (or before), death by 2126\n"
                "  Pass 1: BirthHigh 2012: current year 2026, so 2026 - 14 (min. marriage age)\n"
                "  Pass 1: BirthHigh 2007: Second (or later) spouse @I3@ has death date 1950, so "
                "1950 - 14 (min. marriage age) + 1 (born up to a year after the death) + 70 (years "
                "added to an \"after\" date)\n"
                "  Pass 1: BirthLow 1820: Spouse @I3@ has birth date 1850, so 1850 - 30 (max. years "
                "older than the spouse)\n"
                "  Pass 1: BirthHigh 1995: Spouse @I3@ has birth date 1950, so 1950 + 45 (max. years "
                "younger than the spouse)\n"
                "  Pass 1: BirthLow 1851: Child @I2@ has birth date 1901, so 1901 - 50 (max. age at "
                "a child's birth)\n"
                "  Pass 1: BirthHigh 1887: Child @I2@ has birth date 1901, so 1901 - 14 (min. "
                "marriage age)\n"),
            std::string::npos)
      << mother.out;
  // The date as read is shown in UTF-8, here from ANSEL.
  Write("ansel.ged", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 DEAT\n2 DATE 1850 (M\xE8" "arz)\n0 TRLR\n");
  Result ansel = Tarnix(run + "I1 ansel.ged");
  EXPECT_NE(ansel.out.find("  Own date DEAT: 1850 (März) -> "), std::string::npos) << ansel.out;
  // An id that is not in the file exits with 1, and the message goes to standard output.
  Result missing = Tarnix(run + "I99 '" + example + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("No INDI record with this id"), std::string::npos);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::string name = e.path().filename().string();
    // Dot files are this fixture's redirections, and the two named files are inputs the test wrote
    // itself.
    if (name[0] != '.' && name != "mother.ged" && name != "ansel.ged") left.push_back(name);
  }
  // gtest evaluates the streamed message only when the check fails, so `left[0]` is read only when
  // `left` is not empty.
  EXPECT_TRUE(left.empty()) << left[0];
}

TEST_F(ConsoleTest, ExampleRunPrintsItsSummary) {
  std::string example = std::string(TARNIX_SOURCE_DIR) + "/examples/family.ged";
  Result r = Tarnix("--batch --quiet --living-year 2026 --current-year 2026 '" + example +
                    "' public.ged");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "TARNIX: Done!\n"
            "Persons read:                  13\n"
            "Persons removed as living:     7\n"
            "Estimated birth dates added:   2\n"
            "Families removed:              2\n"
            "Other records left out:        0\n"
            "Events left out:               0\n"
            "Pointer lines left out:        2\n"
            "Inconsistencies logged:        0\n"
            "Estimation passes run:         2\n"
            "Output GEDCOM:                 public.ged\n"
            "Living persons list:           Tnxalive.txt\n"
            "Estimated dates list:          Tnxdates.txt\n"
            "Inconsistency log:             Tnxerror.log\n");
  // Only the two persons whose birth was estimated are listed, in CRLF lines.
  EXPECT_EQ(Read("Tnxdates.txt"),
            "@I4@ Maria /Weber/,F,Between 1896 and 1901\r\n"
            "@I5@ Elisabeth /Braun/,F,Between 1881 and 1908\r\n");
  std::string out = Read("public.ged");
  for (const char* gone : {"@I6@", "@I7@", "@I8@", "@I9@", "@I10@", "@I11@", "@I12@", "@F3@",
                           "@F4@"}) {
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
  }
  // The estimated birth is added after the person's existing lines and points to the source record
  // @TARNIX40@.
  EXPECT_NE(out.find("0 @I4@ INDI\r\n1 NAME Maria /Weber/\r\n1 SEX F\r\n1 CHR\r\n"
                     "2 DATE 2 FEB 1901\r\n1 FAMC @F1@\r\n1 BIRT\r\n"
                     "2 DATE BET 1896 AND 1901\r\n2 SOUR @TARNIX40@\r\n"),
            std::string::npos);
  EXPECT_TRUE(NoScratchFiles());
}

// Every corpus file through the console: the run ends with "Done!" or with
// the failure that file is known to give, and leaves no scratch file.
TEST_F(ConsoleTest, EveryCorpusFileRunsToItsEnd) {
  // The map is empty, so every corpus file must succeed; an entry would pair a file name with a
  // piece of its expected error message.
  const std::map<std::string, std::string> known_failures = {};
  TARNIX_SKIP_WITHOUT_CORPUS();
  for (const auto& entry : fs::directory_iterator(TARNIX_CORPUS_DIR)) {
    if (entry.path().extension() != ".ged") continue;
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    Result r = Tarnix("--batch --quiet --living-year 2000 --current-year 2024 '" +
                      entry.path().string() + "' out.ged");
    auto failure = known_failures.find(name);
    if (failure == known_failures.end()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out.rfind("TARNIX: Done!\n", 0), 0u);
      std::string out = Read("out.ged");
      EXPECT_GE(out.size(), 10u);
      // A complete output ends with the trailer line in CRLF form.
      EXPECT_EQ(out.substr(out.size() - 8), "0 TRLR\r\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(failure->second), std::string::npos) << r.err;
      // A run that fails leaves no output file behind.
      EXPECT_FALSE(fs::exists(dir_ / "out.ged"));
    }
    EXPECT_TRUE(NoScratchFiles());
    // The output is removed before the next file's run, so the existence check above sees only
    // what that run wrote.
    fs::remove(dir_ / "out.ged");
  }
}

}  // namespace
}  // namespace tarnix
