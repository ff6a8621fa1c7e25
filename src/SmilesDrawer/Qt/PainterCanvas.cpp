/*
 * Carries out the drawer's canvas operations on a QPainter that the caller owns. Each drawing
 * primitive sets its own pen, brush, font or composition mode inside a save/restore guard, so none
 * of these leaks into the next one. Scaling is the exception: it stays in force for later
 * primitives until an outer guard ends. Text is measured and drawn with the same fonts, so layout
 * and output agree. A free function at the end wraps a whole drawing pass in such a guard.
 */
#include "SmilesDrawer/Qt/PainterCanvas.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>

#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"

namespace smilesdrawer {

namespace {

QColor qColor(ThemeColor color) { return QColor(color.red, color.green, color.blue); }
QPointF qPoint(const Vector2& p) { return {p.x, p.y}; }

/// The face the layout measures labels in (LabelFontMetrics); the system's sans-serif face where
/// it is missing.
QFont labelFont(double pointSize) {
    static const QString family =
        QString::fromUtf8(LabelFontMetrics::family.data(), static_cast<qsizetype>(LabelFontMetrics::family.size()));
    // Asked once: the font database is slow to search, and fonts do not come and go while drawing.
    static const bool installed = QFontDatabase::hasFamily(family);
    QFont font = installed ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Size and weight are set on either face, so the fallback font is also drawn at the requested
    // size.
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Medium);
    return font;
}

/// Restores the painter's state when the primitive ends.
class StateGuard {
public:
    // Saves and restores must nest, so copying is deleted: a second destructor would restore a
    // state that belongs to an outer scope.
    explicit StateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~StateGuard() { painter_.restore(); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    QPainter& painter_;
};

} // namespace

// The fonts are built once here, so later changes to the options don't reach this canvas. The
// render hints are set without a guard and stay on the painter after the canvas is gone, unless
// the caller restores its state.
PainterCanvas::PainterCanvas(QPainter& painter, const DrawerOptions& options)
    : painter_(painter), large_(labelFont(options.fontSizeLarge)), small_(labelFont(options.fontSizeSmall)),
      debug_(labelFont(5)) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

double PainterCanvas::width(std::string_view text, LabelFont which) const {
    return QFontMetricsF(font(which)).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Deliberately unguarded, since a restore here would undo the scale at once. Repeated calls
// multiply: 2 and then 3 draws at 6.
void PainterCanvas::scale(double s) { painter_.scale(s, s); }

void PainterCanvas::clearLine(const Vector2& a, const Vector2& b, double width) {
    StateGuard guard(painter_);
    // Clear mode makes the covered pixels transparent whatever the pen's colour; black only
    // supplies an opaque stroke. The mode must not outlive this call, or later drawing would erase
    // too.
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    painter_.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
    painter_.drawLine(qPoint(a), qPoint(b));
}

void PainterCanvas::strokeGradientLine(const Vector2& a, const Vector2& b, double width, bool dashed,
                                       ThemeColor colorA, ThemeColor colorB) {
    StateGuard guard(painter_);
    QLinearGradient gradient(qPoint(a), qPoint(b));
    gradient.setColorAt(0.4, qColor(colorA));
    gradient.setColorAt(0.6, qColor(colorB));
    QPen pen(QBrush(gradient), width, Qt::SolidLine, Qt::RoundCap);
    // With a width of 0.5 the pattern becomes 2 and 3 pen widths, which is again 1.0 and 1.5
    // units. The division needs a width above zero.
    if (dashed) {
        // Qt measures dashes in pen widths; the pattern is 1.0 on, 1.5 off in drawing units.
        pen.setDashPattern({1.0 / width, 1.5 / width});
    }
    painter_.setPen(pen);
    painter_.drawLine(qPoint(a), qPoint(b));
}

void PainterCanvas::fillRadialGradientPolygon(const std::vector<Vector2>& polygon, const Vector2& center,
                                              double radius, ThemeColor inner, ThemeColor outer) {
    StateGuard guard(painter_);
    QRadialGradient gradient(qPoint(center), radius);
    gradient.setColorAt(0.4, qColor(inner));
    gradient.setColorAt(0.6, qColor(outer));
    // Padding extends the outer colour past the radius, so polygon corners farther out are still
    // filled. With a radius of 10, the inner colour reaches to 4 and the outer one starts at 6.
    gradient.setSpread(QGradient::PadSpread);
    QPolygonF shape;
    for (const auto& p : polygon) shape << qPoint(p);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(gradient);
    painter_.drawPolygon(shape);
}

void PainterCanvas::strokeSegments(const std::vector<std::pair<Vector2, Vector2>>& segments, double width,
                                   ThemeColor color) {
    if (segments.empty()) return;
    StateGuard guard(painter_);
    painter_.setPen(QPen(qColor(color), width, Qt::SolidLine, Qt::RoundCap));
    for (const auto& [a, b] : segments) painter_.drawLine(qPoint(a), qPoint(b));
}

void PainterCanvas::fillDisc(const Vector2& center, double radius, ThemeColor color) {
    StateGuard guard(painter_);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(qColor(color));
    painter_.drawEllipse(qPoint(center), radius, radius);
}

void PainterCanvas::clearDisc(const Vector2& center, double radius) {
    StateGuard guard(painter_);
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::black);
    painter_.drawEllipse(qPoint(center), radius, radius);
}

void PainterCanvas::strokeCircle(const Vector2& center, double radius, double width, ThemeColor color) {
    StateGuard guard(painter_);
    painter_.setPen(QPen(qColor(color), width));
    // Without this, a brush already set on the caller's painter would fill the circle.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(qPoint(center), radius, radius);
}

// Widths add up because runs sit side by side, while the height is that of the tallest run's ink.
// Baseline offsets don't enter into it, so a raised or lowered run doesn't increase the height. An
// empty line measures 0 by 0.
TextSize PainterCanvas::measure(const AttributedText& line) const {
    double width = 0;
    double height = 0;
    for (const auto& run : line) {
        const QFontMetricsF metrics(font(run.font));
        const QString text = QString::fromStdString(run.text);
        width += metrics.horizontalAdvance(text);
        height = std::max(height, metrics.tightBoundingRect(text).height());
    }
    return {width, height};
}

void PainterCanvas::drawText(const AttributedText& line, const Vector2& origin) {
    StateGuard guard(painter_);
    // The origin is the left end of the baseline. Each run moves x on by its advance, the same
    // figure that measure() sums: runs 8 and 5 wide from x = 10 start at 10 and 18 and end at 23.
    double x = origin.x;
    for (const auto& run : line) {
        const QString text = QString::fromStdString(run.text);
        painter_.setFont(font(run.font));
        painter_.setPen(qColor(run.color));
        // Offsets raise marks (isotopes, charges) and lower hydrogen counts; y points down.
        painter_.drawText(QPointF(x, origin.y + run.baselineOffset), text);
        x += QFontMetricsF(font(run.font)).horizontalAdvance(text);
    }
}

void PainterCanvas::drawDebugText(const std::string& text, const Vector2& origin, ThemeColor color) {
    StateGuard guard(painter_);
    painter_.setFont(debug_);
    painter_.setPen(qColor(color));
    painter_.drawText(qPoint(origin), QString::fromStdString(text));
}

void paintMolecule(DrawerModel& model, const SmilesEnvironment& environment, QPainter& painter, double width,
                   double height) {
    // Declared before the canvas and the rendering so that it covers both: the render hints and
    // any scaling are undone on return, and also if rendering throws.
    StateGuard guard(painter);
    PainterCanvas canvas(painter, model.options);
    renderSmiles(model, environment, canvas, width, height);
}

} // namespace smilesdrawer
