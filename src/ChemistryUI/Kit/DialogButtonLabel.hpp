#pragma once

// The label of the buttons at the foot of the chemistry dialogs ("OK", "Cancel", "Save", the
// catalog commands): the translated text, centred, at least 56 points wide.

#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace chemistryui {

/// The least width of a dialog button, in points.
inline constexpr int dialogButtonMinimumWidth = 56;

/// Gives `button` the label of `key` (translated in the "ChemistryUI" context).
void dialogButtonLabel(QAbstractButton& button, const char* key);
/// A push button with that label.
QPushButton* dialogButton(const char* key, QWidget* parent = nullptr);
/// A Save button that tells whether there are unsaved edits: enabled and drawn on the accent
/// colour while there are, disabled on the window background while there are none.
void showUnsavedEdits(QPushButton& save, bool unsaved);

} // namespace chemistryui
