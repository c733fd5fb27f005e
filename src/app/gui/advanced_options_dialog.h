// AdvancedOptionsDialog (frmAdvancedOptions): the estimation parameters, the
// birth-order box and the forced-living list. OK checks and stores the
// parameters and hides the dialog, which keeps its state for the next
// showing; the close box discards it (the owner deletes it on discarded()).
#ifndef TARNIX_APP_GUI_ADVANCED_OPTIONS_DIALOG_H_
#define TARNIX_APP_GUI_ADVANCED_OPTIONS_DIALOG_H_

#include <QDialog>
#include <array>

#include "base/run_settings.h"

class QCheckBox;
class QComboBox;

namespace tarnix {

class FileSystem;
class ForcedLivingBox;
class Prompter;

class AdvancedOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kParameterCount = static_cast<int>(kEstimationParameterCount);

  // Loads the dialog from the stored settings. add_estimates_ticked: the
  // main window's chkAddEstimates (chkBirthOrder is enabled only while it is
  // clear). None of the pointers is owned; all must outlive the dialog.
  AdvancedOptionsDialog(RunSettings* settings, FileSystem* fs, Prompter* prompter,
                        bool add_estimates_ticked, QWidget* parent);

  ForcedLivingBox* forced_living() const { return forced_living_; }
  ForcedLivingBox* regarded_dead() const { return regarded_dead_; }
  bool birth_order_ticked() const;

  // Follows chkAddEstimates: ticked clears and disables chkBirthOrder and
  // stores BirthOrder off; cleared enables it.
  void AddEstimatesChanged(bool ticked);

  // Selects the stored values again ("Undo Changes").
  void ShowStoredValues();
  // Checks the selected values; stores them and hides the dialog when they
  // pass, shows the first failing check's message when not.
  void Ok();

 signals:
  // Closed with the close box: edits and the forced-living list are gone.
  void discarded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // There is no cancel button: Escape does nothing.
  // Escape does what the close box does.
  void reject() override { close(); }

 private:
  // The parameters' pick lists, the birth-order box and Undo Changes.
  QWidget* BuildParameters();
  EstimationParameters Selected() const;

  RunSettings* settings_;
  Prompter* prompter_;
  int current_year_;  // the stored current year at loading: the year list centres on it
  std::array<QComboBox*, kParameterCount> lists_{};
  QCheckBox* birth_order_;
  ForcedLivingBox* forced_living_;
  ForcedLivingBox* regarded_dead_;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_ADVANCED_OPTIONS_DIALOG_H_
