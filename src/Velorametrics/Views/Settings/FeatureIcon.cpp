#include "Velorametrics/Views/Settings/FeatureIcon.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "Platform/Foundation/Paths.hpp"

namespace velorametrics {

namespace {

QIcon symbolIcon(const QString& name) {
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        if (const auto file = platform::resourceFile("icons/" + name.toStdString() + ".svg"))
            icon = QIcon(QString::fromStdString(file->string()));
    return icon;
}

/// The icon drawn in one colour (white on the badge).
QPixmap tinted(const QIcon& icon, const QSize& size, const QColor& colour, qreal ratio) {
    QPixmap pixmap = icon.pixmap(size, ratio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

} // namespace

FeatureIcon::Geometry FeatureIcon::geometry(double size) noexcept {
    return {size * 0.25, size * 0.125, size * 0.65, size / 40, size / 40, 0.25};
}

FeatureIcon::FeatureIcon(Content content, std::optional<QColor> color, int size, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), color_(color), size_(size) {
    setFixedSize(size, size);
}

void FeatureIcon::paint(QPainter& painter, const Content& content, const std::optional<QColor>& color, int size,
                        const QPalette& palette) {
    const Geometry g = geometry(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The square leaves room for the shadow below it.
    const QRectF square(g.shadowRadius, 0, size - 2 * g.shadowRadius, size - g.shadowOffset - g.shadowRadius);
    QPainterPath shape;
    shape.addRoundedRect(square, g.cornerRadius, g.cornerRadius);

    QColor shadow(0, 0, 0);
    shadow.setAlphaF(static_cast<float>(g.shadowOpacity));
    painter.fillPath(shape.translated(0, g.shadowOffset), shadow);

    if (std::holds_alternative<Image>(content)) {
        painter.fillPath(shape, palette.color(QPalette::Window));
    } else {
        const QColor base = color.value_or(palette.color(QPalette::Highlight));
        QLinearGradient gradient(square.topLeft(), square.bottomLeft());
        gradient.setColorAt(0, base.lighter(115));
        gradient.setColorAt(1, base.darker(110));
        painter.fillPath(shape, gradient);
    }
    painter.setClipPath(shape);
    if (const auto* symbol = std::get_if<Symbol>(&content)) {
        const QRectF inner = square.adjusted(g.symbolInset, g.symbolInset, -g.symbolInset, -g.symbolInset);
        const QIcon icon = symbolIcon(symbol->name);
        if (!icon.isNull()) {
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            const QPixmap pixmap = tinted(icon, inner.size().toSize(), Qt::white, ratio);
            // Fitted, keeping its aspect ratio, centred.
            QSizeF fitted = pixmap.deviceIndependentSize();
            fitted.scale(inner.size(), Qt::KeepAspectRatio);
            const QRectF target(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawPixmap(target, pixmap, pixmap.rect());
        }
    } else if (const auto* text = std::get_if<Text>(&content)) {
        QFont font = painter.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(g.textSize))));
        painter.setFont(font);
        painter.setPen(text->textColor.value_or(palette.color(QPalette::Text)));
        painter.drawText(square, Qt::AlignCenter, text->text);
    } else if (const auto* image = std::get_if<Image>(&content)) {
        // Filling the square, keeping its aspect ratio; the overflow is clipped.
        QSizeF filled = image->image.size();
        filled.scale(square.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled),
                          image->image);
    }
    painter.restore();
}

QIcon FeatureIcon::icon(const Content& content, const std::optional<QColor>& color, int size, const QPalette& palette) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, content, color, size, palette);
    painter.end();
    return QIcon(pixmap);
}

void FeatureIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, content_, color_, size_, palette());
}

EffectView::EffectView(Material material, BlendingMode blendingMode, bool emphasized, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode), emphasized_(emphasized) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EffectView::setBackdropVisible(bool visible) {
    if (visible == backdropVisible_) return;
    backdropVisible_ = visible;
    QWidget::update();
}

void EffectView::paintEvent(QPaintEvent*) {
    if (!backdropVisible_) return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace velorametrics
