/*
 * Builds the three modal dialogs a run uses to ask how to go on: an inconsistency between records,
 * an inconsistency within one person's dates with editable birth and death fields, and the review
 * of living persons. Helpers in the anonymous namespace give each dialog the same window setup, a
 * selectable plain-text message label and answer buttons. Each answer button ends its dialog with
 * done() and the int value of a choice enumerator, so result() or exec() yields that choice. Each
 * reject() answers kCloseBoxAnswer, so the close box and Escape give a fixed answer. Callers fill
 * the texts through SetMessage or Prepare before each showing, and each of those ends with
 * adjustSize() because the dialogs are reused.
 */
#include "app/gui/engine_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/help_texts.h"
#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

// Minimum width in pixels for the word-wrapped message labels.
constexpr int kMessageWidth = 520;

QLabel* MessageArea(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Engine texts are shown literally: characters such as < and & are never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMinimumWidth(kMessageWidth);
  // Lets the user select and copy the message text but not edit it.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// A button that ends the dialog with answer.
QPushButton* AnswerButton(QDialog* dialog, const char* name, const char* caption, int answer) {
  auto* button = new QPushButton(QString::fromLatin1(caption), dialog);
  button->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, which would make Enter press
  // whichever answer button has focus; with this off, Enter does not pick an answer.
  button->setAutoDefault(false);
  // The dialog is the connection's context object, so the connection ends with the dialog. The
  // answer is captured by value, and done() hides the dialog and sets result() to that answer.
  QObject::connect(button, &QPushButton::clicked, dialog,
                   [dialog, answer] { dialog->done(answer); });
  return button;
}

// The row has no parent until the caller's addLayout() takes it over.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

void SetupWindow(QDialog* dialog, const char* name, const char* caption) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(QString::fromLatin1(caption));
  dialog->setModal(true);
}

}  // namespace

InterRecordDialog::InterRecordDialog(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "frmInterRecordInconsistency", dialog_text::kInterCaption);
  message_ = MessageArea(this, "lblMessage");
  // A placeholder until SetMessage() sets the real text; the stretch factor 1 below gives any
  // spare height to the message.
  message_->setText(QStringLiteral("Warning"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_, 1);
  layout->addLayout(ButtonRow({
      AnswerButton(this, "cmdContinue", dialog_text::kInterContinue,
                   static_cast<int>(InconsistencyChoice::kContinue)),
      AnswerButton(this, "cmdQuit", dialog_text::kInterQuit,
                   static_cast<int>(InconsistencyChoice::kQuit)),
      AnswerButton(this, "cmdIgnoreFurtherErrors", dialog_text::kIgnoreRemaining,
                   static_cast<int>(InconsistencyChoice::kIgnoreRemaining)),
  }));
  InstallHelp(this);
}

// DisplayText turns the engine's line breaks into Qt's; the tests show "\r\n" becoming "\n".
void InterRecordDialog::SetMessage(const std::string& text) {
  message_->setText(DisplayText(text));
  adjustSize();
}

// The close box and Escape both land here and answer 1, the same code as Continue Regardless.
void InterRecordDialog::reject() { done(kCloseBoxAnswer); }

IntraRecordDialog::IntraRecordDialog(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "frmIntraRecordInconsistency", dialog_text::kIntraCaption);
  message_ = MessageArea(this, "lblMessage");
  birth_ = new QLineEdit(this);
  birth_->setObjectName("txtFixBirth");
  death_ = new QLineEdit(this);
  death_->setObjectName("txtFixDeath");
  auto* birth_label = new QLabel(QString::fromLatin1(dialog_text::kBirthLabel), this);
  birth_label->setObjectName("lblFixBirth");
  // The buddy lets the mnemonic in the label's text move focus to its field.
  birth_label->setBuddy(birth_);
  auto* death_label = new QLabel(QString::fromLatin1(dialog_text::kDeathLabel), this);
  death_label->setObjectName("lblFixDeath");
  death_label->setBuddy(death_);
  auto* note = new QLabel(QString::fromLatin1(dialog_text::kIntraNote), this);
  note->setObjectName("lblNote");
  note->setWordWrap(true);

  auto* fields = new QGridLayout;
  fields->addWidget(birth_label, 0, 0);
  fields->addWidget(birth_, 0, 1);
  fields->addWidget(death_label, 1, 0);
  fields->addWidget(death_, 1, 1);
  // The note spans both field rows in column 2, and the column stretch gives that column all spare
  // width.
  fields->addWidget(note, 0, 2, 2, 1);
  fields->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_, 1);
  layout->addLayout(fields);
  layout->addLayout(ButtonRow({
      AnswerButton(this, "cmdOKInconsistentIntra", dialog_text::kIntraContinue,
                   static_cast<int>(InconsistencyChoice::kContinue)),
      AnswerButton(this, "cmdQuitInconsistentIntra", dialog_text::kIntraQuit,
                   static_cast<int>(InconsistencyChoice::kQuit)),
      AnswerButton(this, "cmdContAndIgnoreRemaining", dialog_text::kIgnoreRemaining,
                   static_cast<int>(InconsistencyChoice::kIgnoreRemaining)),
  }));
  InstallHelp(this);
}

// Keeps each proposal twice, as the caller's bytes and as the text shown, so birth() and death()
// can tell an untouched field from an edited one.
void IntraRecordDialog::Prepare(const std::string& text, const std::string& birth,
                                const std::string& death) {
  message_->setText(DisplayText(text));
  birth_proposal_ = birth;
  death_proposal_ = death;
  birth_shown_ = ToQt(birth);
  death_shown_ = ToQt(death);
  birth_->setText(birth_shown_);
  death_->setText(death_shown_);
  adjustSize();
}

// An untouched field gives back the caller's bytes exactly.
std::string IntraRecordDialog::birth() const {
  // For example, a proposal decoded from Latin-1 and left untouched comes back as its original
  // bytes, not as whatever FromQt makes of the decoded text.
  return birth_->text() == birth_shown_ ? birth_proposal_ : FromQt(birth_->text());
}

std::string IntraRecordDialog::death() const {
  return death_->text() == death_shown_ ? death_proposal_ : FromQt(death_->text());
}

// Puts the proposals back into the fields before ending, so that after the close box birth() and
// death() return the proposals, not the user's edits.
void IntraRecordDialog::reject() {
  birth_->setText(birth_shown_);
  death_->setText(death_shown_);
  done(kCloseBoxAnswer);
}

ReviewDialog::ReviewDialog(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "frmReviewLivingPersons", "Review of the list of living persons");
  person_ = MessageArea(this, "lblLivingPerson");
  question_ = new QLabel(QStringLiteral("OK to do this operation? "), this);
  question_->setObjectName("lblRequestResponse");
  question_->setTextFormat(Qt::PlainText);
  yes_ = AnswerButton(this, "cmdKeepAndContinue", dialog_text::kReviewYes,
                      static_cast<int>(ReviewChoice::kYes));
  no_ = AnswerButton(this, "cmdRemoveAndContinue", dialog_text::kReviewNo,
                     static_cast<int>(ReviewChoice::kNo));
  yes_to_all_ = AnswerButton(this, "cmdEndReview", dialog_text::kReviewYesToAll,
                             static_cast<int>(ReviewChoice::kYesToAllRemaining));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(person_, 1);
  layout->addWidget(question_);
  layout->addLayout(ButtonRow({yes_, no_, yes_to_all_}));
  InstallHelp(this);
}

// The same dialog serves both review kinds; caption and question are swapped in on each call from
// the kind's texts.
void ReviewDialog::Prepare(ReviewKind kind, const std::string& person_text) {
  dialog_text::ReviewTexts texts = dialog_text::ForReview(kind);
  setWindowTitle(QString::fromLatin1(texts.caption));
  question_->setText(QString::fromLatin1(texts.question));
  person_->setText(DisplayText(person_text));
  adjustSize();
}

void ReviewDialog::reject() { done(kCloseBoxAnswer); }

}  // namespace tarnix
