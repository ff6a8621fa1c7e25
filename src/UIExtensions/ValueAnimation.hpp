#pragma once

// Animates one drawn number of a widget (a fraction, a scale) towards a target, redrawing the
// widget at every step. A new target stops the animation still running.

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace uiextensions {

class ValueAnimation {
public:
    ValueAnimation(QWidget* widget, double initial) : widget_(widget), value_(initial) {}

    double value() const noexcept { return value_; }
    /// Sets the value at once.
    void set(double value);
    /// Moves the value to `target` over `milliseconds` along `curve`.
    void animate(double target, int milliseconds, QEasingCurve curve);

private:
    void stop();

    QWidget* widget_;
    double value_;
    QPointer<QVariantAnimation> running_;
};

} // namespace uiextensions
