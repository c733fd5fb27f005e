// The window's settings kept from one start of the program to the next: the
// folders last chosen, the options, the age parameters and the two lists of
// persons. The living year and the current year are not kept: a year kept
// from an earlier start would be behind the clock, and an early living year
// publishes persons who are living now.
#ifndef TARNIX_APP_GUI_WINDOW_SETTINGS_H_
#define TARNIX_APP_GUI_WINDOW_SETTINGS_H_

#include <QString>
#include <array>
#include <vector>

#include "base/options.h"
#include "base/xref_key.h"

class QSettings;

namespace tarnix {

struct KeptSettings {
  QString input_folder;
  QString output_folder;
  // Per Option row; only rows the store held are set.
  std::array<bool, kOptionCount> options{};
  std::array<bool, kOptionCount> has_option{};
  // The age parameters (all but the current year); present when stored.
  bool has_parameters = false;
  EstimationParameters parameters;
  std::vector<XrefKey> forced_living;
  std::vector<XrefKey> regarded_dead;
};

// Reads what store holds; anything missing or unreadable stays unset.
KeptSettings ReadKeptSettings(QSettings& store);
void WriteKeptSettings(const KeptSettings& kept, QSettings& store);

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_WINDOW_SETTINGS_H_
