/*
 * Maps KeptSettings to and from QSettings keys under "folders/", "options/", "parameters/" and
 * "lists/". Options are read and written one by one, the age parameters only as a complete set,
 * and the person lists as id texts without padding. Reading drops what is missing, out of range or
 * malformed; writing syncs the store at its end.
 */
#include "app/gui/window_settings.h"

#include <QSettings>
#include <QStringList>

#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

constexpr const char* kInputFolder = "folders/input";
constexpr const char* kOutputFolder = "folders/output";
constexpr const char* kLivingList = "lists/living";
constexpr const char* kDeadList = "lists/dead";

QString OptionKey(const OptionRow& row) { return QStringLiteral("options/") + row.name; }
QString ParameterKey(const ParameterRow& row) { return QStringLiteral("parameters/") + row.name; }

// Ids without their padding; the list gives them back their keys.
QStringList IdTexts(const std::vector<XrefKey>& keys) {
  QStringList ids;
  for (const XrefKey& key : keys) {
    std::string text(key.data(), key.size());
    text.erase(0, text.find_first_not_of(' '));
    if (!text.empty()) ids << ToQt(text);
  }
  return ids;
}

// Ids are trimmed; empty ones and those with an inner blank are dropped, so an entry such as "@I1@
// @I2@" is skipped rather than made one key.
std::vector<XrefKey> Keys(const QStringList& ids) {
  std::vector<XrefKey> keys;
  for (const QString& id : ids) {
    std::string text = FromQt(id.trimmed());
    if (!text.empty() && text.find(' ') == std::string::npos) keys.push_back(MakeXrefKey(text));
  }
  return keys;
}

}  // namespace

KeptSettings ReadKeptSettings(QSettings& store) {
  KeptSettings kept;
  kept.input_folder = store.value(kInputFolder).toString();
  kept.output_folder = store.value(kOutputFolder).toString();
  for (size_t i = 0; i < kOptionCount; ++i) {
    QVariant v = store.value(OptionKey(kOptionRows[i]));
    if (v.isValid()) {
      // has_option marks that the row was present, so a row never stored keeps the window's
      // default instead of false.
      kept.options[i] = v.toBool();
      kept.has_option[i] = true;
    }
  }
  // All age parameters or none: half a set could fail the checks together.
  kept.has_parameters = true;
  for (size_t i = 0; i < kEstimationParameterCount; ++i) {
    // The current year is skipped here and when writing, so it never reaches the store.
    if (static_cast<Parameter>(i) == Parameter::kCurrentYear) continue;
    const ParameterRow& row = kParameterRows[i];
    bool ok = false;
    int value = store.value(ParameterKey(row)).toInt(&ok);
    // A missing, non-numeric or out-of-range value drops the whole set: values read before the
    // break stay in kept.parameters, but has_parameters turns false.
    if (!ok || value < row.low || value > row.high) {
      kept.has_parameters = false;
      break;
    }
    // kParameterFields[i] is a pointer to a member of EstimationParameters; the whole number read
    // is stored there as float.
    kept.parameters.*kParameterFields[i] = static_cast<float>(value);
  }
  kept.forced_living = Keys(store.value(kLivingList).toStringList());
  kept.regarded_dead = Keys(store.value(kDeadList).toStringList());
  return kept;
}

void WriteKeptSettings(const KeptSettings& kept, QSettings& store) {
  store.setValue(kInputFolder, kept.input_folder);
  store.setValue(kOutputFolder, kept.output_folder);
  for (size_t i = 0; i < kOptionCount; ++i) {
    // Options that were never read stay absent from the store.
    if (kept.has_option[i]) store.setValue(OptionKey(kOptionRows[i]), kept.options[i]);
  }
  if (kept.has_parameters) {
    for (size_t i = 0; i < kEstimationParameterCount; ++i) {
      if (static_cast<Parameter>(i) == Parameter::kCurrentYear) continue;
      store.setValue(ParameterKey(kParameterRows[i]),
                     static_cast<int>(kept.parameters.*kParameterFields[i]));
    }
  }
  // Both lists are always written, so empty lists replace the ones stored before.
  store.setValue(kLivingList, IdTexts(kept.forced_living));
  store.setValue(kDeadList, IdTexts(kept.regarded_dead));
  // sync writes the store out now rather than at some later time.
  store.sync();
}

}  // namespace tarnix
