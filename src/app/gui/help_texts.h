// Help for the window's controls: a What's This text for each control, shown
// by the "?" button (click it, then the control) or by F1 on the control that
// has the focus.
#ifndef TARNIX_APP_GUI_HELP_TEXTS_H_
#define TARNIX_APP_GUI_HELP_TEXTS_H_

#include <QString>

class QWidget;

namespace tarnix {

// The help text of the control with this object name; empty when it has none.
QString HelpText(const QString& object_name);

// Gives top and each of its children that has a help text that text as its
// What's This, and makes F1 in top show the help of the control that has the
// focus (or of the nearest enclosing one that has help).
void InstallHelp(QWidget* top);

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_HELP_TEXTS_H_
