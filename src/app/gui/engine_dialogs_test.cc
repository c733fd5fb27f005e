/*
 * Tests the run's dialogs and messages through QtRunUi. init() builds a QtRunUi over a plain
 * window, a caption label, a progress bar and a scripted prompter. AnswerWith() installs a
 * prompter hook that records each dialog, may edit it, and then shows it and clicks a button or
 * the close box. The tests check answer codes, texts, the values the intra-record fields hand
 * back, the reuse of one review dialog, and the clamping of progress values. They also drive real
 * message boxes and file choosers from WidgetPrompter through AnswerNextModal. Last come the
 * filter-list and text-conversion helpers.
 */
#include "app/gui/engine_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/gui/gui_test_support.h"
#include "app/gui/qt_run_ui.h"
#include "app/gui/qt_text.h"

namespace tarnix {
namespace {

// Shows the dialog as a run would, then clicks the named button, or the
// close box when name is null. Returns what exec() would have returned.
int Answer(QDialog* dialog, const char* name) {
  // Shown first, so that close() and the button clicks act on a visible dialog as they would
  // during exec().
  dialog->show();
  if (name) {
    Find<QPushButton>(dialog, name)->click();
  } else {
    dialog->close();
  }
  // A click that did not end the dialog would leave result() stale, so the test stops instead of
  // reading it.
  if (dialog->isVisible()) qFatal("dialog %s still open", qPrintable(dialog->objectName()));
  return dialog->result();
}

class EngineDialogsTest : public GuiTestCase {
  Q_OBJECT

 private:
  // One window per test object, used as the parent of every dialog. The caption label and progress
  // bar on it are created in init() and deleted in cleanup() for each test.
  QWidget window_;
  QLabel* caption_ = nullptr;
  QProgressBar* bar_ = nullptr;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<QtRunUi> ui_;
  // Set by the hook for each dialog shown, so a test can inspect the last dialog after the Ask
  // call has returned.
  QDialog* last_dialog_ = nullptr;

  // Every dialog is answered with button (null: the close box); the dialog
  // is kept for inspection.
  void AnswerWith(const char* button, std::function<void(QDialog*)> before = nullptr) {
    // The button name is kept as a pointer, so its bytes must stay alive until the Ask call
    // returns; each test keeps them in a local QByteArray.
    prompter_->on_dialog = [this, button, before](QDialog* d) {
      last_dialog_ = d;
      if (before) before(d);
      return Answer(d, button);
    };
  }

 private slots:
  void init() {
    caption_ = new QLabel(QStringLiteral("Progress"), &window_);
    bar_ = new QProgressBar(&window_);
    prompter_ = std::make_unique<ScriptedPrompter>();
    ui_ = std::make_unique<QtRunUi>(&window_, caption_, bar_, prompter_.get());
  }
  // The QtRunUi was given the caption and bar pointers, so it is destroyed before they are
  // deleted.
  void cleanup() {
    ui_.reset();
    delete caption_;
    delete bar_;
    QVERIFY2(prompter_->unscripted.empty(), Unscripted(*prompter_).c_str());
  }

  void interRecord_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("continue") << "cmdContinue" << 1;
    QTest::newRow("quit") << "cmdQuit" << 0;
    QTest::newRow("ignore remaining") << "cmdIgnoreFurtherErrors" << 2;
    // A null button name means the close box, which answers 1 like Continue; Quit answers 0 and
    // Ignore Remaining answers 2.
    QTest::newRow("close box") << QString() << 1;
  }
  void interRecord() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    QByteArray name = button.toLatin1();
    AnswerWith(button.isEmpty() ? nullptr : name.constData());
    InconsistencyChoice choice = ui_->AskInterRecordInconsistency("Line one\r\nLine two");
    QCOMPARE(static_cast<int>(choice), answer);
    QCOMPARE(last_dialog_->objectName(), QStringLiteral("frmInterRecordInconsistency"));
    QCOMPARE(last_dialog_->windowTitle(), QStringLiteral("INCONSISTENT DATE OR RELATIONSHIP"));
    QVERIFY(last_dialog_->isModal());
    QCOMPARE(last_dialog_->parentWidget(), &window_);
    // The engine's "\r\n" is shown as a single "\n".
    QCOMPARE(Find<QLabel>(last_dialog_, "lblMessage")->text(),
             QStringLiteral("Line one\nLine two"));
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdContinue")->text(),
             QStringLiteral("&Continue Regardless"));
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdQuit")->text(), QStringLiteral("&Quit"));
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdIgnoreFurtherErrors")->text(),
             QStringLiteral("Continue and &Ignore all Remaining Errors"));
  }

  void intraRecord_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("birth");  // returned texts
    QTest::addColumn<QString>("death");
    // The hook edits birth to 1801 and clears death. Continue and Ignore Remaining hand back those
    // edits, while Quit and the close box leave 1800 and 1790.
    QTest::newRow("continue") << "cmdOKInconsistentIntra" << 1 << "1801"
                              << "";
    QTest::newRow("ignore remaining") << "cmdContAndIgnoreRemaining" << 2 << "1801"
                                      << "";
    QTest::newRow("quit leaves the texts") << "cmdQuitInconsistentIntra" << 0 << "1800"
                                           << "1790";
    QTest::newRow("close box returns the proposals") << QString() << 1 << "1800"
                                                     << "1790";
  }
  void intraRecord() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QString, birth);
    QFETCH(QString, death);
    QByteArray name = button.toLatin1();
    // Runs before the click: first it checks that the fields hold the proposals, then it edits
    // them.
    AnswerWith(button.isEmpty() ? nullptr : name.constData(), [](QDialog* d) {
      QCOMPARE(Find<QLineEdit>(d, "txtFixBirth")->text(), QStringLiteral("1800"));
      QCOMPARE(Find<QLineEdit>(d, "txtFixDeath")->text(), QStringLiteral("1790"));
      Find<QLineEdit>(d, "txtFixBirth")->setText(QStringLiteral("1801"));
      Find<QLineEdit>(d, "txtFixDeath")->clear();
    });
    std::string b = "1800", d = "1790";
    InconsistencyChoice choice = ui_->AskIntraRecordInconsistency("Dates", &b, &d);
    QCOMPARE(static_cast<int>(choice), answer);
    QCOMPARE(QString::fromStdString(b), birth);
    QCOMPARE(QString::fromStdString(d), death);
    QCOMPARE(last_dialog_->windowTitle(), QStringLiteral("INCONSISTENT DATES"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblFixBirth")->text(),
             QStringLiteral("Actual or estimated &birth year:"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblFixDeath")->text(),
             QStringLiteral("Actual or estimated &death year:"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblNote")->text(),
             QStringLiteral("You may revise the dates here and continue. However, the original "
                            "dates will be copied to the new GEDCOM."));
  }

  // A single ReviewDialog serves both kinds. Yes answers 1, No answers 0, Yes to all remaining
  // answers 2, and the close box answers 1 like Yes.
  void reviewServesBothKinds() {
    AnswerWith("cmdKeepAndContinue");
    QCOMPARE(static_cast<int>(ui_->AskReview(ReviewKind::kEstimatedBirth, "I1 Anna")), 1);
    QCOMPARE(last_dialog_->objectName(), QStringLiteral("frmReviewLivingPersons"));
    QCOMPARE(last_dialog_->windowTitle(), QStringLiteral("ADDING ESTIMATED BIRTH DATE"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblRequestResponse")->text(),
             QStringLiteral("Do you wish to add this birth date to this person in the output "
                            "GEDCOM?"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblLivingPerson")->text(), QStringLiteral("I1 Anna"));
    QDialog* first = last_dialog_;

    AnswerWith("cmdRemoveAndContinue");
    QCOMPARE(static_cast<int>(ui_->AskReview(ReviewKind::kLivingPerson, "I2 Karl")), 0);
    // The same dialog object comes back for the second review; only its caption and question have
    // changed.
    QCOMPARE(last_dialog_, first);
    QCOMPARE(last_dialog_->windowTitle(), QStringLiteral("DELETING LIVING PERSON"));
    QCOMPARE(Find<QLabel>(last_dialog_, "lblRequestResponse")->text(),
             QStringLiteral("Do you wish to delete this person from the output GEDCOM?"));

    AnswerWith("cmdEndReview");
    QCOMPARE(static_cast<int>(ui_->AskReview(ReviewKind::kLivingPerson, "I3")), 2);
    AnswerWith(nullptr);
    QCOMPARE(static_cast<int>(ui_->AskReview(ReviewKind::kLivingPerson, "I4")), 1);
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdKeepAndContinue")->text(), QStringLiteral("&Yes"));
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdRemoveAndContinue")->text(),
             QStringLiteral("&No"));
    QCOMPARE(Find<QPushButton>(last_dialog_, "cmdEndReview")->text(),
             QStringLiteral("Yes to &all remaining"));
  }

  void progressDisplay() {
    ui_->SetProgressCaption("Reading data from Input GEDCOM.");
    QCOMPARE(caption_->text(), QStringLiteral("Reading data from Input GEDCOM."));
    // Progress values are truncated and clamped to 0..100: 42.7 shows as 42, 150 as 100, -3 as 0,
    // and NaN as 0.
    ui_->SetProgressValue(42.7f);
    QCOMPARE(bar_->value(), 42);
    ui_->SetProgressValue(150.0f);
    QCOMPARE(bar_->value(), 100);
    ui_->SetProgressValue(-3.0f);
    QCOMPARE(bar_->value(), 0);
    ui_->SetProgressValue(std::nanf(""));
    QCOMPARE(bar_->value(), 0);
  }

  void messagesGoThroughThePrompter() {
    // With the scripted prompter no real box appears; the call returns kAnswerOk and the prompter
    // records the text.
    QCOMPARE(ui_->ShowMessage("Done!", MessageKind::kPlain, kProgramTitle), int{kAnswerOk});
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text, std::string("Done!"));
  }

  void realMessageBoxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("click");  // QMessageBox::StandardButton
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    // The rows expect Ok to return 1, Yes 6 and No 7; only the critical kind shows an icon.
    QTest::newRow("plain") << int(MessageKind::kPlain) << int(QMessageBox::Ok) << 1
                           << int(QMessageBox::NoIcon);
    QTest::newRow("critical") << int(MessageKind::kCritical) << int(QMessageBox::Ok) << 1
                              << int(QMessageBox::Critical);
    QTest::newRow("yes") << int(MessageKind::kYesNo) << int(QMessageBox::Yes) << 6
                         << int(QMessageBox::NoIcon);
    QTest::newRow("no") << int(MessageKind::kYesNo) << int(QMessageBox::No) << 7
                        << int(QMessageBox::NoIcon);
  }
  void realMessageBoxes() {
    QFETCH(int, kind);
    QFETCH(int, click);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QString title, text;
    int shown_icon = -1;
    // The hook records title, text and icon before clicking, because the box is gone once a button
    // is pressed.
    AnswerNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) qFatal("not a message box");
      title = box->windowTitle();
      text = box->text();
      shown_icon = box->icon();
      box->button(static_cast<QMessageBox::StandardButton>(click))->click();
    });
    WidgetPrompter real;
    int got = real.ShowMessage(&window_, "First\r\nSecond", static_cast<MessageKind>(kind),
                               kParameterTitle);
    QCOMPARE(got, answer);
    QCOMPARE(title, QStringLiteral("Inconsistent parameter values"));
    QCOMPARE(text, QStringLiteral("First\nSecond"));
    QCOMPARE(shown_icon, icon);
  }

  void realFileChoosers_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void realFileChoosers() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    QString existing = dir.filePath(QStringLiteral("family.ged"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file must exist, because the open mode accepts only existing files.
    file.close();
    // A new name for saving: an existing one would bring the overwrite question.
    QString path = save ? dir.filePath(QStringLiteral("new.ged")) : existing;
    // The filter is written with "|" separators and converted by QtFilterList; the first filter is
    // expected to be the one selected.
    FileChooser chooser{save ? FileChooser::Mode::kSave : FileChooser::Mode::kOpen,
                        QStringLiteral("Input GEDCOM file name"),
                        QtFilterList("GEDCOM Files (*.ged)|*.ged|All Files (*.*)|*.*"), path, QString()};
    QString title, filter;
    bool accept_save = false, existing_only = false, confirms_overwrite = false;
    AnswerNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) qFatal("not a file chooser");
      title = dialog->windowTitle();
      filter = dialog->selectedNameFilter();
      accept_save = dialog->acceptMode() == QFileDialog::AcceptSave;
      existing_only = dialog->fileMode() == QFileDialog::ExistingFile;
      confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      static_cast<QDialog*>(dialog)->accept();  // as the chooser's own button does
    });
    WidgetPrompter real;
    QCOMPARE(real.ChooseFile(&window_, chooser), path);
    QCOMPARE(title, QStringLiteral("Input GEDCOM file name"));
    QCOMPARE(filter, QStringLiteral("GEDCOM Files (*.ged)"));
    QCOMPARE(accept_save, save);
    // Open mode accepts existing files only, save mode any name; both keep the overwrite question.
    QCOMPARE(existing_only, !save);
    QVERIFY(confirms_overwrite);

    // A rejected chooser yields an empty path.
    AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(real.ChooseFile(&window_, chooser), QString());
  }

  // QtFilterList joins the name|pattern pairs with ";;", turns "*.*" into "*", and turns
  // ";"-separated patterns into space-separated ones inside the parentheses.
  void filterLists() {
    QCOMPARE(QtFilterList("GEDCOM Files (*.ged)|*.ged|All Files (*.*)|*.*"),
             QStringLiteral("GEDCOM Files (*.ged);;All Files (*)"));
    QCOMPARE(QtFilterList("Texts|*.txt;*.log"), QStringLiteral("Texts (*.txt *.log)"));
  }

  void engineTextsKeepEveryByte() {
    QCOMPARE(ToQt("M\xc3\xbcller"), QStringLiteral("M\u00fcller"));  // UTF-8
    QCOMPARE(ToQt("M\xfcller"), QStringLiteral("M\u00fcller"));      // Latin-1
    // Every engine line break form, "\r\n", "\r" or "\n", becomes "\n".
    QCOMPARE(DisplayText("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd"));
  }
};

}  // namespace

TARNIX_GUI_TEST(EngineDialogsTest);

}  // namespace tarnix

#include "engine_dialogs_test.moc"
