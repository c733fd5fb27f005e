// Shared pieces of the window tests: a Prompter that answers from queues and
// records every question, the registry of test classes, and small helpers.
#ifndef TARNIX_APP_GUI_GUI_TEST_SUPPORT_H_
#define TARNIX_APP_GUI_GUI_TEST_SUPPORT_H_

#include <QDialog>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/gui/prompter.h"
#include "base/run_settings.h"

namespace tarnix {

class ScriptedPrompter : public Prompter {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
    std::string title;
  };

  // Answers, consumed in order.
  std::deque<int> message_answers;  // for YesNo boxes; the others answer OK
  std::deque<QString> files;        // for choosers; "" cancels
  std::function<int(QDialog*)> on_dialog;

  // What was asked.
  std::vector<Message> messages;
  std::vector<FileChooser> choosers;
  std::vector<QString> dialogs;  // object names of the dialogs shown
  std::vector<std::string> unscripted;
  std::vector<QString> opened;  // files and folders opened on the desktop

  int ShowMessage(QWidget* parent, const std::string& text, MessageKind kind,
                  const std::string& title) override;
  QString ChooseFile(QWidget* parent, const FileChooser& chooser) override;
  int RunDialog(QDialog* dialog) override;
  void OpenFile(const QString& path) override { opened.push_back(path); }
};

// The unanswered questions, for a failure message.
std::string Unscripted(const ScriptedPrompter& prompter);

// Calls answer with the next modal window once it runs its own event loop
// (polled from that loop), so a real exec() can be answered.
void AnswerNextModal(std::function<void(QWidget*)> answer);

// Settings as at a program start in 2024 in folder.
RunSettings TestSettings(const std::string& folder = "/tmp");

// The child of root with this object name; aborts the test program when
// there is none, since every later step would be meaningless.
template <typename T>
T* Find(const QObject* root, const char* name) {
  T* child = root->findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no child named %s", name);
  return child;
}

// Base of the test classes: hides the offscreen platform's notes about
// window features it lacks (raise, size hints), which say nothing about the
// code under test, and passes every other message on.
class GuiTestCase : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
};

// Test classes register themselves; the test program runs each in turn.
using TestFactory = std::function<QObject*()>;
int RegisterGuiTest(TestFactory factory);
std::vector<TestFactory>& GuiTests();

#define TARNIX_GUI_TEST(Class) \
  static const int kRegistered##Class = ::tarnix::RegisterGuiTest([] { return new Class; })

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_GUI_TEST_SUPPORT_H_
