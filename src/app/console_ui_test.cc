// The console dialogs: what they print and how typed answers are read.
#include "app/console_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarnix {
namespace {

// A ConsoleUi whose input is `typed` and whose output is captured.
class ConsoleUiTest : public ::testing::Test {
 protected:
  // Each call opens fresh temporary files and a new ui; the typed answers are rewound so the ui
  // reads them from the start, and progress is off so err holds only messages.
  void Type(const std::string& typed) {
    in_ = std::tmpfile();
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    std::fputs(typed.c_str(), in_);
    std::rewind(in_);
    ui_ = std::make_unique<ConsoleUi>(in_, out_, err_, false);
  }
  void TearDown() override {
    for (std::FILE* f : {in_, out_, err_}) {
      if (f) std::fclose(f);
    }
  }
  // Flushes first so the ui's buffered writes are in the file, then reads it whole from the start.
  static std::string Contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
    return s;
  }
  std::string Out() { return Contents(out_); }
  std::string Err() { return Contents(err_); }

  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  std::unique_ptr<ConsoleUi> ui_;
};

// "i" picks the third button; the CR LF becomes one line break, and the output ends with the "> "
// prompt because the answer follows it on input.
TEST_F(ConsoleUiTest, InterRecordDialogPrintsCaptionTextAndButtons) {
  Type("i\n");
  EXPECT_EQ(ui_->AskInterRecordInconsistency("line one\r\nline two"),
            InconsistencyChoice::kIgnoreRemaining);
  EXPECT_EQ(Out(),
            "\n== INCONSISTENT DATE OR RELATIONSHIP ==\nline one\nline two\n"
            "[C]ontinue Regardless   [Q]uit   Continue and [I]gnore all Remaining Errors\n> ");
}

struct ChoiceCase {
  const char* typed;
  InconsistencyChoice choice;
};

// "x" is no key and "yes" has more than one non-blank letter, so both are asked again; "  Q " is
// trimmed and accepted; at end of input Choose gives -1, which the dialog reads as Continue.
TEST_F(ConsoleUiTest, AnswersByAccessKeyInEitherCaseAndAsksAgainOnNonsense) {
  const ChoiceCase cases[] = {
      {"C\n", InconsistencyChoice::kContinue},
      {"q\n", InconsistencyChoice::kQuit},
      {"x\nyes\n  Q \n", InconsistencyChoice::kQuit},
      {"", InconsistencyChoice::kContinue},        // end of input: the close box
      {"z\n", InconsistencyChoice::kContinue},     // then end of input
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    EXPECT_EQ(ui_->AskInterRecordInconsistency("t"), c.choice);
  }
}

// An empty line keeps a proposal and "-" clears it; after "i" only the birth line is typed, so end
// of input keeps the death year; Quit returns before any year is asked.
TEST_F(ConsoleUiTest, IntraRecordDialogReadsBothYears) {
  struct Case {
    const char* typed;
    InconsistencyChoice choice;
    const char* birth;
    const char* death;
  } cases[] = {
      {"c\n1850\n1920\n", InconsistencyChoice::kContinue, "1850", "1920"},
      {"c\n\n-\n", InconsistencyChoice::kContinue, "1801", ""},
      {"i\nAfter 1850\n", InconsistencyChoice::kIgnoreRemaining, "After 1850", "1900"},
      {"q\n", InconsistencyChoice::kQuit, "1801", "1900"},
      {"", InconsistencyChoice::kContinue, "1801", "1900"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    std::string birth = "1801", death = "1900";
    EXPECT_EQ(ui_->AskIntraRecordInconsistency("dates", &birth, &death), c.choice);
    EXPECT_EQ(birth, c.birth);
    EXPECT_EQ(death, c.death);
  }
  // Both year lines are answered empty, so both prompts appear, each showing its current value in
  // brackets.
  Type("c\n\n\n");
  std::string birth = "1801", death = "1900";
  ui_->AskIntraRecordInconsistency("dates", &birth, &death);
  std::string out = Out();
  EXPECT_NE(out.find("== INCONSISTENT DATES ==\ndates\nYou may revise the dates here and continue. "
                     "However, the original dates will be copied to the new GEDCOM.\n"
                     "[C]ontinue   [Q]uit   Continue and [I]gnore all Remaining Errors\n"),
            std::string::npos);
  EXPECT_NE(out.find("Actual or estimated [b]irth year: [1801]\n"), std::string::npos);
  EXPECT_NE(out.find("Actual or estimated [d]eath year: [1900]\n"), std::string::npos);
}

// "a" is the access key of the third button, Yes to all; with no input the review falls back to
// Yes.
TEST_F(ConsoleUiTest, ReviewShowsTheTextsOfItsKind) {
  Type("a\nn\n");
  EXPECT_EQ(ui_->AskReview(ReviewKind::kEstimatedBirth, "@I1@ A"),
            ReviewChoice::kYesToAllRemaining);
  EXPECT_EQ(ui_->AskReview(ReviewKind::kLivingPerson, "@I2@ B"), ReviewChoice::kNo);
  std::string out = Out();
  EXPECT_NE(out.find("== ADDING ESTIMATED BIRTH DATE ==\n@I1@ A\nDo you wish to add this birth "
                     "date to this person in the output GEDCOM?\n[Y]es   [N]o   Yes to [a]ll "
                     "remaining\n"),
            std::string::npos);
  EXPECT_NE(out.find("== DELETING LIVING PERSON ==\n@I2@ B\nDo you wish to delete this person "
                     "from the output GEDCOM?\n"),
            std::string::npos);
  Type("");
  EXPECT_EQ(ui_->AskReview(ReviewKind::kLivingPerson, "x"), ReviewChoice::kYes);
}

// Only the yes/no question reads input; "Done!" goes to out with "TARNIX: ", the critical text to
// err with "tarnix: ", and rfind at 0 checks that out starts with the expected text.
TEST_F(ConsoleUiTest, MessagesGoToTheirStreams) {
  Type("n\n");
  EXPECT_EQ(ui_->ShowMessage("Done!", MessageKind::kPlain, kProgramTitle), kAnswerOk);
  EXPECT_EQ(ui_->ShowMessage("a\r\nb", MessageKind::kCritical, kProgramTitle), kAnswerOk);
  EXPECT_EQ(ui_->ShowMessage("Sure?", MessageKind::kYesNo, kProgramTitle), kAnswerNo);
  EXPECT_EQ(Err(), "tarnix: a\nb\n");
  EXPECT_EQ(Out().rfind("TARNIX: Done!\nTARNIX: Sure?\n[Y]es   [N]o\n> ", 0), 0u);
}

}  // namespace
}  // namespace tarnix
