/*
 * Tests the forced-living and regarded-dead boxes of the Advanced Options dialog by acting as a
 * user would: typing into the combo's edit field, pressing Enter, picking entries and clicking
 * buttons, then checking the combo's items and the keys the boxes hand out. A ScriptedPrompter
 * takes the place of message boxes and file choosers. Each test loads its answer queues before
 * acting, and cleanup fails the test when any question went unanswered. init gives each test a
 * fresh window, settings, prompter and temporary folder, and the list files the tests read are
 * written into that folder.
 */
#include "app/gui/forced_living_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/gui_test_support.h"
#include "app/gui/main_window.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

// An entry as the list shows it: right-aligned in 20 characters.
QString Entry(const char* id) { return QString::fromLatin1(id).rightJustified(20, u' '); }

class ForcedLivingBoxTest : public GuiTestCase {
  Q_OBJECT

 private:
  // The forced-living box's combo; the regarded-dead combo is looked up separately where it is
  // needed.
  QComboBox* combo() { return Find<QComboBox>(dialog_, "cboForcedAliveList"); }
  QLineEdit* edit() { return combo()->lineEdit(); }
  QStringList Entries() {
    QStringList out;
    for (int i = 0; i < combo()->count(); ++i) out << combo()->itemText(i);
    return out;
  }
  // Replaces the edit field's text by typing.
  void Type(const char* text) {
    // Select-all plus Delete clears the field, and keyClicks then types each character, so
    // textEdited fires just as it does for a user; setEditText would not emit it.
    edit()->selectAll();
    QTest::keyClick(edit(), Qt::Key_Delete);
    QTest::keyClicks(edit(), QString::fromLatin1(text));
  }
  // Goes through the box's event filter, which turns Return into Add.
  void Enter() { QTest::keyClick(edit(), Qt::Key_Return); }
  void TypeAndEnter(const char* text) {
    Type(text);
    Enter();
  }
  // The user picks entry index from the drop-down list.
  void Pick(int index) {
    combo()->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so the signal is emitted to stand for the
    // user's pick.
    emit combo()->activated(index);
  }
  void Click(const char* name) { Find<QPushButton>(dialog_, name)->click(); }
  QString WriteFile(const char* name, const QByteArray& contents) {
    QString path = dir_->filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", name);
    file.write(contents);
    return path;
  }

  RunSettings settings_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QTemporaryDir> dir_;
  AdvancedOptionsDialog* dialog_ = nullptr;

 private slots:
  void init() {
    settings_ = TestSettings();
    prompter_ = std::make_unique<ScriptedPrompter>();
    window_ = std::make_unique<MainWindow>(&settings_, DefaultFileSystem(), prompter_.get());
    dir_ = std::make_unique<QTemporaryDir>();
    window_->show();
    // Opening the dialog through its button builds it the way the program does; advanced_options
    // then returns it.
    Find<QPushButton>(window_.get(), "cmdAdvancedOptions")->click();
    dialog_ = window_->advanced_options();
    // Makes the dialog the active window so focus and key events reach its widgets.
    QApplication::setActiveWindow(dialog_);
    combo()->setFocus();
  }
  void cleanup() {
    window_.reset();
    // Runs after the window is gone, so questions asked while it closes are counted too.
    QVERIFY2(prompter_->unscripted.empty(), Unscripted(*prompter_).c_str());
  }

  void captionsAndFont() {
    auto text = [this](const char* name) {
      return dialog_->findChild<QWidget*>(name)->property("text").toString();
    };
    QCOMPARE(Find<QWidget>(dialog_, "fraParticularIndividuals")->property("title").toString(),
             QStringLiteral("Particular individuals"));
    QCOMPARE(text("lblFAL"),
             QStringLiteral("Regard these persons as \"&Living\" regardless of dates. Enter each "
                            "individual's xref_id followed by <Enter>: "));
    QCOMPARE(text("lblClickForFAL"),
             QStringLiteral("Click on arrow or press Alt-DownArrow to view list."));
    QCOMPARE(text("cmdAddFAL"), QStringLiteral("&Add"));
    QCOMPARE(text("cmdRepFAL"), QStringLiteral("&Replace"));
    QCOMPARE(text("cmdDelFAL"), QStringLiteral("&Delete"));
    QCOMPARE(text("cmdResetFAL"), QStringLiteral("Re&set"));
    QCOMPARE(text("cmdReadAliveFile"), QStringLiteral("R&ead List from File"));
    QCOMPARE(text("chkUppFAL"), QStringLiteral("&Convert to Upper Case"));
    // QFontInfo reports the font actually resolved, not the one requested.
    QVERIFY(QFontInfo(combo()->font()).fixedPitch());
    QVERIFY(combo()->isEditable());
  }

  void blankEnterAddsNothing() {
    TypeAndEnter("");
    TypeAndEnter("    ");
    QCOMPARE(combo()->count(), 0);
    // If Enter had reached a default button, the dialog could have closed.
    QVERIFY(dialog_->isVisible());  // Enter does not reach the dialog's buttons
    QVERIFY(prompter_->messages.empty());
  }

  void upperCaseOnAndOff() {
    TypeAndEnter("i27");
    // Upper case is on at the start, so "i27" is stored as I27 and the field is emptied; after the
    // box is unchecked the same text stays lower case.
    QCOMPARE(Entries(), QStringList{Entry("I27")});
    QCOMPARE(edit()->text(), QString());
    Find<QCheckBox>(dialog_, "chkUppFAL")->click();
    TypeAndEnter("i27");
    QCOMPARE(Entries(), (QStringList{Entry("I27"), Entry("i27")}));
  }

  void duplicatesAreAdded() {
    TypeAndEnter("I27");
    TypeAndEnter("I3");
    Type("I27");
    Click("cmdAddFAL");
    // I3 is shown before I27 even though I27 was typed first, so the shown order is the list's own
    // rather than the order of adding, and the duplicate is kept.
    QCOMPARE(Entries(), (QStringList{Entry("I3"), Entry("I27"), Entry("I27")}));
    QVERIFY(combo()->hasFocus());
  }

  void pickAndEnterAddsNothing() {
    TypeAndEnter("I1");
    TypeAndEnter("I2");
    // Stepping onto an entry with the arrow key counts as a pick, so the Enter that follows leaves
    // the list unchanged.
    QTest::keyClick(edit(), Qt::Key_Down);  // the user steps onto the first entry
    QCOMPARE(edit()->text(), Entry("I1"));
    Enter();
    QCOMPARE(Entries(), (QStringList{Entry("I1"), Entry("I2")}));
  }

  void replaceAndReplaceWithEmptyText() {
    TypeAndEnter("I1");
    TypeAndEnter("I2");
    Pick(0);
    Type("I9");
    // The edit after the pick still lets Replace act on the picked I1, which becomes I9 and is
    // placed after I2.
    Click("cmdRepFAL");
    QCOMPARE(Entries(), (QStringList{Entry("I2"), Entry("I9")}));
    QVERIFY(combo()->hasFocus());

    Pick(1);
    Type("");
    // Replacing with empty text removes the picked entry.
    Click("cmdRepFAL");
    QCOMPARE(Entries(), QStringList{Entry("I2")});
  }

  void deleteNeedsAnEntrySelectedNow() {
    TypeAndEnter("I1");
    TypeAndEnter("I2");
    Pick(0);
    Type("I5");
    Click("cmdDelFAL");
    // Typing after the pick dropped the selection, so Delete removed nothing.
    QCOMPARE(combo()->count(), 2);
    Pick(1);
    Click("cmdDelFAL");
    QCOMPARE(Entries(), QStringList{Entry("I1")});
  }

  void typingAnEntryInFullDoesNotPickIt() {
    TypeAndEnter("I1");
    // The typed text equals I1 as shown (right-aligned in 20 characters), but because it was typed
    // rather than picked, Delete finds nothing selected.
    Type("                  I1");
    Find<QPushButton>(dialog_, "cmdDelFAL")->setFocus();  // the edit field loses the focus
    Click("cmdDelFAL");
    QCOMPARE(Entries(), QStringList{Entry("I1")});
  }

  void resetAsksFirst() {
    TypeAndEnter("I1");
    // The first Reset is answered No and the second Yes.
    prompter_->message_answers = {kAnswerNo, kAnswerYes};
    Click("cmdResetFAL");
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text,
             std::string("Reset removes all items from this list.\r\nAre you sure?"));
    QVERIFY(prompter_->messages[0].kind == MessageKind::kYesNo);
    QCOMPARE(prompter_->messages[0].title, std::string("TARNIX"));
    QCOMPARE(combo()->count(), 1);
    Click("cmdResetFAL");
    QCOMPARE(combo()->count(), 0);
  }

  void listFileStopsAtDoubleAt() {
    // Reading stops with an error at the line "@@", so I3 after it is never read; a line with an
    // id between '@' signs followed by other words yields just that id.
    QString path = WriteFile("list.dat", "I1\r\n@I2@ Anna Keller\r\n@@\r\nI3\r\n");
    // The empty second answer cancels the chooser that opens again after the error.
    prompter_->files = {path, QString()};
    Click("cmdReadAliveFile");
    QCOMPARE(Entries(), (QStringList{Entry("I1"), Entry("I2")}));
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text,
             std::string("Invalid xref_id encountered in file. Enter new filename (or Cancel)."));
    QCOMPARE(prompter_->messages[0].title, std::string("TARNIX"));
    QCOMPARE(prompter_->choosers.size(), size_t{2});  // asked again, then cancelled
    const FileChooser& c = prompter_->choosers[0];
    QCOMPARE(c.title, QStringLiteral("Forced living persons file name"));
    QCOMPARE(c.filter, QStringLiteral("Data files (*.dat);;All Files (*)"));
    QVERIFY(c.mode == FileChooser::Mode::kOpen);
  }

  // The list of persons regarded as dead has the same controls under names
  // of its own, and a list of its own.
  void deadListIsASecondListOfItsOwn() {
    auto text = [this](const char* name) {
      return Find<QWidget>(dialog_, name)->property("text").toString();
    };
    QCOMPARE(Find<QWidget>(dialog_, "fraRegardedDead")->property("title").toString(),
             QStringLiteral("Persons regarded as dead"));
    QVERIFY(text("lblFDL").startsWith(QStringLiteral("Regard these persons as dead")));
    QCOMPARE(text("cmdAddFDL"), QStringLiteral("&Add"));
    QVERIFY(Find<QCheckBox>(dialog_, "chkUppFDL")->isChecked());
    auto* dead = Find<QComboBox>(dialog_, "cboForcedDeadList");
    // setEditText emits no textEdited; the dead box starts with upper case on, so "i9" is stored
    // as I9 in its own list only.
    dead->setEditText(QStringLiteral("i9"));
    Click("cmdAddFDL");
    QCOMPARE(dialog_->regarded_dead()->Keys(), std::vector<XrefKey>{MakeXrefKey("I9")});
    QVERIFY(dialog_->forced_living()->Keys().empty());

    // One answer is enough: the file reads without error, so the chooser is not opened again.
    prompter_->files = {WriteFile("dead.dat", "@I3@\n")};
    Click("cmdReadDeadFile");
    QCOMPARE(prompter_->choosers.back().title, QStringLiteral("Persons regarded as dead file name"));
    QCOMPARE(dialog_->regarded_dead()->Keys().size(), size_t{2});
  }

  void listFileAfterAnUnreadableOne() {
    QString good = WriteFile("good.dat", "   i1\n      @I2@\nABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
    // The missing file fails to open, the user is told, and the chooser opens again for the good
    // file.
    prompter_->files = {dir_->filePath(QStringLiteral("missing.dat")), good};
    Click("cmdReadAliveFile");
    QCOMPARE(prompter_->messages.size(), size_t{1});
    QCOMPARE(prompter_->messages[0].text,
             std::string("Unable to open or interpret the file. Enter new filename (or Cancel)."));
    // Leading blanks are skipped, letter case is kept, a long id keeps its last 20.
    QCOMPARE(Entries(),
             (QStringList{Entry("I2"), Entry("i1"), QStringLiteral("GHIJKLMNOPQRSTUVWXYZ")}));
    // Three keys, matching the three entries shown.
    QCOMPARE(dialog_->forced_living()->Keys().size(), size_t{3});
  }
};

}  // namespace

TARNIX_GUI_TEST(ForcedLivingBoxTest);

}  // namespace tarnix

#include "forced_living_box_test.moc"
