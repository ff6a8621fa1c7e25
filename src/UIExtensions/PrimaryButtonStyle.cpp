/*
 * Paints a push button as a rounded, coloured box with a centred label. Pressing and releasing
 * each start an animation of one shared scale value, and a paint draws box and label together at
 * the scale that value has just then. The widget's fixed size already allows for the largest
 * scale, so a press does not disturb the layout around it. A separate helper sets the alignment
 * and field growth of a form layout.
 */
#include "UIExtensions/PrimaryButtonStyle.hpp"

#include <QFormLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace uiextensions {

QColor PrimaryButtonStyle::fillColor() const { return disabled ? QColor(Qt::gray) : backgroundColor; }

PrimaryButton::PrimaryButton(const QString& title, PrimaryButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)), scale_(this, 1.0) {
    setText(title);
    QFont font = this->font();
    // Sizes are in points of the layout, one pixel each at standard resolution.
    font.setPixelSize(static_cast<int>(std::lround(style_.fontSize)));
    font.setWeight(style_.weight);
    setFont(font);
    // Room for the grown box while pressed.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(PrimaryButtonStyle::scale(true)); });
    connect(this, &QAbstractButton::released, this, [this] { animateTo(PrimaryButtonStyle::scale(false)); });
}

QSize PrimaryButton::sizeHint() const {
    const double grown = PrimaryButtonStyle::scale(true);
    // Rounded up so the grown box is not cut by a fraction of a pixel: a width of 75 gives 82.5,
    // hence 83.
    return QSize(static_cast<int>(std::ceil(style_.width * grown)), static_cast<int>(std::ceil(style_.height * grown)));
}

void PrimaryButton::animateTo(double scale) {
    scale_.animate(scale, PrimaryButtonStyle::pressAnimationMilliseconds, QEasingCurve::OutQuad);
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, scaling grows the box equally towards every side.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_.value(), scale_.value());
    const QRectF box(-style_.width / 2, -style_.height / 2, style_.width, style_.height);
    QPainterPath clip;
    clip.addRoundedRect(box, style_.cornerRadius, style_.cornerRadius);
    // The clip rounds the rectangle filled next and also cuts off label text that runs past the
    // box.
    painter.setClipPath(clip);
    painter.fillRect(box, style_.fillColor());
    painter.setPen(style_.textColor);
    painter.setFont(font());
    const QRectF label = box.adjusted(style_.textSidePadding, 0, -style_.textSidePadding, 0);
    painter.drawText(label, Qt::AlignCenter, text());
}

void groupedFormStyle(QFormLayout& form) {
    form.setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form.setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form.setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

} // namespace uiextensions
