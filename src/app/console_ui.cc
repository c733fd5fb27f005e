#include "app/console_ui.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "base/ascii.h"

namespace tarnix {

std::string ShowAccessKey(const std::string& caption) {
  size_t amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size()) return caption;
  return caption.substr(0, amp) + "[" + caption[amp + 1] + "]" + caption.substr(amp + 2);
}

std::string ConsoleText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

namespace {

char AccessKey(const char* caption) {
  for (const char* p = caption; *p; ++p) {
    if (*p == '&' && p[1]) return UpperAscii(p[1]);
  }
  return 0;
}

}  // namespace

ConsoleUi::ConsoleUi(std::FILE* in, std::FILE* out, std::FILE* err, bool show_progress)
    : in_(in), out_(out), err_(err), show_progress_(show_progress) {}

void ConsoleUi::EndProgress() {
  if (progress_drawn_) {
    std::fputs("\n", err_);
    std::fflush(err_);
    progress_drawn_ = false;
  }
}

int ConsoleUi::ShowMessage(const std::string& text, MessageKind kind, const std::string& title) {
  EndProgress();
  // "Done!" and the questions are the run's own output; every other message
  // is an error or a warning, and goes to standard error in the one form of
  // the program's complaints.
  bool own_output = kind == MessageKind::kYesNo || (kind == MessageKind::kPlain && text == kDoneText);
  std::FILE* to = own_output ? out_ : err_;
  std::string prefix = own_output ? "TARNIX: " : kErrorPrefix;
  if (title != kProgramTitle) prefix += title + ": ";
  std::fprintf(to, "%s%s\n", prefix.c_str(), ConsoleText(text).c_str());
  std::fflush(to);
  if (kind != MessageKind::kYesNo) return kAnswerOk;
  static const char* const kButtons[] = {"&Yes", "&No"};
  int pick = Choose(kButtons, 2);
  return pick == 1 ? kAnswerNo : kAnswerYes;
}

void ConsoleUi::SetProgressCaption(const std::string& caption) {
  caption_ = caption;
  percent_ = -1;
  if (caption == "Progress") {
    EndProgress();
    return;
  }
  DrawProgress();
}

void ConsoleUi::SetProgressValue(float percent) {
  // Called for every record of every pass: the plain truncation is the floor
  // of the non-negative figures a run gives.
  const int p = percent >= 0 && percent < 1e9f ? static_cast<int>(percent)
                                               : static_cast<int>(std::floor(percent));
  if (p == percent_) return;  // redraw only when the shown figure changes
  percent_ = p;
  DrawProgress();
}

void ConsoleUi::DrawProgress() {
  if (!show_progress_ || caption_.empty() || caption_ == "Progress") return;
  int p = percent_ < 0 ? 0 : percent_;
  std::fprintf(err_, "\r\033[K%s %3d%%", caption_.c_str(), p);
  std::fflush(err_);
  progress_drawn_ = true;
}

bool ConsoleUi::WaitForInput() {
  if (!unbuffered_input_) return true;
  // A signal between the stop check and a blocking read would be missed, so
  // the wait is cut into short slices with a check after each.
  struct pollfd p {};
  p.fd = ::fileno(in_);
  p.events = POLLIN;
  return ::poll(&p, 1, 100) > 0;  // interrupted: look at the stop flag first
}

bool ConsoleUi::ReadAnswer(std::string* line) {
  std::fputs("> ", out_);
  std::fflush(out_);
  line->clear();
  int c;
  bool any = false;
  // A stop request ends a question like the end of input: the run stops at
  // its next progress step.
  while (!StopRequested()) {
    if (!WaitForInput()) continue;
    c = std::fgetc(in_);
    if (c == EOF) {
      if (!std::ferror(in_) || errno != EINTR) break;
      std::clearerr(in_);  // a signal that asks for no stop
      continue;
    }
    any = true;
    if (c == '\n') return true;
    if (c != '\r') line->push_back(static_cast<char>(c));
  }
  if (any && !StopRequested()) return true;
  std::fputs("\n", out_);
  return false;
}

int ConsoleUi::Choose(const char* const* captions, int count) {
  std::string buttons;
  for (int i = 0; i < count; ++i) {
    if (i) buttons += "   ";
    buttons += ShowAccessKey(captions[i]);
  }
  for (;;) {
    std::fprintf(out_, "%s\n", buttons.c_str());
    std::string line;
    if (!ReadAnswer(&line)) return -1;
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.find_last_not_of(" \t") == first) {
      char key = UpperAscii(line[first]);
      for (int i = 0; i < count; ++i) {
        if (AccessKey(captions[i]) == key) return i;
      }
    }
    std::fputs("Please answer with one of the bracketed letters.\n", out_);
  }
}

InconsistencyChoice ConsoleUi::AskInterRecordInconsistency(const std::string& text) {
  EndProgress();
  std::fprintf(out_, "\n== %s ==\n%s\n", dialog_text::kInterCaption, ConsoleText(text).c_str());
  static const char* const kButtons[] = {dialog_text::kInterContinue, dialog_text::kInterQuit,
                                         dialog_text::kIgnoreRemaining};
  static const InconsistencyChoice kAnswers[] = {InconsistencyChoice::kContinue,
                                                 InconsistencyChoice::kQuit,
                                                 InconsistencyChoice::kIgnoreRemaining};
  int pick = Choose(kButtons, 3);
  return pick < 0 ? InconsistencyChoice::kContinue : kAnswers[pick];
}

InconsistencyChoice ConsoleUi::AskIntraRecordInconsistency(const std::string& text,
                                                           std::string* birth,
                                                           std::string* death) {
  EndProgress();
  std::fprintf(out_, "\n== %s ==\n%s\n%s\n", dialog_text::kIntraCaption,
               ConsoleText(text).c_str(), dialog_text::kIntraNote);
  static const char* const kButtons[] = {dialog_text::kIntraContinue, dialog_text::kIntraQuit,
                                         dialog_text::kIgnoreRemaining};
  static const InconsistencyChoice kAnswers[] = {InconsistencyChoice::kContinue,
                                                 InconsistencyChoice::kQuit,
                                                 InconsistencyChoice::kIgnoreRemaining};
  int pick = Choose(kButtons, 3);
  if (pick < 0) return InconsistencyChoice::kContinue;
  if (kAnswers[pick] == InconsistencyChoice::kQuit) return InconsistencyChoice::kQuit;
  // Each field: empty keeps the proposal, "-" empties it. At the end of input
  // the remaining proposals stay as they are.
  struct Field {
    const char* label;
    std::string* value;
  } fields[] = {{dialog_text::kBirthLabel, birth}, {dialog_text::kDeathLabel, death}};
  for (auto& f : fields) {
    std::string label = ShowAccessKey(f.label);
    std::fprintf(out_, "%s [%s]\n", label.c_str(), f.value->c_str());
    std::string line;
    if (!ReadAnswer(&line)) break;
    if (line == "-") {
      f.value->clear();
    } else if (!line.empty()) {
      *f.value = line;
    }
  }
  return kAnswers[pick];
}

ReviewChoice ConsoleUi::AskReview(ReviewKind kind, const std::string& person_text) {
  EndProgress();
  dialog_text::ReviewTexts t = dialog_text::ForReview(kind);
  std::fprintf(out_, "\n== %s ==\n%s\n%s\n", t.caption, ConsoleText(person_text).c_str(),
               t.question);
  static const char* const kButtons[] = {dialog_text::kReviewYes, dialog_text::kReviewNo,
                                         dialog_text::kReviewYesToAll};
  static const ReviewChoice kAnswers[] = {ReviewChoice::kYes, ReviewChoice::kNo,
                                          ReviewChoice::kYesToAllRemaining};
  int pick = Choose(kButtons, 3);
  return pick < 0 ? ReviewChoice::kYes : kAnswers[pick];
}

}  // namespace tarnix
