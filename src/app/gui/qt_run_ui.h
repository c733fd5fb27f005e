// QtRunUi: the RunUi of the window. Messages and the engine dialogs are
// modal over the main window; the progress caption and bar are those of the
// main window and are repainted at once when they change. A run does not
// return to the event loop, so the window is kept painted by handling its
// non-input events now and then; input reaches it only through the dialogs.
#ifndef TARNIX_APP_GUI_QT_RUN_UI_H_
#define TARNIX_APP_GUI_QT_RUN_UI_H_

#include <QElapsedTimer>
#include <QPointer>

#include "app/gui/engine_dialogs.h"
#include "base/run_ui.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace tarnix {

class Prompter;

class QtRunUi : public RunUi {
 public:
  // window: the parent of every box and dialog; caption and bar: the
  // progress display. None is owned; all must outlive this object.
  QtRunUi(QWidget* window, QLabel* caption, QProgressBar* bar, Prompter* prompter);
  ~QtRunUi() override;

  int ShowMessage(const std::string& text, MessageKind kind, const std::string& title) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressValue(float percent) override;
  void RedrawMainWindow() override;
  InconsistencyChoice AskInterRecordInconsistency(const std::string& text) override;
  InconsistencyChoice AskIntraRecordInconsistency(const std::string& text, std::string* birth,
                                                  std::string* death) override;
  ReviewChoice AskReview(ReviewKind kind, const std::string& person_text) override;

  bool StopRequested() override { return stop_.requested(); }

  // Closes the engine dialogs (when the program ends).
  void CloseDialogs();

  // The user's Stop: the run ends at its next progress step; an open engine
  // dialog closes at once and the run ends as after Quit.
  void RequestStop();
  // Before each run: no stop is pending.
  void ClearStop() { stop_.Clear(); }

  // When set, the engine's "Done!" shows no box of its own: the window shows
  // it at the head of its summary instead.
  void set_done_in_summary(bool on) { done_in_summary_ = on; }

 private:
  // Handles pending paint and window events, at most every few milliseconds
  // unless forced.
  void KeepPainted(bool force);

  QWidget* window_;
  QLabel* caption_;
  QProgressBar* bar_;
  Prompter* prompter_;
  QPointer<InterRecordDialog> inter_;
  QPointer<IntraRecordDialog> intra_;
  QPointer<ReviewDialog> review_;
  QElapsedTimer since_painted_;
  StopRequest stop_;
  bool done_in_summary_ = false;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_QT_RUN_UI_H_
