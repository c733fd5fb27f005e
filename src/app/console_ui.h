// ConsoleUi: the RunUi of the console program. "Done!" and the questions go
// to standard output, every error and warning to standard error after
// kErrorPrefix; progress is one line redrawn in place on a terminal; dialogs
// are printed and answered from a line of input.
#ifndef TARNIX_APP_CONSOLE_UI_H_
#define TARNIX_APP_CONSOLE_UI_H_

#include <csignal>
#include <cstdio>
#include <string>

#include "base/run_ui.h"

namespace tarnix {

// The start of every error and warning line of the console program.
inline constexpr const char* kErrorPrefix = "tarnix: ";

class ConsoleUi : public RunUi {
 public:
  // in: where answers come from; out/err: where texts go. show_progress: draw
  // the progress line on err (only sensible when err is a terminal).
  ConsoleUi(std::FILE* in, std::FILE* out, std::FILE* err, bool show_progress);

  int ShowMessage(const std::string& text, MessageKind kind, const std::string& title) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressValue(float percent) override;
  void RedrawMainWindow() override {}
  InconsistencyChoice AskInterRecordInconsistency(const std::string& text) override;
  InconsistencyChoice AskIntraRecordInconsistency(const std::string& text, std::string* birth,
                                                  std::string* death) override;
  ReviewChoice AskReview(ReviewKind kind, const std::string& person_text) override;
  bool StopRequested() override { return stop_flag_ != nullptr && *stop_flag_ != 0; }

  // The flag a signal handler sets to ask the run to stop; null for none.
  void set_stop_flag(const volatile std::sig_atomic_t* flag) { stop_flag_ = flag; }
  // Declares `in` unbuffered (setvbuf _IONBF), so that waiting on its
  // descriptor tells when an answer is there; reads then wait in short
  // slices and notice a stop request.
  void set_unbuffered_input() { unbuffered_input_ = true; }

  // Ends the progress line so that later output starts on a fresh line.
  void EndProgress();

 private:
  // Prints the prompt and reads one line; false at the end of input.
  bool ReadAnswer(std::string* line);
  // False when no input came within a short wait.
  bool WaitForInput();
  // Asks until one of the captions' access keys is typed; -1 at end of input.
  int Choose(const char* const* captions, int count);
  void DrawProgress();

  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  bool show_progress_;
  bool progress_drawn_ = false;
  std::string caption_;
  int percent_ = -1;
  const volatile std::sig_atomic_t* stop_flag_ = nullptr;
  bool unbuffered_input_ = false;
};

// "&Continue Regardless" shown as "[C]ontinue Regardless".
std::string ShowAccessKey(const std::string& caption);
// CR LF inside a text becomes a plain line break.
std::string ConsoleText(const std::string& text);

}  // namespace tarnix

#endif  // TARNIX_APP_CONSOLE_UI_H_
