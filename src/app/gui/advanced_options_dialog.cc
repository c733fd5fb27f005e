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

#include "app/gui/forced_living_box.h"
#include "app/gui/prompter.h"

namespace tarnix {
namespace {

struct ParameterList {
  const char* name;  // the pick list's name; its labels take the same suffix
  const char* label;
  int first;  // entries count down from first to last
  int last;
  float EstimationParameters::*field;
  const char* default_text;
};

// The current year comes last; its entries are centred on the stored year.
constexpr int kCurrentYearList = AdvancedOptionsDialog::kParameterCount - 1;
constexpr int kCurrentYearSpan = 100;

constexpr std::array<ParameterList, AdvancedOptionsDialog::kParameterCount> kLists = {{
    {"cboMaxDieAge", "Ma&ximum age at death for males or females:", 130, 50,
     &EstimationParameters::max_die_age, "(100)"},
    {"cboMinMMarAge", "Minimum marriage/&fatherhood age for males:", 35, 9,
     &EstimationParameters::min_m_mar_age, "(16)"},
    {"cboMinFMarAge", "Minimum marriage/&motherhood age for females:", 35, 8,
     &EstimationParameters::min_f_mar_age, "(14)"},
    {"cboMaxChildBearingAge", "Maximum child &bearing age for females:", 65, 30,
     &EstimationParameters::max_child_bearing_age, "(50)"},
    {"cboMaxDiffHOverW", "Maximum age difference if &husband older than wife:", 85, 0,
     &EstimationParameters::max_diff_h_over_w, "(45)"},
    {"cboMaxDiffWOverH", "Maximum age difference if &wife older than husband:", 82, 0,
     &EstimationParameters::max_diff_w_over_h, "(30)"},
    {"cboAfterCusion", "&Years added to dates with an \"After\" modifier:", 150, 0,
     &EstimationParameters::after_cushion, "(70)"},
    {"cboCurrentYear", "Curre&nt year:", 0, 0, &EstimationParameters::current_year, nullptr},
}};

QString Suffix(const char* list_name) { return QString::fromLatin1(list_name + 3); }

QComboBox* PickList(QWidget* parent, const char* name, int first, int last) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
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
      first_current_year_(static_cast<int>(settings->CurrentYear) + kCurrentYearSpan) {
  setObjectName("frmAdvancedOptions");
  setWindowTitle(QStringLiteral("Advanced Options"));
  setModal(true);

  auto* parameters = new QGroupBox(QStringLiteral("Date estimation parameters"), this);
  parameters->setObjectName("fraParameters");
  auto* grid = new QGridLayout(parameters);
  grid->addWidget(PlainLabel(QStringLiteral("(Default Values)"), "lblDefaultValues", parameters), 0,
                  2);
  for (int i = 0; i < kParameterCount; ++i) {
    const ParameterList& p = kLists[static_cast<size_t>(i)];
    bool year = i == kCurrentYearList;
    int first = year ? first_current_year_ : p.first;
    int last = year ? first_current_year_ - 2 * kCurrentYearSpan : p.last;
    QComboBox* combo = PickList(parameters, p.name, first, last);
    lists_[static_cast<size_t>(i)] = combo;
    QLabel* label = PlainLabel(QString::fromLatin1(p.label), "lbl" + Suffix(p.name), parameters);
    label->setBuddy(combo);
    QString shown = year ? QStringLiteral("(%1)").arg(static_cast<int>(settings->CurrentYear))
                         : QString::fromLatin1(p.default_text);
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(combo, i + 1, 1);
    grid->addWidget(PlainLabel(shown, "lblDefault" + Suffix(p.name), parameters), i + 1, 2);
  }
  birth_order_ = new QCheckBox(QStringLiteral("Use order of birth &information."), parameters);
  birth_order_->setObjectName("chkBirthOrder");
  auto* undo = new QPushButton(QStringLiteral("&Undo Changes"), parameters);
  undo->setObjectName("cmdUndoChanges");
  undo->setAutoDefault(false);
  connect(undo, &QPushButton::clicked, this, &AdvancedOptionsDialog::ShowStoredValues);
  grid->addWidget(birth_order_, kParameterCount + 1, 0, 1, 2);
  grid->addWidget(undo, kParameterCount + 1, 2);
  grid->setColumnStretch(0, 1);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName("cmdOK");
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &AdvancedOptionsDialog::Ok);

  forced_living_ = new ForcedLivingBox(fs, prompter, this);

  auto* top = new QHBoxLayout;
  top->addWidget(parameters, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(ok);
  side->addStretch(1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(forced_living_);

  ShowStoredValues();
  birth_order_->setEnabled(!add_estimates_ticked);
}

bool AdvancedOptionsDialog::birth_order_ticked() const { return birth_order_->isChecked(); }

void AdvancedOptionsDialog::AddEstimatesChanged(bool ticked) {
  if (ticked) {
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
    const ParameterList& p = kLists[static_cast<size_t>(i)];
    int first = i == kCurrentYearList ? first_current_year_ : p.first;
    lists_[static_cast<size_t>(i)]->setCurrentIndex(first - static_cast<int>(stored.*p.field));
  }
  birth_order_->setChecked(settings_->BirthOrder);
}

void AdvancedOptionsDialog::Ok() {
  EstimationParameters chosen = Selected();
  if (std::optional<std::string> problem = CheckParameters(chosen)) {
    prompter_->ShowMessage(this, *problem, MessageKind::kPlain, kParameterTitle);
    return;
  }
  StoreParameters(chosen, birth_order_->isChecked(), settings_);
  hide();
}

void AdvancedOptionsDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  emit discarded();
}

EstimationParameters AdvancedOptionsDialog::Selected() const {
  EstimationParameters chosen;
  for (int i = 0; i < kParameterCount; ++i) {
    chosen.*kLists[static_cast<size_t>(i)].field =
        lists_[static_cast<size_t>(i)]->currentText().toFloat();
  }
  return chosen;
}

}  // namespace tarnix
