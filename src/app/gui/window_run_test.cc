// A whole run started from the window, with the engine's dialogs answered by
// the test.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/gui/engine_dialogs.h"
#include "app/gui/gui_test_support.h"
#include "app/gui/main_window.h"
#include "app/gui/run_summary_dialog.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// A small GEDCOM with CR LF line ends: a couple with dates, a child of theirs without any date,
// and Lena, born 1990 and linked to no family. The checks below expect 4 persons read, 2 removed
// as living, and Lena missing from the output.
constexpr const char* kSmallGedcom =
    "0 HEAD\r\n1 SOUR TEST\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ASCII\r\n"
    "0 @I1@ INDI\r\n1 NAME Johann /Weber/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 12 MAR 1871\r\n"
    "1 DEAT\r\n2 DATE 1939\r\n1 FAMS @F1@\r\n"
    "0 @I2@ INDI\r\n1 NAME Anna /Keller/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE ABT 1875\r\n"
    "1 DEAT\r\n2 DATE 1950\r\n1 FAMS @F1@\r\n"
    "0 @I3@ INDI\r\n1 NAME Karl /Weber/\r\n1 SEX M\r\n1 FAMC @F1@\r\n"
    "0 @I4@ INDI\r\n1 NAME Lena /Weber/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1990\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n"
    "0 TRLR\r\n";

// The button that goes on without changing anything, per dialog.
const char* GoOnButton(const QString& dialog) {
  // Any dialog name other than these two gets "cmdKeepAndContinue".
  if (dialog == QStringLiteral("frmInterRecordInconsistency")) return "cmdContinue";
  if (dialog == QStringLiteral("frmIntraRecordInconsistency")) return "cmdOKInconsistentIntra";
  return "cmdKeepAndContinue";
}

// Returns an empty array when the file cannot be opened, so a missing output compares unequal to
// any expected content.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs every engine dialog in its own modal loop, as the program does, and
// answers it from inside that loop.
class ModalLoopPrompter : public ScriptedPrompter {
 public:
  // The answer is armed before exec, since exec does not return until the dialog is closed; the
  // dialog's name is recorded first, and exec's result code is returned.
  int RunDialog(QDialog* dialog) override {
    dialogs.push_back(dialog->objectName());
    AnswerNextModal([this](QWidget* modal) {
      if (on_dialog) on_dialog(qobject_cast<QDialog*>(modal));
    });
    return dialog->exec();
  }
};

class WindowRunTest : public GuiTestCase {
  Q_OBJECT

 private slots:
  // The same run twice: once with dialogs answered straight from the prompter, once from inside
  // each dialog's own modal loop.
  void runFromTheWindowEndsWithDone_data() {
    QTest::addColumn<bool>("modal_loops");
    QTest::newRow("dialogs answered directly") << false;
    QTest::newRow("dialogs in their own modal loops") << true;
  }
  void runFromTheWindowEndsWithDone() {
    QFETCH(bool, modal_loops);
    // The temporary folder and everything written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString input = dir.filePath(QStringLiteral("in.ged"));
    QString output = dir.filePath(QStringLiteral("out/result.ged"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QFile in(input);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(kSmallGedcom);
    in.close();

    // Scratch files go to the working folder.
    QString old_folder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    RunSettings settings = TestSettings(dir.path().toStdString());
    std::unique_ptr<ScriptedPrompter> owned_prompter =
        modal_loops ? std::make_unique<ModalLoopPrompter>() : std::make_unique<ScriptedPrompter>();
    ScriptedPrompter& prompter = *owned_prompter;
    MainWindow window(&settings, DefaultFileSystem(), &prompter);
    window.show();
    // The two file choices are used in order by the input and output buttons clicked next.
    prompter.files = {input, output};
    Find<QPushButton>(&window, "cmdInGEDFile")->click();
    Find<QPushButton>(&window, "cmdOutGEDFile")->click();

    bool input_blocked = true;
    QStringList captions_seen;
    // Called for each engine dialog: it notes whether Start was disabled and what the caption said
    // at that moment, clicks the button that changes nothing, and returns the dialog's result as
    // the answer.
    prompter.on_dialog = [&](QDialog* dialog) {
      input_blocked = input_blocked && !Find<QWidget>(&window, "cmdStart")->isEnabled();
      captions_seen << Find<QLabel>(&window, "lblProgress")->text();
      Find<QPushButton>(dialog, GoOnButton(dialog->objectName()))->click();
      return dialog->result();
    };
    // The checks below rely on click() returning only after the run has ended.
    Find<QPushButton>(&window, "cmdStart")->click();
    // Restored before any check, since a failing QVERIFY returns from the test at once.
    QDir::setCurrent(old_folder);

    std::vector<std::string> texts;
    for (const auto& m : prompter.messages) texts.push_back(m.text);
    // On failure the prompter's messages, joined by " | ", go into the failure text.
    if (window.last_run_end() != RunEnd::kDone) {
      std::string all;
      for (const std::string& t : texts) all += t + " | ";
      QFAIL(("the run did not end with Done!: " + all).c_str());
    }
    // "Done!" heads the summary instead of a box of its own.
    QVERIFY(prompter.messages.empty());
    auto* summary = window.findChild<RunSummaryDialog*>(QStringLiteral("frmRunSummary"));
    QVERIFY(summary && summary->isVisible());
    QCOMPARE(Find<QLabel>(summary, "lblDone")->text(), QStringLiteral("Done!"));

    QByteArray out = ReadAll(output);
    QVERIFY(out.startsWith("0 HEAD"));
    QVERIFY(out.contains("0 TRLR"));
    QVERIFY(out.contains("@I1@ INDI"));
    // Lena, born 1990, is treated as living.
    QVERIFY(!out.contains("Lena"));  // living, so removed
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/Tnxalive.txt"))));
    // The living list is written beside the output GEDCOM in out/, and the settings keep its full
    // path.
    QCOMPARE(settings.AliveFilePath,
             dir.filePath(QStringLiteral("out/Tnxalive.txt")).toStdString());

    // During the dialogs the window took no input; afterwards it is back.
    QVERIFY(!prompter.dialogs.empty());
    QVERIFY(input_blocked);
    // While any dialog was open the caption was never back at its idle text "Progress".
    QVERIFY(!captions_seen.contains(QStringLiteral("Progress")));
    QVERIFY(Find<QWidget>(&window, "cmdStart")->isEnabled());
    QCOMPARE(Find<QLabel>(&window, "lblProgress")->text(), QStringLiteral("Progress"));
    QCOMPARE(Find<QProgressBar>(&window, "prbProgress")->value(), 0);
    // Scratch files start with "#"; none may be left in the working folder after the run.
    QStringList left = QDir(dir.path()).entryList(QStringList{QStringLiteral("#*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    QVERIFY2(prompter.unscripted.empty(), Unscripted(prompter).c_str());
  }
};

// Engine dialogs shown as the program shows them, everything else scripted.
class RealDialogPrompter : public ScriptedPrompter {
 public:
  // A fresh WidgetPrompter, as the program uses, shows the dialog and waits for a real answer;
  // only the dialog's name is recorded here.
  int RunDialog(QDialog* dialog) override {
    dialogs.push_back(dialog->objectName());
    return WidgetPrompter().RunDialog(dialog);
  }
};

// Calls act once, as soon as when() holds; polled from whatever loop runs.
void WhenThen(std::function<bool()> when, std::function<void()> act) {
  // With interval 0 the timer fires on each pass of whichever event loop runs, including the
  // nested loops of the run and of dialogs, so when() is checked from inside a click() that has
  // not yet returned.
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, when, act] {
    if (!when()) return;
    // Stopped before act, so an event loop spun inside act cannot fire the timer again and call
    // act twice.
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start();
}

// A window with input and output chosen in a folder of its own, which is the
// working folder while the object lives.
class WindowWithFiles {
 public:
  explicit WindowWithFiles(std::unique_ptr<ScriptedPrompter> prompter)
      : prompter_(std::move(prompter)), old_folder_(QDir::currentPath()) {
    input = dir_.filePath(QStringLiteral("in.ged"));
    output = dir_.filePath(QStringLiteral("out.ged"));
    QFile in(input);
    // The output already holds "old output", so a stopped run can be shown to leave an earlier
    // output unchanged.
    if (in.open(QIODevice::WriteOnly)) in.write(kSmallGedcom);
    QFile old(output);
    if (old.open(QIODevice::WriteOnly)) old.write("old output");
    // The temporary folder becomes the working folder before the window is made; the destructor
    // restores the folder that was current before.
    QDir::setCurrent(dir_.path());
    settings_ = TestSettings(dir_.path().toStdString());
    window = std::make_unique<MainWindow>(&settings_, DefaultFileSystem(), prompter_.get());
    window->show();
    // The two file choices are taken by the input and output buttons clicked next, in that order.
    prompter_->files = {input, output};
    Find<QPushButton>(window.get(), "cmdInGEDFile")->click();
    Find<QPushButton>(window.get(), "cmdOutGEDFile")->click();
  }
  ~WindowWithFiles() { QDir::setCurrent(old_folder_); }

  ScriptedPrompter& prompter() { return *prompter_; }
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // Read from the lblProgress label on each call, so it follows the run's progress.
  QString caption() const { return Find<QLabel>(window.get(), "lblProgress")->text(); }
  QPushButton* button(const char* name) const { return Find<QPushButton>(window.get(), name); }
  QStringList scratch_files() const {
    return QDir(dir_.path()).entryList(QStringList{QStringLiteral("#*")}, QDir::Files);
  }

  QString input, output;
  std::unique_ptr<MainWindow> window;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  QString old_folder_;
  RunSettings settings_;
};

// Holds while the caption reports an estimation pass; the tests use it as a point where a run is
// surely under way.
bool InEstimationPass(const WindowWithFiles& w) {
  return w.caption().startsWith(QStringLiteral("Analyzing and calculating dates (pass #"));
}

class WindowStopTest : public GuiTestCase {
  Q_OBJECT

 private:
  // What every stopped run leaves: an earlier output as it was, no scratch
  // file, a note that says so, and a window ready for the next run.
  void ExpectStopped(WindowWithFiles& w) {
    // QVERIFY in this void helper returns only from the helper on failure; the failure is still
    // recorded, but the calling test goes on.
    QVERIFY(w.window->last_run_end() == RunEnd::kStopped);
    QCOMPARE(ReadAll(w.output), QByteArray("old output"));
    QVERIFY2(w.scratch_files().isEmpty(), qPrintable(w.scratch_files().join(u' ')));
    QVERIFY(!w.prompter().messages.empty());
    // The expected message keeps the engine's CR LF line break.
    QCOMPARE(w.prompter().messages.back().text,
             std::string("The run was stopped.\r\nNo output GEDCOM was written."));
    QVERIFY(!w.window->findChild<RunSummaryDialog*>());
    QVERIFY(!w.button("cmdStop")->isEnabled());
    QVERIFY(w.button("cmdStart")->isEnabled());
    QCOMPARE(w.caption(), QStringLiteral("Progress"));
  }

 private slots:
  // Start is clicked with every question answered by the close box, so the run goes on to its end.
  void stopIsOfferedOnlyDuringARun() {
    WindowWithFiles w(std::make_unique<ScriptedPrompter>());
    QVERIFY(!w.button("cmdStop")->isEnabled());
    bool enabled_during_run = false;
    WhenThen([&] { return InEstimationPass(w); },
             [&] { enabled_during_run = w.button("cmdStop")->isEnabled(); });
    w.prompter().on_dialog = [](QDialog*) { return kCloseBoxAnswer; };
    w.button("cmdStart")->click();
    QVERIFY(enabled_during_run);
    QVERIFY(!w.button("cmdStop")->isEnabled());
  }

  void stopInTheMiddleOfAPass() {
    WindowWithFiles w(std::make_unique<ScriptedPrompter>());
    // Stop is clicked during an estimation pass, from inside the running loop.
    WhenThen([&] { return InEstimationPass(w); }, [&] { w.button("cmdStop")->click(); });
    w.button("cmdStart")->click();
    QVERIFY(w.prompter().dialogs.empty());  // it stopped before any question
    ExpectStopped(w);

    // The next run goes through.
    w.prompter().on_dialog = [](QDialog*) { return kCloseBoxAnswer; };
    // The same window and files are used again: the stopped run must leave nothing that blocks the
    // next one.
    w.button("cmdStart")->click();
    QVERIFY(w.window->last_run_end() == RunEnd::kDone);
    QVERIFY(ReadAll(w.output).startsWith("0 HEAD"));
  }

  void stopDuringAQuestion_data() {
    QTest::addColumn<bool>("real_dialogs");
    QTest::newRow("dialogs answered directly") << false;
    QTest::newRow("dialogs shown as in the program") << true;
  }
  void stopDuringAQuestion() {
    QFETCH(bool, real_dialogs);
    WindowWithFiles w(real_dialogs ? std::make_unique<RealDialogPrompter>()
                                   : std::make_unique<ScriptedPrompter>());
    // With real dialogs the stop has to come from the poll, outside the answer; it fires once any
    // visible dialog other than the main window is up.
    if (real_dialogs) {
      // Stop is clicked while the dialog waits in its own loop; the dialog
      // closes by itself.
      WhenThen(
          [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
              if (top->isVisible() && qobject_cast<QDialog*>(top) && top != w.window.get()) {
                return true;
              }
            }
            return false;
          },
          [&] {
            // A failing QVERIFY here returns only from the lambda; the failure is recorded but the
            // click still follows.
            QVERIFY(w.button("cmdStop")->isEnabled());
            QTest::mouseClick(w.button("cmdStop"), Qt::LeftButton);
          });
    } else {
      // Answered directly: Stop is clicked from inside the answer, and the dialog's unchanged
      // result is returned.
      w.prompter().on_dialog = [&](QDialog* dialog) {
        w.button("cmdStop")->click();
        return dialog->result();
      };
    }
    w.button("cmdStart")->click();
    // Exactly one question was asked before the stop took effect.
    QCOMPARE(w.prompter().dialogs.size(), size_t{1});
    ExpectStopped(w);
    // No dialog may be left showing after a stop.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(top)) QVERIFY(!top->isVisible());
    }
  }

  // Each row feeds one answer to the question asked on close.
  void closingDuringARunAsksWhetherToStop_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes: stop and close") << int{kAnswerYes};
    QTest::newRow("no: go on") << int{kAnswerNo};
  }
  void closingDuringARunAsksWhetherToStop() {
    QFETCH(int, answer);
    WindowWithFiles w(std::make_unique<ScriptedPrompter>());
    // The one scripted message answer goes to the "stop it and close?" question.
    w.prompter().message_answers = {answer};
    w.prompter().on_dialog = [](QDialog*) { return kCloseBoxAnswer; };
    // close() is called during a pass, which brings up the question from inside the running loop.
    WhenThen([&] { return InEstimationPass(w); }, [&] { w.window->close(); });
    w.button("cmdStart")->click();
    QVERIFY(!w.prompter().messages.empty());
    QCOMPARE(w.prompter().messages.front().text,
             std::string("A run is under way.\r\nDo you want to stop it and close TARNIX?"));
    QVERIFY(w.prompter().messages.front().kind == MessageKind::kYesNo);
    // Yes stops the run and hides the window, leaving the old output and no scratch file; No lets
    // the run go on to Done.
    if (answer == kAnswerYes) {
      QVERIFY(w.window->last_run_end() == RunEnd::kStopped);
      QVERIFY(!w.window->isVisible());
      QCOMPARE(ReadAll(w.output), QByteArray("old output"));
      QVERIFY(w.scratch_files().isEmpty());
    } else {
      QVERIFY(w.window->last_run_end() == RunEnd::kDone);
      QVERIFY(w.window->isVisible());
    }
  }
};

class RunSummaryTest : public GuiTestCase {
  Q_OBJECT

 private slots:
  void summaryShowsTheCountsAndOpensTheFiles() {
    WindowWithFiles w(std::make_unique<ScriptedPrompter>());
    w.prompter().on_dialog = [](QDialog*) { return kCloseBoxAnswer; };
    w.button("cmdStart")->click();
    QVERIFY(w.window->last_run_end() == RunEnd::kDone);
    auto* summary = w.window->findChild<RunSummaryDialog*>(QStringLiteral("frmRunSummary"));
    QVERIFY(summary && summary->isVisible());
    // The expected lines; all paths are absolute in the temporary folder, since the output and its
    // side files are written there.
    const QString expected =
        QStringLiteral(
            "Done!\nPersons read: 4\nPersons removed as living: 2\n"
            "Estimated birth dates added: 0\nFamilies removed: 0\nInconsistencies logged: 0\n"
            "Estimation passes run: 2\nOutput GEDCOM: %1\nLiving persons list: %2\n"
            "Estimated dates list: %3\nInconsistency log: %4\n")
            .arg(w.output, w.path("Tnxalive.txt"), w.path("Tnxdates.txt"),
                 w.path("Tnxerror.log"));
    // The same lines as the console's summary, in its order; the counts of
    // what removed persons leave behind come after the families.
    QStringList shown = summary->text().split(u'\n');
    // These three lines vary with what removed persons leave behind, so they are dropped before
    // the comparison; the check after it only fixes their place after the families.
    for (const char* label : {"Other records left out: ", "Events left out: ",
                              "Pointer lines left out: "}) {
      shown.removeIf([label](const QString& line) { return line.startsWith(QLatin1String(label)); });
    }
    // text() ends with "\n", so the split yields a last empty part and the join restores the
    // trailing newline of expected.
    QCOMPARE(shown.join(u'\n'), expected);
    QVERIFY(summary->text().contains(QStringLiteral("\nFamilies removed: 0\nOther records left out: ")));

    Find<QPushButton>(summary, "cmdOpenFolder")->click();
    Find<QPushButton>(summary, "cmdOpenLivingList")->click();
    QCOMPARE(w.prompter().opened.size(), size_t{2});
    // Compared as QDir, so the same folder matches even if the two strings differ in their
    // separators.
    QCOMPARE(QDir(w.prompter().opened[0]), QDir(QFileInfo(w.output).absolutePath()));
    QCOMPARE(w.prompter().opened[1], w.path("Tnxalive.txt"));
    Find<QPushButton>(summary, "cmdSummaryOK")->click();
    // QTRY_VERIFY waits, since the OK click closes the dialog and WA_DeleteOnClose deletes it only
    // once the event loop runs.
    QTRY_VERIFY(!w.window->findChild<RunSummaryDialog*>());
  }

  void withoutTheLivingListItsButtonIsOff() {
    WindowWithFiles w(std::make_unique<ScriptedPrompter>());
    w.prompter().on_dialog = [](QDialog*) { return kCloseBoxAnswer; };
    // Without the living list no file row has the kind kAlive, so the button is off and its line
    // is missing.
    Find<QCheckBox>(w.window.get(), "chkAliveFile")->setChecked(false);
    w.button("cmdStart")->click();
    auto* summary = w.window->findChild<RunSummaryDialog*>(QStringLiteral("frmRunSummary"));
    QVERIFY(summary);
    QVERIFY(!Find<QPushButton>(summary, "cmdOpenLivingList")->isEnabled());
    QVERIFY(!summary->text().contains(QStringLiteral("Living persons list")));
  }
};

}  // namespace

TARNIX_GUI_TEST(WindowRunTest);
TARNIX_GUI_TEST(WindowStopTest);
TARNIX_GUI_TEST(RunSummaryTest);

}  // namespace tarnix

#include "window_run_test.moc"
