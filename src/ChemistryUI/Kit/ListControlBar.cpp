/*
 * Lays out a strip of controls from left to right in the order of the add calls, and stacks such a
 * strip under a list. Items are created as children of the bar, which deletes them with itself;
 * the returned buttons are there for the caller to connect. The bar paints its own background and
 * top line, and its children are drawn over them.
 */
#include "ChemistryUI/Kit/ListControlBar.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "UIExtensions/IconButtonStyle.hpp"

namespace chemistryui {

ListControlBar::ListControlBar(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar is just as high as its icon buttons, so the style's default margins would leave them
    // too little room.
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // Keeps the items together at the left when no spacer takes up the free width.
    row_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

uiextensions::IconButton* ListControlBar::addButton(const QString& symbol, const QString& fallbackText,
                                                    const QString& help) {
    auto* button = new uiextensions::IconButton(symbol, fallbackText, uiextensions::IconButtonStyle::listBarStyle(), this);
    button->setToolTip(help);
    row_->addWidget(button);
    return button;
}

QToolButton* ListControlBar::addTextButton(const QString& text, const QString& help) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(text);
    button->setToolTip(help);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row_->addWidget(button);
    return button;
}

void ListControlBar::addDivider() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // Leaves 4 points free above and below in the bar of 24.
    line->setFixedHeight(16);
    // A plain frame draws its line in the foreground colour, so this role gives it the colour of
    // the bar's top line.
    line->setForegroundRole(QPalette::Mid);
    row_->addWidget(line);
}

// Several spacers share the free width equally.
void ListControlBar::addSpacer() { row_->addStretch(1); }

void ListControlBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Midlight));
    // The divider across the full width, over the strip's top edge.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
}

QWidget* listControlBar(QWidget* list, ListControlBar* bar, QWidget* parent) {
    auto* container = new QWidget(parent);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the list has a stretch factor, so it takes the height the bar leaves. Adding both to
    // this layout makes them children of the container, which then owns them.
    column->addWidget(list, 1);
    column->addWidget(bar);
    return container;
}

} // namespace chemistryui
