// tarnix-gui: the windowed front end.
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>
#include <exception>

#include "app/gui/main_window.h"
#include "app/gui/prompter.h"
#include "base/file_system.h"
#include "base/run_settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TARNIX"));
  QApplication::setDesktopFileName(QStringLiteral("tarnix"));
  // Any std::exception thrown while building the settings, prompter, store or window ends the
  // program with exit code 1. The message goes both to stderr and to a message box, so it is seen
  // with or without a terminal.
  try {
    tarnix::FileSystem* fs = tarnix::DefaultFileSystem();
    tarnix::RunSettings settings =
        tarnix::DefaultRunSettings(tarnix::ClockYear(), fs->CurrentFolder());
    tarnix::WidgetPrompter prompter;
    // ~/.config/tarnix/tarnix.ini on Linux; it outlives the window.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tarnix"),
                    QStringLiteral("tarnix"));
    // The window keeps pointers to settings, fs and prompter. These are locals declared before it,
    // so they are destroyed after it.
    tarnix::MainWindow window(&settings, fs, &prompter);
    window.UseSettingsStore(&store);
    window.show();
    return app.exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnix-gui: %s\n", e.what());
    QMessageBox::critical(nullptr, QStringLiteral("TARNIX"), QString::fromLocal8Bit(e.what()));
    return 1;
  }
}
