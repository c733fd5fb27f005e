/*
 * Drives MainWindow through its widgets, found by object name, while a ScriptedPrompter answers
 * each message box and file chooser in the order scripted and records what was asked. init builds
 * a fresh RunSettings, prompter and window for every test function, and cleanup destroys the
 * window before checking that no prompt went unanswered. To see which settings Start received,
 * several tests name an input that does not exist, so each run fails once under way and the values
 * it took can be read back from settings_ without processing any file.
 */
#include "app/gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/forced_living_box.h"
#include "app/gui/gui_test_support.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

class MainWindowTest : public GuiTestCase {
  Q_OBJECT

 private:
  QCheckBox* Box(const char* name) { return Find<QCheckBox>(window_.get(), name); }
  void Click(const char* name) { Find<QPushButton>(window_.get(), name)->click(); }
  QString LabelText(const char* name) { return Find<QLabel>(window_.get(), name)->text(); }

  // Declared before prompter_ and window_ so it is destroyed after them; the window holds raw
  // pointers to it and to the prompter, and members are destroyed in reverse order.
  RunSettings settings_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<MainWindow> window_;

  // Names an input that does not exist and an output in dir, so that Start
  // takes the window's settings and then fails at once.
  void ChooseFilesIn(const QTemporaryDir& dir) {
    // The startReceivesTheWindowSettings test checks that Start leaves this folder as set here.
    settings_.StartupFolder = dir.path().toStdString();
    // Two answers, taken in order: the first by the input chooser, the second by the output
    // chooser; the input file is never created in dir.
    prompter_->files = {dir.filePath(QStringLiteral("missing.ged")),
                        dir.filePath(QStringLiteral("out.ged"))};
    Click("cmdInGEDFile");
    Click("cmdOutGEDFile");
  }

 private slots:
  // QtTest calls this before every test function and every data row, so no ticked box, chosen name
  // or loaded dialog carries over from one test to the next.
  void init() {
    settings_ = TestSettings();
    prompter_ = std::make_unique<ScriptedPrompter>();
    window_ = std::make_unique<MainWindow>(&settings_, DefaultFileSystem(), prompter_.get());
  }
  // Any prompt the window raised with no scripted answer, including any raised while it was being
  // destroyed just above, fails the test here with the list of such prompts.
  void cleanup() {
    window_.reset();
    QVERIFY2(prompter_->unscripted.empty(), Unscripted(*prompter_).c_str());
  }

  // Each row pairs an object name with the exact text property expected; the & marks the mnemonic
  // letter and is part of the stored text, so it must be given too.
  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    auto row = [](const char* name, const char* caption) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
    };
    row("lblVersion", "TARNIX Version W4.01");
    row("lblDescription",
        "This program prepares a GEDCOM file for public distribution. It removes all living "
        "persons and adds an estimated birth date to every person that lacks one. Click the ? "
        "button and then click here for details.");
    row("cmdInGEDFile", "Specify &Input GEDCOM Filename");
    row("lblInGEDFile", "Input GEDCOM: (not specified)");
    row("cmdOutGEDFile", "Specify &Output GEDCOM Filename");
    row("lblOutGEDFile", "Output GEDCOM: (not specified)");
    row("lblLivingYear", "Regard persons as \"Living\" if alive during or after this &year:");
    row("chkHaltAndWarn", "Halt and &warn when inconsistent dates are detected.");
    row("chkErrorsFile", "Write detected date i&nconsistencies to file \"Tnxerror.log\".");
    row("chkReviewLivingRequested",
        "After analysis, display the list of &living persons for review.");
    row("chkAliveFile", "Write the list of living &persons to file \"Tnxalive.txt\".");
    row("chkAddEstimates", "Add &estimated birth dates to all persons without a birth date.");
    row("chkReviewEstimatesRequested",
        "After analysis, display the estimated &birth dates for review.");
    row("chkEstimatesFile", "Write the estimated &dates to file \"Tnxdates.txt\".");
    row("chkReplaceDates", "&Replace existing birth date ranges with TARNIX's estimates.");
    row("chkUndatedDeathMeansDead",
        "Regard persons with an &undated death, burial or cremation record as dead.");
    row("chkPlaceholders",
        "Keep li&ving persons as placeholders named \"Living\" instead of removing them.");
    row("chkKeepOrphans",
        "&Keep events, notes, sources and links that only removed persons used.");
    row("chkIgnoreRestrictions", "I&gnore RESN privacy marks (publish records marked private).");
    row("cmdAdvancedOptions", "&Advanced Options...");
    row("cmdStart", "&Start");
    row("cmdCancel", "&Close");
    row("lblProgress", "Progress");
  }
  // Reads the generic text property so labels, push buttons and check boxes share one check; each
  // captioned widget must also be enabled when the window opens.
  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget* w = window_->findChild<QWidget*>(name);
    QVERIFY(w);
    QString shown = w->property("text").toString();
    QCOMPARE(shown, caption);
    QVERIFY(w->isEnabled());
  }

  // Seven boxes start ticked and the other five clear; the bar spans 0 to 100 and starts at 0.
  void initialStates() {
    QCOMPARE(window_->objectName(), QStringLiteral("frmTnxMain"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("TARNIX"));
    for (const char* ticked :
         {"chkHaltAndWarn", "chkErrorsFile", "chkReviewLivingRequested", "chkAliveFile",
          "chkAddEstimates", "chkReviewEstimatesRequested", "chkEstimatesFile"}) {
      QVERIFY2(Box(ticked)->isChecked(), ticked);
    }
    QVERIFY(!Box("chkReplaceDates")->isChecked());
    QVERIFY(!Box("chkUndatedDeathMeansDead")->isChecked());
    QVERIFY(!Box("chkPlaceholders")->isChecked());
    QVERIFY(!Box("chkKeepOrphans")->isChecked());
    QVERIFY(!Box("chkIgnoreRestrictions")->isChecked());
    auto* bar = Find<QProgressBar>(window_.get(), "prbProgress");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QVERIFY(window_->advanced_options() == nullptr);  // loaded on first use
  }

  // The years run downward from 2125 to 1824, which is 2125 - 1824 + 1 = 302 items, with 2024
  // selected, and no other year can be typed in.
  void livingYearList() {
    auto* years = Find<QComboBox>(window_.get(), "cboLivingYear");
    QVERIFY(!years->isEditable());
    QCOMPARE(years->count(), 302);
    QCOMPARE(years->itemText(0), QStringLiteral("2125"));
    QCOMPARE(years->itemText(301), QStringLiteral("1824"));
    QCOMPARE(years->currentText(), QStringLiteral("2024"));
  }

  // Clearing chkAddEstimates clears and disables its three following boxes but keeps their states
  // (here review off, file on, replace on); ticking it again restores exactly those states rather
  // than the defaults. Clearing also loads the Advanced Options dialog so that its birth order box
  // can be enabled, and ticking disables that box again.
  void addEstimatesRemembersTheDependentBoxes() {
    Box("chkReviewEstimatesRequested")->setChecked(false);
    Box("chkReplaceDates")->setChecked(true);
    Box("chkAddEstimates")->click();  // cleared
    for (const char* name :
         {"chkReviewEstimatesRequested", "chkEstimatesFile", "chkReplaceDates"}) {
      QVERIFY2(!Box(name)->isChecked() && !Box(name)->isEnabled(), name);
    }
    AdvancedOptionsDialog* advanced = window_->advanced_options();
    QVERIFY(advanced);
    auto* birth_order = Find<QCheckBox>(advanced, "chkBirthOrder");
    QVERIFY(birth_order->isEnabled());

    Box("chkAddEstimates")->click();  // ticked again
    QVERIFY(!Box("chkReviewEstimatesRequested")->isChecked());
    QVERIFY(Box("chkEstimatesFile")->isChecked());
    QVERIFY(Box("chkReplaceDates")->isChecked());
    for (const char* name :
         {"chkReviewEstimatesRequested", "chkEstimatesFile", "chkReplaceDates"}) {
      QVERIFY2(Box(name)->isEnabled(), name);
    }
    QVERIFY(!birth_order->isEnabled());
  }

  // Birth order set and confirmed with OK reaches settings_ at once; ticking chkAddEstimates
  // afterwards clears it both in the dialog and in the settings, not only disabling the box.
  void tickingAddEstimatesTurnsBirthOrderOff() {
    Box("chkAddEstimates")->click();
    AdvancedOptionsDialog* advanced = window_->advanced_options();
    auto* birth_order = Find<QCheckBox>(advanced, "chkBirthOrder");
    birth_order->click();
    Find<QPushButton>(advanced, "cmdOK")->click();
    QVERIFY(settings_.BirthOrder);

    Box("chkAddEstimates")->click();
    QVERIFY(!birth_order->isChecked());
    QVERIFY(!birth_order->isEnabled());
    QVERIFY(!settings_.BirthOrder);
  }

  // The input chooser is an open-mode chooser for GEDCOM files; a chosen path goes to InGEDFile
  // and into the label, and an empty answer stands for Cancel.
  void inputChooser() {
    prompter_->files = {QStringLiteral("/data/family.ged")};
    Click("cmdInGEDFile");
    QCOMPARE(prompter_->choosers.size(), size_t{1});
    const FileChooser& c = prompter_->choosers[0];
    QCOMPARE(c.title, QStringLiteral("Input GEDCOM file name"));
    QCOMPARE(c.filter, QStringLiteral("GEDCOM Files (*.ged);;All Files (*)"));
    QVERIFY(c.mode == FileChooser::Mode::kOpen);
    QCOMPARE(settings_.InGEDFile, std::string("/data/family.ged"));
    QCOMPARE(LabelText("lblInGEDFile"), QStringLiteral("Input GEDCOM: /data/family.ged"));

    // Cancel changes nothing; the chooser offers the last name.
    prompter_->files = {QString()};
    Click("cmdInGEDFile");
    QCOMPARE(prompter_->choosers[1].file_name, QStringLiteral("/data/family.ged"));
    QCOMPARE(settings_.InGEDFile, std::string("/data/family.ged"));
  }

  // Each row gives a path the window refuses for one of the two files and the message expected;
  // the upper-case rows show that the check ignores case, and the messages break their lines with
  // CR LF.
  void rejectedNames_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QString>("message");
    const QString in =
        QStringLiteral("Please select a different name for the\r\nInput GEDCOM file.");
    const QString out =
        QStringLiteral("Please select a different name for the\r\nOutput GEDCOM file.");
    auto row = [](const char* name, const char* button, const char* rejected,
                  const QString& message) {
      QTest::newRow(name) << QString::fromLatin1(button) << QString::fromLatin1(rejected)
                          << message;
    };
    row("input lower-case table mark", "cmdInGEDFile", "/data/old#.r&d.ged", in);
    row("input work-file mark", "cmdInGEDFile", "/data/#alive1#.$eq", in);
    row("input side-file name in any case", "cmdInGEDFile", "/home/me/TNXALIVE.TXT.ged", in);
    row("output error log", "cmdOutGEDFile", "/tmp/x/tnxerror.log", out);
    row("output table mark", "cmdOutGEDFile", "/tmp/#FAM#.R&D", out);
  }
  // The first scripted answer is refused and the second accepted: one plain TARNIX message is
  // shown, the chooser reopens with no preselected name, and only the second path is stored.
  void rejectedNames() {
    QFETCH(QString, button);
    QFETCH(QString, rejected);
    QFETCH(QString, message);
    bool input = button == QStringLiteral("cmdInGEDFile");
    prompter_->files = {rejected, QStringLiteral("/tmp/good.ged")};
    Click(input ? "cmdInGEDFile" : "cmdOutGEDFile");
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(QString::fromStdString(prompter_->messages[0].text), message);
    QCOMPARE(prompter_->messages[0].title, std::string("TARNIX"));
    QVERIFY(prompter_->messages[0].kind == MessageKind::kPlain);
    // The chooser comes back with its name cleared.
    QCOMPARE(prompter_->choosers.size(), size_t{2});
    QCOMPARE(prompter_->choosers[1].file_name, QString());
    QCOMPARE(input ? settings_.InGEDFile : settings_.OutGEDFile, std::string("/tmp/good.ged"));
  }

  // A refused name followed by Cancel stores nothing and leaves the label at its not-specified
  // text.
  void rejectionThenCancelLeavesNoName() {
    prompter_->files = {QStringLiteral("/data/a#.R&D"), QString()};
    Click("cmdInGEDFile");
    QCOMPARE(settings_.InGEDFile, std::string());
    QCOMPARE(LabelText("lblInGEDFile"), QStringLiteral("Input GEDCOM: (not specified)"));
  }

  // The output chooser is a save-mode chooser, and its folder becomes SideFileFolder: choosing
  // /tmp/out/result.ged gives /tmp/out.
  void outputChooserSetsTheSideFileFolder() {
    prompter_->files = {QStringLiteral("/tmp/out/result.ged")};
    Click("cmdOutGEDFile");
    const FileChooser& c = prompter_->choosers[0];
    QCOMPARE(c.title, QStringLiteral("Output GEDCOM file name"));
    QCOMPARE(c.filter, QStringLiteral("GEDCOM Files (*.ged);;All Files (*)"));
    QVERIFY(c.mode == FileChooser::Mode::kSave);
    QCOMPARE(settings_.OutGEDFile, std::string("/tmp/out/result.ged"));
    QCOMPARE(settings_.SideFileFolder, std::string("/tmp/out"));
    QCOMPARE(LabelText("lblOutGEDFile"), QStringLiteral("Output GEDCOM: /tmp/out/result.ged"));
  }

  // With no names chosen, Start shows just one message and does not begin a run: last_run_end
  // stays kNotStarted and the controls stay usable.
  void startWithoutNamesComplains() {
    Click("cmdStart");
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text, std::string("Input or Output File name is missing."));
    QVERIFY(window_->last_run_end() == RunEnd::kNotStarted);
    QVERIFY(Find<QWidget>(window_.get(), "cmdStart")->isEnabled());
    QVERIFY(!window_->running());
  }

  // Start takes each option exactly as its box is ticked, the selected year
  // and the forced-living list.
  void startReceivesTheWindowSettings_data() {
    QTest::addColumn<QList<bool>>("ticked");  // the boxes of kStartBoxes, in order
    QTest::addColumn<bool>("birth_order");
    QTest::addColumn<QString>("year");
    // The year rows cover both ends of the list, 2125 and 1824. The first row ticks only
    // chkErrorsFile and chkAliveFile and leaves estimates off, which is the only state in which
    // birth order can be ticked.
    QTest::newRow("estimates off, birth order on")
        << QList<bool>{false, true, false, true, false, false, false, false} << true
        << QStringLiteral("1950");
    QTest::newRow("estimates on, dates file off")
        << QList<bool>{true, false, true, false, true, false, true, true} << false
        << QStringLiteral("2125");
    QTest::newRow("estimates on, estimates review off")
        << QList<bool>{true, false, false, true, false, true, true, true} << false
        << QStringLiteral("1824");
  }
  void startReceivesTheWindowSettings() {
    QFETCH(QList<bool>, ticked);
    QFETCH(bool, birth_order);
    QFETCH(QString, year);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ChooseFilesIn(dir);

    // chkAddEstimates goes last: clearing it clears the three boxes after it.
    const char* const kStartBoxes[] = {"chkHaltAndWarn",
                                       "chkErrorsFile",
                                       "chkReviewLivingRequested",
                                       "chkAliveFile",
                                       "chkReviewEstimatesRequested",
                                       "chkEstimatesFile",
                                       "chkReplaceDates",
                                       "chkAddEstimates"};
    // When the last entry is false, the ticks given for the three estimate boxes are cleared by
    // it, which is why their checks below expect add && ticked.
    for (int i = 0; i < 8; ++i) Box(kStartBoxes[i])->setChecked(ticked[i]);
    // Loaded directly because with estimates ticked the dialog may not exist yet; birth order is
    // only ticked in the row with estimates off, where its box is enabled.
    AdvancedOptionsDialog* advanced = window_->LoadAdvancedOptions();
    if (birth_order) Find<QCheckBox>(advanced, "chkBirthOrder")->setChecked(true);
    auto* years = Find<QComboBox>(window_.get(), "cboLivingYear");
    years->setCurrentIndex(years->findText(year));
    // A single forced-living id, so ForcedLivingCount must come out as 1.
    Find<QComboBox>(advanced, "cboForcedAliveList")->setEditText(QStringLiteral("i5"));
    Find<QPushButton>(advanced, "cmdAddFAL")->click();

    Click("cmdStart");  // the input is missing: the run fails once under way
    QVERIFY(window_->last_run_end() == RunEnd::kFailed);
    bool add = ticked[7];
    QCOMPARE(settings_.HaltAndWarn, ticked[0]);
    QCOMPARE(settings_.ErrorsFile, ticked[1]);
    QCOMPARE(settings_.ReviewLivingRequested, ticked[2]);
    QCOMPARE(settings_.AliveFile, ticked[3]);
    QCOMPARE(settings_.ReviewEstimatesRequested, add && ticked[4]);
    QCOMPARE(settings_.EstimatesFile, add && ticked[5]);
    QCOMPARE(settings_.ReplaceDates, add && ticked[6]);
    QCOMPARE(settings_.AddEstimates, add);
    QCOMPARE(settings_.BirthOrder, birth_order);
    // The year is stored as a number: the text 1950 becomes 1950.0.
    QCOMPARE(settings_.LivingYear, year.toFloat());
    QCOMPARE(settings_.ForcedLivingCount, 1.0);
    // The list of living persons goes into the output's folder, dir, under the fixed name
    // Tnxalive.txt.
    QCOMPARE(settings_.AliveFilePath, dir.filePath(QStringLiteral("Tnxalive.txt")).toStdString());
    QCOMPARE(settings_.StartupFolder, dir.path().toStdString());
  }

  // Starts twice on the same window with the two boxes opposed each time, so a failed first run
  // must leave the window able to start again and must take the new states.
  void startReceivesThePlainCopyRules() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ChooseFilesIn(dir);
    for (bool ticked : {true, false}) {
      Box("chkKeepOrphans")->setChecked(ticked);
      Box("chkIgnoreRestrictions")->setChecked(!ticked);
      Click("cmdStart");
      QVERIFY(window_->last_run_end() == RunEnd::kFailed);
      QCOMPARE(settings_.KeepOrphans, ticked);
      QCOMPARE(settings_.IgnoreRestrictions, !ticked);
    }
  }

  // The undated-death box and the regarded-dead list reach Start; an id on
  // both lists stays living.
  void startReceivesTheDeadChoices() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ChooseFilesIn(dir);
    Box("chkReviewLivingRequested")->setChecked(false);
    Box("chkUndatedDeathMeansDead")->setChecked(true);
    AdvancedOptionsDialog* advanced = window_->LoadAdvancedOptions();
    // i7 and i5 go on the dead list and i5 also goes on the living list; only I7 stays in
    // RegardedDead, upper-cased as an XrefKey, while i5 is reported in a message as @I5@.
    for (const char* id : {"i7", "i5"}) {
      Find<QComboBox>(advanced, "cboForcedDeadList")->setEditText(QString::fromLatin1(id));
      Find<QPushButton>(advanced, "cmdAddFDL")->click();
    }
    Find<QComboBox>(advanced, "cboForcedAliveList")->setEditText(QStringLiteral("i5"));
    Find<QPushButton>(advanced, "cmdAddFAL")->click();

    Click("cmdStart");
    QVERIFY(window_->last_run_end() == RunEnd::kFailed);
    QVERIFY(settings_.UndatedDeathMeansDead);
    QCOMPARE(settings_.RegardedDead, std::vector<XrefKey>{MakeXrefKey("I7")});
    // This is the first message shown during the run, so it is raised before anything else the run
    // reports.
    QCOMPARE(prompter_->messages[0].text,
             std::string("On both the living and the dead list, so regarded as living:\r\n@I5@"));
  }

  // 960x540 is what a 1920x1080 screen gives at 2x scaling; 1280x720 at 1x
  // is larger. Both windows fit it, scrolling what does not.
  void windowsFitASmallScreen() {
    const QSize small(960, 540);
    for (QWidget* w : {static_cast<QWidget*>(window_.get()),
                       static_cast<QWidget*>(window_->LoadAdvancedOptions())}) {
      // The least size is the larger of the layout's size hint and any minimum set on the widget;
      // both windows must fit within 960x540, and resizing must then give exactly that size.
      QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
      QVERIFY2(least.width() <= small.width() && least.height() <= small.height(),
               qPrintable(w->objectName() + QStringLiteral(": %1x%2")
                                                .arg(least.width())
                                                .arg(least.height())));
      w->resize(small);
      QCOMPARE(w->size(), small);
    }
    // Where there is room, everything shows without scrolling.
    window_->resize(window_->sizeHint());
    window_->show();
    // Scroll bar visibility only means something once the window is exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto* area = window_->findChild<QScrollArea*>();
    QVERIFY(area);
    QVERIFY(!area->verticalScrollBar()->isVisible());
  }

  // Advanced Options opens modal over the shown window; after OK hides it, Close hides the main
  // window and the dialog is no longer loaded, so advanced_options returns null.
  void closeEndsEverything() {
    window_->show();
    Click("cmdAdvancedOptions");
    QVERIFY(window_->advanced_options()->isVisible());
    QVERIFY(window_->advanced_options()->isModal());
    // The modal dialog is on top; Close is reached once it is hidden by OK.
    Find<QPushButton>(window_->advanced_options(), "cmdOK")->click();
    QVERIFY(!window_->advanced_options()->isVisible());
    Click("cmdCancel");
    QVERIFY(!window_->isVisible());
    QVERIFY(window_->advanced_options() == nullptr);
  }
};

}  // namespace

TARNIX_GUI_TEST(MainWindowTest);

}  // namespace tarnix

#include "main_window_test.moc"
