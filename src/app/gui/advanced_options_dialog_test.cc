/*
 * Tests the advanced options dialog as the main window opens it. init() builds a fresh MainWindow
 * over test settings and a scripted prompter, and cleanup() fails the test when any prompt went
 * unscripted. Helpers find widgets by object name in whichever dialog the window holds at that
 * moment. The tests cover the pick lists' ranges, labels and defaults, the first showing, OK with
 * a failing check, OK that stores, Undo Changes, and reopening. They also check that the close box
 * and Escape discard the edits and the forced-living list.
 */
#include "app/gui/advanced_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/gui/forced_living_box.h"
#include "app/gui/gui_test_support.h"
#include "app/gui/main_window.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

class AdvancedOptionsTest : public GuiTestCase {
  Q_OBJECT

 private:
  // Clicks the window's button and returns the dialog the window holds afterwards, so a test can
  // compare it with an earlier pointer to tell a kept dialog from a rebuilt one.
  AdvancedOptionsDialog* Open() {
    Find<QPushButton>(window_.get(), "cmdAdvancedOptions")->click();
    return window_->advanced_options();
  }
  // Looks the list up again on every call, so it follows a dialog that was rebuilt after a close.
  QComboBox* List(const char* name) { return Find<QComboBox>(window_->advanced_options(), name); }
  void Select(const char* name, const char* value) {
    QComboBox* list = List(name);
    int at = list->findText(QString::fromLatin1(value));
    // findText gives -1 for a missing entry, and setCurrentIndex(-1) would quietly clear the
    // selection, so a typo in a test stops the run instead.
    if (at < 0) qFatal("%s has no entry %s", name, value);
    list->setCurrentIndex(at);
  }
  QString Selected(const char* name) { return List(name)->currentText(); }
  void ClickInDialog(const char* name) {
    Find<QPushButton>(window_->advanced_options(), name)->click();
  }

  // Reset from TestSettings in init(), so each test starts from the same stored values and can
  // compare against them after OK or a discard.
  RunSettings settings_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<MainWindow> window_;

 private slots:
  void init() {
    settings_ = TestSettings();
    prompter_ = std::make_unique<ScriptedPrompter>();
    window_ = std::make_unique<MainWindow>(&settings_, DefaultFileSystem(), prompter_.get());
    window_->show();
  }
  // The window is destroyed before the check, so any prompt raised during teardown is still
  // counted as unscripted.
  void cleanup() {
    window_.reset();
    QVERIFY2(prompter_->unscripted.empty(), Unscripted(*prompter_).c_str());
  }

  // Each row gives the list's object name, its label with the mnemonic ampersand, its first and
  // last entries and the default label. The lists run downwards, so cboMaxDieAge holds 130 down to
  // 50, which is 130 - 50 + 1 = 81 entries.
  void pickLists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("shown_default");
    auto row = [](const char* name, const char* label, int first, int last, const char* def) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(label) << first
                          << last << QString::fromLatin1(def);
    };
    row("cboMaxDieAge", "Ma&ximum age at death for males or females:", 130, 50, "(100)");
    row("cboMinMMarAge", "Minimum marriage/&fatherhood age for males:", 35, 9, "(16)");
    row("cboMinFMarAge", "Minimum marriage/&motherhood age for females:", 35, 8, "(14)");
    row("cboMaxChildBearingAge", "Maximum child &bearing age for females:", 65, 30, "(50)");
    row("cboMaxDiffHOverW", "Maximum age difference if &husband older than wife:", 85, 0, "(45)");
    row("cboMaxDiffWOverH", "Maximum age difference if &wife older than husband:", 82, 0, "(30)");
    row("cboAfterCusion", "&Years added to dates with an \"After\" modifier:", 150, 0, "(70)");
    row("cboCurrentYear", "Curre&nt year:", 2124, 1924, "(2024)");
  }
  void pickLists() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, shown_default);
    // Loads the dialog without clicking the window's button, so the lists are checked straight
    // from the stored settings.
    AdvancedOptionsDialog* dialog = window_->LoadAdvancedOptions();
    auto* list = dialog->findChild<QComboBox*>(name);
    QVERIFY(list);
    QVERIFY(!list->isEditable());
    QCOMPARE(list->count(), first - last + 1);
    QCOMPARE(list->itemText(0).toInt(), first);
    QCOMPARE(list->itemText(list->count() - 1).toInt(), last);
    // Drops the three-letter prefix, so cboMaxDieAge leads to lblMaxDieAge and
    // lblDefaultMaxDieAge; cboAfterCusion leads to lblAfterCusion.
    QString suffix = name.mid(3);
    QCOMPARE(dialog->findChild<QLabel*>("lbl" + suffix)->text(), label);
    QCOMPARE(dialog->findChild<QLabel*>("lblDefault" + suffix)->text(), shown_default);
    // The stored value is selected, and equals the default shown.
    QCOMPARE("(" + list->currentText() + ")", shown_default);
  }

  void dialogAtFirstShowing() {
    AdvancedOptionsDialog* dialog = Open();
    QCOMPARE(dialog->objectName(), QStringLiteral("frmAdvancedOptions"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Advanced Options"));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(Find<QLabel>(dialog, "lblDefaultValues")->text(), QStringLiteral("(Default Values)"));
    auto* birth_order = Find<QCheckBox>(dialog, "chkBirthOrder");
    QCOMPARE(birth_order->text(), QStringLiteral("Use order of birth &information."));
    QVERIFY(!birth_order->isChecked());
    QVERIFY(!birth_order->isEnabled());  // chkAddEstimates starts ticked
    QCOMPARE(Find<QPushButton>(dialog, "cmdUndoChanges")->text(), QStringLiteral("&Undo Changes"));
    QCOMPARE(Find<QPushButton>(dialog, "cmdOK")->text(), QStringLiteral("&OK"));
    // The forced-living upper-case box starts ticked; closeBoxDiscardsEditsAndList relies on a
    // rebuilt dialog showing this state again.
    QVERIFY(Find<QCheckBox>(dialog, "chkUppFAL")->isChecked());
  }

  void okWithAFailingCheckStoresNothing() {
    Open();
    Select("cboMaxDieAge", "59");  // 45 years' difference + 14 is not below 59
    ClickInDialog("cmdOK");
    // Exactly one message: the first failing check stops the others from being reported.
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text,
             std::string("The Maximum age at death must be greater than the\r\n"
                         "sum of the Maximum age difference if husband older than wife\r\n"
                         "and the Minimum marriage/motherhood age for females."));
    QCOMPARE(prompter_->messages[0].title, std::string("Inconsistent parameter values"));
    QVERIFY(prompter_->messages[0].kind == MessageKind::kPlain);
    // After a failing check the dialog stays open and the stored value is still the default 100.
    QVERIFY(window_->advanced_options()->isVisible());
    QCOMPARE(settings_.MaxDieAge, 100.0f);

    // The close box then keeps the values stored before.
    window_->advanced_options()->close();
    // The window no longer holds a dialog once the close box is used, and the value chosen in the
    // failed OK never reached the settings.
    QVERIFY(window_->advanced_options() == nullptr);
    QCOMPARE(settings_.MaxDieAge, 100.0f);
  }

  void okStoresAndReopeningShowsTheStoredValues() {
    Open();
    Select("cboMaxDieAge", "110");
    Select("cboMinMMarAge", "18");
    Select("cboMinFMarAge", "15");
    Select("cboMaxChildBearingAge", "52");
    Select("cboMaxDiffHOverW", "40");
    Select("cboMaxDiffWOverH", "25");
    Select("cboAfterCusion", "50");
    Select("cboCurrentYear", "2030");
    ClickInDialog("cmdOK");
    QVERIFY(prompter_->messages.empty());
    AdvancedOptionsDialog* dialog = window_->advanced_options();
    QVERIFY(dialog && !dialog->isVisible());
    QCOMPARE(settings_.MaxDieAge, 110.0f);
    QCOMPARE(settings_.MinMMarAge, 18.0f);
    QCOMPARE(settings_.MinFMarAge, 15.0f);
    QCOMPARE(settings_.MaxChildBearingAge, 52.0f);
    QCOMPARE(settings_.MaxDiffHOverW, 40.0f);
    QCOMPARE(settings_.MaxDiffWOverH, 25.0f);
    QCOMPARE(settings_.AfterCushion, 50.0f);
    QCOMPARE(settings_.CurrentYear, 2030.0f);
    // LatestValidYear is 2124, the first entry of the year list as it was loaded, not 2030 + 100;
    // the list built after the close further down starts at 2130.
    QCOMPARE(settings_.LatestValidYear, 2124.0f);

    QCOMPARE(Open(), dialog);  // hidden, not destroyed
    QCOMPARE(Selected("cboMaxDieAge"), QStringLiteral("110"));
    QCOMPARE(Selected("cboCurrentYear"), QStringLiteral("2030"));
    // Edits made after a successful OK; Undo Changes must go back to the values stored by that OK
    // (110 and 50), not to the first defaults.
    Select("cboMaxDieAge", "90");
    Select("cboAfterCusion", "0");
    ClickInDialog("cmdUndoChanges");
    QCOMPARE(Selected("cboMaxDieAge"), QStringLiteral("110"));
    QCOMPARE(Selected("cboAfterCusion"), QStringLiteral("50"));

    // A dialog loaded anew centres its year list on the stored year.
    dialog->close();
    Open();
    // The new year list starts at 2030 + 100 = 2130.
    QCOMPARE(List("cboCurrentYear")->itemText(0), QStringLiteral("2130"));
    QCOMPARE(Selected("cboCurrentYear"), QStringLiteral("2030"));
    QCOMPARE(Find<QLabel>(window_->advanced_options(), "lblDefaultCurrentYear")->text(),
             QStringLiteral("(2030)"));
  }

  void birthOrderIsStoredWithOk() {
    // chkAddEstimates starts ticked, which keeps chkBirthOrder disabled; clearing it first makes
    // the birth-order box clickable.
    Find<QCheckBox>(window_.get(), "chkAddEstimates")->click();
    Open();
    Find<QCheckBox>(window_->advanced_options(), "chkBirthOrder")->click();
    // Undo Changes clears the box again because the stored BirthOrder is still off.
    ClickInDialog("cmdUndoChanges");
    QVERIFY(!Find<QCheckBox>(window_->advanced_options(), "chkBirthOrder")->isChecked());
    Find<QCheckBox>(window_->advanced_options(), "chkBirthOrder")->click();
    // Only OK stores the tick; the box is ticked anew after the undo, so the stored value comes
    // from this click.
    ClickInDialog("cmdOK");
    QVERIFY(settings_.BirthOrder);
  }

  void closeBoxDiscardsEditsAndList() {
    AdvancedOptionsDialog* dialog = Open();
    Select("cboMaxDieAge", "120");
    QComboBox* list = List("cboForcedAliveList");
    // The typed key is added by cmdAddFAL, giving the list one entry to be discarded.
    list->setEditText(QStringLiteral("I1"));
    Find<QPushButton>(dialog, "cmdAddFAL")->click();
    QCOMPARE(list->count(), 1);
    // Clears the ticked upper-case box, so the rebuilt dialog can show that this edit was
    // discarded as well.
    Find<QCheckBox>(dialog, "chkUppFAL")->click();

    dialog->close();
    QVERIFY(window_->advanced_options() == nullptr);
    QCOMPARE(settings_.MaxDieAge, 100.0f);

    AdvancedOptionsDialog* again = Open();
    QVERIFY(again != nullptr);
    QCOMPARE(Selected("cboMaxDieAge"), QStringLiteral("100"));
    // The rebuilt dialog has an empty list and no keys, so the forced-living state did not survive
    // the close box.
    QCOMPARE(List("cboForcedAliveList")->count(), 0);
    QVERIFY(again->forced_living()->Keys().empty());
    QVERIFY(Find<QCheckBox>(again, "chkUppFAL")->isChecked());
  }

  void escapeDoesWhatTheCloseBoxDoes() {
    AdvancedOptionsDialog* dialog = Open();
    Select("cboMaxDieAge", "120");
    // Escape reaches reject(), which closes the dialog as the close box does, so the edit is
    // discarded and the dialog removed.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(window_->advanced_options() == nullptr);
    QCOMPARE(settings_.MaxDieAge, 100.0f);
  }
};

}  // namespace

TARNIX_GUI_TEST(AdvancedOptionsTest);

}  // namespace tarnix

#include "advanced_options_dialog_test.moc"
