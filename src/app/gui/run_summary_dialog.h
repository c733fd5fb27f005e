// RunSummaryDialog (frmRunSummary): what a finished run did, with the same
// counts and files as the console's summary, and buttons that open the
// output's folder and the list of living persons on the desktop.
#ifndef TARNIX_APP_GUI_RUN_SUMMARY_DIALOG_H_
#define TARNIX_APP_GUI_RUN_SUMMARY_DIALOG_H_

#include <QDialog>
#include <QString>

#include "base/run_settings.h"
#include "base/run_state.h"

namespace tarnix {

class Prompter;

class RunSummaryDialog : public QDialog {
  Q_OBJECT
 public:
  // prompter opens the files; it is not owned and must outlive the dialog.
  RunSummaryDialog(const RunSettings& settings, const RunState& state, Prompter* prompter,
                   QWidget* parent);

  // Everything the dialog shows, one line each, for tests and the clipboard.
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_RUN_SUMMARY_DIALOG_H_
