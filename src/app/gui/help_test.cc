// Help: every control of every window has its own What's This text, the "?"
// button starts What's This mode, and F1 shows the help of the focused control.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWhatsThis>
#include <QtTest>
#include <memory>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/engine_dialogs.h"
#include "app/gui/gui_test_support.h"
#include "app/gui/help_texts.h"
#include "app/gui/main_window.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// The What's This popup (a private Qt class) while one is shown.
QWidget* ShownHelp() {
  // Finds the help popup by its class name among the visible top-level windows.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && qstrcmp(top->metaObject()->className(), "QWhatsThat") == 0) return top;
  }
  return nullptr;
}

class HelpTest : public GuiTestCase {
  Q_OBJECT

 private:
  RunSettings settings_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<MainWindow> window_;

  // Every control the user can act on under root.
  static QList<QWidget*> Controls(QWidget* root) {
    QList<QWidget*> controls;
    // A combo's own line edit is skipped because it shares the combo's help; widgets without a
    // name, and Qt's internal ones named qt_, are skipped too.
    for (QWidget* w : root->findChildren<QWidget*>()) {
      bool acts = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                  (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()));
      if (acts && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_")) {
        controls << w;
      }
    }
    return controls;
  }

 private slots:
  void init() {
    settings_ = TestSettings();
    prompter_ = std::make_unique<ScriptedPrompter>();
    window_ = std::make_unique<MainWindow>(&settings_, DefaultFileSystem(), prompter_.get());
    window_->show();
    // Waits until the window is shown on screen so that focus and clicks reach it.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    // Hides any popup and leaves What's This mode so the next test starts in normal mode.
    QWhatsThis::hideText();
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
    window_.reset();
  }

  void everyControlHasItsOwnHelp() {
    // The engine dialogs are built but never shown; finding their children is enough to check
    // their help.
    InterRecordDialog inter(window_.get());
    IntraRecordDialog intra(window_.get());
    ReviewDialog review(window_.get());
    QList<QWidget*> controls = Controls(window_.get()) +
                               Controls(window_->LoadAdvancedOptions()) + Controls(&inter) +
                               Controls(&intra) + Controls(&review);
    // Guards against a search that finds almost nothing and would then pass trivially.
    QVERIFY(controls.size() > 40);
    for (QWidget* w : controls) {
      QVERIFY2(!w->whatsThis().isEmpty(), qPrintable(w->objectName()));
    }
    // The description promises details behind the "?" button.
    QVERIFY(Find<QWidget>(window_.get(), "lblDescription")->whatsThis().size() > 200);
    QVERIFY(HelpText(QStringLiteral("cmdStart")) != HelpText(QStringLiteral("cmdStop")));
  }

  void questionMarkButtonShowsHelpOfTheClickedControl() {
    QPushButton* start = Find<QPushButton>(window_.get(), "cmdStart");
    Find<QAbstractButton>(window_.get(), "cmdWhatsThis")->click();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    // In What's This mode the click shows the control's help and ends the mode instead of acting
    // on the control.
    QTest::mouseClick(Find<QCheckBox>(window_.get(), "chkHaltAndWarn"), Qt::LeftButton);
    // QTRY_VERIFY processes events and retries until the popup appears or the wait times out.
    QTRY_VERIFY(ShownHelp() != nullptr);
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QCOMPARE(window_->last_run_end(), RunEnd::kNotStarted);  // the click did not act
    QVERIFY(start->isEnabled());
  }

  void f1ShowsHelpOfTheFocusedControl() {
    QComboBox* year = Find<QComboBox>(window_.get(), "cboLivingYear");
    year->setFocus();
    QTRY_VERIFY(year->hasFocus());
    QVERIFY(ShownHelp() == nullptr);
    // F1 asks for the help of the control that has the focus.
    QTest::keyClick(year, Qt::Key_F1);
    QTRY_VERIFY(ShownHelp() != nullptr);
  }

  void f1WorksInAdvancedOptionsToo() {
    window_->ShowAdvancedOptions();
    AdvancedOptionsDialog* dialog = window_->advanced_options();
    QComboBox* age = Find<QComboBox>(dialog, "cboMaxDieAge");
    // The dialog must be the active window before its combo can take the focus.
    dialog->activateWindow();
    age->setFocus();
    QTRY_VERIFY(age->hasFocus());
    QTest::keyClick(age, Qt::Key_F1);
    QTRY_VERIFY(ShownHelp() != nullptr);
  }
};

}  // namespace

TARNIX_GUI_TEST(HelpTest);

}  // namespace tarnix

#include "help_test.moc"
