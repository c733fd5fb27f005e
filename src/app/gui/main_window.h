// MainWindow (frmTnxMain): chooses the input and output files, sets the
// options, opens the Advanced Options dialog and starts runs, showing their
// progress. Runs happen on the window's thread; while one is under way the
// controls take no input.
#ifndef TARNIX_APP_GUI_MAIN_WINDOW_H_
#define TARNIX_APP_GUI_MAIN_WINDOW_H_

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "app/gui/prompter.h"
#include "run/start.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QSettings;

namespace tarnix {

class AdvancedOptionsDialog;
class FileSystem;
class QtRunUi;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // None of the pointers is owned; all must outlive the window.
  MainWindow(RunSettings* settings, FileSystem* fs, Prompter* prompter, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The Advanced Options dialog while it is loaded, else null.
  AdvancedOptionsDialog* advanced_options() const;
  // Loads the dialog (hidden) when it is not loaded yet.
  AdvancedOptionsDialog* LoadAdvancedOptions();
  bool running() const { return running_; }
  // How the last Start ended.
  RunEnd last_run_end() const { return last_run_end_; }
  RunUi* run_ui();

  void ChooseInputFile();
  void ChooseOutputFile();
  void ShowAdvancedOptions();
  void StartRun();
  // Stop: the run under way ends as after the answer Quit.
  void StopRun();

  // Keeps the window's settings in store from now on: takes them from it at
  // once, and puts them back after every Start and when the window closes.
  // Not owned; must outlive the window.
  void UseSettingsStore(QSettings* store);
  void SaveSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class RunScope;

  QWidget* BuildTitle();
  QWidget* BuildRequired();
  QWidget* BuildOptional();
  QLayout* BuildButtons();
  void BuildProgress();
  QCheckBox* Box(Option which) const { return boxes_[static_cast<size_t>(which)]; }

  void AddEstimatesChanged(bool ticked);
  RunOptions ReadOptions(const AdvancedOptionsDialog& advanced) const;
  void DiscardAdvancedOptions();
  void EndProgram();
  void ShowRunEnd(const StartResult& result);

  RunSettings* settings_;
  FileSystem* fs_;
  Prompter* prompter_;
  std::unique_ptr<QtRunUi> ui_;
  QPointer<AdvancedOptionsDialog> advanced_;
  QWidget* controls_;  // everything that takes input
  QLabel* input_label_;
  QLabel* output_label_;
  QComboBox* living_year_;
  // The option boxes by Option; null for the birth order, which is in the
  // Advanced Options.
  std::array<QCheckBox*, kOptionCount> boxes_{};
  // States of the boxes that follow chkAddEstimates, kept while it is clear.
  std::array<bool, kOptionCount> remembered_{};
  QLabel* progress_caption_;
  QProgressBar* progress_bar_;
  QPushButton* stop_;
  FileChooser input_chooser_;
  FileChooser output_chooser_;
  bool running_ = false;
  bool close_after_run_ = false;
  QSettings* store_ = nullptr;
  RunEnd last_run_end_ = RunEnd::kNotStarted;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_MAIN_WINDOW_H_
