/*
 * Draws a five-cell level indicator and ties it to an integer binding. A left click becomes a cell
 * number, which is stored and then passed through the action to a coordinator that writes it into
 * the binding. In the other direction, updateView() reads the binding and sets the indicator
 * without running the action, so the two directions do not loop. A new indicator stands at 0 until
 * updateView() has run.
 */
#include "UIExtensions/RatingView.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace uiextensions {

// Clamped before the cast, which alone would wrap: 4294967297 would turn into 1 instead of
// 2147483647.
std::int32_t indicatorValue(std::int64_t rating) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(rating, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

LevelIndicator::LevelIndicator(QWidget* parent) : QWidget(parent) {}

void LevelIndicator::setLevelIndicatorStyle(LevelIndicatorStyle style) {
    style_ = style;
    update();
}

void LevelIndicator::setIntValue(std::int32_t value) {
    value_ = value;
    update();
}

int LevelIndicator::valueAt(double x) const {
    if (width() <= 0) return 0;
    const double cell = static_cast<double>(width()) / maximumValue;
    // Rounding up gives the cell's number counted from 1. At a width of 90 a cell is 18 wide, so x
    // = 20 gives 2, x = 18 still gives 1, and x = 0 gives 0.
    return std::clamp(static_cast<int>(std::ceil(x / cell)), 0, maximumValue);
}

void LevelIndicator::mousePressEvent(QMouseEvent* event) {
    if (!editable_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Stored before the action runs, because the coordinator reads the new value back from the
    // sender.
    setIntValue(valueAt(event->position().x()));
    if (action_) action_(this);
}

namespace {

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first lies at
// -90 degrees, which is the top because y grows downwards.
QPainterPath starPath(const QRectF& cell) {
    QPainterPath path;
    const QPointF centre = cell.center();
    const double outer = std::min(cell.width(), cell.height()) * 0.45;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void LevelIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cell = static_cast<double>(width()) / maximumValue;
    // Limited for drawing only: a stored 7 fills five cells, yet intValue() still returns 7.
    const int shown = std::clamp<std::int32_t>(value_, 0, maximumValue);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor empty = palette().color(QPalette::WindowText);
    empty.setAlphaF(0.25f);
    if (style_ == LevelIndicatorStyle::rating) {
        for (int i = 0; i < maximumValue; ++i) {
            const QRectF rect(i * cell, 0, cell, height());
            if (i < shown)
                painter.fillPath(starPath(rect), QColor(255, 190, 0));
            else
                painter.fillPath(starPath(rect.adjusted(cell * 0.3, height() * 0.3, -cell * 0.3, -height() * 0.3)),
                                 empty);
        }
        return;
    }
    // The capacity and relevancy styles: filled cells up to the value.
    for (int i = 0; i < maximumValue; ++i) {
        const QRectF rect = QRectF(i * cell, 0, cell, height()).adjusted(1, 2, -1, -2);
        painter.fillRect(rect, i < shown ? accent : empty);
    }
}

void RatingView::Coordinator::action(const LevelIndicator* sender) const {
    if (!sender) return;
    rating.set(sender->intValue());
}

RatingView::RatingView(Binding<std::int64_t> rating, LevelIndicatorStyle style)
    : rating_(std::move(rating)), style_(style), coordinator_(std::make_shared<Coordinator>(Coordinator{rating_})) {}

LevelIndicator* RatingView::makeView(QWidget* parent) {
    auto* indicator = new LevelIndicator(parent);
    indicator->setLevelIndicatorStyle(style_);
    indicator->setEditable(true);
    // A weak reference, because the indicator can outlive this object; once the coordinator is
    // gone, a click still changes the indicator but writes nothing.
    std::weak_ptr<Coordinator> target = coordinator_;
    indicator->setAction([target](LevelIndicator* sender) {
        if (auto coordinator = target.lock()) coordinator->action(sender);
    });
    view_ = indicator;
    return indicator;
}

void RatingView::updateView() {
    // The guarded pointer turns null when the indicator is destroyed, for instance along with its
    // parent.
    if (!view_) return;
    if (QWidget* host = view_->parentWidget()) view_->setGeometry(host->rect());
    view_->setIntValue(indicatorValue(rating_.get()));
}

} // namespace uiextensions
