/*
 * Builds the dialog shown after a finished run: a bold heading, a grid of count rows and file
 * rows, and buttons that hand the output folder and the living list to the prompter. Every shown
 * line is also appended to text_, with label and value joined by a blank, so text() mirrors the
 * grid line by line. The dialog deletes itself when it closes.
 */
#include "app/gui/run_summary_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/help_texts.h"
#include "app/gui/prompter.h"
#include "app/gui/qt_text.h"
#include "base/run_ui.h"
#include "run/run_summary.h"

namespace tarnix {
namespace {

// Plain text, so a label or path holding "<" is never read as rich text.
QLabel* Label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

RunSummaryDialog::RunSummaryDialog(const RunSettings& settings, const RunState& state,
                                   Prompter* prompter, QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmRunSummary");
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  // Deleted on close, so no caller may keep its pointer after the dialog has closed.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* done = Label(QString::fromLatin1(kDoneText), this);
  done->setObjectName("lblDone");
  QFont bold = done->font();
  bold.setBold(true);
  done->setFont(bold);
  // text_ takes the label's own text, so the heading on screen and in text() always agree.
  text_ = done->text() + u'\n';

  auto* grid = new QGridLayout;
  int row = 0;
  for (const SummaryLine& line : SummaryCounts(state)) {
    grid->addWidget(Label(ToQt(line.label), this), row, 0);
    auto* value = Label(ToQt(line.value), this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(value, row, 1);
    text_ += ToQt(line.label) + u' ' + ToQt(line.value) + u'\n';
    ++row;
  }
  // An empty row of half a line's height separates the counts from the files; row++ makes the
  // files start below it.
  grid->setRowMinimumHeight(row++, fontMetrics().height() / 2);
  QString alive_path;
  for (const SummaryFile& file : SummaryFiles(settings)) {
    QString path = ToQtPath(file.path);
    grid->addWidget(Label(ToQt(file.label), this), row, 0);
    // Native separators only on screen; text_ keeps the path as ToQtPath returned it.
    auto* value = Label(QDir::toNativeSeparators(path), this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
    text_ += ToQt(file.label) + u' ' + path + u'\n';
    // If several files have the kind kAlive, the last one wins; if none has it, alive_path stays
    // empty.
    if (file.kind == SummaryFileKind::kAlive) alive_path = path;
    ++row;
  }
  grid->setColumnStretch(1, 1);

  auto* buttons = new QDialogButtonBox(this);
  auto* folder = buttons->addButton(QStringLiteral("Open Output &Folder"),
                                    QDialogButtonBox::ActionRole);
  folder->setObjectName("cmdOpenFolder");
  auto* living = buttons->addButton(QStringLiteral("Open &Living List"),
                                    QDialogButtonBox::ActionRole);
  living->setObjectName("cmdOpenLivingList");
  // Off when no living list is among the files or when its file is not on disk at the time the
  // dialog is built.
  living->setEnabled(!alive_path.isEmpty() && QFileInfo::exists(alive_path));
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName("cmdSummaryOK");
  ok->setDefault(true);
  // Relative output names are resolved against the working folder, so the button opens an absolute
  // folder.
  QString folder_path = QFileInfo(ToQtPath(settings.OutGEDFile)).absolutePath();
  // Both paths are captured by value; prompter is captured as a pointer, so it must outlive the
  // dialog.
  connect(folder, &QPushButton::clicked, this, [prompter, folder_path] {
    prompter->OpenFile(folder_path);
  });
  connect(living, &QPushButton::clicked, this, [prompter, alive_path] {
    prompter->OpenFile(alive_path);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(done);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  InstallHelp(this);
}

}  // namespace tarnix
