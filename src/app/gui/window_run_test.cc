// A whole run started from the window, with the engine's dialogs answered by
// the test.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/gui/gui_test_support.h"
#include "app/gui/main_window.h"
#include "base/file_system.h"

namespace tarnix {
namespace {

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
  if (dialog == QStringLiteral("frmInterRecordInconsistency")) return "cmdContinue";
  if (dialog == QStringLiteral("frmIntraRecordInconsistency")) return "cmdOKInconsistentIntra";
  return "cmdKeepAndContinue";
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs every engine dialog in its own modal loop, as the program does, and
// answers it from inside that loop.
class ModalLoopPrompter : public ScriptedPrompter {
 public:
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
  void runFromTheWindowEndsWithDone_data() {
    QTest::addColumn<bool>("modal_loops");
    QTest::newRow("dialogs answered directly") << false;
    QTest::newRow("dialogs in their own modal loops") << true;
  }
  void runFromTheWindowEndsWithDone() {
    QFETCH(bool, modal_loops);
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
    prompter.files = {input, output};
    Find<QPushButton>(&window, "cmdInGEDFile")->click();
    Find<QPushButton>(&window, "cmdOutGEDFile")->click();

    bool input_blocked = true;
    QStringList captions_seen;
    prompter.on_dialog = [&](QDialog* dialog) {
      input_blocked = input_blocked && !Find<QWidget>(&window, "cmdStart")->isEnabled();
      captions_seen << Find<QLabel>(&window, "lblProgress")->text();
      Find<QPushButton>(dialog, GoOnButton(dialog->objectName()))->click();
      return dialog->result();
    };
    Find<QPushButton>(&window, "cmdStart")->click();
    QDir::setCurrent(old_folder);

    std::vector<std::string> texts;
    for (const auto& m : prompter.messages) texts.push_back(m.text);
    if (window.last_run_end() != RunEnd::kDone) {
      std::string all;
      for (const std::string& t : texts) all += t + " | ";
      QFAIL(("the run did not end with Done!: " + all).c_str());
    }
    QCOMPARE(prompter.messages.back().text, std::string("Done!"));
    QVERIFY(prompter.messages.back().kind == MessageKind::kPlain);
    QCOMPARE(prompter.messages.back().title, std::string("TARNIX"));

    QByteArray out = ReadAll(output);
    QVERIFY(out.startsWith("0 HEAD"));
    QVERIFY(out.contains("0 TRLR"));
    QVERIFY(out.contains("@I1@ INDI"));
    QVERIFY(!out.contains("Lena"));  // living, so removed
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/Tnxalive.txt"))));
    QCOMPARE(settings.AliveFilePath,
             dir.filePath(QStringLiteral("out/Tnxalive.txt")).toStdString());

    // During the dialogs the window took no input; afterwards it is back.
    QVERIFY(!prompter.dialogs.empty());
    QVERIFY(input_blocked);
    QVERIFY(!captions_seen.contains(QStringLiteral("Progress")));
    QVERIFY(Find<QWidget>(&window, "cmdStart")->isEnabled());
    QCOMPARE(Find<QLabel>(&window, "lblProgress")->text(), QStringLiteral("Progress"));
    QCOMPARE(Find<QProgressBar>(&window, "prbProgress")->value(), 0);
    QStringList left = QDir(dir.path()).entryList(QStringList{QStringLiteral("#*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    QVERIFY2(prompter.unscripted.empty(), Unscripted(prompter).c_str());
  }
};

}  // namespace

TARNIX_GUI_TEST(WindowRunTest);

}  // namespace tarnix

#include "window_run_test.moc"
