/*
 * Maps a button's tone to a fixed fill colour and writes that colour, with shades derived from it,
 * into a style sheet set on the button itself.
 */
#include "UIExtensions/ButtonTheme.hpp"

#include <QAbstractButton>

namespace uiextensions {

QColor buttonToneColor(ButtonTone tone) {
    switch (tone) {
    case ButtonTone::confirm: return QColor(40, 205, 65);
    case ButtonTone::destructive: return QColor(255, 59, 48);
    case ButtonTone::neutral: return QColor(142, 142, 147);
    }
    // Reached only by a value outside the enumerators, which is drawn as neutral.
    return QColor(142, 142, 147);
}

void applyButtonTone(QAbstractButton* button, ButtonTone tone) {
    button->setProperty("uiextensionsButtonTone", static_cast<int>(tone));
    // The pressed rule stands last because, of rules equally specific, the later one wins.
    // Disabled buttons share one light gray whatever their tone.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: white; background-color: %1; border: none;"
                                         " border-radius: 4px; padding: 3px 14px; min-width: 44px; }"
                                         " QAbstractButton:disabled { background-color: %2; color: #E5E5EA; }"
                                         " QAbstractButton:pressed { background-color: %3; }")
                              .arg(buttonToneColor(tone).name(), buttonToneColor(ButtonTone::neutral).lighter(130).name(),
                                   buttonToneColor(tone).darker(120).name()));
}

} // namespace uiextensions
