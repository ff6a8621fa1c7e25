#pragma once

// A dialog, question or menu that waits in an event loop of its own (exec) holds the windows it
// stands over: its parent's window and, in turn, the window that one stands over (a file dialog
// over a sheet over a document window holds both). None of them closes or is deleted until the
// dialog has returned to its caller, which still uses what lies on its stack. A close asked of
// such a window meanwhile (its load failing, another window's end, a save that ends) ends the
// dialogs over it as Cancel, starts no new one over it, and closes the window once the last of
// them has returned; a deletion asked for meanwhile waits the same way. A window's presenter
// shows its next alert or question once they have returned, so that one question stands at a
// time.
//
//     const int result = uiextensions::runDialog(dialog);          // in place of dialog.exec()
//     QAction* chosen = uiextensions::runMenu(menu, position);      // in place of menu.exec(position)
//
// Main thread only.

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QObject;
class QPoint;
class QWidget;

namespace uiextensions {

/// Runs `dialog` modal over its windows and gives its result; Rejected at once, nothing shown,
/// while one of those windows is closing.
int runDialog(QDialog& dialog);

/// Runs `menu` at `position` over its windows and gives the action chosen; none at once, nothing
/// shown, while one of those windows is closing.
QAction* runMenu(QMenu& menu, const QPoint& position);

/// Whether a dialog or menu runs over the window of `widget`.
bool runsDialog(const QWidget* widget);

/// Ends every dialog and menu that runs over the window of `widget` as Cancel (the innermost
/// first); none starts over it until they have all returned.
void endDialogs(QWidget* widget);

/// Ends, as Cancel, everything that waits in an event loop of its own: every dialog and menu run
/// over a window or over none (the innermost first), the toolkit's own context menus, and a drag
/// (dropped nowhere). Sheets, which wait in no loop, stay. For a quit: each loop returns to its
/// caller before the windows close.
void endEventLoops();

/// Runs `then` once no dialog runs over the window of `widget` (at once when none does), unless
/// `context` has gone by then.
void afterDialogs(QWidget* widget, QObject* context, std::function<void()> then);

/// For a window whose content goes or is replaced (its document went, closed or reloaded):
/// `replace` runs at once when no dialog runs over the window of `widget`; otherwise the dialogs
/// over it end as Cancel and `replace` runs once the last caller has returned (unless `context`
/// has gone by then), so that no widget goes under the caller of a dialog, question or menu
/// started from it.
void replaceAfterDialogs(QWidget* widget, QObject* context, std::function<void()> replace);

/// Whether a dialog or menu runs over any window.
bool runsAnyDialog();

/// Runs `then` once no dialog or menu runs over any window (at once when none does), unless
/// `context` has gone by then: one question stands on the screen at a time, across windows.
void afterAllDialogs(QObject* context, std::function<void()> then);

} // namespace uiextensions
