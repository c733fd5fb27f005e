/*
 * Builds the group box that edits one list of xref ids, either the forced-living list or the list
 * of persons regarded as dead, on top of a ForcedLivingList that holds the entries, the selection
 * and the upper-case setting. Each action (Add, Replace, Delete, Reset, reading a file) changes
 * list_ first and then calls Refresh, which rebuilds the combo box from list_ and puts back the
 * selection and the edit text. Picked records the entry the user chose, and EditText hands back
 * those stored bytes for as long as the edit field still shows that entry. The event filter turns
 * Enter in the edit field into Add.
 */
#include "app/gui/forced_living_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

// Pipe-separated pairs of description and pattern; QtFilterList turns them into the chooser's
// filter, which the tests expect as "Data files (*.dat);;All Files (*)".
constexpr const char* kListFileFilter = "Data files (*.dat)|*.dat|All Files (*.*)|*.*";

// Captions and control names of one kind of list.
struct ListTexts {
  const char* title;
  const char* frame;
  const char* caption;
  const char* file_title;
  const char* combo;
  const char* suffix;  // of the caption, hint, upper-case box and buttons
  const char* read_button;
};

// The tests find the controls by these object names, so renaming one here breaks their lookups.
constexpr ListTexts kLivingTexts = {
    "Particular individuals", "fraParticularIndividuals",
    "Regard these persons as \"&Living\" regardless of dates. Enter each individual's xref_id "
    "followed by <Enter>: ",
    "Forced living persons file name", "cboForcedAliveList", "FAL", "cmdReadAliveFile"};

// Same layout as the living list but with names of its own, so both boxes can sit in one dialog
// without clashing object names.
constexpr ListTexts kDeadTexts = {
    "Persons regarded as dead", "fraRegardedDead",
    "Regard these persons as dead regardless of dates (never removed as living; a person on "
    "both lists stays living). Enter each individual's xref_id followed by <Enter>: ",
    "Persons regarded as dead file name", "cboForcedDeadList", "FDL", "cmdReadDeadFile"};

// Entries are right-aligned text, so a fixed-pitch font keeps their ids in one column; the
// TypeWriter hint lets Qt fall back to another monospace font when Courier New is missing.
QFont ListFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

ForcedLivingBox::ForcedLivingBox(FileSystem* fs, Prompter* prompter, QWidget* parent,
                                 PersonListKind kind)
    : QGroupBox(parent), fs_(fs), prompter_(prompter) {
  // Any kind other than kLiving gets the regarded-dead texts.
  const ListTexts& texts = kind == PersonListKind::kLiving ? kLivingTexts : kDeadTexts;
  const QString suffix = QString::fromLatin1(texts.suffix);
  setTitle(QString::fromLatin1(texts.title));
  setObjectName(texts.frame);
  // chooser_ is a member so the file name stored after each choice is offered again the next time.
  chooser_.mode = FileChooser::Mode::kOpen;
  chooser_.title = QString::fromLatin1(texts.file_title);
  chooser_.filter = QtFilterList(kListFileFilter);
  BuildList(texts.combo);

  auto* caption = new QLabel(QString::fromLatin1(texts.caption), this);
  caption->setObjectName("lbl" + suffix);
  caption->setTextFormat(Qt::PlainText);
  caption->setWordWrap(true);
  // The '&' in the caption gives a mnemonic, and the buddy sends the focus it gives to the combo
  // box.
  caption->setBuddy(combo_);
  auto* hint =
      new QLabel(QStringLiteral("Click on arrow or press Alt-DownArrow to view list."), this);
  hint->setObjectName("lblClickFor" + suffix);
  hint->setWordWrap(true);

  upper_case_ = new QCheckBox(QStringLiteral("&Convert to Upper Case"), this);
  upper_case_->setObjectName("chkUpp" + suffix);
  // The box starts from the list's own setting, and each toggle writes back to list_, which
  // decides whether later additions are upper-cased.
  upper_case_->setChecked(list_.upper_case());
  connect(upper_case_, &QCheckBox::toggled, this, [this](bool on) { list_.set_upper_case(on); });

  auto* left = new QVBoxLayout;
  left->addWidget(caption);
  left->addWidget(combo_);
  left->addWidget(hint);
  left->addWidget(upper_case_);
  left->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(BuildButtons(suffix, texts.read_button));
}

void ForcedLivingBox::BuildList(const char* name) {
  combo_ = new QComboBox(this);
  combo_->setObjectName(name);
  combo_->setEditable(true);
  // The combo never inserts typed text itself; its items come only from list_ through Refresh.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);  // completion would alter what the user typed
  combo_->setFont(ListFont());
  // Leaves room for a full key plus two characters, so the longest right-aligned entry shows
  // whole.
  combo_->setMinimumContentsLength(static_cast<int>(kXrefKeyLength) + 2);
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  QLineEdit* edit = combo_->lineEdit();
  // Lets eventFilter catch Enter before the line edit or the dialog sees it.
  edit->installEventFilter(this);
  // Only the user's picks choose an entry; the combo would also pick one whose
  // text the user happened to type in full.
  QObject::disconnect(edit, SIGNAL(editingFinished()), combo_, nullptr);
  // Any typing drops the list's selection, so Delete after an edit removes nothing until an entry
  // is picked again.
  connect(edit, &QLineEdit::textEdited, this, [this] { list_.Unselect(); });
  // activated fires only for the user's choices, not for setCurrentIndex calls made from code.
  connect(combo_, &QComboBox::activated, this, &ForcedLivingBox::Picked);
}

QLayout* ForcedLivingBox::BuildButtons(const QString& suffix, const char* read_button) {
  auto* buttons = new QVBoxLayout;
  auto add_button = [&](const QString& name, const char* text,
                        void (ForcedLivingBox::*action)()) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(name);
    // Without this, a focused button would become the dialog's default and take presses of Enter.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
  };
  add_button("cmdAdd" + suffix, "&Add", &ForcedLivingBox::Add);
  add_button("cmdRep" + suffix, "&Replace", &ForcedLivingBox::Replace);
  add_button("cmdDel" + suffix, "&Delete", &ForcedLivingBox::Delete);
  add_button("cmdReset" + suffix, "Re&set", &ForcedLivingBox::Reset);
  add_button(QString::fromLatin1(read_button), "R&ead List from File",
             &ForcedLivingBox::ReadListFromFile);
  buttons->addStretch(1);
  return buttons;
}

void ForcedLivingBox::SetKeys(const std::vector<XrefKey>& keys) {
  // Clearing first makes the list exactly keys, rather than keys added to what was there.
  list_.Clear();
  list_.AddKeys(keys);
  Refresh("");
}

void ForcedLivingBox::Add() {
  // Add and Replace take the text by pointer and may change it; Refresh then shows what they left
  // in it (after an accepted Add the tests find the field empty).
  std::string text = EditText();
  if (list_.Add(&text)) Refresh(text);
  // The focus returns to the combo so the next id can be typed straight after a click.
  combo_->setFocus();
}

void ForcedLivingBox::Replace() {
  std::string text = EditText();
  if (list_.Replace(&text)) Refresh(text);
  combo_->setFocus();
}

void ForcedLivingBox::Delete() {
  // Works on the list's selection alone, and the edit text is cleared afterwards.
  if (list_.Delete()) Refresh("");
  combo_->setFocus();
}

void ForcedLivingBox::Reset() {
  int answer = prompter_->ShowMessage(this, kResetListQuestion, MessageKind::kYesNo, kProgramTitle);
  // Only Yes clears; No or any other answer leaves the list as it was.
  if (answer != kAnswerYes) return;
  list_.Clear();
  Refresh("");
}

void ForcedLivingBox::ReadListFromFile() {
  // Repeats until the user cancels the chooser or a file is read without error; after each failure
  // the user is told and asked for another file.
  for (;;) {
    QString path = prompter_->ChooseFile(this, chooser_);
    if (path.isEmpty()) return;
    chooser_.file_name = path;
    ListFileResult read = ReadForcedLivingFile(fs_, FromQtPath(path));
    // Ids before a bad line stay in the list.
    if (!read.ids.empty()) {
      list_.AddKeys(read.ids);
      // Passing EditText keeps whatever the user had typed in the field.
      Refresh(EditText());
    }
    if (read.outcome == ListFileResult::Outcome::kOk) return;
    prompter_->ShowMessage(this, read.Message(), MessageKind::kPlain, kProgramTitle);
  }
}

bool ForcedLivingBox::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the combo's own edit field are handled; every other event goes to the base
  // class.
  if (watched == combo_->lineEdit() && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Add();
      return true;  // Enter adds; it must not reach the dialog's buttons
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

// A picked entry's text gives back the entry's bytes, whatever their encoding.
std::string ForcedLivingBox::EditText() const {
  QString text = combo_->currentText();
  // For example, after an entry is picked, the field shows ToQt of its bytes; while the field
  // still matches that text, the stored bytes are returned instead of converting the shown text
  // back.
  if (!picked_bytes_.empty() && text == picked_shown_) return picked_bytes_;
  return FromQt(text);
}

void ForcedLivingBox::Refresh(const std::string& edit_text) {
  // Rebuilding the items emits none of the combo's signals, so nothing flows back into list_ while
  // it is being shown.
  QSignalBlocker blocker(combo_);
  combo_->clear();
  for (const std::string& entry : list_.entries()) combo_->addItem(ToQt(entry));
  // clear() dropped the current index, so the list's selection is set again here.
  combo_->setCurrentIndex(list_.selected());
  // Comes after setCurrentIndex, which would otherwise replace the edit text with the selected
  // item's text.
  combo_->setEditText(ToQt(edit_text));
}

void ForcedLivingBox::Picked(int index) {
  // Ignores indexes outside the list, such as -1.
  if (index < 0 || static_cast<size_t>(index) >= list_.entries().size()) return;
  // Pick marks the entry as selected in list_ and returns its stored bytes, which are kept for
  // EditText.
  picked_bytes_ = list_.Pick(static_cast<size_t>(index));
  picked_shown_ = ToQt(picked_bytes_);
  combo_->setEditText(picked_shown_);
}

}  // namespace tarnix
