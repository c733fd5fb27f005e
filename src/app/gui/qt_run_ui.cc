/*
 * Turns the engine's RunUi calls into work on the main window: messages and engine dialogs go
 * through the Prompter, and progress goes to the window's caption and bar. Each of the three
 * engine dialogs is created on first use with the window as parent and then reused; its QPointer
 * becomes null if the dialog is destroyed, and the dialog is then created again. A stop request
 * closes any visible dialog, and the Ask methods then return Quit, or Yes for reviews.
 */
#include "app/gui/qt_run_ui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

#include "app/gui/prompter.h"
#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

// Often enough for a window that moves and repaints smoothly, rarely enough
// to cost nothing against the run.
constexpr qint64 kPaintIntervalMs = 40;

template <typename Choice>
Choice ChoiceOf(int answer, Choice fallback) {
  // Answers 0 to 2 map straight onto the choice values; any other code becomes fallback, so an
  // answer of -1 gives kContinue for the inconsistency questions.
  return answer >= 0 && answer <= 2 ? static_cast<Choice>(answer) : fallback;
}

}  // namespace

QtRunUi::QtRunUi(QWidget* window, QLabel* caption, QProgressBar* bar, Prompter* prompter)
    : window_(window), caption_(caption), bar_(bar), prompter_(prompter) {
  // Started here, so the first unforced KeepPainted waits a full interval counted from
  // construction.
  since_painted_.start();
}

QtRunUi::~QtRunUi() = default;

int QtRunUi::ShowMessage(const std::string& text, MessageKind kind, const std::string& title) {
  // Only the exact plain Done text is suppressed, and only while the window shows it in its
  // summary; every other message still appears.
  if (done_in_summary_ && kind == MessageKind::kPlain && text == kDoneText) return kAnswerOk;
  return prompter_->ShowMessage(window_, text, kind, title);
}

void QtRunUi::SetProgressCaption(const std::string& caption) {
  caption_->setText(ToQt(caption));
  caption_->repaint();
  KeepPainted(true);
}

void QtRunUi::SetProgressValue(float percent) {
  // NaN becomes 0, and other values are clamped to 0..100 and then truncated: 57.9 shows as 57 and
  // 130 as 100.
  float clamped = std::isnan(percent) ? 0.0f : std::fmin(std::fmax(percent, 0.0f), 100.0f);
  int value = static_cast<int>(clamped);
  // The bar repaints only when the whole percent changes, so small steps cost no paint;
  // KeepPainted still runs on every call.
  if (value != bar_->value()) {
    bar_->setValue(value);
    bar_->repaint();
  }
  KeepPainted(false);
}

void QtRunUi::RedrawMainWindow() {
  window_->repaint();
  KeepPainted(true);
}

InconsistencyChoice QtRunUi::AskInterRecordInconsistency(const std::string& text) {
  if (!inter_) inter_ = new InterRecordDialog(window_);
  inter_->SetMessage(text);
  int answer = prompter_->RunDialog(inter_);
  // A stop during the dialog overrides whatever answer closed it, the close-box answer included.
  if (StopRequested()) return InconsistencyChoice::kQuit;
  return ChoiceOf(answer, InconsistencyChoice::kContinue);
}

InconsistencyChoice QtRunUi::AskIntraRecordInconsistency(const std::string& text,
                                                         std::string* birth, std::string* death) {
  if (!intra_) intra_ = new IntraRecordDialog(window_);
  intra_->Prepare(text, *birth, *death);
  int answer = prompter_->RunDialog(intra_);
  InconsistencyChoice choice =
      StopRequested() ? InconsistencyChoice::kQuit : ChoiceOf(answer, InconsistencyChoice::kContinue);
  // Edited dates are copied back only when the run goes on; after Quit the caller's strings keep
  // their old values.
  if (choice != InconsistencyChoice::kQuit) {
    *birth = intra_->birth();
    *death = intra_->death();
  }
  return choice;
}

ReviewChoice QtRunUi::AskReview(ReviewKind kind, const std::string& person_text) {
  if (!review_) review_ = new ReviewDialog(window_);
  review_->Prepare(kind, person_text);
  int answer = prompter_->RunDialog(review_);
  // After a stop the answer counts for nothing: the run ends before the
  // next person.
  if (StopRequested()) return ReviewChoice::kYes;
  return ChoiceOf(answer, ReviewChoice::kYes);
}

void QtRunUi::CloseDialogs() {
  for (QDialog* d : {static_cast<QDialog*>(inter_), static_cast<QDialog*>(intra_),
                     static_cast<QDialog*>(review_)}) {
    if (d) d->hide();
  }
}

void QtRunUi::RequestStop() {
  // The flag is set before the dialogs close, so the RunDialog call waiting on one returns to an
  // Ask method that already sees StopRequested.
  stop_.Request();
  for (QDialog* d : {static_cast<QDialog*>(inter_), static_cast<QDialog*>(intra_),
                     static_cast<QDialog*>(review_)}) {
    if (d && d->isVisible()) d->done(kCloseBoxAnswer);
  }
}

void QtRunUi::KeepPainted(bool force) {
  // Unforced calls within 40 ms of the last processing return at once; calls forced by caption
  // changes and redraws always process pending events.
  if (!force && since_painted_.elapsed() < kPaintIntervalMs) return;
  since_painted_.restart();
  // User input too: the window's Stop and close box work during a run; its
  // other controls are disabled and drop what reaches them.
  QCoreApplication::processEvents();
}

}  // namespace tarnix
