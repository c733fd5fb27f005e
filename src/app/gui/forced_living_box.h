// ForcedLivingBox: the frame "Particular individuals" of the Advanced
// Options dialog, which edits the forced-living list. The list rules live in
// ForcedLivingList; this class maps them onto the controls.
#ifndef TARNIX_APP_GUI_FORCED_LIVING_BOX_H_
#define TARNIX_APP_GUI_FORCED_LIVING_BOX_H_

#include <QGroupBox>
#include <string>
#include <vector>

#include "run/forced_living_list.h"
#include "app/gui/prompter.h"

class QCheckBox;
class QComboBox;
class QLayout;

namespace tarnix {

class FileSystem;

// Which list a box edits: the same controls serve the forced-living list and
// the list of persons regarded as dead.
enum class PersonListKind { kLiving, kDead };

class ForcedLivingBox : public QGroupBox {
  Q_OBJECT
 public:
  // fs and prompter are not owned and must outlive the box.
  ForcedLivingBox(FileSystem* fs, Prompter* prompter, QWidget* parent,
                  PersonListKind kind = PersonListKind::kLiving);

  const ForcedLivingList& list() const { return list_; }
  // The entries for a run, in the list's order.
  std::vector<XrefKey> Keys() const { return list_.Keys(); }
  // The list becomes exactly these keys.
  void SetKeys(const std::vector<XrefKey>& keys);

  void Add();
  void Replace();
  void Delete();
  void Reset();
  void ReadListFromFile();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The editable list of entries, with its picks and edits wired up.
  void BuildList(const char* name);
  // Add, Replace, Delete, Reset and Read List from File, top to bottom.
  QLayout* BuildButtons(const QString& suffix, const char* read_button);
  std::string EditText() const;
  // Shows the entries again, with the selection and the edit text given.
  void Refresh(const std::string& edit_text);
  void Picked(int index);

  FileSystem* fs_;
  Prompter* prompter_;
  ForcedLivingList list_;
  QComboBox* combo_;
  QCheckBox* upper_case_;
  FileChooser chooser_;
  std::string picked_bytes_;  // the entry last picked, as stored and as shown
  QString picked_shown_;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_FORCED_LIVING_BOX_H_
