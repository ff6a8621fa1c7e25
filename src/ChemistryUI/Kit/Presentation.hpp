#pragma once

// How the chemistry windows show an alert, ask for a confirmation and present a sheet: as
// requests on the presentation queue of the asking widget's window, shown one at a time by the
// window's presenter, each window-modal. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "ChemistryUI/Kit/ChemistryAlert.hpp"

class QDialog;
class QWidget;

namespace chemistryui {

/// A question with one action besides Cancel.
struct Confirmation {
    /// Names the question's box.
    std::string name;
    std::string title;
    std::optional<std::string> message;
    std::string actionTitle;
    /// The action discards or deletes something.
    bool destructive = false;
    std::function<void()> action;
    /// Called when the question is dismissed without the action.
    std::function<void()> cancelled;
};

/// The question the catalog pickers ask before another catalog replaces one with unsaved edits:
/// "Ignore" runs `ignore` (the edits are dropped), a cancel runs `keep`.
Confirmation unsavedChangesConfirmation(std::function<void()> ignore, std::function<void()> keep);

/// The question a catalog window asks before it closes with unsaved changes, the same in every
/// one: "Save" runs `save` (which tells whether the window may close now), "Don’t Save" runs
/// `discard`, "Cancel" keeps the window. `close` runs after either when the window may go.
void askToSaveBeforeClosing(QWidget& over, std::function<bool()> save, std::function<void()> discard,
                            std::function<void()> close, std::function<void()> answered = {});

/// The alert with its title, its message when it has one, and one button that only closes it.
void presentAlert(QWidget& over, const ChemistryAlert& alert);
/// The same; `dismissed` runs with the alert's identity once it has been closed (the windows
/// clear their model's alert there).
void presentAlert(QWidget& over, const ChemistryAlert& alert, std::function<void(const platform::UUID&)> dismissed);
void presentConfirmation(QWidget& over, Confirmation confirmation);
/// Queues the sheet `make` builds (over the window it is given) when its turn comes.
void presentSheet(QWidget& over, const std::string& name, std::function<QDialog*(QWidget* window)> make);

} // namespace chemistryui
