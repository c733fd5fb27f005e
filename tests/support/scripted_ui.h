// ScriptedUi: a RunUi for tests. Records every call as a readable line in
// calls(), answers dialogs from prepared queues and fails the test on a
// dialog it has no answer for.
#ifndef TARNIX_TESTS_SUPPORT_SCRIPTED_UI_H_
#define TARNIX_TESTS_SUPPORT_SCRIPTED_UI_H_

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/run_ui.h"

namespace tarnix {

class ScriptedUi : public RunUi {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
    std::string title;
  };
  struct IntraAnswer {
    InconsistencyChoice choice;
    std::string birth;  // returned texts
    std::string death;
  };
  struct IntraCall {
    std::string text, birth_proposal, death_proposal;
  };
  struct ReviewCall {
    ReviewKind kind;
    std::string text;
  };

  // Answers, consumed in order.
  std::deque<int> message_answers;  // for YesNo boxes; others answer OK
  std::deque<InconsistencyChoice> inter_answers;
  std::deque<IntraAnswer> intra_answers;
  std::deque<ReviewChoice> review_answers;
  // When set, unscripted dialogs answer like the close box instead of failing.
  bool close_box_when_unscripted = false;
  // The user's stop: asked for once this many progress values have been
  // shown (under captions that begin with stop_caption, when set), or while
  // the review with this 1-based number is open.
  size_t stop_after_progress_steps = static_cast<size_t>(-1);
  std::string stop_caption;
  size_t stop_at_review = 0;
  bool stop_requested = false;
  // Called at every caption, before it is recorded: a test's way to act on
  // the files in the middle of a run.
  std::function<void(const std::string&)> on_caption;

  // What happened.
  std::vector<Message> messages;
  std::vector<std::string> captions;
  std::vector<float> progress;
  std::vector<std::string> inter_texts;
  std::vector<IntraCall> intra_calls;
  std::vector<ReviewCall> review_calls;
  int redraws = 0;
  std::vector<std::string> calls;  // every call, in order, one line each

  int ShowMessage(const std::string& text, MessageKind kind, const std::string& title) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressValue(float percent) override;
  void RedrawMainWindow() override;
  InconsistencyChoice AskInterRecordInconsistency(const std::string& text) override;
  InconsistencyChoice AskIntraRecordInconsistency(const std::string& text, std::string* birth,
                                                  std::string* death) override;
  ReviewChoice AskReview(ReviewKind kind, const std::string& person_text) override;
  bool StopRequested() override { return stop_requested; }

  // Progress values shown since the last caption equal to caption.
  std::vector<float> ProgressAfter(const std::string& caption) const;

 private:
  std::vector<size_t> progress_marks_;  // progress.size() at each caption
  size_t stop_counted_ = 0;
};

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_SCRIPTED_UI_H_
