// Prompter: the window's modal questions (message boxes, file choosers and
// the engine dialogs) go through this interface, so tests can answer them
// without a modal loop. WidgetPrompter is the real one.
#ifndef TARNIX_APP_GUI_PROMPTER_H_
#define TARNIX_APP_GUI_PROMPTER_H_

#include <QString>
#include <string>

#include "base/run_ui.h"

class QDialog;
class QWidget;

namespace tarnix {

struct FileChooser {
  enum class Mode {
    kOpen,  // the file must exist
    kSave,  // the folder must exist; asks before overwriting; no read-only file
  };
  Mode mode = Mode::kOpen;
  QString title;
  QString filter;     // in Qt's form (QtFilterList); the first one is active
  QString file_name;  // preselected; empty for none
  QString folder;     // where the chooser opens when no file is preselected
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // A modal message box over parent with the given title. Plain: OK, no
  // icon; Critical: OK and the stop icon; YesNo: Yes and No. Returns
  // kAnswerOk, kAnswerYes or kAnswerNo.
  virtual int ShowMessage(QWidget* parent, const std::string& text, MessageKind kind,
                          const std::string& title) = 0;
  // The chosen path, or an empty string when the user cancels.
  virtual QString ChooseFile(QWidget* parent, const FileChooser& chooser) = 0;
  // Shows one of the engine's dialogs until it is answered; returns its
  // result code. The dialog holds every other window still except the main
  // window's Stop and close box (the main window holds its own controls
  // still during a run), so a run can be stopped while it asks.
  virtual int RunDialog(QDialog* dialog) = 0;
  // Opens a file or folder with the desktop's program for it.
  virtual void OpenFile(const QString& path) = 0;
};

class WidgetPrompter : public Prompter {
 public:
  int ShowMessage(QWidget* parent, const std::string& text, MessageKind kind,
                  const std::string& title) override;
  QString ChooseFile(QWidget* parent, const FileChooser& chooser) override;
  int RunDialog(QDialog* dialog) override;
  void OpenFile(const QString& path) override;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_PROMPTER_H_
