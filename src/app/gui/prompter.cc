/*
 * Implements Prompter with real Qt widgets: QMessageBox for messages, QFileDialog for file
 * choosers, a local event loop for the engine dialogs and QDesktopServices for opening files. The
 * save chooser makes its own folder and read-only checks; it warns and reopens on the same path
 * until a path passes or the user cancels.
 */
#include "app/gui/prompter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QUrl>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/gui/engine_dialogs.h"
#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

// Why a path from the save chooser cannot be used; empty when it can. The
// checks are repeated here because not every platform chooser makes them.
QString SaveProblem(const QString& path) {
  QFileInfo info(path);
  if (!info.absoluteDir().exists()) {
    return path + QStringLiteral("\nThe folder does not exist.");
  }
  // A file that does not exist yet passes; only an existing file that is not writable is refused.
  if (info.exists() && !info.isWritable()) {
    return path + QStringLiteral(
                      "\nThis file is set to read-only.\nTry again with a different file name.");
  }
  return QString();
}

}  // namespace

int WidgetPrompter::ShowMessage(QWidget* parent, const std::string& text, MessageKind kind,
                                const std::string& title) {
  QMessageBox box(parent);
  box.setWindowTitle(ToQt(title));
  box.setText(DisplayText(text));
  box.setTextFormat(Qt::PlainText);
  switch (kind) {
    case MessageKind::kPlain:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kCritical:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kYesNo:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  int answer = box.exec();
  // For Plain and Critical the button pressed is ignored; for YesNo any result other than Yes,
  // including closing the box, counts as No.
  if (kind != MessageKind::kYesNo) return kAnswerOk;
  return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

QString WidgetPrompter::ChooseFile(QWidget* parent, const FileChooser& chooser) {
  QString selected = chooser.file_name;
  // Only save mode ever loops: a path that fails SaveProblem shows a warning, and the dialog
  // reopens with that path preselected.
  for (;;) {
    QFileDialog dialog(parent, chooser.title, chooser.folder, chooser.filter);
    if (chooser.mode == FileChooser::Mode::kOpen) {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!selected.isEmpty()) dialog.selectFile(selected);
    // Cancel or an empty selection returns an empty string, which callers take as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    QString path = dialog.selectedFiles().first();
    if (chooser.mode == FileChooser::Mode::kOpen) return path;
    QString problem = SaveProblem(path);
    if (problem.isEmpty()) return path;
    QMessageBox::warning(parent, chooser.title, problem);
    selected = path;
  }
}

int WidgetPrompter::RunDialog(QDialog* dialog) {
  // Not exec(): that would block the main window, its Stop included. The
  // dialog stays in front of the window and is answered in its own loop.
  QPointer<QDialog> guard(dialog);
  dialog->setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  // Quitting on destroyed keeps the loop from waiting forever if the dialog is deleted while
  // shown; guard is then null and kCloseBoxAnswer is returned.
  QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return guard ? guard->result() : kCloseBoxAnswer;
}

void WidgetPrompter::OpenFile(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace tarnix
