#pragma once

// A horizontal progress bar: a track and, from the leading edge, a bar filling the bound
// fraction (clamped to 0...1), with rounded ends and an optional linear animation of changes.
// Main thread only.

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/ValueAnimation.hpp"

namespace uiextensions {

/// A linear animation of a changed value.
struct LinearAnimation {
    /// The toolkit's default duration.
    int durationMilliseconds = 350;
    bool operator==(const LinearAnimation&) const = default;
};

/// What the bar draws in a size of `width` by `height` for a bound `value`.
struct ProgressBarGeometry {
    double fraction;     ///< the value with everything below 0 taken as 0 and above 1 as 1
    double cornerRadius; ///< half the height, at most 8
    QRectF track;
    QRectF bar;
};
ProgressBarGeometry progressBarGeometry(double value, double width, double height);

class ProgressBarView : public QWidget {
public:
    /// A track of the secondary colour at opacity 0.3; changes animate linearly.
    ProgressBarView(Binding<double> value, QColor barColor, QWidget* parent = nullptr);
    /// Changes animate linearly when `animate` is true, not at all otherwise.
    ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor, bool animate,
                    QWidget* parent = nullptr);
    ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor,
                    std::optional<LinearAnimation> animation, QWidget* parent = nullptr);

    bool animate() const noexcept { return animate_; }
    const std::optional<LinearAnimation>& animation() const noexcept { return animation_; }
    const QColor& barColor() const noexcept { return barColor_; }
    const QColor& backgroundColor() const noexcept { return backgroundColor_; }
    /// The fraction drawn now (between the old and new fraction while an animation runs).
    double shownFraction() const noexcept { return shown_.value(); }
    /// Reads the bound value again; called by the binding's change reports and by callers whose
    /// binding cannot report.
    void refresh();

    QSize sizeHint() const override { return {200, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Binding<double> value_;
    QColor barColor_;
    QColor backgroundColor_;
    bool animate_;
    std::optional<LinearAnimation> animation_;
    ValueAnimation shown_;
    platform::Cancellable subscription_;
};

/// The palette's secondary label colour.
QColor secondaryColor(const QPalette& palette);

} // namespace uiextensions
