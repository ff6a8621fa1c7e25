#include "UIExtensions/ProgressBarView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>

#include "Platform/Concurrency/Executor.hpp"

namespace uiextensions {

ProgressBarGeometry progressBarGeometry(double value, double width, double height) {
    ProgressBarGeometry geometry{};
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
          track.setAlphaF(track.alphaF() * 0.3f);
          return track;
      }(), std::optional<LinearAnimation>(LinearAnimation{}), parent) {}

ProgressBarView::ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor, bool animate,
                                 QWidget* parent)
    : ProgressBarView(std::move(value), std::move(barColor), std::move(backgroundColor),
                      animate ? std::optional<LinearAnimation>(LinearAnimation{}) : std::nullopt, parent) {}

ProgressBarView::ProgressBarView(Binding<double> value, QColor barColor, QColor backgroundColor,
                                 std::optional<LinearAnimation> animation, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      barColor_(std::move(barColor)),
      backgroundColor_(std::move(backgroundColor)),
      animate_(animation.has_value()),
      animation_(animation) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    shownFraction_ = progressBarGeometry(value_.get(), 1, 1).fraction;
    if (const auto& changes = value_.changes()) {
        // Values may be set on any thread; the bar follows on the main thread.
        QPointer<ProgressBarView> self(this);
        subscription_ = changes->sink([self](const double&) {
            platform::mainQueue()->execute([self] {
                if (self) self->refresh();
            });
        });
    }
}

void ProgressBarView::refresh() {
    const double target = progressBarGeometry(value_.get(), 1, 1).fraction;
    if (running_) {
        running_->stop();
        running_->deleteLater();
        running_ = nullptr;
    }
    if (!animation_ || target == shownFraction_) {
        shownFraction_ = target;
        update();
        return;
    }
    running_ = new QVariantAnimation(this);
    running_->setDuration(animation_->durationMilliseconds);
    running_->setEasingCurve(QEasingCurve::Linear);
    running_->setStartValue(shownFraction_);
    running_->setEndValue(target);
    connect(running_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownFraction_ = value.toDouble();
        update();
    });
    running_->start();
}

void ProgressBarView::paintEvent(QPaintEvent*) {
    const ProgressBarGeometry geometry = progressBarGeometry(shownFraction_, width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(geometry.track, geometry.cornerRadius, geometry.cornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(geometry.track, backgroundColor_);
    painter.fillRect(geometry.bar, barColor_);
}

} // namespace uiextensions
