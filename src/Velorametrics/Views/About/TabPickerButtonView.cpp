/*
 * Paints and sizes a flat tab button by hand and reports clicks through a callback. Hover,
 * selection and contrast are plain flags; changing one asks for a repaint, and paintEvent()
 * derives the fill and the outline from them. A click runs the callback without changing the
 * selection, so the owner calls setSelected().
 */
#include "Velorametrics/Views/About/TabPickerButtonView.hpp"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace velorametrics {

namespace {

constexpr double cornerRadius = 3;
// Padding: 1 point above and below, 4 on the sides.
constexpr int verticalPadding = 1;
constexpr int horizontalPadding = 4;

} // namespace

TabPickerButtonView::TabPickerButtonView(const QString& title, bool isSelected, std::function<void()> action,
                                         QWidget* parent)
    : QAbstractButton(parent), isSelected_(isSelected) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    // Reached with the Tab key, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button without an action does nothing.
        if (action) action();
    });
}

double TabPickerButtonView::fillOpacity(bool isHovered, bool isSelected) noexcept {
    if (isHovered) return 1.0;
    return isSelected ? 0.5 : 0.0;
}

void TabPickerButtonView::setSelected(bool selected) {
    if (selected == isSelected_) return;
    isSelected_ = selected;
    // Assistive technologies see the selected one as checked.
    setCheckable(true);
    setChecked(selected);
    setCheckable(false);
    update();
}

void TabPickerButtonView::setIncreasedContrast(bool increased) {
    increasedContrast_ = increased;
    update();
}

QSize TabPickerButtonView::sizeHint() const {
    // A text of 40 by 14 gives 48 by 16.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return {text.width() + 2 * horizontalPadding, text.height() + 2 * verticalPadding};
}

void TabPickerButtonView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1-wide outline centred on the path is not cut at the
    // widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    if (const double opacity = fillOpacity(); opacity > 0) {
        QColor fill = palette().color(QPalette::Midlight);
        fill.setAlphaF(static_cast<float>(opacity));
        painter.fillPath(shape, fill);
    }
    if (increasedContrast_) {
        painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 1));
        painter.drawPath(shape);
    }
    // The label a little darker than the text colour.
    QColor label = palette().color(QPalette::ButtonText);
    // Lowers the lightness by 0.2, from 0.5 to 0.3; a value of 0.1 stops at 0, since a negative
    // one is no valid colour.
    label = QColor::fromHslF(label.hslHueF(), label.hslSaturationF(), std::max(0.0f, label.lightnessF() - 0.2f));
    painter.setPen(label);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TabPickerButtonView::enterEvent(QEnterEvent* event) {
    isHovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TabPickerButtonView::leaveEvent(QEvent* event) {
    isHovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace velorametrics
