/*
 * Keeps at most one animation running for a drawn number, since setting it and animating it both
 * begin by stopping the one in progress.
 */
#include "UIExtensions/ValueAnimation.hpp"

namespace uiextensions {

void ValueAnimation::stop() {
    if (running_) running_->stop(); // deletes itself when stopped
}

void ValueAnimation::set(double value) {
    stop();
    value_ = value;
    widget_->update();
}

void ValueAnimation::animate(double target, int milliseconds, QEasingCurve curve) {
    stop();
    // Stopping keeps the value reached: a run from 0 to 1 cut off at 0.4 starts the next from 0.4.
    if (target == value_) return;
    auto* animation = new QVariantAnimation(widget_);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    animation->setStartValue(value_);
    animation->setEndValue(target);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget_, [this](const QVariant& value) {
        value_ = value.toDouble();
        widget_->update();
    });
    running_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace uiextensions
