#pragma once

// The colours of the buttons that end the application's sheets and alerts, in one place: the
// confirming button in the system green, a destructive one in the system red, the others in
// the system gray (fixed values of the named system colours, as the palette has none).

#include <QColor>

class QAbstractButton;

namespace uiextensions {

enum class ButtonTone { confirm, destructive, neutral };

/// The fill of a button of `tone`.
QColor buttonToneColor(ButtonTone tone);
/// Draws `button` white on its tone's colour, grayed while disabled.
void applyButtonTone(QAbstractButton* button, ButtonTone tone);

} // namespace uiextensions
