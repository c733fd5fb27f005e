// Runs every registered window test class; offscreen unless told otherwise.
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/gui/engine_dialogs.h"
#include "app/gui/gui_test_support.h"

namespace tarnix {

// Every message is recorded. Only YesNo boxes take an answer from the queue; others get OK, and a
// YesNo with an empty queue is noted as unscripted and answered No.
int ScriptedPrompter::ShowMessage(QWidget*, const std::string& text, MessageKind kind,
                                  const std::string& title) {
  messages.push_back({text, kind, title});
  if (kind != MessageKind::kYesNo) return kAnswerOk;
  if (message_answers.empty()) {
    unscripted.push_back("question: " + text);
    return kAnswerNo;
  }
  int answer = message_answers.front();
  message_answers.pop_front();
  return answer;
}

QString ScriptedPrompter::ChooseFile(QWidget*, const FileChooser& chooser) {
  choosers.push_back(chooser);
  // With no queued answer, the chooser is noted as unscripted and returns an empty path, which the
  // code treats as a cancel.
  if (files.empty()) {
    unscripted.push_back("chooser: " + chooser.title.toStdString());
    return QString();
  }
  QString answer = files.front();
  files.pop_front();
  return answer;
}

int ScriptedPrompter::RunDialog(QDialog* dialog) {
  dialogs.push_back(dialog->objectName());
  // With no on_dialog set, the dialog is noted as unscripted and answered as if its close box had
  // been used.
  if (!on_dialog) {
    unscripted.push_back("dialog: " + dialog->objectName().toStdString());
    return kCloseBoxAnswer;
  }
  return on_dialog(dialog);
}

// Each question is followed by "; " so all of them fit in one failure line.
std::string Unscripted(const ScriptedPrompter& prompter) {
  std::string all;
  for (const std::string& question : prompter.unscripted) all += question + "; ";
  return all;
}

// The timer polls every 10 ms from whatever event loop is running, including a modal's own exec()
// loop. It stops and deletes itself at the first modal widget it finds, so the answer is called
// only once.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

RunSettings TestSettings(const std::string& folder) { return DefaultRunSettings(2024, folder); }

namespace {

QtMessageHandler g_next_handler = nullptr;

// Drops only the platform's "does not support" notes and passes every other message to the handler
// that was installed before.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (g_next_handler) g_next_handler(type, context, text);
}

}  // namespace

// Keeps the previous handler so it can be chained to and then restored in cleanupTestCase.
void GuiTestCase::initTestCase() { g_next_handler = qInstallMessageHandler(DropPlatformNotes); }

void GuiTestCase::cleanupTestCase() { qInstallMessageHandler(g_next_handler); }

// A function-local static is built on first use, so registrations made from other files' static
// initializers always find it, whatever the order of initialization.
std::vector<TestFactory>& GuiTests() {
  static std::vector<TestFactory> tests;
  return tests;
}

// Returns a value only so the macro can keep the call in a static constant that runs before main.
int RegisterGuiTest(TestFactory factory) {
  GuiTests().push_back(std::move(factory));
  return 0;
}

}  // namespace tarnix

int main(int argc, char** argv) {
  // The offscreen platform runs without a display; setting QT_QPA_PLATFORM chooses another.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int failed = 0;
  for (const tarnix::TestFactory& factory : tarnix::GuiTests()) {
    std::unique_ptr<QObject> test(factory());
    // qExec returns the number of failed tests; the totals are summed, and each test object is
    // deleted after its run.
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
