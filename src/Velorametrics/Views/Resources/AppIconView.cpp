/*
 * Paints the application icon in a widget of fixed size and makes it react to the pointer. Mouse
 * moves are turned into a new AppIconEffects value, which paintEvent reads to scale, tilt and
 * shade the icon; leaving the widget puts the resting effects back. The options decide which
 * effects take part, and the palette decides between the dark and the light look.
 */
#include "Velorametrics/Views/Resources/AppIconView.hpp"

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>


namespace velorametrics {

// Takes the pointer in the icon square's own coordinates, from its top left corner. Effects whose
// option is off keep their present values. With size 100 and the pointer at (80, 90) the offset is
// (30, 40) and the distance 50, so the angle is 0.05 and the axis (0.6, 0.8).
AppIconEffects AppIconEffects::moved(double px, double py, double size, AppIconOptions options) const {
    AppIconEffects next = *this;
    const double dx = px - size / 2, dy = py - size / 2;
    if (options.contains(AppIconOptions::hoverScale)) next.scale = 1.05;
    if (options.contains(AppIconOptions::hoverTilt)) {
        const double d = std::hypot(dx, dy);
        next.rotationAngle = d * 0.001;
        // On the centre there is no direction: the angle is 0 and the axis stays as it was.
        if (d > 0) {
            next.axisX = dx / d;
            next.axisY = dy / d;
        }
    }
    if (options.contains(AppIconOptions::hoverShadow)) next.shadowRadius = 8;
    return next;
}

// In dark mode the glow takes the shadow's place, so with both options set there is a shadow only
// in light mode.
std::optional<QColor> appIconShadowColor(AppIconOptions options, bool dark) {
    if (!options.contains(AppIconOptions::hoverShadow)) return std::nullopt;
    if (dark && options.contains(AppIconOptions::darkModeGlow)) return std::nullopt;
    QColor black(Qt::black);
    black.setAlphaF(dark ? 0.5f : 0.333f);
    return black;
}

namespace {

/// The program's window icon, else the icon its package installs in the icon theme; without
/// either the view stays empty.
QIcon applicationIcon() {
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = QIcon::fromTheme("velorametrics");
    return icon;
}

} // namespace

// An icon passed in is used even if it is null; the application's icon is looked up only when none
// is given, and only once, here.
AppIconView::AppIconView(double size, AppIconOptions options, QWidget* parent, std::optional<QIcon> icon)
    : QWidget(parent), size_(size), options_(options), icon_(icon ? *icon : applicationIcon()) {
    // Rounded up so that a fractional size fits: 50.4 gives a widget of 51 pixels with the square
    // centred in it.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    // Without tracking, Qt sends move events only while a mouse button is held.
    setMouseTracking(options_.tracksPointer());
}

// Judged from the widget's own palette: text lighter than the window means dark, and equal
// lightness counts as light.
bool AppIconView::isDark() const {
    return palette().color(QPalette::WindowText).lightness() > palette().color(QPalette::Window).lightness();
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const int side = static_cast<int>(std::lround(size_));
    const QPixmap pixmap = icon_.pixmap(QSize(side, side));
    const QRectF square(centre.x() - size_ / 2, centre.y() - size_ / 2, size_, size_);
    // Drawn before the transform is set, so the glow neither grows nor tilts with the icon.
    if (options_.contains(AppIconOptions::darkModeGlow) && isDark() && !pixmap.isNull()) {
        // A soft copy of the icon, moved down, blended over the background.
        painter.save();
        painter.setOpacity(0.5);
        painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
        painter.drawPixmap(square.translated(0, 21.312).toRect(), pixmap);
        painter.restore();
    }
    QTransform transform;
    // Moves the origin to the centre and back, so the scaling leaves the centre in place. For
    // scale 1.05, angle 0.05 and axis (0.6, 0.8) the width factor is 1.05 * 0.96 = 1.008 and the
    // height factor 1.05 * 0.97 = 1.0185.
    transform.translate(centre.x(), centre.y());
    // The tilt seen in perspective: a slight shear and squeeze towards the pointer.
    transform.scale(effects_.scale * (1 - std::abs(effects_.axisY) * effects_.rotationAngle),
                    effects_.scale * (1 - std::abs(effects_.axisX) * effects_.rotationAngle));
    transform.translate(-centre.x(), -centre.y());
    painter.setTransform(transform);
    // Painted before the icon and under the same transform, so it lies beneath and follows the
    // tilt. A radius of 8 moves it down by about 2.7 units; it sets the offset, not a blur.
    if (const auto shadow = appIconShadowColor(options_, isDark()); shadow && effects_.shadowRadius > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*shadow);
        painter.drawRoundedRect(square.translated(0, effects_.shadowRadius * 0.333), size_ * 0.2, size_ * 0.2);
    }
    if (!pixmap.isNull()) painter.drawPixmap(square.toRect(), pixmap);
}

// Dragging sends moves even without tracking, hence the check. The square's corner is subtracted
// first because a fractional size leaves a margin, 0.3 pixels for size 50.4.
void AppIconView::mouseMoveEvent(QMouseEvent* event) {
    if (!options_.tracksPointer()) return;
    const QPointF origin(width() / 2.0 - size_ / 2, height() / 2.0 - size_ / 2);
    const QPointF p = event->position() - origin;
    effects_ = effects_.moved(p.x(), p.y(), size_, options_);
    update();
}

void AppIconView::leaveEvent(QEvent*) {
    effects_ = AppIconEffects::left();
    update();
}

} // namespace velorametrics
