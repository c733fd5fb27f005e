#include "app/gui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/forced_living_box.h"
#include "app/gui/qt_run_ui.h"
#include "app/gui/qt_text.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

constexpr const char* kDescription =
    "This program prepares a GEDCOM file for public distribution. It removes all living persons "
    "and adds an estimated birth date to every person that lacks one. Click the ? button and "
    "then click here for details.";
constexpr const char* kGedcomFilter = "GEDCOM Files (*.ged)|*.ged|All Files (*.*)|*.*";
constexpr const char* kInputPrefix = "Input GEDCOM: ";
constexpr const char* kOutputPrefix = "Output GEDCOM: ";
constexpr const char* kNotSpecified = "(not specified)";
constexpr int kYearsAhead = 101;
constexpr int kYearsBack = 200;

// A label for a path: a long path is shortened in the middle on screen (the
// whole of it is in the tool tip) instead of widening the window.
class PathLabel : public QLabel {
 public:
  PathLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QString::fromLatin1(kOutputPrefix) +
                                                  QString::fromLatin1(kNotSpecified)));
    return size;
  }

 protected:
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

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  return button;
}

std::string RejectionMessage(const char* which) {
  return std::string("Please select a different name for the") + kCrLf + which + " GEDCOM file.";
}

}  // namespace

// Holds the window still while a run is under way.
class MainWindow::RunScope {
 public:
  explicit RunScope(MainWindow* window) : window_(window), focus_(QApplication::focusWidget()) {
    window_->running_ = true;
    window_->controls_->setEnabled(false);
    window_->controls_->setCursor(Qt::BusyCursor);
  }
  ~RunScope() {
    // Clicks and keys made during the run were held back; they reach the
    // still disabled controls now, which drop them.
    QCoreApplication::processEvents();
    window_->controls_->unsetCursor();
    window_->controls_->setEnabled(true);
    if (focus_) focus_->setFocus();
    window_->running_ = false;
  }

 private:
  MainWindow* window_;
  QPointer<QWidget> focus_;
};

MainWindow::MainWindow(RunSettings* settings, FileSystem* fs, Prompter* prompter, QWidget* parent)
    : QWidget(parent), settings_(settings), fs_(fs), prompter_(prompter) {
  setObjectName("frmTnxMain");
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  input_chooser_ = {FileChooser::Mode::kOpen, QStringLiteral("Input GEDCOM file name"),
                    QtFilterList(kGedcomFilter), QString()};
  output_chooser_ = {FileChooser::Mode::kSave, QStringLiteral("Output GEDCOM file name"),
                     QtFilterList(kGedcomFilter), QString()};

  controls_ = new QWidget(this);
  controls_->setObjectName("controls");

  auto* version = new QLabel(QString::fromLatin1(kVersionText), controls_);
  version->setObjectName("lblVersion");
  QFont title_font = version->font();
  title_font.setBold(true);
  title_font.setPointSizeF(title_font.pointSizeF() * 1.3);
  version->setFont(title_font);
  auto* description = new QLabel(QString::fromLatin1(kDescription), controls_);
  description->setObjectName("lblDescription");
  description->setWordWrap(true);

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
  files->setColumnStretch(1, 1);
  connect(in_button, &QPushButton::clicked, this, &MainWindow::ChooseInputFile);
  connect(out_button, &QPushButton::clicked, this, &MainWindow::ChooseOutputFile);

  auto* optional = new QGroupBox(QStringLiteral("Optional"), controls_);
  optional->setObjectName("fraOptional");
  living_year_ = new QComboBox(optional);
  living_year_->setObjectName("cboLivingYear");
  int clock_year = settings_->clock_year;
  for (int year = clock_year + kYearsAhead; year >= clock_year - kYearsBack; --year) {
    living_year_->addItem(QString::number(year));
  }
  living_year_->setCurrentIndex(kYearsAhead);
  auto* year_label = new QLabel(
      QStringLiteral("Regard persons as \"Living\" if alive during or after this &year:"),
      optional);
  year_label->setObjectName("lblLivingYear");
  year_label->setTextFormat(Qt::PlainText);
  year_label->setBuddy(living_year_);
  halt_and_warn_ = OptionBox(optional, "chkHaltAndWarn",
                             "Halt and &warn when inconsistent dates are detected.", true);
  errors_file_ = OptionBox(optional, "chkErrorsFile",
                           "Write detected date i&nconsistencies to file \"Tnxerror.log\".", true);
  review_living_ =
      OptionBox(optional, "chkReviewLivingRequested",
                "After analysis, display the list of &living persons for review.", true);
  alive_file_ = OptionBox(optional, "chkAliveFile",
                          "Write the list of living &persons to file \"Tnxalive.txt\".", true);
  add_estimates_ =
      OptionBox(optional, "chkAddEstimates",
                "Add &estimated birth dates to all persons without a birth date.", true);
  review_estimates_ =
      OptionBox(optional, "chkReviewEstimatesRequested",
                "After analysis, display the estimated &birth dates for review.", true);
  estimates_file_ = OptionBox(optional, "chkEstimatesFile",
                              "Write the estimated &dates to file \"Tnxdates.txt\".", true);
  replace_dates_ = OptionBox(optional, "chkReplaceDates",
                             "&Replace existing birth date ranges with TARNIX's estimates.", false);
  remembered_ = {review_estimates_->isChecked(), estimates_file_->isChecked(),
                 replace_dates_->isChecked()};
  connect(add_estimates_, &QCheckBox::toggled, this, &MainWindow::AddEstimatesChanged);
  auto* year_row = new QHBoxLayout;
  year_row->addWidget(year_label);
  year_row->addWidget(living_year_);
  year_row->addStretch(1);
  auto* options = new QVBoxLayout(optional);
  options->addLayout(year_row);
  for (QCheckBox* box : {halt_and_warn_, errors_file_, review_living_, alive_file_, add_estimates_,
                         review_estimates_, estimates_file_, replace_dates_}) {
    options->addWidget(box);
  }

  auto* advanced = Button(controls_, "cmdAdvancedOptions", "&Advanced Options...");
  auto* start = Button(controls_, "cmdStart", "&Start");
  auto* close_button = Button(controls_, "cmdCancel", "&Close");
  connect(advanced, &QPushButton::clicked, this, &MainWindow::ShowAdvancedOptions);
  connect(start, &QPushButton::clicked, this, &MainWindow::StartRun);
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(advanced);
  buttons->addStretch(1);
  buttons->addWidget(start);
  buttons->addWidget(close_button);

  auto* controls_layout = new QVBoxLayout(controls_);
  controls_layout->setContentsMargins(0, 0, 0, 0);
  controls_layout->addWidget(version);
  controls_layout->addWidget(description);
  controls_layout->addWidget(required);
  controls_layout->addWidget(optional);
  controls_layout->addLayout(buttons);

  progress_caption_ = new QLabel(QStringLiteral("Progress"), this);
  progress_caption_->setObjectName("lblProgress");
  progress_caption_->setTextFormat(Qt::PlainText);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName("prbProgress");
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(controls_);
  layout->addWidget(progress_caption_);
  layout->addWidget(progress_bar_);

  ui_ = std::make_unique<QtRunUi>(this, progress_caption_, progress_bar_, prompter_);
}

MainWindow::~MainWindow() = default;

RunUi* MainWindow::run_ui() { return ui_.get(); }

AdvancedOptionsDialog* MainWindow::advanced_options() const { return advanced_; }

AdvancedOptionsDialog* MainWindow::LoadAdvancedOptions() {
  if (!advanced_) {
    advanced_ =
        new AdvancedOptionsDialog(settings_, fs_, prompter_, add_estimates_->isChecked(), this);
    connect(advanced_, &AdvancedOptionsDialog::discarded, this,
            &MainWindow::DiscardAdvancedOptions);
  }
  return advanced_;
}

void MainWindow::DiscardAdvancedOptions() {
  if (!advanced_) return;
  AdvancedOptionsDialog* dialog = advanced_;
  advanced_ = nullptr;
  dialog->hide();
  dialog->deleteLater();
}

void MainWindow::ShowAdvancedOptions() {
  AdvancedOptionsDialog* dialog = LoadAdvancedOptions();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void MainWindow::ChooseInputFile() {
  for (;;) {
    QString path = prompter_->ChooseFile(this, input_chooser_);
    if (path.isEmpty()) return;
    settings_->InGEDFile = FromQtPath(path);
    input_chooser_.file_name = path;
    if (!IsRejectedGedcomName(settings_->InGEDFile, *settings_)) {
      input_label_->setText(QString::fromLatin1(kInputPrefix) + path);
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

void MainWindow::AddEstimatesChanged(bool ticked) {
  AdvancedOptionsDialog* advanced = LoadAdvancedOptions();
  std::array<QCheckBox*, 3> dependents = {review_estimates_, estimates_file_, replace_dates_};
  for (size_t i = 0; i < dependents.size(); ++i) {
    if (ticked) {
      dependents[i]->setEnabled(true);
      dependents[i]->setChecked(remembered_[i]);
    } else {
      remembered_[i] = dependents[i]->isChecked();
      dependents[i]->setChecked(false);
      dependents[i]->setEnabled(false);
    }
  }
  advanced->AddEstimatesChanged(ticked);
}

RunOptions MainWindow::ReadOptions(const AdvancedOptionsDialog& advanced) const {
  RunOptions o;
  o.halt_and_warn = halt_and_warn_->isChecked();
  o.review_living_requested = review_living_->isChecked();
  o.review_estimates_requested = review_estimates_->isChecked();
  o.alive_file = alive_file_->isChecked();
  o.estimates_file = estimates_file_->isChecked();
  o.add_estimates = add_estimates_->isChecked();
  o.birth_order = advanced.birth_order_ticked();
  o.errors_file = errors_file_->isChecked();
  o.replace_dates = replace_dates_->isChecked();
  return o;
}

void MainWindow::StartRun() {
  if (running_) return;
  AdvancedOptionsDialog* advanced = LoadAdvancedOptions();
  StartRequest request;
  request.living_year = living_year_->currentText().toFloat();
  request.options = ReadOptions(*advanced);
  request.forced_living = advanced->forced_living()->Keys();
  StartResult result;
  {
    RunScope scope(this);
    result = Start(settings_, request, ui_.get(), fs_);
  }
  last_run_end_ = result.end;
  if (result.end == RunEnd::kEndProgram) EndProgram();
}

void MainWindow::EndProgram() {
  close();
  QCoreApplication::exit(1);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A run holds the program until it returns; the window cannot go before.
  if (running_) {
    event->ignore();
    return;
  }
  ui_->CloseDialogs();
  DiscardAdvancedOptions();
  event->accept();
}

}  // namespace tarnix
