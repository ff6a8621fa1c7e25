#pragma once

// The label of the buttons at the foot of the chemistry dialogs ("OK", "Cancel", "Save", the
// catalog commands): the translated text, centred, at least 56 points wide.

#include <QString>

class QAbstractButton;
class QVBoxLayout;
class QPushButton;
class QWidget;

namespace chemistryui {

/// The least width of a dialog button, in points.
inline constexpr int dialogButtonMinimumWidth = 56;

/// Gives `button` the label of `key` (translated in the "ChemistryUI" context).
void dialogButtonLabel(QAbstractButton& button, const char* key);
/// A push button with that label.
QPushButton* dialogButton(const char* key, QWidget* parent = nullptr);
/// The Save button of a chemistry window: "Save" in the confirming tone, the one look of it in
/// every window, grey while disabled (no unsaved edits); no default button.
QPushButton* makeSaveButton(QWidget* parent = nullptr);
/// A button that deletes something: its text in the system red while it can be pressed, in the
/// palette's disabled text colour while it cannot.
void markDestructive(QAbstractButton& button);
/// Ends `column` with a divider and the row `leading`, flexible space, `trailing`. Neither
/// button is a default button: Return commits a field's entry and presses no button.
void addDividedButtonRow(QVBoxLayout& column, QPushButton* leading, QPushButton* trailing);

} // namespace chemistryui
