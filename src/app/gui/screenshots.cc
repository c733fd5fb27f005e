// Renders the main window and the Advanced Options dialog to PNG files:
//   tarnix_gui_screenshots <folder>
// writes <folder>/main-window.png and <folder>/advanced-options.png.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "app/gui/advanced_options_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/prompter.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietHandler);
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  tarnix::FileSystem* fs = tarnix::DefaultFileSystem();
  tarnix::RunSettings settings =
      tarnix::DefaultRunSettings(tarnix::ClockYear(), fs->CurrentFolder());
  tarnix::WidgetPrompter prompter;
  tarnix::MainWindow window(&settings, fs, &prompter);
  bool ok = Save(&window, folder.filePath(QStringLiteral("main-window.png")));
  tarnix::AdvancedOptionsDialog* advanced = window.LoadAdvancedOptions();
  ok = Save(advanced, folder.filePath(QStringLiteral("advanced-options.png"))) && ok;
  return ok ? 0 : 1;
}
