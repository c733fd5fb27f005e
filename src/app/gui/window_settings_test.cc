// Settings kept from one start to the next: a window closed with changed
// settings hands them to the next window through the store.
#include "app/gui/window_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/forced_living_box.h"
#include "app/gui/gui_test_support.h"
#include "app/gui/main_window.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// Each slot runs one or two program starts over one INI store in a temporary folder. Qt Test calls
// init() before every slot.
class WindowSettingsTest : public GuiTestCase {
  Q_OBJECT

 private:
  // A program start: fresh settings, a window over the store.
  struct Start {
    // The window is built over this Start's own settings and prompter, then pointed at the shared
    // store, so what one Start keeps, the next one reads.
    explicit Start(QSettings* store) : settings(TestSettings()) {
      window = std::make_unique<MainWindow>(&settings, DefaultFileSystem(), &prompter);
      window->UseSettingsStore(store);
    }
    QCheckBox* box(const char* name) { return Find<QCheckBox>(window.get(), name); }
    // Pick lists live in the advanced options dialog, so each lookup goes through
    // LoadAdvancedOptions() first.
    QComboBox* list(const char* name) {
      return Find<QComboBox>(window->LoadAdvancedOptions(), name);
    }
    RunSettings settings;
    ScriptedPrompter prompter;
    // Declared after settings and prompter, so it is destroyed first and never outlives what it
    // points to.
    std::unique_ptr<MainWindow> window;
  };

  QTemporaryDir dir_;
  std::unique_ptr<QSettings> store_;

 private slots:
  void init() {
    // The temporary folder lives as long as the test object, so clearing drops keys left by an
    // earlier slot.
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("tarnix.ini")),
                                         QSettings::IniFormat);
    store_->clear();
  }

  // With an empty store the option rows' defaults show: halt and warn on, replace dates off,
  // maximum age at death 100.
  void aFirstStartHasTheDefaults() {
    Start first(store_.get());
    QVERIFY(first.box("chkHaltAndWarn")->isChecked());
    QVERIFY(!first.box("chkReplaceDates")->isChecked());
    QCOMPARE(first.settings.MaxDieAge, 100.0f);
    QVERIFY(first.window->advanced_options()->forced_living()->Keys().empty());
  }

  void settingsComeBackAtTheNextStart() {
    {
      // The inner scope ends this Start, destroying its window, before the next one is built over
      // the same store.
      Start first(store_.get());
      // The prompter answers the two file choosers in order: input first, output second.
      first.prompter.files = {dir_.filePath(QStringLiteral("trees/in.ged")),
                              dir_.filePath(QStringLiteral("public/out.ged"))};
      Find<QPushButton>(first.window.get(), "cmdInGEDFile")->click();
      Find<QPushButton>(first.window.get(), "cmdOutGEDFile")->click();
      first.box("chkHaltAndWarn")->setChecked(false);
      first.box("chkReplaceDates")->setChecked(true);
      AdvancedOptionsDialog* advanced = first.window->LoadAdvancedOptions();
      first.list("cboMaxDieAge")->setCurrentText(QStringLiteral("110"));
      Find<QPushButton>(advanced, "cmdOK")->click();
      first.list("cboForcedAliveList")->setEditText(QStringLiteral("@I27@"));
      Find<QPushButton>(advanced, "cmdAddFAL")->click();
      first.list("cboForcedDeadList")->setEditText(QStringLiteral("i3"));
      Find<QPushButton>(advanced, "cmdAddFDL")->click();
      // The settings reach the store when the window closes.
      first.window->close();
    }
    Start next(store_.get());
    QVERIFY(!next.box("chkHaltAndWarn")->isChecked());
    QVERIFY(next.box("chkReplaceDates")->isChecked());
    QVERIFY(next.box("chkErrorsFile")->isChecked());
    QCOMPARE(next.settings.MaxDieAge, 110.0f);
    QCOMPARE(next.list("cboMaxDieAge")->currentText(), QStringLiteral("110"));
    QCOMPARE(next.window->advanced_options()->forced_living()->Keys(),
             std::vector<XrefKey>{MakeXrefKey("@I27@")});  // as typed
    QCOMPARE(next.window->advanced_options()->regarded_dead()->Keys(),
             std::vector<XrefKey>{MakeXrefKey("I3")});  // typed in capitals
    // The choosers open in the folders last used.
    next.prompter.files = {QString(), QString()};
    Find<QPushButton>(next.window.get(), "cmdInGEDFile")->click();
    Find<QPushButton>(next.window.get(), "cmdOutGEDFile")->click();
    // Each chooser opens in the folder of the file picked in the first run: trees for the input,
    // public for the output.
    QCOMPARE(next.prompter.choosers[0].folder, dir_.filePath(QStringLiteral("trees")));
    QCOMPARE(next.prompter.choosers[1].folder, dir_.filePath(QStringLiteral("public")));
    // Undo Changes goes back to the kept values, as to any stored ones.
    next.list("cboMaxDieAge")->setCurrentText(QStringLiteral("90"));
    // Undo returns to 110, the value read from the store, not to the default 100.
    Find<QPushButton>(next.window->advanced_options(), "cmdUndoChanges")->click();
    QCOMPARE(next.list("cboMaxDieAge")->currentText(), QStringLiteral("110"));
  }

  // Replace dates needs estimates and birth order needs none, so turning estimates off must keep
  // both choices rather than lose them.
  void estimatesOffKeepsTheBoxesThatFollowIt() {
    {
      Start first(store_.get());
      // Replace dates is checked while estimates are still on, when the box is enabled.
      first.box("chkReplaceDates")->setChecked(true);
      first.box("chkAddEstimates")->setChecked(false);
      Find<QCheckBox>(first.window->LoadAdvancedOptions(), "chkBirthOrder")->setChecked(true);
      Find<QPushButton>(first.window->advanced_options(), "cmdOK")->click();
      first.window->close();
    }
    Start next(store_.get());
    QVERIFY(!next.box("chkAddEstimates")->isChecked());
    QVERIFY(!next.box("chkReplaceDates")->isChecked());
    // With estimates off the box shows unchecked and disabled, yet the kept choice comes back
    // below.
    QVERIFY(!next.box("chkReplaceDates")->isEnabled());
    QVERIFY(next.settings.BirthOrder);
    QVERIFY(Find<QCheckBox>(next.window->advanced_options(), "chkBirthOrder")->isChecked());
    next.box("chkAddEstimates")->setChecked(true);
    QVERIFY(next.box("chkReplaceDates")->isChecked());
    // Estimates back on clears birth order, as ApplyOptionDependencies does for
    // Needs::kNoEstimates.
    QVERIFY(!next.settings.BirthOrder);
  }

  void yearsAndBrokenValuesAreNotTaken() {
    store_->setValue(QStringLiteral("parameters/MaxDieAge"), 55);  // fails the checks
    store_->setValue(QStringLiteral("parameters/CurrentYear"), 1990);
    store_->setValue(QStringLiteral("parameters/LivingYear"), 1990);
    // A living list holding "a b" and an empty entry is not taken, so nobody is forced living.
    store_->setValue(QStringLiteral("lists/living"), QStringList{QStringLiteral("a b"), {}});
    Start start(store_.get());
    QCOMPARE(start.settings.MaxDieAge, 100.0f);
    // The stored 1990 is taken for neither year; both come back as 2024.
    QCOMPARE(start.settings.CurrentYear, 2024.0f);
    QCOMPARE(Find<QComboBox>(start.window.get(), "cboLivingYear")->currentText(),
             QStringLiteral("2024"));
    QVERIFY(start.window->advanced_options()->forced_living()->Keys().empty());
  }
};

}  // namespace

TARNIX_GUI_TEST(WindowSettingsTest);

}  // namespace tarnix

#include "window_settings_test.moc"
