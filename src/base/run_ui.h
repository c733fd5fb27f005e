// The user seam: everything the engine shows to or asks of the user goes
// through RunUi. The engine composes every text; implementations only show
// texts and return answers. Calls are synchronous and modal.
#ifndef TARNIX_BASE_RUN_UI_H_
#define TARNIX_BASE_RUN_UI_H_

#include <atomic>
#include <string>

namespace tarnix {

inline constexpr const char* kProgramTitle = "TARNIX";
inline constexpr const char* kCrLf = "\r\n";
// The message that ends every successful run.
inline constexpr const char* kDoneText = "Done!";

enum class MessageKind { kPlain, kCritical, kYesNo };

// Answers of a message box; the values are those callers compare against.
enum MessageAnswer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

enum class InconsistencyChoice : int { kQuit = 0, kContinue = 1, kIgnoreRemaining = 2 };
enum class ReviewChoice : int { kNo = 0, kYes = 1, kYesToAllRemaining = 2 };
// kLivingPlaceholder: a living person, to be kept as a placeholder.
enum class ReviewKind { kEstimatedBirth, kLivingPerson, kLivingPlaceholder };

class RunUi {
 public:
  virtual ~RunUi() = default;

  // Shows a modal message box; returns kAnswerOk, kAnswerYes or kAnswerNo.
  virtual int ShowMessage(const std::string& text, MessageKind kind,
                          const std::string& title = kProgramTitle) = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
  // percent from 0 to 100.
  virtual void SetProgressValue(float percent) = 0;
  virtual void RedrawMainWindow() = 0;

  virtual InconsistencyChoice AskInterRecordInconsistency(const std::string& text) = 0;
  // birth and death hold the proposals on entry and the user's texts on
  // return (unchanged when the dialog is closed; untouched after Quit).
  virtual InconsistencyChoice AskIntraRecordInconsistency(const std::string& text,
                                                          std::string* birth,
                                                          std::string* death) = 0;
  virtual ReviewChoice AskReview(ReviewKind kind, const std::string& person_text) = 0;

  // True once the user has asked to stop the run (the window's Stop, an
  // interrupt at the console). The engine asks at every progress step, after
  // every question and between phases, and then ends the run as after the
  // answer Quit.
  virtual bool StopRequested() { return false; }
};

// One progress step: shows the share done; false when the run is to stop.
[[nodiscard]] inline bool ProgressStep(RunUi& ui, float percent) {
  ui.SetProgressValue(percent);
  return !ui.StopRequested();
}

// A stop asked for from outside the run. Lock-free, so a signal handler or
// another thread may set it while the run polls it.
class StopRequest {
 public:
  void Request() noexcept { flag_.store(true, std::memory_order_relaxed); }
  void Clear() noexcept { flag_.store(false, std::memory_order_relaxed); }
  bool requested() const noexcept { return flag_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> flag_{false};
};

// Fixed texts of the three engine dialogs, shared by every front end.
namespace dialog_text {
inline constexpr const char* kInterCaption = "INCONSISTENT DATE OR RELATIONSHIP";
inline constexpr const char* kInterContinue = "&Continue Regardless";
inline constexpr const char* kInterQuit = "&Quit";
inline constexpr const char* kIgnoreRemaining = "Continue and &Ignore all Remaining Errors";
inline constexpr const char* kIntraCaption = "INCONSISTENT DATES";
inline constexpr const char* kIntraContinue = "&Continue";
inline constexpr const char* kIntraQuit = "&Quit";
inline constexpr const char* kBirthLabel = "Actual or estimated &birth year:";
inline constexpr const char* kDeathLabel = "Actual or estimated &death year:";
inline constexpr const char* kIntraNote =
    "You may revise the dates here and continue. However, the original dates will be "
    "copied to the new GEDCOM.";
inline constexpr const char* kReviewYes = "&Yes";
inline constexpr const char* kReviewNo = "&No";
inline constexpr const char* kReviewYesToAll = "Yes to &all remaining";

struct ReviewTexts {
  const char* caption;
  const char* question;
};
inline ReviewTexts ForReview(ReviewKind kind) {
  if (kind == ReviewKind::kEstimatedBirth) {
    return {"ADDING ESTIMATED BIRTH DATE",
            "Do you wish to add this birth date to this person in the output GEDCOM?"};
  }
  if (kind == ReviewKind::kLivingPlaceholder) {
    return {"REPLACING LIVING PERSON",
            "Do you wish to replace this person by a placeholder in the output GEDCOM?"};
  }
  return {"DELETING LIVING PERSON", "Do you wish to delete this person from the output GEDCOM?"};
}
}  // namespace dialog_text

}  // namespace tarnix

#endif  // TARNIX_BASE_RUN_UI_H_
