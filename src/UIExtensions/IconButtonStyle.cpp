/*
 * Builds small flat symbol buttons and paints them by hand. The constructor settles font, symbol
 * or fallback text, and size from the style; paintEvent then picks a palette colour, shifts it
 * while pressed, and uses it to tint the icon or write the text.
 */
#include "UIExtensions/IconButtonStyle.hpp"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>

namespace uiextensions {

QFont IconButtonStyle::defaultFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(14.5);
    font.setWeight(QFont::Normal);
    return font;
}

IconButtonStyle IconButtonStyle::listBarStyle() {
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    return IconButtonStyle{false, font, QSize(24, 24)};
}

IconButton::IconButton(const QString& symbol, const QString& fallbackText, IconButtonStyle style, QWidget* parent)
    : QToolButton(parent), active_(style.isActive.value_or(false)) {
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for instance in the list beside the button.
    setFocusPolicy(Qt::NoFocus);
    setFont(style.font.value_or(IconButtonStyle::defaultFont()));
    const QIcon icon = QIcon::fromTheme(symbol);
    if (icon.isNull())
        setText(fallbackText);
    else
        setIcon(icon);
    setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    if (style.size) {
        // The whole square is the hit area.
        setFixedSize(*style.size);
        // The symbol takes 60 percent of the square: 24 gives 14.4, which QSize rounds to 14.
        setIconSize(*style.size * 0.6);
    }
}

double IconButton::pressedBrightness(bool pressed, bool darkAppearance, bool active) {
    if (!pressed) return 0.0;
    if (darkAppearance) return 0.5;
    return active ? -0.25 : -0.75;
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette palette = this->palette();
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    // A disabled button looks disabled, as the text buttons beside it do: drawn like an enabled
    // one it would take a click and answer nothing.
    QColor colour = !isEnabled() ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                    : active_    ? palette.color(QPalette::Highlight)
                                 : palette.color(QPalette::PlaceholderText);
    // Qt takes percentages: +0.5 becomes lighter(150), -0.25 becomes darker(150) and -0.75 becomes
    // darker(250), which divides the colour's brightness by 2.5.
    const double brightness = pressedBrightness(isDown(), dark, active_);
    if (brightness > 0)
        colour = colour.lighter(100 + static_cast<int>(brightness * 100));
    else if (brightness < 0)
        colour = colour.darker(100 + static_cast<int>(-brightness * 200));
    painter.setOpacity(isActiveWindow() ? 1.0 : 0.5);
    // setOpacity replaces the earlier value, hence the product: a symbol faded to 0.5 in an
    // inactive window is drawn at 0.25.
    painter.setOpacity(painter.opacity() * imageOpacity_);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        QPixmap pixmap = icon().pixmap(size, devicePixelRatioF());
        QPainter tint(&pixmap);
        // SourceIn keeps the symbol's alpha and replaces its colours, so the icon serves as a mask
        // for the chosen colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), colour);
        // Painting on the pixmap has to end before the pixmap is itself drawn.
        tint.end();
        painter.drawPixmap(target, pixmap);
    } else {
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

} // namespace uiextensions
