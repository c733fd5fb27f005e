/*
 * Stands in for the user during a run: every call appends one readable line to calls and fills its
 * own record vector. Dialogs take answers from the front of their queues. An empty queue answers
 * as the close box would, and it fails the test unless close_box_when_unscripted is set. The stop
 * request is raised either after a counted number of progress values or when a chosen review
 * opens, and it stays set once raised. Progress values are grouped by caption through
 * progress_marks_, which ProgressAfter uses to slice them.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tarnix {

int ScriptedUi::ShowMessage(const std::string& text, MessageKind kind, const std::string& title) {
  messages.push_back({text, kind, title});
  calls.push_back("message: " + text);
  // Only Yes/No boxes consume message_answers; every other kind answers OK without touching the
  // queue.
  if (kind != MessageKind::kYesNo) return kAnswerOk;
  if (message_answers.empty()) {
    if (!close_box_when_unscripted) ADD_FAILURE() << "unscripted Yes/No question: " << text;
    return kAnswerNo;
  }
  int a = message_answers.front();
  message_answers.pop_front();
  return a;
}

void ScriptedUi::SetProgressCaption(const std::string& caption) {
  // The hook runs before the caption is recorded, so at that point captions still ends with the
  // previous caption.
  if (on_caption) on_caption(caption);
  captions.push_back(caption);
  calls.push_back("caption: " + caption);
  // Marks where this caption's progress values begin within progress.
  progress_marks_.push_back(progress.size());
}

void ScriptedUi::SetProgressValue(float percent) {
  progress.push_back(percent);
  // rfind(stop_caption, 0) == 0 is a prefix test. Values shown before any caption are counted only
  // when stop_caption is empty.
  bool counted = stop_caption.empty() ||
                 (!captions.empty() && captions.back().rfind(stop_caption, 0) == 0);
  // stop_counted_ grows only on counted values. With stop_after_progress_steps == 3, the third
  // counted value raises the stop. The default maximum means it never triggers.
  if (counted && ++stop_counted_ >= stop_after_progress_steps) stop_requested = true;
}

void ScriptedUi::RedrawMainWindow() {
  ++redraws;
  calls.push_back("redraw");
}

InconsistencyChoice ScriptedUi::AskInterRecordInconsistency(const std::string& text) {
  inter_texts.push_back(text);
  calls.push_back("inter: " + text);
  if (inter_answers.empty()) {
    if (!close_box_when_unscripted) ADD_FAILURE() << "unscripted inter-record dialog: " << text;
    return InconsistencyChoice::kContinue;
  }
  InconsistencyChoice c = inter_answers.front();
  inter_answers.pop_front();
  return c;
}

InconsistencyChoice ScriptedUi::AskIntraRecordInconsistency(const std::string& text,
                                                            std::string* birth,
                                                            std::string* death) {
  // The proposals are recorded before the scripted answer overwrites them.
  intra_calls.push_back({text, *birth, *death});
  calls.push_back("intra: " + text);
  if (intra_answers.empty()) {
    if (!close_box_when_unscripted) ADD_FAILURE() << "unscripted intra-record dialog: " << text;
    return InconsistencyChoice::kContinue;
  }
  IntraAnswer a = intra_answers.front();
  intra_answers.pop_front();
  // Quitting leaves the caller's texts unchanged; every other choice replaces both texts with the
  // scripted ones.
  if (a.choice != InconsistencyChoice::kQuit) {
    *birth = a.birth;
    *death = a.death;
  }
  return a.choice;
}

ReviewChoice ScriptedUi::AskReview(ReviewKind kind, const std::string& person_text) {
  review_calls.push_back({kind, person_text});
  calls.push_back("review: " + person_text);
  // The count is taken after this review is recorded, so the review whose 1-based number matches
  // raises the stop, and 0 never matches.
  if (review_calls.size() == stop_at_review) stop_requested = true;
  if (review_answers.empty()) {
    if (!close_box_when_unscripted) ADD_FAILURE() << "unscripted review: " << person_text;
    return ReviewChoice::kYes;
  }
  ReviewChoice c = review_answers.front();
  review_answers.pop_front();
  return c;
}

std::vector<float> ScriptedUi::ProgressAfter(const std::string& caption) const {
  // Searches from the newest caption backwards, so only the last matching caption counts. With
  // captions A, B, A marked at 0, 2, 5 and 7 values, ProgressAfter("A") returns values 5 and 6;
  // for a caption never shown, it returns an empty vector.
  for (size_t i = captions.size(); i-- > 0;) {
    if (captions[i] != caption) continue;
    size_t from = progress_marks_[i];
    size_t to = i + 1 < progress_marks_.size() ? progress_marks_[i + 1] : progress.size();
    return std::vector<float>(progress.begin() + static_cast<long>(from),
                              progress.begin() + static_cast<long>(to));
  }
  return {};
}

}  // namespace tarnix
