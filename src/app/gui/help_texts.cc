/*
 * Keeps a table from widget object names to help paragraphs and hands them out as What's This
 * texts. InstallHelp walks a top widget and all its descendants and gives each one whose object
 * name is a key in the table that text. It also adds an F1 shortcut on the top widget's window.
 * The shortcut starts from the focused widget and climbs its parents to the nearest one that
 * carries a What's This text, then shows that text at its centre. The table is built once, on
 * first use, and lives until the program ends.
 */
#include "app/gui/help_texts.h"

#include <QApplication>
#include <QShortcut>
#include <QWhatsThis>
#include <QWidget>
#include <map>

namespace tarnix {
namespace {

// Plain paragraphs; What's This shows them as rich text, so each is one
// paragraph and "<" never occurs.
const std::map<QString, const char*>& Texts() {
  // Function-local static, built on the first call (C++11 makes that initialisation thread-safe)
  // and shared by every later lookup. The map holds pointers to string literals; HelpText converts
  // them to QString only when asked. Keys must equal the object names given to the widgets, or a
  // control gets no help. A key with no matching widget is never used by InstallHelp. If a key
  // were repeated in this initializer list, std::map would keep only its first entry.
  static const std::map<QString, const char*> texts = {
      // Main window.
      {"lblDescription",
       "TARNIX makes a copy of your GEDCOM file that you can publish. It reads every date in the "
       "file, estimates a range of birth years for every person from the person's own events "
       "and from the dates of spouses, children, parents and siblings, and regards as living "
       "everyone who may still be alive in the year you choose. The copy leaves out the living "
       "persons, every link to them and the families left without spouses, and gives an "
       "estimated birth date to each person who has none. Your input file is never changed."
       "<p>Choose the input and output files, check the options, and press Start. Everything "
       "else (the estimation parameters and the persons always to be regarded as living) is "
       "under Advanced Options."},
      {"cmdWhatsThis",
       "Click this button, then click any part of the window to read what it does. F1 shows the "
       "same help for the control that has the keyboard focus."},
      {"cmdInGEDFile",
       "Choose the GEDCOM file to prepare. TARNIX only reads it; it is never changed."},
      {"lblInGEDFile", "The GEDCOM file TARNIX reads."},
      {"cmdOutGEDFile",
       "Choose where the public copy is written. It must be another file than the input. The "
       "lists Tnxalive.txt, Tnxdates.txt and Tnxerror.log are written into the same folder; "
       "those of an earlier run there are replaced."},
      {"lblOutGEDFile",
       "The GEDCOM file TARNIX writes. The side lists go into its folder."},
      {"cboLivingYear",
       "A person who may have been alive during or after this year is regarded as living and "
       "left out of the copy. Choose the current year to publish today; an earlier year leaves "
       "out more persons, a later one fewer."},
      {"chkHaltAndWarn",
       "When dates contradict each other (a child born before a parent, a death before a "
       "birth), stop and show each contradiction, so that you can continue, quit, or go on "
       "without further warnings. When clear, contradictions are only written to the log."},
      {"chkErrorsFile",
       "Write every contradiction between dates to Tnxerror.log beside the output, with the "
       "persons and families concerned, so that you can correct your data later."},
      {"chkReviewLivingRequested",
       "After the analysis, show each person regarded as living and ask whether to leave the "
       "person out. Answer No to keep a person you know to have died."},
      {"chkAliveFile",
       "Write the list of the persons regarded as living to Tnxalive.txt beside the output."},
      {"chkAddEstimates",
       "Give every person without a birth date an estimated one (ABT or BET ... AND ...), with a "
       "source citation that says it came from TARNIX. When clear, dates are only used to decide "
       "who is living, and the three options below do not apply."},
      {"chkReviewEstimatesRequested",
       "After the analysis, show each estimated birth date and ask whether to add it."},
      {"chkEstimatesFile",
       "Write the list of the estimated birth dates to Tnxdates.txt beside the output."},
      {"chkUndatedDeathMeansDead",
       "Regard a person whose record holds a death, burial or cremation as dead, even when it "
       "has no usable date (1 DEAT Y). Persons always regarded as living stay living."},
      {"chkPlaceholders",
       "Keep the tree's shape: instead of being removed, a living person keeps an empty record "
       "with its id, the name \"Living\" and its links to its families, and nothing else. Their "
       "families stay, without the events and notes that would tell about them."},
      {"chkKeepOrphans",
       "Publish what removed persons leave behind: the events of a family that lost a spouse, "
       "notes and sources that only removed persons used, and links to them. By default they are "
       "left out, since they can tell about living persons."},
      {"chkIgnoreRestrictions",
       "Treat RESN privacy and confidential marks as ordinary lines. By default a record marked "
       "private or confidential is left out."},
      {"chkReplaceDates",
       "Also replace a birth date that is only a range (such as BEF 1850 or BET 1840 AND 1860) "
       "by TARNIX's estimate when the estimate is narrower."},
      {"cmdAdvancedOptions",
       "The estimation parameters (ages at marriage, parenthood and death, age differences "
       "between spouses, the current year) and the list of persons always to be regarded as "
       "living."},
      {"cmdStart",
       "Prepare the output from the input with these settings. The run shows its progress "
       "below; it may stop to ask about contradictions and, at the end, about each living "
       "person and estimated date."},
      {"cmdCancel", "Close TARNIX. Your settings are kept for the next start."},
      {"cmdStop",
       "Stop the run under way. It ends as if you had answered Quit: no output GEDCOM is "
       "written, an earlier one is left as it was, and the working files are removed."},
      {"lblProgress", "What the run under way is doing."},
      {"prbProgress", "How far the current step of the run has come."},
      // Advanced Options.
      {"cboMaxDieAge",
       "The oldest age a person may reach. It sets how long after the latest known birth a "
       "person may still be alive."},
      {"cboMinMMarAge", "The youngest age at which a man marries or becomes a father."},
      {"cboMinFMarAge", "The youngest age at which a woman marries or becomes a mother."},
      {"cboMaxChildBearingAge", "The oldest age at which a woman has a child."},
      {"cboMaxDiffHOverW", "The most years a husband may be older than his wife."},
      {"cboMaxDiffWOverH", "The most years a wife may be older than her husband."},
      {"cboAfterCusion",
       "A date such as AFT 1850 says only that the event came later; TARNIX assumes it came at "
       "most this many years later."},
      {"cboCurrentYear",
       "The year the estimation treats as now: no event is expected after it."},
      {"chkBirthOrder",
       "Use the order in which the children of a family are listed as their order of birth. "
       "Only possible while no estimated birth dates are added."},
      {"cmdUndoChanges", "Show the values stored by the last OK again."},
      {"cmdOK",
       "Store the values. They are checked together first: the child-bearing age must lie "
       "between the women's minimum age and the maximum age at death, and the maximum age at "
       "death must exceed each age difference plus the younger spouse's minimum age."},
      {"cboForcedAliveList",
       "Persons always to be regarded as living, by their GEDCOM id (I27 or @I27@), whatever "
       "their dates say. Type an id and press Add, or pick one to replace or delete it."},
      {"chkUppFAL", "Turn the letters of an id you type into capitals."},
      {"cmdAddFAL", "Add the id typed above to the list."},
      {"cmdRepFAL", "Put the id typed above in place of the chosen one."},
      {"cmdDelFAL", "Remove the chosen id from the list."},
      {"cmdResetFAL", "Empty the list (after asking)."},
      {"cmdReadAliveFile",
       "Add the ids of a text file: one per line, as the first word (@I27@ John Smith)."},
      {"cboForcedDeadList",
       "Persons always to be regarded as dead, by their GEDCOM id (I27 or @I27@), whatever "
       "their dates say: they are never left out as living. A person on both lists is living."},
      {"chkUppFDL", "Turn the letters of an id you type into capitals."},
      {"cmdAddFDL", "Add the id typed above to the list."},
      {"cmdRepFDL", "Put the id typed above in place of the chosen one."},
      {"cmdDelFDL", "Remove the chosen id from the list."},
      {"cmdResetFDL", "Empty the list (after asking)."},
      {"cmdReadDeadFile",
       "Add the ids of a text file: one per line, as the first word (@I27@ John Smith)."},
      // The run's questions.
      {"cmdContinue", "Go on; the contradiction stays in the log."},
      {"cmdQuit",
       "End the run now. No output GEDCOM is written; the log so far is kept."},
      {"cmdIgnoreFurtherErrors",
       "Go on and show no further contradictions; they are still written to the log."},
      {"txtFixBirth",
       "The birth year TARNIX uses for this person in the analysis. Change it if you know "
       "better; the output keeps the original dates."},
      {"txtFixDeath",
       "The death year TARNIX uses for this person in the analysis. Change it if you know "
       "better; the output keeps the original dates."},
      {"cmdOKInconsistentIntra", "Go on with the two years as they stand."},
      {"cmdQuitInconsistentIntra",
       "End the run now. No output GEDCOM is written; the log so far is kept."},
      {"cmdContAndIgnoreRemaining",
       "Go on with the two years as they stand and show no further contradictions."},
      {"cmdKeepAndContinue", "Yes: do what the question says for this person."},
      {"cmdRemoveAndContinue", "No: leave this person as in the input."},
      {"cmdEndReview", "Yes for this person and every remaining one, without asking again."},
      // The summary.
      {"cmdOpenFolder", "Open the folder of the output GEDCOM."},
      {"cmdOpenLivingList", "Open Tnxalive.txt, the list of the persons left out as living."},
      {"cmdSummaryOK", "Close this summary."},
  };
  // Returned by reference, so each lookup uses the one shared map without copying or rebuilding
  // it.
  return texts;
}

// Climbs from widget through its parent chain until it finds one with a non-empty What's This
// text, and returns it. It returns null when widget is null or when no widget in the chain has a
// text. For example, focus in an unnamed widget inside a group box climbs to the first enclosing
// widget that InstallHelp gave a text.
QWidget* HelpedWidget(QWidget* widget) {
  while (widget && widget->whatsThis().isEmpty()) widget = widget->parentWidget();
  return widget;
}

}  // namespace

// An unknown or empty object name gives a null QString, which callers test with isEmpty(). The
// stored bytes are decoded as UTF-8 on every call, so each call builds a new QString.
QString HelpText(const QString& object_name) {
  auto it = Texts().find(object_name);
  return it == Texts().end() ? QString() : QString::fromUtf8(it->second);
}

// findChildren searches recursively, so widgets nested in group boxes, layouts' parents and scroll
// areas are all reached. top is prepended because findChildren does not include the widget it is
// called on.
void InstallHelp(QWidget* top) {
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    QString text = HelpText(w->objectName());
    // Only non-empty texts are set. A widget with an unlisted or empty object name keeps whatever
    // What's This it already had.
    if (!text.isEmpty()) w->setWhatsThis(text);
  }
  // Parented to top, so Qt deletes the shortcut with top. WindowShortcut makes F1 fire whenever
  // top's window is active, not only when top itself has the focus. If InstallHelp ran twice on
  // one top, two shortcuts would share F1, and Qt then reports an ambiguous key instead of
  // emitting activated; so it is called once per window.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), top);
  f1->setContext(Qt::WindowShortcut);
  // The lambda captures top as a pointer. With top as the context object, Qt drops the connection
  // when top is destroyed.
  QObject::connect(f1, &QShortcut::activated, top, [top] {
    QWidget* focus = QApplication::focusWidget();
    // When the focus is outside top, in another window or nowhere, the search starts from top
    // itself instead.
    QWidget* helped = HelpedWidget(focus && top->isAncestorOf(focus) ? focus : top);
    // When neither the focused widget nor top has help, the description label, found by object
    // name anywhere under top, is the fallback. If that label is missing or has no text, F1 does
    // nothing.
    if (!helped) helped = HelpedWidget(top->findChild<QWidget*>(QStringLiteral("lblDescription")));
    if (!helped) return;
    // The popup is placed at the centre of the helped widget, mapped to screen coordinates because
    // showText takes a global position.
    QWhatsThis::showText(helped->mapToGlobal(helped->rect().center()), helped->whatsThis(),
                         helped);
  });
}

}  // namespace tarnix
