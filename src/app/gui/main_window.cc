/*
 * Builds and drives the program's main window: choosers for the input and output GEDCOM files, a
 * year list and option check boxes, buttons for Advanced Options, Start and Close, and a progress
 * row with a Stop button. Start gathers the window's ticks and the dialog's id lists into a
 * request and calls Start, which returns only when the run is over. Meanwhile a RunScope disables
 * the controls, and the run reports through a QtRunUi bound to the progress widgets.
 * UseSettingsStore loads kept settings from a QSettings store, and they are written back after
 * each run and on close. The Advanced Options dialog is created on first need and shared by the
 * option logic, the run and saving. The boxes that depend on estimates remember their ticks while
 * estimates are off.
 */
#include "app/gui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/fitting_scroll_area.h"
#include "app/gui/forced_living_box.h"
#include "app/gui/help_texts.h"
#include "app/gui/qt_run_ui.h"
#include "app/gui/qt_text.h"
#include "app/gui/run_summary_dialog.h"
#include "app/gui/window_settings.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// The short text shown on the window. The label's object name lblDescription links it to the
// longer help entry shown through the ? button or F1.
constexpr const char* kDescription =
    "This program prepares a GEDCOM file for public distribution. It removes all living persons "
    "and adds an estimated birth date to every person that lacks one. Click the ? button and "
    "then click here for details.";
constexpr const char* kGedcomFilter = "GEDCOM Files (*.ged)|*.ged|All Files (*.*)|*.*";
constexpr const char* kInputPrefix = "Input GEDCOM: ";
constexpr const char* kOutputPrefix = "Output GEDCOM: ";
// Also fixes the minimum width of both path labels: PathLabel::minimumSizeHint measures the output
// prefix followed by this text.
constexpr const char* kNotSpecified = "(not specified)";
// The option boxes from top to bottom; the birth order is in the Advanced
// Options.
constexpr Option kWindowOptionOrder[] = {
    Option::kHaltAndWarn,   Option::kErrorsFile,    Option::kReviewLivingRequested,
    Option::kAliveFile,     Option::kAddEstimates,  Option::kReviewEstimatesRequested,
    Option::kEstimatesFile, Option::kReplaceDates,  Option::kUndatedDeathMeansDead,
    Option::kPlaceholders,  Option::kKeepOrphans,   Option::kIgnoreRestrictions,
};

// A label for a path: a long path is shortened in the middle on screen (the
// whole of it is in the tool tip) instead of widening the window.
class PathLabel : public QLabel {
 public:
  // Plain text keeps a path holding '<' or '&' from being read as markup. The Expanding policy
  // lets the label fill the grid's stretched column.
  PathLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  // The minimum width is always that of "Output GEDCOM: (not specified)", whatever the current
  // text, so a long path never forces the window wider. The height stays QLabel's own.
  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QString::fromLatin1(kOutputPrefix) +
                                                  QString::fromLatin1(kNotSpecified)));
    return size;
  }

 protected:
  // Paints the text itself instead of letting QLabel paint it, elided in the middle to the
  // contents width. A path wider than the label shows its start and its end with an ellipsis
  // between them. text() and the tool tip still hold the whole path.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect area = contentsRect();
    QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
  }
};

QCheckBox* OptionBox(QWidget* parent, const char* name, const char* caption, bool ticked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(name);
  box->setChecked(ticked);
  return box;
}

// Captions are decoded as Latin-1, and an '&' in them marks the keyboard mnemonic: "S&top" gives
// Alt+T. The object name is what matches the button to its help text.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  return button;
}

QLabel* BuildDescription(QWidget* parent) {
  auto* description = new QLabel(QString::fromLatin1(kDescription), parent);
  description->setObjectName("lblDescription");
  description->setWordWrap(true);
  return description;
}

// kCrLf splits the message in two lines. which is "Input" or "Output", so the second line reads,
// for example, "Input GEDCOM file."
std::string RejectionMessage(const char* which) {
  return std::string("Please select a different name for the") + kCrLf + which + " GEDCOM file.";
}

}  // namespace

// Holds the window still while a run is under way.
class MainWindow::RunScope {
 public:
  // The focused widget is remembered before the controls are disabled, because disabling moves the
  // focus away. QPointer becomes null if that widget is deleted during the run. Only Stop stays
  // enabled, and any earlier stop request and pending close are cleared, so each run starts
  // unstopped.
  explicit RunScope(MainWindow* window) : window_(window), focus_(QApplication::focusWidget()) {
    window_->running_ = true;
    window_->close_after_run_ = false;
    window_->ui_->ClearStop();
    window_->controls_->setEnabled(false);
    window_->controls_->setCursor(Qt::BusyCursor);
    window_->stop_->setEnabled(true);
  }
  ~RunScope() {
    // Clicks and keys still on their way reach the disabled controls, which
    // drop them.
    QCoreApplication::processEvents();
    // Re-enabling comes only after the flush above. In the other order, a click made during the
    // run could start a second run or change an option.
    window_->stop_->setEnabled(false);
    window_->controls_->unsetCursor();
    window_->controls_->setEnabled(true);
    if (focus_) focus_->setFocus();
    // running_ is cleared last, so events handled during the flush still see the window as busy.
    window_->running_ = false;
  }

 private:
  MainWindow* window_;
  QPointer<QWidget> focus_;
};

// All controls sit in one container, controls_, so a run can disable them with one call while the
// progress row, outside it, stays live. The progress widgets must exist before QtRunUi is made.
// InstallHelp runs last so that every named child is already in the tree.
MainWindow::MainWindow(RunSettings* settings, FileSystem* fs, Prompter* prompter, QWidget* parent)
    : QWidget(parent), settings_(settings), fs_(fs), prompter_(prompter) {
  setObjectName("frmTnxMain");
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  // Both choosers start with no folder and no file name. UseSettingsStore and the user's choices
  // fill these in.
  input_chooser_ = {FileChooser::Mode::kOpen, QStringLiteral("Input GEDCOM file name"),
                    QtFilterList(kGedcomFilter), QString(), QString()};
  output_chooser_ = {FileChooser::Mode::kSave, QStringLiteral("Output GEDCOM file name"),
                     QtFilterList(kGedcomFilter), QString(), QString()};

  controls_ = new QWidget(this);
  controls_->setObjectName("controls");
  auto* controls_layout = new QVBoxLayout(controls_);
  controls_layout->setContentsMargins(0, 0, 0, 0);
  controls_layout->addWidget(BuildTitle());
  controls_layout->addWidget(BuildDescription(controls_));
  controls_layout->addWidget(BuildRequired());
  controls_layout->addWidget(BuildOptional());
  controls_layout->addLayout(BuildButtons());

  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the scroll area all spare height, which keeps the progress row at the bottom.
  layout->addWidget(new FittingScrollArea(controls_, this), 1);
  BuildProgress();
  layout->addWidget(progress_caption_);
  auto* progress_row = new QHBoxLayout;
  progress_row->addWidget(progress_bar_, 1);
  progress_row->addWidget(stop_);
  layout->addLayout(progress_row);

  ui_ = std::make_unique<QtRunUi>(this, progress_caption_, progress_bar_, prompter_);
  ui_->set_done_in_summary(true);
  InstallHelp(this);
}

QWidget* MainWindow::BuildTitle() {
  auto* version = new QLabel(QString::fromLatin1(kVersionText), controls_);
  version->setObjectName("lblVersion");
  QFont title_font = version->font();
  title_font.setBold(true);
  // 1.3 times the label's own point size: 9 pt becomes 11.7 pt.
  title_font.setPointSizeF(title_font.pointSizeF() * 1.3);
  version->setFont(title_font);
  // The "?" the description speaks of: What's This mode, then a click on
  // any control shows its help.
  auto* help = new QToolButton(controls_);
  help->setObjectName("cmdWhatsThis");
  help->setText(QStringLiteral("?"));
  help->setToolTip(QStringLiteral("What's This? Click here, then on any part of the window."));
  // Only switches the application into What's This mode. The next click on a widget shows the text
  // InstallHelp gave it.
  connect(help, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  auto* title = new QWidget(controls_);
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(version);
  row->addStretch(1);
  row->addWidget(help);
  return title;
}

QWidget* MainWindow::BuildRequired() {
  auto* required = new QGroupBox(QStringLiteral("Required"), controls_);
  required->setObjectName("fraRequired");
  auto* in_button = Button(required, "cmdInGEDFile", "Specify &Input GEDCOM Filename");
  auto* out_button = Button(required, "cmdOutGEDFile", "Specify &Output GEDCOM Filename");
  input_label_ = new PathLabel(QString::fromLatin1(kInputPrefix) + kNotSpecified, required);
  input_label_->setObjectName("lblInGEDFile");
  output_label_ = new PathLabel(QString::fromLatin1(kOutputPrefix) + kNotSpecified, required);
  output_label_->setObjectName("lblOutGEDFile");
  auto* files = new QGridLayout(required);
  files->addWidget(in_button, 0, 0);
  files->addWidget(input_label_, 0, 1);
  files->addWidget(out_button, 1, 0);
  files->addWidget(output_label_, 1, 1);
  // Column 1 takes the spare width, so the path labels grow and the buttons keep their size.
  files->setColumnStretch(1, 1);
  connect(in_button, &QPushButton::clicked, this, &MainWindow::ChooseInputFile);
  connect(out_button, &QPushButton::clicked, this, &MainWindow::ChooseOutputFile);
  return required;
}

QWidget* MainWindow::BuildOptional() {
  auto* optional = new QGroupBox(QStringLiteral("Optional"), controls_);
  optional->setObjectName("fraOptional");
  const ParameterRow& year_row = RowOf(Parameter::kLivingYear);
  const int clock_year = settings_->clock_year;
  living_year_ = new QComboBox(optional);
  living_year_->setObjectName(year_row.window_list);
  // Items run from High down to Low, so item index i holds High - i, and the default is selected
  // by that same offset. If the default is High - 3, index 3 is selected.
  for (int year = year_row.High(clock_year); year >= year_row.Low(clock_year); --year) {
    living_year_->addItem(QString::number(year));
  }
  living_year_->setCurrentIndex(year_row.High(clock_year) - year_row.Default(clock_year));
  auto* year_label = new QLabel(QString::fromLatin1(year_row.window_label), optional);
  year_label->setObjectName("lblLivingYear");
  year_label->setTextFormat(Qt::PlainText);
  year_label->setBuddy(living_year_);
  auto* year_line = new QHBoxLayout;
  year_line->addWidget(year_label);
  year_line->addWidget(living_year_);
  year_line->addStretch(1);
  auto* options = new QVBoxLayout(optional);
  options->addLayout(year_line);
  for (Option which : kWindowOptionOrder) {
    const OptionRow& row = RowOf(which);
    QCheckBox* box = OptionBox(optional, row.window_box, row.window_caption, row.default_value);
    // boxes_ is indexed by the option's enum value, not by its place in the window. Options
    // without a box here, such as birth order, stay null in boxes_, and every loop over boxes_
    // skips nulls.
    boxes_[static_cast<size_t>(which)] = box;
    options->addWidget(box);
  }
  // Each remembered_ entry starts as the box's default tick, or false for an option without a box.
  // It is the tick restored when estimates are ticked again.
  for (size_t i = 0; i < kOptionCount; ++i) remembered_[i] = boxes_[i] && boxes_[i]->isChecked();
  // Connected after the defaults are set, and to toggled, so it fires only on a later change of
  // the tick.
  connect(Box(Option::kAddEstimates), &QCheckBox::toggled, this,
          &MainWindow::AddEstimatesChanged);
  return optional;
}

QLayout* MainWindow::BuildButtons() {
  auto* advanced = Button(controls_, "cmdAdvancedOptions", "&Advanced Options...");
  auto* start = Button(controls_, "cmdStart", "&Start");
  auto* close_button = Button(controls_, "cmdCancel", "&Close");
  connect(advanced, &QPushButton::clicked, this, &MainWindow::ShowAdvancedOptions);
  connect(start, &QPushButton::clicked, this, &MainWindow::StartRun);
  // QWidget::close passes through closeEvent, so during a run Close asks first instead of closing.
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(advanced);
  buttons->addStretch(1);
  buttons->addWidget(start);
  buttons->addWidget(close_button);
  return buttons;
}

void MainWindow::BuildProgress() {
  progress_caption_ = new QLabel(QStringLiteral("Progress"), this);
  progress_caption_->setObjectName("lblProgress");
  progress_caption_->setTextFormat(Qt::PlainText);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName("prbProgress");
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  stop_ = Button(this, "cmdStop", "S&top");
  // Stays disabled until a RunScope enables it for the length of a run.
  stop_->setEnabled(false);
  connect(stop_, &QPushButton::clicked, this, &MainWindow::StopRun);
}

MainWindow::~MainWindow() = default;

RunUi* MainWindow::run_ui() { return ui_.get(); }

AdvancedOptionsDialog* MainWindow::advanced_options() const { return advanced_; }

// Creates the dialog on first need as a child of the window, starting in step with the current
// estimate tick. After DiscardAdvancedOptions clears advanced_, the next call builds a fresh
// dialog from settings_. Whatever the discarded dialog held beyond settings_, such as its id
// lists, is gone.
AdvancedOptionsDialog* MainWindow::LoadAdvancedOptions() {
  if (!advanced_) {
    advanced_ = new AdvancedOptionsDialog(settings_, fs_, prompter_,
                                          Box(Option::kAddEstimates)->isChecked(), this);
    connect(advanced_, &AdvancedOptionsDialog::discarded, this,
            &MainWindow::DiscardAdvancedOptions);
  }
  return advanced_;
}

// advanced_ is cleared before the dialog is hidden and deleted, so nothing reaches the dialog
// through advanced_ while it is on its way out. deleteLater defers the delete until control
// returns to the event loop, so the dialog's own signal that led here can finish first.
void MainWindow::DiscardAdvancedOptions() {
  if (!advanced_) return;
  AdvancedOptionsDialog* dialog = advanced_;
  advanced_ = nullptr;
  dialog->hide();
  dialog->deleteLater();
}

void MainWindow::ShowAdvancedOptions() {
  AdvancedOptionsDialog* dialog = LoadAdvancedOptions();
  // The dialog is modeless; raise and activateWindow bring an already open one to the front.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

// Loops until the user cancels, which gives an empty path, or picks an acceptable name. The path
// goes into settings_ before the check because IsRejectedGedcomName is given the whole settings. A
// rejected name clears the setting, the label and the chooser's file name, then reopens the
// chooser.
void MainWindow::ChooseInputFile() {
  for (;;) {
    QString path = prompter_->ChooseFile(this, input_chooser_);
    if (path.isEmpty()) return;
    settings_->InGEDFile = FromQtPath(path);
    input_chooser_.file_name = path;
    if (!IsRejectedGedcomName(settings_->InGEDFile, *settings_)) {
      input_label_->setText(QString::fromLatin1(kInputPrefix) + path);
      // The tool tip holds the whole path, since the label may elide it.
      input_label_->setToolTip(path);
      return;
    }
    prompter_->ShowMessage(this, RejectionMessage("Input"), MessageKind::kPlain, kProgramTitle);
    settings_->InGEDFile.clear();
    input_label_->setText(QString::fromLatin1(kInputPrefix) + kNotSpecified);
    input_label_->setToolTip(QString());
    input_chooser_.file_name.clear();
  }
}

// Works like ChooseInputFile, except that the label shows the path before the check.
// SideFileFolder follows the output's folder only for an accepted name.
void MainWindow::ChooseOutputFile() {
  for (;;) {
    QString path = prompter_->ChooseFile(this, output_chooser_);
    if (path.isEmpty()) return;
    settings_->OutGEDFile = FromQtPath(path);
    output_chooser_.file_name = path;
    output_label_->setText(QString::fromLatin1(kOutputPrefix) + path);
    output_label_->setToolTip(path);
    if (!IsRejectedGedcomName(settings_->OutGEDFile, *settings_)) {
      settings_->SideFileFolder = FolderOf(settings_->OutGEDFile);
      return;
    }
    prompter_->ShowMessage(this, RejectionMessage("Output"), MessageKind::kPlain, kProgramTitle);
    settings_->OutGEDFile.clear();
    output_label_->setText(QString::fromLatin1(kOutputPrefix) + kNotSpecified);
    output_label_->setToolTip(QString());
    output_chooser_.file_name.clear();
  }
}

// Unticking stores each estimate-dependent box's tick in remembered_, then unticks and disables
// the box. Ticking enables the box again and restores the stored tick. For example, a ticked
// estimates file box, with estimates turned off and on again, comes back ticked. The dialog is
// loaded first so it can follow the change too.
void MainWindow::AddEstimatesChanged(bool ticked) {
  AdvancedOptionsDialog* advanced = LoadAdvancedOptions();
  for (size_t i = 0; i < kOptionCount; ++i) {
    QCheckBox* dependent = boxes_[i];
    if (!dependent || kOptionRows[i].needs != Needs::kEstimates) continue;
    if (ticked) {
      dependent->setEnabled(true);
      dependent->setChecked(remembered_[i]);
    } else {
      remembered_[i] = dependent->isChecked();
      dependent->setChecked(false);
      dependent->setEnabled(false);
    }
  }
  advanced->AddEstimatesChanged(ticked);
}

// Each box writes its tick into the RunOptions field named by the member pointer kOptionFields[i].
// Options without a box keep RunOptions' defaults, except birth order, which comes from the
// dialog. ApplyOptionDependencies then runs on the combined options.
RunOptions MainWindow::ReadOptions(const AdvancedOptionsDialog& advanced) const {
  RunOptions o;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (boxes_[i]) o.*kOptionFields[i] = boxes_[i]->isChecked();
  }
  o.birth_order = advanced.birth_order_ticked();
  ApplyOptionDependencies(&o);
  return o;
}

void MainWindow::StartRun() {
  // Refuses a second run started from events handled while a run is under way.
  if (running_) return;
  AdvancedOptionsDialog* advanced = LoadAdvancedOptions();
  StartRequest request;
  // The year is read back from the list's text; toFloat gives 0 for text that is not a number.
  request.living_year = living_year_->currentText().toFloat();
  request.options = ReadOptions(*advanced);
  request.forced_living = advanced->forced_living()->Keys();
  request.regarded_dead = advanced->regarded_dead()->Keys();
  StartResult result;
  {
    // The scope ends before the result is acted on, so the controls are enabled and running_ is
    // false again. Otherwise closeEvent would refuse the close() calls below.
    RunScope scope(this);
    result = Start(settings_, request, ui_.get(), fs_);
  }
  last_run_end_ = result.end;
  // Settings are saved after every run, however it ended.
  SaveSettings();
  // kEndProgram closes and exits. A close asked for during the run is carried out now. Any other
  // end is reported to the user.
  if (result.end == RunEnd::kEndProgram) {
    EndProgram();
  } else if (close_after_run_) {
    close();
  } else {
    ShowRunEnd(result);
  }
}

// Keeps the store for SaveSettings and overwrites the window's ticks, the dialog's shown values
// and its id lists with the stored ones.
void MainWindow::UseSettingsStore(QSettings* store) {
  store_ = store;
  KeptSettings kept = ReadKeptSettings(*store);
  input_chooser_.folder = kept.input_folder;
  output_chooser_.folder = kept.output_folder;
  // Parameters and birth order first: the dialog, loaded by what follows,
  // shows the stored values.
  const size_t birth_order = static_cast<size_t>(Option::kBirthOrder);
  if (kept.has_option[birth_order]) settings_->BirthOrder = kept.options[birth_order];
  // The stored parameters take their current year from settings_, and are put into settings_ only
  // when CheckParameters returns false for them.
  if (kept.has_parameters) {
    kept.parameters.current_year = settings_->CurrentYear;
    if (!CheckParameters(kept.parameters)) {
      StoreParameters(kept.parameters, settings_->BirthOrder, settings_);
    }
  }
  const size_t add = static_cast<size_t>(Option::kAddEstimates);
  // The estimate tick is applied first because it decides how every other option is restored
  // below. If the tick changes, setChecked fires AddEstimatesChanged, which loads the dialog and
  // enables or disables the dependent boxes.
  if (kept.has_option[add]) Box(Option::kAddEstimates)->setChecked(kept.options[add]);
  const bool adding = Box(Option::kAddEstimates)->isChecked();
  // While estimates are added, birth order is turned off in settings_, whatever was stored.
  if (adding) settings_->BirthOrder = false;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!kept.has_option[i] || !boxes_[i] || i == add) continue;
    // With estimates off, the dependent boxes are unticked and disabled, so their stored ticks go
    // to remembered_ instead.
    if (!adding && kOptionRows[i].needs == Needs::kEstimates) {
      remembered_[i] = kept.options[i];  // shown again when estimates are ticked
    } else {
      boxes_[i]->setChecked(kept.options[i]);
    }
  }
  // The dialog may already exist from the toggle above. Its stored values are shown before its
  // lists are filled.
  AdvancedOptionsDialog* advanced = LoadAdvancedOptions();
  advanced->ShowStoredValues();
  advanced->forced_living()->SetKeys(kept.forced_living);
  advanced->regarded_dead()->SetKeys(kept.regarded_dead);
}

void MainWindow::SaveSettings() {
  if (!store_) return;
  KeptSettings kept;
  // A chosen file's folder is kept; otherwise the folder the chooser started in. So a cancelled or
  // rejected choice keeps the earlier folder.
  auto folder = [](const FileChooser& chooser) {
    return chooser.file_name.isEmpty() ? chooser.folder
                                       : QFileInfo(chooser.file_name).absolutePath();
  };
  kept.input_folder = folder(input_chooser_);
  kept.output_folder = folder(output_chooser_);
  const bool adding = Box(Option::kAddEstimates)->isChecked();
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!boxes_[i]) continue;
    // A held option is saved from remembered_ rather than from its forced-off box, so turning
    // estimates off does not lose its tick across restarts.
    bool held = !adding && kOptionRows[i].needs == Needs::kEstimates;
    kept.options[i] = held ? remembered_[i] : boxes_[i]->isChecked();
    kept.has_option[i] = true;
  }
  const size_t birth_order = static_cast<size_t>(Option::kBirthOrder);
  kept.options[birth_order] = settings_->BirthOrder;
  kept.has_option[birth_order] = true;
  kept.has_parameters = true;
  kept.parameters = settings_->Parameters();
  // Without a dialog, the two id lists in kept stay as default-constructed.
  if (advanced_) {
    kept.forced_living = advanced_->forced_living()->Keys();
    kept.regarded_dead = advanced_->regarded_dead()->Keys();
  }
  WriteKeptSettings(kept, *store_);
}

void MainWindow::StopRun() {
  // Only passes the request to the run UI, and only while a run is under way.
  if (running_) ui_->RequestStop();
}

// Only kStopped and kDone are reported; other ends show nothing. open() shows the summary
// window-modal and returns at once, and as a child of the window the summary is deleted with it.
void MainWindow::ShowRunEnd(const StartResult& result) {
  if (result.end == RunEnd::kStopped) {
    prompter_->ShowMessage(this,
                           std::string("The run was stopped.") + kCrLf + "No output GEDCOM was written.",
                           MessageKind::kPlain, kProgramTitle);
  } else if (result.end == RunEnd::kDone) {
    auto* summary = new RunSummaryDialog(*settings_, result.state, prompter_, this);
    summary->open();
  }
}

void MainWindow::EndProgram() {
  // close() passes through closeEvent, which saves the settings and closes the dialogs, since
  // running_ is already false. exit(1) then makes app.exec() return 1.
  close();
  QCoreApplication::exit(1);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A run holds the program until it returns: the window goes once the
  // run, stopped at the user's word, has ended.
  if (running_) {
    event->ignore();
    // The user already chose to stop and close, so a repeated close is dropped without asking
    // again. StartRun closes the window once the run has returned.
    if (close_after_run_) return;
    std::string question = std::string("A run is under way.") + kCrLf +
                           "Do you want to stop it and close TARNIX?";
    // running_ is tested again after the answer, because the run may have ended while the question
    // was open. Then nothing is stopped and this close is simply dropped.
    if (prompter_->ShowMessage(this, question, MessageKind::kYesNo, kProgramTitle) ==
            kAnswerYes &&
        running_) {
      close_after_run_ = true;
      ui_->RequestStop();
    }
    return;
  }
  SaveSettings();
  ui_->CloseDialogs();
  // Comes after SaveSettings, which reads the id lists from advanced_ while the dialog still
  // exists.
  DiscardAdvancedOptions();
  event->accept();
}

}  // namespace tarnix
