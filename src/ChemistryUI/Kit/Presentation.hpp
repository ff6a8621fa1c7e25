#pragma once

// How the chemistry windows show an alert, ask for a confirmation and present a sheet: each
// window-modal over the window of the widget that asks, never blocking the event loop.
// Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "ChemistryUI/Kit/ChemistryAlert.hpp"

class QDialog;
class QWidget;

namespace chemistryui {

/// A question with one action besides the platform's cancel.
struct Confirmation {
    std::string title;
    std::optional<std::string> message;
    std::string actionTitle;
    /// The action discards or deletes something.
    bool destructive = false;
    std::function<void()> action;
    /// Called when the question is dismissed without the action.
    std::function<void()> cancelled;
};

/// The alert with its title, its message when it has one, and one button that only closes it.
void presentAlert(QWidget& over, const ChemistryAlert& alert);
void presentConfirmation(QWidget& over, Confirmation confirmation);
/// A sheet holding `content`; it is deleted when it closes.
QDialog* presentSheet(QWidget& over, QWidget* content);

} // namespace chemistryui
