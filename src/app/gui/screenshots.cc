// Renders the windows to PNG files:
//   tarnix_gui_screenshots <folder> <example.ged>
// writes <folder>/main-window.png, advanced-options.png, help.png (the "?"
// help of the description) and run-summary.png (after a run over the example).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWhatsThis>
#include <cstdio>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/prompter.h"
#include "app/gui/qt_text.h"
#include "app/gui/run_summary_dialog.h"
#include "base/file_system.h"
#include "base/run_settings.h"

namespace {

// The offscreen platform notes the window features it lacks; they say
// nothing about the pictures.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool Save(QWidget* widget, const QString& path) {
  widget->show();
  QApplication::processEvents();
  if (widget->grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// The What's This popup while one is shown.
QWidget* ShownHelp() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && qstrcmp(top->metaObject()->className(), "QWhatsThat") == 0) return top;
  }
  return nullptr;
}

// The description's help over the window, as the user sees it after "?".
bool SaveHelp(QWidget* window, const QString& path) {
  window->move(0, 0);
  window->show();
  QApplication::processEvents();
  QWidget* description = window->findChild<QWidget*>(QStringLiteral("lblDescription"));
  QWhatsThis::showText(description->mapToGlobal(QPoint(description->width() / 6,
                                                       description->height())),
                       description->whatsThis(), description);
  QApplication::processEvents();
  QWidget* help = ShownHelp();
  if (!help) return false;
  // The screen holds both; the window alone would not show the popup.
  QRect both = window->frameGeometry().united(help->geometry());
  QPixmap shot = window->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
  if (shot.isNull()) shot = help->grab();
  QWhatsThis::hideText();
  if (shot.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietHandler);
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <example.ged>\n", argv[0]);
    return 2;
  }
  QDir folder(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  QString example = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
  // The run works in a folder of its own, so that its files show short names.
  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
  tarnix::FileSystem* fs = tarnix::DefaultFileSystem();
  tarnix::RunSettings settings =
      tarnix::DefaultRunSettings(tarnix::ClockYear(), fs->CurrentFolder());
  tarnix::WidgetPrompter prompter;
  tarnix::MainWindow window(&settings, fs, &prompter);
  bool ok = Save(&window, folder.filePath(QStringLiteral("main-window.png")));
  ok = SaveHelp(&window, folder.filePath(QStringLiteral("help.png"))) && ok;
  tarnix::AdvancedOptionsDialog* advanced = window.LoadAdvancedOptions();
  ok = Save(advanced, folder.filePath(QStringLiteral("advanced-options.png"))) && ok;
  advanced->hide();

  // A run without questions over the example, then its summary.
  settings.InGEDFile = tarnix::FromQtPath(example);
  settings.OutGEDFile = "family-public.ged";
  settings.SideFileFolder = "";
  for (const char* name : {"chkHaltAndWarn", "chkReviewLivingRequested",
                           "chkReviewEstimatesRequested"}) {
    window.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(false);
  }
  window.StartRun();
  auto* summary = window.findChild<tarnix::RunSummaryDialog*>();
  if (!summary) {
    std::fprintf(stderr, "the run over %s did not end with Done!\n", argv[2]);
    return 1;
  }
  ok = Save(summary, folder.filePath(QStringLiteral("run-summary.png"))) && ok;
  return ok ? 0 : 1;
}
