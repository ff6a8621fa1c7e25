/*
 * Draws a bound fraction as a bar over a track. One function computes the geometry: the
 * constructor and refresh() call it with a size of 1 by 1 just for the clamped fraction, painting
 * with the widget's real size. A change of the binding leads to refresh(), which moves the shown
 * fraction to its new target, at once or animated. Painting reads that shown fraction, not the
 * binding.
 */
#include "UIExtensions/ProgressBarView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

#include "Platform/Concurrency/Executor.hpp"

namespace uiextensions {

ProgressBarGeometry progressBarGeometry(double value, double width, double height) {
    ProgressBarGeometry geometry{};
    // The test comes first because std::min(NaN, 1.0) would return NaN. A value of 1.7 becomes 1,
    // and -0.2 becomes 0.
    geometry.fraction = value > 0.0 ? std::min(value, 1.0) : 0.0; // NaN counts as empty
    geometry.cornerRadius = std::min(height / 2.0, 8.0);
    geometry.track = QRectF(0, 0, width, height);
    geometry.bar = QRectF(0, 0, geometry.fraction * width, height);
    return geometry;
}

QColor secondaryColor(const QPalette& palette) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    return color;
}

ProgressBarView::ProgressBarView(Binding<double> value, QColor barColor, QWidget* parent)
    : ProgressBarView(std::move(value), std::move(barColor), [] {
          QColor track = secondaryColor(QPalette());
          // Scales the alpha the colour already has instead of replacing it: 0.5 * 0.3 leaves
          // 0.15.
          track.setAlphaF(track.alphaF() * 0.3f);
          return track;
      }(), std::optional<LinearAnimation>(LinearAnimation{}), parent) {}

ProgressBarView::ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor, bool animate,
                                 QWidget* parent)
    : ProgressBarView(std::move(value), std::move(barColor), std::move(backgroundColor),
                      animate ? std::optional<LinearAnimation>(LinearAnimation{}) : std::nullopt, parent) {}

// The shown fraction is initialised from value_, so value_ must stay declared before shown_.
// Starting at the current fraction keeps the bar from growing from zero when it first appears.
ProgressBarView::ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor,
                                 std::optional<LinearAnimation> animation, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      barColor_(std::move(barColor)),
      backgroundColor_(std::move(backgroundColor)),
      animate_(animation.has_value()),
      animation_(animation),
      shown_(this, progressBarGeometry(value_.get(), 1, 1).fraction) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    subscription_ = refreshOnChange(value_, this);
}

void ProgressBarView::refresh() {
    const double target = progressBarGeometry(value_.get(), 1, 1).fraction;
    if (animation_)
        shown_.animate(target, animation_->durationMilliseconds, QEasingCurve::Linear);
    else
        shown_.set(target);
}

void ProgressBarView::paintEvent(QPaintEvent*) {
    const ProgressBarGeometry geometry = progressBarGeometry(shown_.value(), width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(geometry.track, geometry.cornerRadius, geometry.cornerRadius);
    // Track and bar are plain rectangles; this shared clip rounds their ends.
    painter.setClipPath(clip);
    painter.fillRect(geometry.track, backgroundColor_);
    painter.fillRect(geometry.bar, barColor_);
}

} // namespace uiextensions
