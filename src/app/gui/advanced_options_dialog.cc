/*
 * A modal dialog edits the estimation parameters and the birth-order option held in RunSettings,
 * above two id-list boxes. Each parameter is a combo box filled from the row's High down to its
 * Low, so a value's index is High minus the value; ShowStoredValues and Selected both rely on
 * that. OK checks the chosen values, stores them and hides the dialog, while closing the window
 * emits discarded and stores nothing. Birth order stays disabled while add-estimates is ticked,
 * and AddEstimatesChanged keeps the two in step.
 */
#include "app/gui/advanced_options_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/fitting_scroll_area.h"
#include "app/gui/forced_living_box.h"
#include "app/gui/help_texts.h"
#include "app/gui/prompter.h"

namespace tarnix {
namespace {

// The parameter at position i of the window's list, which keeps the rows'
// order.
const ParameterRow& RowAt(int i) { return kParameterRows[static_cast<size_t>(i)]; }
// Indexed like RowAt, so both tables must keep the same order.
float EstimationParameters::*FieldAt(int i) { return kParameterFields[static_cast<size_t>(i)]; }

// Drops the first three characters of the list's object name, so "cboX" gives "X"; the name must
// have at least three characters.
QString Suffix(const char* list_name) { return QString::fromLatin1(list_name + 3); }

QComboBox* PickList(QWidget* parent, const char* name, int first, int last) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  // Counts down from first to last; the list is empty when first is below last.
  for (int v = first; v >= last; --v) combo->addItem(QString::number(v));
  return combo;
}

QLabel* PlainLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

AdvancedOptionsDialog::AdvancedOptionsDialog(RunSettings* settings, FileSystem* fs,
                                             Prompter* prompter, bool add_estimates_ticked,
                                             QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      prompter_(prompter),
      current_year_(static_cast<int>(settings->CurrentYear)) {
  setObjectName("frmAdvancedOptions");
  setWindowTitle(QStringLiteral("Advanced Options"));
  setModal(true);

  QWidget* parameters = BuildParameters();
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName("cmdOK");
  // Keeps the button from becoming the default when it has focus.
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &AdvancedOptionsDialog::Ok);

  forced_living_ = new ForcedLivingBox(fs, prompter, this);
  regarded_dead_ = new ForcedLivingBox(fs, prompter, this, PersonListKind::kDead);

  auto* top = new QHBoxLayout;
  top->addWidget(parameters, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(ok);
  side->addStretch(1);
  top->addLayout(side);
  auto* content = new QWidget(this);
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(0, 0, 0, 0);
  content_layout->addLayout(top);
  content_layout->addWidget(forced_living_);
  content_layout->addWidget(regarded_dead_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new FittingScrollArea(content, this));

  // Loads the stored values first, then sets the enabled state, which overrides nothing the load
  // set.
  ShowStoredValues();
  birth_order_->setEnabled(!add_estimates_ticked);
  InstallHelp(this);
}

QWidget* AdvancedOptionsDialog::BuildParameters() {
  auto* parameters = new QGroupBox(QStringLiteral("Date estimation parameters"), this);
  parameters->setObjectName("fraParameters");
  auto* grid = new QGridLayout(parameters);
  grid->addWidget(PlainLabel(QStringLiteral("(Default Values)"), "lblDefaultValues", parameters), 0,
                  2);
  for (int i = 0; i < kParameterCount; ++i) {
    const ParameterRow& row = RowAt(i);
    // Largest value at the top, matching the index rule used by ShowStoredValues.
    QComboBox* combo =
        PickList(parameters, row.window_list, row.High(current_year_), row.Low(current_year_));
    lists_[static_cast<size_t>(i)] = combo;
    QLabel* label = PlainLabel(QString::fromLatin1(row.window_label),
                               "lbl" + Suffix(row.window_list), parameters);
    label->setBuddy(combo);
    QString shown = QStringLiteral("(%1)").arg(row.Default(current_year_));
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(combo, i + 1, 1);
    grid->addWidget(PlainLabel(shown, "lblDefault" + Suffix(row.window_list), parameters), i + 1,
                    2);
  }
  const OptionRow& order = RowOf(Option::kBirthOrder);
  birth_order_ = new QCheckBox(QString::fromLatin1(order.window_caption), parameters);
  birth_order_->setObjectName(order.window_box);
  auto* undo = new QPushButton(QStringLiteral("&Undo Changes"), parameters);
  undo->setObjectName("cmdUndoChanges");
  undo->setAutoDefault(false);
  connect(undo, &QPushButton::clicked, this, &AdvancedOptionsDialog::ShowStoredValues);
  grid->addWidget(birth_order_, kParameterCount + 1, 0, 1, 2);
  grid->addWidget(undo, kParameterCount + 1, 2);
  grid->setColumnStretch(0, 1);
  return parameters;
}

bool AdvancedOptionsDialog::birth_order_ticked() const { return birth_order_->isChecked(); }

void AdvancedOptionsDialog::AddEstimatesChanged(bool ticked) {
  if (ticked) {
    // Ticking clears the box and the setting at once, before any OK; unticking only re-enables it
    // and restores nothing.
    birth_order_->setChecked(false);
    birth_order_->setEnabled(false);
    settings_->BirthOrder = false;
  } else {
    birth_order_->setEnabled(true);
  }
}

void AdvancedOptionsDialog::ShowStoredValues() {
  EstimationParameters stored = settings_->Parameters();
  for (int i = 0; i < kParameterCount; ++i) {
    int first = RowAt(i).High(current_year_);
    // With High 120 and a stored 90 the index is 30; a fractional stored value is truncated by the
    // cast.
    lists_[static_cast<size_t>(i)]->setCurrentIndex(first - static_cast<int>(stored.*FieldAt(i)));
  }
  birth_order_->setChecked(settings_->BirthOrder);
}

void AdvancedOptionsDialog::Ok() {
  EstimationParameters chosen = Selected();
  // A failed check leaves the dialog open and nothing stored.
  if (std::optional<std::string> problem = CheckParameters(chosen)) {
    prompter_->ShowMessage(this, *problem, MessageKind::kPlain, kParameterTitle);
    return;
  }
  StoreParameters(chosen, birth_order_->isChecked(), settings_);
  hide();
}

void AdvancedOptionsDialog::closeEvent(QCloseEvent* event) {
  // Accepting lets the window close; settings keep their stored values, which the listener of
  // discarded receives no copy of.
  event->accept();
  emit discarded();
}

EstimationParameters AdvancedOptionsDialog::Selected() const {
  EstimationParameters chosen;
  for (int i = 0; i < kParameterCount; ++i) {
    // The lists hold integer texts, so the conversion gives whole numbers.
    chosen.*FieldAt(i) = lists_[static_cast<size_t>(i)]->currentText().toFloat();
  }
  return chosen;
}

}  // namespace tarnix
