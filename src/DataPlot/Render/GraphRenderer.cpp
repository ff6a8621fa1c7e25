#include "DataPlot/Render/GraphRenderer.hpp"

#include <algorithm>
#include <functional>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocument>
#include <QThread>
#include <QTransform>
#include <qcustomplot.h>

#include "DataPlot/Render/SeriesPlottable.hpp"
#include "DataPlot/Render/YUp.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Support/ScriptText.hpp"

namespace dataplot::render {

struct GraphRenderer::Records {
    std::weak_ptr<Plot> owner;
    std::uint64_t version = 0;
    std::vector<double> a, b, c;
    // Only the records that have one: most plots have no labels and no symbols of their own.
    std::vector<std::pair<std::size_t, TextLayer>> labels;
    std::vector<std::pair<std::size_t, GraphSymbol>> symbols;
    bool keysAscending = false;
    /// Some record has no number.
    bool gaps = false;
};


namespace {

QColor qColor(const GraphColor& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

QPen qPen(const std::optional<LineStyle>& style) {
    if (!style || !style->lineColor) return Qt::NoPen;
    QPen pen(qColor(*style->lineColor));
    pen.setWidthF(style->lineWidth);
    if (style->dashPattern && !style->dashPattern->empty() && style->lineWidth > 0) {
        QVector<qreal> pattern;
        for (double d : *style->dashPattern) pattern.push_back(std::max(d / style->lineWidth, 0.01));
        if (pattern.size() % 2) pattern += pattern;
        pen.setDashPattern(pattern);
    }
    return pen;
}

QString cssColor(const GraphColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(std::lround(c.red * 255))
        .arg(std::lround(c.green * 255))
        .arg(std::lround(c.blue * 255))
        .arg(c.alpha);
}

QString spanStyle(double size, const std::optional<std::string>& family, double weight, const GraphColor& color) {
    QString style = QStringLiteral("font-size:%1px;color:%2;").arg(size).arg(cssColor(color));
    if (family) style += QStringLiteral("font-family:'%1';").arg(QString::fromStdString(*family).toHtmlEscaped());
    if (weight > 0.2) style += QStringLiteral("font-weight:%1;").arg(weight >= 0.4 ? 700 : 600);
    if (weight < -0.2) style += QStringLiteral("font-weight:300;");
    return style;
}

QFont fontOf(const TextStyle& style) {
    QFont font;
    if (style.fontName) font.setFamily(QString::fromStdString(*style.fontName));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.fontSize.value_or(12)))));
    return font;
}

/// The HTML of a text layer: its attributed runs, or its plain text in its style.
QString html(const TextLayer& layer, const GraphColor& defaultColor) {
    const auto& style = layer.textStyle;
    if (layer.attributedText) {
        QString text;
        for (const auto& run : layer.attributedText->runs()) {
            QString span = QString::fromStdString(run.text).toHtmlEscaped();
            const GraphColor color{run.color.red, run.color.green, run.color.blue, run.color.alpha};
            // Qt draws raised and lowered text at about two thirds of its size: ask for more.
            const double size = (run.fontSize > 0 ? run.fontSize : 12) * (run.baselineOffset != 0 ? 1.5 : 1.0);
            QString css = spanStyle(size, std::nullopt, run.fontWeight, color);
            if (run.baselineOffset > 0) css += QStringLiteral("vertical-align:super;");
            if (run.baselineOffset < 0) css += QStringLiteral("vertical-align:sub;");
            text += QStringLiteral("<span style=\"%1\">%2</span>").arg(css, span);
        }
        return text;
    }
    return QStringLiteral("<span style=\"%1\">%2</span>")
        .arg(spanStyle(style.fontSize.value_or(12), style.fontName, 0, style.color.value_or(defaultColor)),
             QString::fromStdString(layer.text).toHtmlEscaped().replace('\n', "<br/>"));
}

/// A text laid out once. A single line is kept as runs drawn straight in their fonts, which is
/// quick enough for thousands of data labels; several lines go through a text document.
class PreparedText {
public:
    /// A text wider than a given `wrapWidth` is broken into lines of at most that width.
    void set(const TextLayer& layer, const GraphColor& defaultColor, double wrapWidth) {
        set(layer, defaultColor);
        if (!(wrapWidth > 0) || size().width() <= wrapWidth) return;
        runs_.clear();
        document_ = std::make_unique<QTextDocument>();
        document_->setDocumentMargin(margin_);
        document_->setHtml(html(layer, defaultColor));
        document_->setTextWidth(wrapWidth);
    }

    void set(const TextLayer& layer, const GraphColor& defaultColor) {
        runs_.clear();
        document_.reset();
        ascent_ = descent_ = width_ = 0;
        margin_ = std::max({layer.paddingLeft, layer.paddingTop, layer.paddingRight, layer.paddingBottom});
        if (!layer.attributedText && layer.text.find('\n') != std::string::npos) {
            document_ = std::make_unique<QTextDocument>();
            document_->setDocumentMargin(margin_);
            document_->setHtml(html(layer, defaultColor));
            return;
        }
        if (layer.attributedText) {
            for (const auto& run : layer.attributedText->runs()) {
                QFont font;
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(run.fontSize > 0 ? run.fontSize : 12))));
                if (run.fontWeight > 0.2) font.setWeight(run.fontWeight >= 0.4 ? QFont::Bold : QFont::DemiBold);
                if (run.fontWeight < -0.2) font.setWeight(QFont::Light);
                add(QString::fromStdString(run.text), font,
                    qColor(GraphColor{run.color.red, run.color.green, run.color.blue, run.color.alpha}),
                    run.baselineOffset);
            }
        } else {
            add(QString::fromStdString(layer.text), fontOf(layer.textStyle),
                qColor(layer.textStyle.color.value_or(defaultColor)), 0);
        }
    }

    QSizeF size() const {
        if (document_) return document_->size();
        return {width_ + 2 * margin_, ascent_ + descent_ + 2 * margin_};
    }

    /// Draws with the top left corner at the painter's origin.
    void draw(QPainter* painter) const {
        if (document_) {
            document_->drawContents(painter);
            return;
        }
        double x = margin_;
        for (const auto& run : runs_) {
            painter->setFont(run.font);
            painter->setPen(run.color);
            painter->drawText(QPointF(x, margin_ + ascent_ - run.rise), run.text);
            x += run.advance;
        }
    }

private:
    struct Run {
        QString text;
        QFont font;
        QColor color;
        double rise = 0;
        double advance = 0;
    };

    void add(QString text, const QFont& font, const QColor& color, double rise) {
        if (text.isEmpty()) return;
        const QFontMetricsF metrics(font);
        const double advance = metrics.horizontalAdvance(text);
        ascent_ = std::max(ascent_, metrics.ascent() + rise);
        descent_ = std::max(descent_, metrics.descent() - rise);
        width_ += advance;
        runs_.push_back({std::move(text), font, color, rise, advance});
    }

    std::vector<Run> runs_;
    std::unique_ptr<QTextDocument> document_;
    double margin_ = 0, ascent_ = 0, descent_ = 0, width_ = 0;
};

/// Where a text of this size starts, relative to the point it is aligned at.
QPointF alignedTopLeft(QSizeF size, Qt::Alignment alignment) {
    QPointF topLeft(-size.width() / 2, -size.height() / 2);
    if (alignment & Qt::AlignLeft) topLeft.setX(0);
    if (alignment & Qt::AlignRight) topLeft.setX(-size.width());
    if (alignment & Qt::AlignTop) topLeft.setY(0);
    if (alignment & Qt::AlignBottom) topLeft.setY(-size.height());
    return topLeft;
}

/// Draws a text at a pixel point, aligned there and rotated about it.
void drawAligned(QPainter* painter, const PreparedText& text, QPointF at, Qt::Alignment alignment, double rotation) {
    const QPointF topLeft = alignedTopLeft(text.size(), alignment);
    painter->save();
    painter->translate(at);
    painter->rotate(rotation);
    painter->translate(topLeft);
    text.draw(painter);
    painter->restore();
}

/// The pixel rectangle that `drawAligned` covers.
QRectF alignedRect(QSizeF size, QPointF at, Qt::Alignment alignment, double rotation) {
    QTransform transform;
    transform.translate(at.x(), at.y());
    transform.rotate(rotation);
    return transform.mapRect(QRectF(alignedTopLeft(size, alignment), size));
}

/// A text drawn at an item position moved by a pixel offset, aligned there and rotated about it.
class TextItem : public QCPAbstractItem {
public:
    explicit TextItem(QCustomPlot* plot) : QCPAbstractItem(plot), position(createPosition(QStringLiteral("position"))) {
        setClipToAxisRect(false);
    }

    QCPItemPosition* const position;
    PreparedText text;
    QPointF offset;
    Qt::Alignment alignment = Qt::AlignCenter;
    double rotation = 0;

    void setLayer(const TextLayer& layer, const GraphColor& defaultColor) { text.set(layer, defaultColor); }

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    void draw(QCPPainter* painter) override { drawAligned(painter, text, position->pixelPosition() + offset, alignment, rotation); }
};

/// Inside the frame, clear of its line and of the ticks that point into it: where labels may stand.
QRectF labelRoom(const QCPAxisRect& rect) {
    double inset[4] = {2, 2, 2, 2};
    for (const QCPAxis* axis : rect.axes()) {
        if (!axis->visible() || !axis->ticks()) continue;
        double inward = axis->tickPen().style() == Qt::NoPen ? 0 : axis->tickLengthIn();
        if (axis->subTicks() && axis->subTickPen().style() != Qt::NoPen)
            inward = std::max<double>(inward, axis->subTickLengthIn());
        const int side = axis->axisType() == QCPAxis::atLeft ? 0 : axis->axisType() == QCPAxis::atTop ? 1
                       : axis->axisType() == QCPAxis::atRight ? 2 : 3;
        inset[side] = std::max(inset[side], inward + 2);
    }
    return QRectF(rect.rect()).adjusted(inset[0], inset[1], -inset[2], -inset[3]);
}

/// An annotation that places itself on the plot area as it is drawn, its text measured in the
/// font it is painted in: a resize or a zoom places it anew.
class PlacedTextItem : public QCPAbstractItem {
public:
    using Placement = std::function<std::optional<PlotPoint>(const PlotSpaceAnnotation::Room&)>;
    PlacedTextItem(QCustomPlot* plot, QCPAxis* x, QCPAxis* y, Placement placement)
        : QCPAbstractItem(plot), x_(x), y_(y), placement_(std::move(placement)) {
        setClipToAxisRect(true);
        setClipAxisRect(x->axisRect());
    }

    PreparedText text;

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

    /// Where the text's centre is drawn, in pixels; none when it is left out.
    std::optional<QPointF> centre() const {
        const QRectF area = labelRoom(*x_->axisRect());
        PlotSpaceAnnotation::Room room;
        room.x0 = x_->pixelToCoord(area.left());
        room.x1 = x_->pixelToCoord(area.right());
        room.y0 = y_->pixelToCoord(area.bottom());
        room.y1 = y_->pixelToCoord(area.top());
        room.width = area.width();
        room.height = area.height();
        room.textWidth = text.size().width();
        room.textHeight = text.size().height();
        // Drawn again on every repaint: the same room gives the same place.
        if (!cachedRoom_ || !(*cachedRoom_ == room)) {
            cachedRoom_ = room;
            cached_ = placement_ ? placement_(room) : std::nullopt;
        }
        if (!cached_) return std::nullopt;
        return QPointF(x_->coordToPixel(cached_->x), y_->coordToPixel(cached_->y));
    }

protected:
    void draw(QCPPainter* painter) override {
        if (const auto at = centre()) drawAligned(painter, text, *at, Qt::AlignCenter, 0);
    }

private:
    QCPAxis* x_;
    QCPAxis* y_;
    Placement placement_;
    mutable std::optional<PlotSpaceAnnotation::Room> cachedRoom_;
    mutable std::optional<PlotPoint> cached_;
};

/// The labels of one axis at their tick locations, in one item. A label that would overlap the
/// one drawn before it along the axis is left out, so that a dense scale (a mass scale whose
/// ticks close up towards high masses) stays readable at any size of the view.
class AxisLabelsItem : public QCPAbstractItem {
public:
    AxisLabelsItem(QCustomPlot* plot, QCPAxis* axis, bool isX, bool far)
        : QCPAbstractItem(plot), axis_(axis), isX_(isX), far_(far) {
        setClipToAxisRect(false);
    }

    struct Label {
        double location = 0;
        PreparedText text;
        QPointF offset;
        Qt::Alignment alignment = Qt::AlignCenter;
        double rotation = 0; // degrees
    };
    std::vector<Label> labels;

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    void draw(QCPPainter* painter) override {
        const QRect rect = axis_->axisRect()->rect();
        std::vector<std::pair<double, const Label*>> placed;
        placed.reserve(labels.size());
        for (const auto& label : labels) {
            const double p = axis_->coordToPixel(label.location);
            if (std::isfinite(p)) placed.emplace_back(p, &label);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Labels in rows (a date under its hour) share locations: only labels that would cover
        // one already drawn are left out.
        std::vector<QRectF> drawn;
        for (const auto& [p, label] : placed) {
            const QPointF at = (isX_ ? QPointF(p, far_ ? rect.top() : rect.bottom())
                                     : QPointF(far_ ? rect.right() : rect.left(), p)) +
                               label->offset;
            const QRectF area = alignedRect(label->text.size(), at, label->alignment, label->rotation);
            const QRectF spaced = area.adjusted(-2, -2, 2, 2);
            if (std::any_of(drawn.begin(), drawn.end(), [&](const QRectF& r) { return r.intersects(spaced); })) continue;
            drawn.push_back(area);
            drawAligned(painter, label->text, at, label->alignment, label->rotation);
        }
    }

private:
    QCPAxis* axis_;
    bool isX_, far_;
};

constexpr std::size_t maximumLineRecordsLabelsAvoid = 5000;

/// A line drawn by a plot of the graph, in its plot coordinates on its axes: labels kept apart
/// stay off it.
struct DrawnLine {
    QCPAxis* x = nullptr;
    QCPAxis* y = nullptr;
    std::vector<QPointF> points;
};

/// The data labels of one plot in one item (a plot may have thousands): each beside its record,
/// moved by a pixel offset, aligned there and rotated about it; clipped to the plot area.
class DataLabelsItem : public QCPAbstractItem {
public:
    DataLabelsItem(QCustomPlot* plot, QCPAxis* x, QCPAxis* y) : QCPAbstractItem(plot), x_(x), y_(y) {
        setClipToAxisRect(true);
        setClipAxisRect(x->axisRect());
    }

    struct Label {
        double x = 0, y = 0;
        PreparedText text;
    };
    std::vector<Label> labels;
    QPointF offset;
    Qt::Alignment alignment = Qt::AlignCenter;
    double rotation = 0;
    bool keptApart = false;
    /// The lines of the graph's plots, which labels kept apart do not cross where they can help it.
    std::shared_ptr<const std::vector<DrawnLine>> lines;

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

    /// Where each label is drawn (its rectangle in pixels), none for one left out.
    std::vector<std::optional<QRectF>> placements() const {
        if (keptApart) return placedApart();
        std::vector<std::optional<QRectF>> placed;
        placed.reserve(labels.size());
        for (const auto& label : labels)
            placed.push_back(alignedRect(label.text.size(), pixelOf(label) + offset, alignment, rotation));
        return placed;
    }

protected:
    void draw(QCPPainter* painter) override {
        const auto rects = placements();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (!rects[i]) continue;
            // The rectangle's centre is the text's centre whatever its turn.
            drawAligned(painter, labels[i].text, rects[i]->center(), Qt::AlignCenter, rotation);
        }
    }

private:
    /// A place a label may take: inside the frame and on no record's point.
    struct Place {
        QRectF rect;
        /// What the place costs the reader, in 2 px of line drawn through the label: a line
        /// close by costs 1 and each 2 px of it through the text 1 more; a place whose nearest
        /// point is not clearly its own costs 2, one that reads as another point's 12 (nearer it
        /// by its edge, or standing right over or under it; see `placesOf`). A label that
        /// reads as another point's is worse than the end of an error bar through it, better
        /// than a curve struck through it.
        std::ptrdiff_t cost = 0;
    };
    /// The most a place of a label's own may cost: a line close by, or a few pixels of one
    /// through it.
    static constexpr std::ptrdiff_t acceptableCost = 6;

    QPointF pixelOf(const Label& label) const { return {x_->coordToPixel(label.x), y_->coordToPixel(label.y)}; }

    static double distance(const QRectF& r, QPointF p) {
        const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
        const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
        return std::hypot(dx, dy);
    }

    QRectF labelArea() const { return labelRoom(*x_->axisRect()); }

    /// The graph's lines as pixel segments.
    std::vector<QLineF> segments() const {
        std::vector<QLineF> result;
        if (!lines) return result;
        for (const auto& line : *lines)
            for (std::size_t i = 1; i < line.points.size(); ++i) {
                const auto& a = line.points[i - 1];
                const auto& b = line.points[i];
                const QPointF pa(line.x->coordToPixel(a.x()), line.y->coordToPixel(a.y()));
                const QPointF pb(line.x->coordToPixel(b.x()), line.y->coordToPixel(b.y()));
                if (std::isfinite(pa.x()) && std::isfinite(pa.y()) && std::isfinite(pb.x()) && std::isfinite(pb.y()))
                    result.emplace_back(pa, pb);
            }
        return result;
    }

    /// Each label in the first place that covers no label placed before it, has no line close by
    /// and stands clearly nearer its own point than any other (a reader ties a label to the
    /// point nearest it); else the free place that costs the least; else none. Labels with the fewest
    /// places of their own are placed first, and one left without such a place moves a label
    /// placed before it, so that a label hemmed in by the frame or its neighbours is not driven
    /// off by one that had room.
    std::vector<std::optional<QRectF>> placedApart() const {
        const QRectF area = labelArea();
        std::vector<QPointF> points;
        points.reserve(labels.size());
        for (const auto& label : labels) points.push_back(pixelOf(label));
        const auto drawnLines = segments();
        std::vector<std::vector<Place>> places(labels.size());
        std::vector<std::size_t> order(labels.size()), ownPlaces(labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            places[i] = placesOf(i, points, area, drawnLines);
            ownPlaces[i] = static_cast<std::size_t>(std::count_if(
                places[i].begin(), places[i].end(), [](const Place& p) { return p.cost <= acceptableCost; }));
            order[i] = i;
        }
        // A label with no place of its own anywhere takes what is left after the others.
        auto rank = [&](std::size_t i) {
            return ownPlaces[i] == 0 ? std::numeric_limits<std::size_t>::max() : ownPlaces[i];
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });

        std::vector<const Place*> chosen(labels.size(), nullptr);
        auto covers = [&](const QRectF& r, std::size_t self) {
            const QRectF spaced = r.adjusted(-1, -1, 1, 1);
            for (std::size_t j = 0; j < chosen.size(); ++j)
                if (j != self && chosen[j] && chosen[j]->rect.intersects(spaced)) return true;
            return false;
        };
        auto blockers = [&](const QRectF& r, std::size_t self) {
            const QRectF spaced = r.adjusted(-1, -1, 1, 1);
            std::vector<std::size_t> found;
            for (std::size_t j = 0; j < chosen.size(); ++j)
                if (j != self && chosen[j] && chosen[j]->rect.intersects(spaced)) found.push_back(j);
            return found;
        };
        // The least costly place of label i that covers no label placed, the nearest of equal ones.
        auto cheapest = [&](std::size_t i) -> const Place* {
            const Place* best = nullptr;
            for (const auto& place : places[i]) {
                if ((best && place.cost >= best->cost) || covers(place.rect, i)) continue;
                best = &place;
                if (best->cost == 0) break;
            }
            return best;
        };
        for (const std::size_t i : order) {
            chosen[i] = cheapest(i);
            if (chosen[i] && chosen[i]->cost <= acceptableCost) continue;
            // Hemmed in by one label placed before: that one moves to another place of its own
            // where this one then has a place of its own.
            for (const auto& place : places[i]) {
                if (place.cost > acceptableCost) continue;
                const auto blocking = blockers(place.rect, i);
                if (blocking.size() != 1) continue;
                const std::size_t j = blocking.front();
                const Place* const was = chosen[j];
                const Place* const had = chosen[i];
                chosen[j] = nullptr;
                chosen[i] = &place;
                if (const Place* moved = cheapest(j); moved && moved->cost <= acceptableCost) {
                    chosen[j] = moved;
                    break;
                }
                chosen[j] = was;
                chosen[i] = had;
            }
        }
        std::vector<std::optional<QRectF>> placed(labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (chosen[i]) placed[i] = chosen[i]->rect;
        return placed;
    }

    /// The places label i may take, nearest its point first: on the side asked, on the other
    /// side, then beside the point, each centred on it, ending or starting at it, and at its
    /// corners; a little away and then further. A place cut by the frame is tried moved inside
    /// it.
    std::vector<Place> placesOf(std::size_t i, const std::vector<QPointF>& points, const QRectF& area,
                                const std::vector<QLineF>& drawnLines) const {
        const QPointF at = points[i];
        if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return {};
        const QRectF asked = alignedRect(labels[i].text.size(), at + offset, alignment, rotation);
        const double w = asked.width(), h = asked.height();
        if (w > area.width() || h > area.height()) return {};
        const double gap = std::max(2.0, std::hypot(offset.x(), offset.y()));

        enum Side { up, down, right, left };
        const QPointF toward = asked.center() - at;
        const std::array<Side, 4> sides =
            std::abs(toward.y()) >= std::abs(toward.x())
                ? (toward.y() <= 0 ? std::array{up, down, right, left} : std::array{down, up, right, left})
                : (toward.x() >= 0 ? std::array{right, left, up, down} : std::array{left, right, up, down});
        std::vector<QRectF> tried{asked};
        for (const double away : {gap, 2 * gap, 3 * gap, 4 * gap, 6 * gap, 8 * gap}) {
            for (const Side side : sides) {
                if (side == up || side == down) {
                    const double top = side == up ? at.y() - away - h : at.y() + away;
                    for (const double leftEdge : {at.x() - w / 2, at.x() - w, at.x()})
                        tried.emplace_back(leftEdge, top, w, h);
                } else {
                    const double leftEdge = side == right ? at.x() + away : at.x() - away - w;
                    for (const double top : {at.y() - h / 2, at.y() - h, at.y()}) tried.emplace_back(leftEdge, top, w, h);
                }
            }
            const double above = at.y() - away - h, below = at.y() + away;
            const double rightOf = at.x() + away, leftOf = at.x() - away - w;
            tried.insert(tried.end(), {QRectF(rightOf, above, w, h), QRectF(leftOf, above, w, h),
                                       QRectF(rightOf, below, w, h), QRectF(leftOf, below, w, h)});
        }

        // The lines near enough to be crossed by any of them, with their bounds.
        const double reach = 8 * gap + std::max(w, h) + 4;
        const QRectF near(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
        std::vector<std::pair<QLineF, QRectF>> nearLines;
        for (const auto& s : drawnLines)
            if (const QRectF bounds = QRectF(s.p1(), s.p2()).normalized(); bounds.adjusted(-1, -1, 1, 1).intersects(near))
                nearLines.emplace_back(s, bounds);

        // Rings of about the same distance keep the order above.
        std::vector<std::pair<long, QRectF>> ringed;
        ringed.reserve(tried.size());
        for (QRectF r : tried) {
            if (!area.contains(r)) {
                r.moveLeft(std::clamp(r.left(), area.left(), area.right() - w));
                r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - h));
            }
            ringed.emplace_back(std::lround(2 * distance(r, at) / gap), r);
        }
        std::stable_sort(ringed.begin(), ringed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        // Overlap of open rectangles, the same as QRectF::intersects for these, without its call.
        auto overlap = [](double l1, double t1, double r1, double b1, const QRectF& r) {
            return l1 < r.right() && r.left() < r1 && t1 < r.bottom() && r.top() < b1;
        };
        std::vector<Place> result;
        result.reserve(ringed.size());
        for (const auto& [ring, r] : ringed) {
            if (std::any_of(result.begin(), result.end(),
                            [&](const Place& p) { return p.rect.left() == r.left() && p.rect.top() == r.top(); }))
                continue;
            // The records' own points (a symbol's size about each) are not covered.
            const QRectF spaced = r.adjusted(-1, -1, 1, 1);
            if (std::any_of(points.begin(), points.end(), [&](QPointF p) {
                    return overlap(p.x() - 4, p.y() - 4, p.x() + 4, p.y() + 4, spaced);
                }))
                continue;
            const QRectF clear = r.adjusted(-2, -2, 2, 2);
            bool close = false;
            double through = 0;
            for (const auto& [segment, bounds] : nearLines) {
                if (bounds.right() < clear.left() || bounds.left() > clear.right() || bounds.bottom() < clear.top() ||
                    bounds.top() > clear.bottom())
                    continue;
                QPointF a = segment.p1(), b = segment.p2();
                if (!clipSegment(a, b, clear)) continue;
                close = true;
                a = segment.p1(), b = segment.p2();
                if (clipSegment(a, b, r)) through += std::hypot(b.x() - a.x(), b.y() - a.y());
            }
            const auto lineCost = close ? 1 + static_cast<std::ptrdiff_t>(std::ceil(through / 2)) : 0;
            // Clearly nearer its own point: a label about as near another one reads as either's.
            const double mine = distance(r, at);
            // A label standing right over or under a point is read as that point's: one over
            // its own is its own unless another stands nearer under it too, and one over another
            // point close by, its own off to the side, is that one's however near its edge comes
            // to its own. Otherwise the nearer edge tells.
            const QPointF middle = r.center();
            const auto fromMiddle = [&](QPointF p) { return std::hypot(middle.x() - p.x(), middle.y() - p.y()); };
            const auto spans = [&](QPointF p) { return p.x() >= r.left() && p.x() <= r.right(); };
            const bool overOwn = spans(at);
            double other = std::numeric_limits<double>::infinity();
            bool overAnother = false;
            for (std::size_t j = 0; j < points.size(); ++j) {
                if (j == i) continue;
                const double away = distance(r, points[j]);
                other = std::min(other, away);
                if (!spans(points[j])) continue;
                overAnother = overAnother || (overOwn ? away <= mine
                                                      : away < mine + gap && fromMiddle(points[j]) < fromMiddle(at));
            }
            const std::ptrdiff_t reading = overAnother                                ? 12
                                           : other > mine + std::max(2.0, mine / 2) ? 0
                                           : other > mine || overOwn                ? 2
                                                                                    : 12;
            result.push_back({r, lineCost + reading});
        }
        return result;
    }

    QCPAxis* x_;
    QCPAxis* y_;
};

/// The text of a legend entry, without its styles.
std::string plainText(const TextLayer& layer) { return layer.attributedText ? layer.attributedText->string() : layer.text; }

/// A legend entry followed by a note in its own style ("2.1 km/s (3 spectra)").
TextLayer withNote(TextLayer layer, const std::string& note) {
    if (!layer.attributedText) {
        layer.text += note;
    } else if (!layer.attributedText->runs().empty()) {
        auto run = layer.attributedText->runs().back();
        run.text = note;
        run.baselineOffset = 0;
        layer.attributedText->append(std::move(run));
    }
    return layer;
}

/// Entries that read the same as one entry, at the place and in the colour of the first,
/// counted where there are several.
std::vector<TextLayer> mergedEntries(const std::vector<TextLayer>& entries, const std::string& noun) {
    struct Group {
        std::size_t first;
        std::size_t count;
    };
    std::vector<Group> groups;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto [it, added] = seen.try_emplace(plainText(entries[i]), groups.size());
        if (added)
            groups.push_back({i, 1});
        else
            ++groups[it->second].count;
    }
    std::vector<TextLayer> merged;
    merged.reserve(groups.size());
    for (const auto& group : groups)
        merged.push_back(group.count == 1 ? entries[group.first]
                                          : withNote(entries[group.first], platform::stringWithFormat(
                                                " (%zu %s)", group.count, noun.c_str())));
    return merged;
}

/// The entries of a legend in columns, top down, each column as wide as its widest entry.
struct LegendColumns {
    static constexpr double gap = 10;

    std::vector<PreparedText> entries;
    std::vector<std::string> texts;
    std::vector<double> widths;
    std::size_t rows = 0;
    double rowHeight = 0;

    /// The room the legend takes beside the plot area, gaps included.
    double width() const {
        double total = 0;
        for (double w : widths) total += w + gap;
        return total == 0 ? 0 : total + gap;
    }
};

/// Columns of at most `maximumRows` entries and as many as `height` takes; as many columns as
/// needed, then as few rows as fill them evenly. An entry wider than `wrapWidth` is wrapped.
LegendColumns arrangeLegend(const std::vector<TextLayer>& layers, std::int64_t maximumRows, double height,
                            double wrapWidth, const GraphColor& defaultColor) {
    LegendColumns legend;
    legend.entries.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        legend.entries[i].set(layers[i], defaultColor, wrapWidth);
        legend.texts.push_back(plainText(layers[i]));
        legend.rowHeight = std::max(legend.rowHeight, legend.entries[i].size().height());
    }
    const std::size_t count = legend.entries.size();
    std::size_t most = static_cast<std::size_t>(std::max<std::int64_t>(1, maximumRows));
    if (legend.rowHeight > 0 && height > 0)
        most = std::max<std::size_t>(1, std::min(most, static_cast<std::size_t>(height / legend.rowHeight)));
    const std::size_t columns = count == 0 ? 0 : (count + most - 1) / most;
    legend.rows = columns == 0 ? 0 : (count + columns - 1) / columns;
    legend.widths.assign(columns, 0);
    for (std::size_t i = 0; i < count; ++i)
        legend.widths[i / legend.rows] = std::max(legend.widths[i / legend.rows], legend.entries[i].size().width());
    return legend;
}

/// The legend of a graph drawn at a size: in the room right of the plot area, at most half the
/// graph's width, so that the plot keeps the other half; shortened where it does not fit.
LegendColumns legendOf(const XYGraph& graph, QSize size, const GraphColor& defaultColor) {
    const auto& frame = *graph.plotAreaFrame;
    const double beside = graph.paddingRight + frame.paddingRight;
    const double room = std::max(0.0, size.width() / 2.0 - beside);
    const double height = size.height() - graph.paddingTop - frame.paddingTop - graph.paddingBottom;
    const double wrapWidth = std::max(40.0, room - 2 * LegendColumns::gap);
    const auto& noun = graph.legendEntriesName;
    // A label stands once (with the number of entries it stands for), whatever their colours.
    auto legend = arrangeLegend(mergedEntries(graph.legendEntries, noun), graph.legendRows, height, wrapWidth,
                                defaultColor);
    if (legend.width() <= room) return legend;
    const auto& all = graph.legendEntries;
    if (all.size() <= 3) return legend;
    TextLayer between;
    between.text = platform::stringWithFormat("\u22EE %zu more %s", all.size() - 2, noun.c_str());
    between.textStyle = all.front().textStyle;
    between.textStyle.color = GraphColor{0.5, 0.5, 0.5, 1}; // of no entry, readable on any theme
    if (all.front().attributedText && !all.front().attributedText->runs().empty())
        between.textStyle.fontSize = all.front().attributedText->runs().front().fontSize;
    return arrangeLegend({all.front(), between, all.back()}, graph.legendRows, height, wrapWidth, defaultColor);
}

/// The legend of a graph in the room right of its plot area.
class LegendItem : public QCPAbstractItem {
public:
    LegendItem(QCustomPlot* plot, LegendColumns columns) : QCPAbstractItem(plot), legend_(std::move(columns)) {
        setClipToAxisRect(false);
    }

    double width() const { return legend_.width(); }

    /// The room between the plot area and the legend.
    double besideFrame = 0;

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    void draw(QCPPainter* painter) override {
        // From the plot area as it is laid out now: the plot may be drawn at another size.
        const QRect area = parentPlot()->axisRect()->rect();
        double x = area.right() + 1 + besideFrame + LegendColumns::gap;
        for (std::size_t column = 0; column < legend_.widths.size(); ++column) {
            for (std::size_t row = 0; row < legend_.rows; ++row) {
                const std::size_t i = column * legend_.rows + row;
                if (i >= legend_.entries.size()) break;
                drawAligned(painter, legend_.entries[i],
                            {x, area.top() + static_cast<double>(row) * legend_.rowHeight}, Qt::AlignLeft | Qt::AlignTop,
                            0);
            }
            x += legend_.widths[column] + LegendColumns::gap;
        }
    }

private:
    LegendColumns legend_;
};

/// Ticks as the model's axis chooses them: multiples of its major interval with its minor
/// count, only its given locations, or (automatic) steps of its own choosing; labels through its
/// formatter.
class ModelTicker : public QCPAxisTicker {
public:
    ModelTicker(const XYAxis& axis, bool logarithmic) : axis_(axis), log_(logarithmic) {}

protected:
    double getTickStep(const QCPRange& range) override {
        if (log_) return 1;
        const double step = axis_.majorIntervalLength;
        // An interval that would crowd the axis with thousands of ticks draws the usual ones.
        if (axis_.labelingPolicy == LabelingPolicy::automatic || !(step > 0) || range.size() / step > 1000)
            return QCPAxisTicker::getTickStep(range);
        return step;
    }
    int getSubTickCount(double step) override {
        if (axis_.labelingPolicy == LabelingPolicy::none) return 0;
        if (log_) return shortLogRange_ ? 0 : 8; // 2 to 9 times each power of ten
        if (axis_.labelingPolicy == LabelingPolicy::automatic) return QCPAxisTicker::getSubTickCount(step);
        return static_cast<int>(std::clamp<std::int64_t>(axis_.minorTicksPerInterval, 0, 100));
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
        if (axis_.labelingPolicy == LabelingPolicy::none) return {};
        // Rounding noise beside zero reads as 0; a logarithmic axis has no zero, and its small
        // powers of ten would fall under that test on a wide range.
        if (!log_ && std::abs(tick) < 1e-12 * std::max(1.0, std::abs(axis_.majorIntervalLength))) tick = 0;
        if (plainLogStep_ > 0) return plainLogLabel(tick);
        if (axis_.labelFormatter) return QString::fromStdString(axis_.labelFormatter->stringForObjectValue(tick));
        return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    }
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        shortLogRange_ = false;
        plainLogStep_ = 0;
        if (axis_.labelingPolicy != LabelingPolicy::none && log_) {
            // A logarithmic axis ticks at the powers of ten.
            QVector<double> ticks;
            if (!(range.lower > 0) || !(range.upper > 0)) return ticks;
            const double first = std::floor(std::log10(range.lower)), last = std::ceil(std::log10(range.upper));
            for (double k = first; k <= last; ++k) ticks.push_back(std::pow(10.0, k));
            if (axis_.labelingPolicy != LabelingPolicy::automatic || inside(ticks, range) >= 2) return ticks;
            // Less than a decade or two in view: 1, 2 and 5 times the powers, else plain steps.
            shortLogRange_ = true;
            ticks.clear();
            for (double k = first; k <= last; ++k)
                for (double m : {1.0, 2.0, 5.0}) ticks.push_back(m * std::pow(10.0, k));
            if (inside(ticks, range) >= 2) return ticks;
            plainLogStep_ = QCPAxisTicker::getTickStep(range);
            plainLogExponent_ = std::floor(std::log10(range.upper));
            return QCPAxisTicker::createTickVector(plainLogStep_, range);
        }
        if (axis_.labelingPolicy != LabelingPolicy::none) return QCPAxisTicker::createTickVector(tickStep, range);
        QVector<double> ticks;
        for (double t : axis_.majorTickLocations)
            if (t >= range.lower && t <= range.upper) ticks.push_back(t);
        return ticks;
    }

private:
    /// Plain steps inside one decade: a power formatter would round them all to one mantissa, so
    /// they share the decade's power of ten and carry as many decimals as the step needs.
    QString plainLogLabel(double tick) const {
        const double unit = std::pow(10.0, plainLogExponent_);
        const int decimals = static_cast<int>(std::clamp(std::ceil(-std::log10(plainLogStep_ / unit) - 1e-9), 0.0, 15.0));
        std::string text = platform::stringWithFormat("%.*f", decimals, tick / unit);
        // Between 1 and 10 the number reads best on its own.
        if (plainLogExponent_ != 0)
            text += "\u2219" "10" + support::superscriptString(static_cast<std::int64_t>(plainLogExponent_));
        return QString::fromStdString(text);
    }

    static int inside(const QVector<double>& ticks, const QCPRange& range) {
        return static_cast<int>(std::count_if(ticks.begin(), ticks.end(), [&](double t) { return range.contains(t); }));
    }

    XYAxis axis_;
    bool log_;
    bool shortLogRange_ = false;
    double plainLogStep_ = 0;
    double plainLogExponent_ = 0;
};

const PlotRangeLocation& rangeOf(const XYPlotSpace& space, AxisCoordinate c) {
    return c == AxisCoordinate::x ? space.xRange : space.yRange;
}

ScaleType scaleOf(const XYPlotSpace& space, AxisCoordinate c) {
    return c == AxisCoordinate::x ? space.xScaleType : space.yScaleType;
}

void applyRange(QCPAxis& axis, const XYPlotSpace& space, AxisCoordinate c) {
    const auto& r = rangeOf(space, c);
    axis.setScaleType(scaleOf(space, c) == ScaleType::log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    axis.setRangeReversed(r.length < 0);
    axis.setRange(std::min(r.location, r.end()), std::max(r.location, r.end()));
}

QCPScatterStyle scatterStyle(const GraphSymbol& symbol) {
    const QPen pen = qPen(symbol.lineStyle);
    const QBrush brush = symbol.fill ? QBrush(qColor(symbol.fill->color)) : QBrush(Qt::NoBrush);
    const double size = std::max(symbol.size.x, symbol.size.y);
    switch (symbol.kind) {
    case GraphSymbol::Kind::none: return QCPScatterStyle(QCPScatterStyle::ssNone);
    case GraphSymbol::Kind::ellipse: return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, brush, size);
    case GraphSymbol::Kind::diamond: return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, brush, size);
    case GraphSymbol::Kind::cross: return QCPScatterStyle(QCPScatterStyle::ssCross, pen, brush, size);
    case GraphSymbol::Kind::rectangle: return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, brush, size);
    case GraphSymbol::Kind::triangle: return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, brush, size);
    case GraphSymbol::Kind::star: return QCPScatterStyle(QCPScatterStyle::ssStar, pen, brush, size);
    case GraphSymbol::Kind::customPath: {
        QPainterPath path;
        for (std::size_t i = 0; i < symbol.customPath.size(); ++i) {
            // The symbol's own coordinates are y up and centred on its size.
            const QPointF p(symbol.customPath[i].x - symbol.size.x / 2, symbol.size.y / 2 - symbol.customPath[i].y);
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        path.closeSubpath();
        return QCPScatterStyle(path, pen, brush, size);
    }
    }
    return {};
}

bool ascending(const std::vector<double>& keys) {
    double last = -std::numeric_limits<double>::infinity();
    for (double k : keys) {
        if (std::isnan(k)) continue;
        if (k < last) return false;
        last = k;
    }
    return true;
}

/// Where values of one axis land, in pixels along the axis, for the plot's current size.
struct PixelScale {
    double low = 0, high = 1, pixels = 1;
    bool log = false;
    PixelScale(const QCPAxis& axis, double length)
        : low(axis.range().lower), high(axis.range().upper), pixels(length),
          log(axis.scaleType() == QCPAxis::stLogarithmic) {}
    double operator()(double v) const {
        if (log) return (std::log(v) - std::log(low)) / (std::log(high) - std::log(low)) * pixels;
        return (v - low) / (high - low) * pixels;
    }
};

/// Draws records in record order: a line whose keys ascend as a graph (it samples dense data),
/// anything else as a curve. NaN leaves a gap. A curve drops each point that lands on the pixel
/// of the point drawn before it, which changes nothing visible and keeps dense curves and sets
/// of symbols (two markers on one peak, say) fast.
QCPAbstractPlottable* addLine(QCustomPlot& plot, QCPAxis* x, QCPAxis* y, const std::vector<double>& keys,
                              const std::vector<double>& values, bool keysAscending, const std::vector<std::size_t>* only,
                              bool line, const QSize& area) {
    const std::size_t n = only ? only->size() : std::min(keys.size(), values.size());
    auto at = [&](std::size_t i) { return only ? (*only)[i] : i; };
    if (keysAscending && line) {
        auto* graph = plot.addGraph(x, y);
        QVector<QCPGraphData> data(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i) data[static_cast<qsizetype>(i)] = {keys[at(i)], values[at(i)]};
        graph->data()->set(data, true);
        graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
        graph->setAdaptiveSampling(true);
        return graph;
    }
    auto* curve = new QCPCurve(x, y);
    const PixelScale px(*x, area.width()), py(*y, area.height());
    QVector<QCPCurveData> data;
    data.reserve(static_cast<qsizetype>(std::min<std::size_t>(n, 1 << 16)));
    long lastX = std::numeric_limits<long>::min(), lastY = 0;
    bool gap = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double k = keys[at(i)], v = values[at(i)];
        const double sx = px(k), sy = py(v);
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            // Symbols alone have no line to break.
            if (!line) continue;
            if (!gap) data.push_back({static_cast<double>(data.size()), k, v});
            gap = true;
            lastX = std::numeric_limits<long>::min();
            continue;
        }
        gap = false;
        const long ix = std::lround(sx), iy = std::lround(sy);
        // The last record is always drawn, so that the curve ends where it should.
        if (ix == lastX && iy == lastY && i + 1 < n) continue;
        lastX = ix, lastY = iy;
        data.push_back({static_cast<double>(data.size()), k, v});
    }
    curve->data()->set(data, true);
    curve->setLineStyle(line ? QCPCurve::lsLine : QCPCurve::lsNone);
    return curve;
}

/// Fills between a line and a constant base value. Only records with ascending keys (a graph)
/// have an area below them; a base a logarithmic axis cannot show becomes its lower end.
void fillArea(QCustomPlot& plot, QCPAbstractPlottable& plottable, const Fill& fill, double baseValue) {
    auto* graph = dynamic_cast<QCPGraph*>(&plottable);
    if (!graph || graph->data()->isEmpty()) return;
    QCPAxis* y = graph->valueAxis();
    double base = baseValue;
    if (!std::isfinite(base) || (y->scaleType() == QCPAxis::stLogarithmic && !(base > 0))) base = y->range().lower;
    auto* baseLine = plot.addGraph(graph->keyAxis(), y);
    baseLine->setData({graph->data()->constBegin()->key, (graph->data()->constEnd() - 1)->key}, {base, base}, true);
    baseLine->setPen(Qt::NoPen);
    baseLine->setSelectable(QCP::stNone);
    graph->setBrush(QBrush(qColor(fill.color)));
    graph->setChannelFillGraph(baseLine);
    // The line drawn over the fill smooths its edge; an aliased fill is much quicker to draw.
    graph->setAntialiasedFill(false);
}

void setScatter(QCPAbstractPlottable* plottable, const QCPScatterStyle& style) {
    if (auto* g = dynamic_cast<QCPGraph*>(plottable)) g->setScatterStyle(style);
    if (auto* c = dynamic_cast<QCPCurve*>(plottable)) c->setScatterStyle(style);
}

/// Whether an axis stands at the far (top or right) side of its plot space.
bool farSide(const XYAxis& axis) {
    const auto* space = dynamic_cast<const XYPlotSpace*>(axis.plotSpace.get());
    if (!space) return false;
    const auto& other = rangeOf(*space, axis.coordinate == AxisCoordinate::x ? AxisCoordinate::y : AxisCoordinate::x);
    return axis.orthogonalPosition > other.location + 0.5 * other.length;
}

void styleAxis(QCPAxis& q, const XYAxis& axis, bool far) {
    q.setVisible(true);
    const auto* space = dynamic_cast<const XYPlotSpace*>(axis.plotSpace.get());
    const bool log = space && scaleOf(*space, axis.coordinate) == ScaleType::log;
    q.setTicker(QSharedPointer<QCPAxisTicker>(new ModelTicker(axis, log)));
    // Ticks that point into the plot area: up or right for the near axes, the other way for the far ones.
    const bool inward = axis.tickDirection == (far ? Sign::negative : Sign::positive);
    const auto major = static_cast<int>(std::lround(axis.majorTickLength));
    const auto minor = static_cast<int>(std::lround(axis.minorTickLength));
    if (axis.tickDirection == Sign::none) {
        q.setTickLength(major / 2, major - major / 2);
        q.setSubTickLength(minor / 2, minor - minor / 2);
    } else {
        q.setTickLength(inward ? major : 0, inward ? 0 : major);
        q.setSubTickLength(inward ? minor : 0, inward ? 0 : minor);
    }
    q.setBasePen(qPen(axis.axisLineStyle));
    q.setTickPen(qPen(axis.majorTickLineStyle));
    q.setSubTickPen(qPen(axis.minorTickLineStyle));
    q.setTicks(true);
    q.setSubTicks(true);
    q.setTickLabels(true);
    q.setTickLabelColor(qColor(axis.labelTextStyle.color.value_or(GraphColor{0, 0, 0, 1})));
    q.setTickLabelFont(fontOf(axis.labelTextStyle));
    q.setLabel(axis.title ? QString::fromStdString(*axis.title) : QString());
    const auto titleColor = axis.titleTextStyle.color ? axis.titleTextStyle.color : axis.labelTextStyle.color;
    q.setLabelColor(qColor(titleColor.value_or(GraphColor{0, 0, 0, 1})));
    q.setLabelFont(fontOf(axis.titleTextStyle));
    // The title offset counts from the axis line, Qt's padding from the tick labels.
    q.setLabelPadding(std::max(1, static_cast<int>(std::lround(axis.titleOffset)) - 20));
    q.grid()->setVisible(axis.majorGridLineStyle.has_value());
    q.grid()->setPen(qPen(axis.majorGridLineStyle));
    q.grid()->setSubGridVisible(axis.minorGridLineStyle.has_value());
    q.grid()->setSubGridPen(qPen(axis.minorGridLineStyle));
    q.grid()->setZeroLinePen(Qt::NoPen);
}

void addAxisLabels(QCustomPlot& plot, QCPAxis& q, const XYAxis& axis, bool far) {
    if (axis.labelingPolicy != LabelingPolicy::none || axis.axisLabels.empty()) return;
    const bool isX = axis.coordinate == AxisCoordinate::x;
    auto* item = new AxisLabelsItem(&plot, &q, isX, far);
    item->labels.reserve(axis.axisLabels.size());
    for (const auto& label : axis.axisLabels) {
        AxisLabelsItem::Label placed;
        TextLayer layer;
        layer.text = label.text;
        layer.textStyle = label.textStyle;
        placed.text.set(layer, axis.labelTextStyle.color.value_or(GraphColor{0, 0, 0, 1}));
        placed.location = label.tickLocation;
        const double gap = q.tickLengthOut() + 3 + label.offset;
        const bool turned = std::abs(std::sin(label.rotation)) > 0.7;
        placed.rotation = -label.rotation * 180 / std::numbers::pi;
        if (isX) {
            placed.offset = {0, far ? -gap : gap};
            placed.alignment = turned ? ((far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter)
                                      : ((far ? Qt::AlignBottom : Qt::AlignTop) | Qt::AlignHCenter);
        } else {
            placed.offset = {far ? gap : -gap, 0};
            placed.alignment = (far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        }
        item->labels.push_back(std::move(placed));
    }
}

QImage imageOf(const GraphImage& image) {
    const auto& b = image.bitmap;
    QImage result(static_cast<int>(b.width), static_cast<int>(b.height), QImage::Format_RGB32);
    for (std::int64_t row = 0; row < b.height; ++row)
        for (std::int64_t col = 0; col < b.width; ++col) {
            const auto k = static_cast<std::size_t>((row * b.width + col) * 4);
            if (k + 3 >= b.bytes.size()) continue;
            result.setPixel(static_cast<int>(col), static_cast<int>(row), qRgb(b.bytes[k + 1], b.bytes[k + 2], b.bytes[k + 3]));
        }
    return result;
}

/// A further axis on a side, on the layers of the plot's own axes and grids (not among the
/// items and plottables).
QCPAxis* addAxis(QCPAxisRect& rect, QCPAxis::AxisType type) {
    QCPAxis* axis = rect.addAxis(type);
    axis->setLayer(QStringLiteral("axes"));
    axis->grid()->setLayer(QStringLiteral("grid"));
    return axis;
}

QCPItemPosition& plotCoords(QCPItemPosition& position, QCPAxis* x, QCPAxis* y, double px, double py) {
    position.setType(QCPItemPosition::ptPlotCoords);
    position.setAxes(x, y);
    position.setCoords(px, py);
    return position;
}

} // namespace

namespace {

const QString contentLayer = QStringLiteral("content");

/// The layer that holds what `build` makes, and nothing else, in the order it was made.
QCPLayer* contentLayerOf(QCustomPlot& plot) {
    if (auto* layer = plot.layer(contentLayer)) return layer;
    plot.addLayer(contentLayer, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    return plot.layer(contentLayer);
}

} // namespace

LegendLayout legendLayout(const XYGraph& graph, QSize size) {
    if (graph.legendEntries.empty()) return {};
    const auto legend = legendOf(graph, size, GraphColor{0, 0, 0, 1});
    LegendLayout layout{legend.texts, legend.widths.size(), legend.rows, legend.width(), 0};
    for (const auto& entry : legend.entries) layout.widestEntry = std::max(layout.widestEntry, entry.size().width());
    return layout;
}

std::vector<QRectF> drawnDataLabels(QCustomPlot& plot) {
    plot.replot(QCustomPlot::rpImmediateRefresh);
    std::vector<QRectF> drawn;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (const auto* labels = dynamic_cast<const DataLabelsItem*>(plot.item(i)))
            for (const auto& rect : labels->placements())
                if (rect) drawn.push_back(*rect);
    return drawn;
}

std::vector<QRectF> drawnPlacedAnnotations(QCustomPlot& plot) {
    plot.replot(QCustomPlot::rpImmediateRefresh);
    std::vector<QRectF> drawn;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (const auto* item = dynamic_cast<const PlacedTextItem*>(plot.item(i)))
            if (const auto at = item->centre()) drawn.push_back(alignedRect(item->text.size(), *at, Qt::AlignCenter, 0));
    return drawn;
}

bool clearPlot(QCustomPlot& plot, std::size_t most) {
    // Hidden legend entries would be taken out one by one with a new layout of the legend each.
    plot.setAutoAddPlottableToLegend(false);
    if (plot.legend) plot.legend->clearItems();
    // Removed in the order they were made, each item and plottable stands first in the plot's,
    // the layer's and the graph lists, which drop their first entry at once; QCustomPlot's own
    // clearing goes from the last one and searches every list from the front for each.
    auto isOurs = [](QObject* object) {
        return qobject_cast<QCPAbstractPlottable*>(object) || qobject_cast<QCPAbstractItem*>(object);
    };
    if (auto* layer = plot.layer(contentLayer); layer && !layer->children().isEmpty()) {
        // A deleted object leaves its parent's list of children, which closes the gap behind it
        // unless it stands first: the plot's own objects, made before ours, go behind them.
        if (!isOurs(plot.children().front())) {
            const QObjectList objects = plot.children();
            for (auto* object : objects) {
                if (object->isWidgetType() || isOurs(object)) continue;
                object->setParent(nullptr);
                object->setParent(&plot);
            }
        }
        const QList<QCPLayerable*> children = layer->children();
        std::size_t removed = 0;
        for (auto* child : children) {
            if (removed == most) return true;
            if (auto* plottable = qobject_cast<QCPAbstractPlottable*>(child))
                plot.removePlottable(plottable), ++removed;
            else if (auto* item = qobject_cast<QCPAbstractItem*>(child))
                plot.removeItem(item), ++removed;
        }
    }
    // Whatever stands elsewhere (none of ours) goes the plain way.
    plot.clearItems();
    plot.clearPlottables();
    return false;
}

void clearPlot(QCustomPlot& plot) { clearPlot(plot, std::numeric_limits<std::size_t>::max()); }

bool moreRecordsThan(const XYGraph& graph, std::uint64_t most) {
    std::uint64_t records = 0;
    for (const auto& plot : graph.allPlots()) {
        const auto source = plot ? plot->dataSource.lock() : nullptr;
        if (source && (records += source->numberOfRecords(*plot)) > most) return true;
    }
    return false;
}

GraphRenderer::GraphRenderer() = default;
GraphRenderer::~GraphRenderer() {
    if (offscreen_) clearPlot(*offscreen_);
    // A closing window's records of thousands of series go between events, and so do the
    // entries that hold them: walking tens of thousands of them, scattered over the memory, takes
    // a while in itself.
    if (cache_.size() > discardedPerTurn) {
        auto cache = std::make_shared<decltype(cache_)>(std::move(cache_));
        stepLater([cache] {
            for (std::size_t k = 0; k < discardedPerTurn && !cache->empty(); ++k) cache->erase(cache->begin());
            sortFreedMemory();
            return !cache->empty();
        });
    }
}

void GraphRenderer::clearCache() { cache_.clear(); }

const GraphRenderer::Records& GraphRenderer::records(const std::shared_ptr<Plot>& shared) {
    Plot& plot = *shared;
    plot.reloadDataIfNeeded();
    auto& entry = cache_[&plot];
    if (entry && entry->owner.lock() == shared && entry->version == plot.reloadCount()) return *entry;
    auto records = std::make_shared<Records>();
    records->owner = shared;
    records->version = plot.reloadCount();
    if (auto source = plot.dataSource.lock()) {
        const std::uint64_t n = source->numberOfRecords(plot);
        const bool bar = dynamic_cast<const BarPlot*>(&plot) != nullptr;
        records->a = source->numbers(plot, bar ? PlotField::barLocation : PlotField::scatterX, n);
        records->b = source->numbers(plot, bar ? PlotField::barTip : PlotField::scatterY, n);
        if (const auto* b = dynamic_cast<const BarPlot*>(&plot); b && b->barBasesVary)
            records->c = source->numbers(plot, PlotField::barBase, n);
        for (std::uint64_t i = 0; i < n; ++i) {
            if (auto label = source->dataLabel(plot, i)) records->labels.emplace_back(i, std::move(*label));
            if (bar) continue;
            if (auto symbol = source->symbol(plot, i)) {
                // A plot whose records have symbols of their own mostly has one for each.
                if (records->symbols.empty()) records->symbols.reserve(n - i);
                records->symbols.emplace_back(i, std::move(*symbol));
            }
        }
        records->keysAscending = ascending(records->a);
        auto missing = [](const std::vector<double>& v) {
            return std::any_of(v.begin(), v.end(), [](double d) { return std::isnan(d); });
        };
        records->gaps = missing(records->a) || missing(records->b);
    }
    entry = records;
    return *entry;
}

/// What a building of a graph into a plot has made so far.
struct GraphRenderer::Building {
    QCustomPlot* plot = nullptr;
    /// Holds the graph and its plots while a building spans turns of the event loop.
    std::shared_ptr<const XYGraph> kept;
    const XYGraph* graph = nullptr;
    std::vector<std::shared_ptr<Plot>> plots;
    std::size_t next = 0;
    /// Records added since the clock was read last.
    std::size_t recordsAdded = 0;
    bool swept = false, begun = false, ended = false;
    /// Whether filled plots join the batched series, once a filled plot asks.
    std::optional<bool> fillsBatched;
    /// The last plot whose cached records were looked at.
    const Plot* sweptTo = nullptr;

    QCPAxisRect* rect = nullptr;
    QSize area;
    std::map<const PlotSpace*, std::pair<QCPAxis*, QCPAxis*>> spaces;
    std::map<QCPAxis::AxisType, int> used;
    // Small series drawn one after another on the same axes go into one plottable; anything else
    // made in between (bars, labels) starts a new one, so that the drawing order stays.
    SeriesPlottable* batch = nullptr;
    // The lines are gathered only for labels that keep off them.
    bool anyKeptApart = false;
    std::shared_ptr<std::vector<DrawnLine>> lines = std::make_shared<std::vector<DrawnLine>>();
    std::vector<DataLabelsItem*> labelsKeptApart;

    std::pair<QCPAxis*, QCPAxis*> axesOf(const PlotSpace* space);
};

// Plot spaces without an axis of their own draw on hidden ones.
std::pair<QCPAxis*, QCPAxis*> GraphRenderer::Building::axesOf(const PlotSpace* s) {
    const auto* space = dynamic_cast<const XYPlotSpace*>(s);
    auto& pair = spaces[s];
    if (!pair.first) {
        pair.first = used[QCPAxis::atBottom]++ == 0 ? rect->axis(QCPAxis::atBottom) : addAxis(*rect, QCPAxis::atBottom);
        if (space) applyRange(*pair.first, *space, AxisCoordinate::x);
        pair.first->setVisible(false);
    }
    if (!pair.second) {
        pair.second = used[QCPAxis::atLeft]++ == 0 ? rect->axis(QCPAxis::atLeft) : addAxis(*rect, QCPAxis::atLeft);
        if (space) applyRange(*pair.second, *space, AxisCoordinate::y);
        pair.second->setVisible(false);
    }
    return pair;
}

bool GraphRenderer::forgetPlotsGone(const Plot*& from, std::size_t most) {
    // The records of plots gone (all of them when the plot layer made its plots anew) are freed
    // between events. The look goes on after the last plot looked at, whatever was added or
    // removed in between.
    auto gone = std::make_shared<std::vector<std::shared_ptr<Records>>>();
    auto it = from ? cache_.upper_bound(from) : cache_.begin();
    for (std::size_t looked = 0; it != cache_.end() && looked < most; ++looked) {
        from = it->first;
        if (it->second && !it->second->owner.expired()) {
            ++it;
            continue;
        }
        gone->push_back(std::move(it->second));
        it = cache_.erase(it);
    }
    discardInShares(std::move(gone));
    return it == cache_.end();
}

void GraphRenderer::begin(Building& b) {
    QCustomPlot& plot = *b.plot;
    const XYGraph& graph = *b.graph;
    clearPlot(plot);
    plot.setCurrentLayer(contentLayerOf(plot));
    plot.setBackground(graph.fill ? QBrush(qColor(*graph.fill)) : QBrush(Qt::transparent));
    plot.plotLayout()->setMargins(QMargins());
    auto* rect = b.rect = plot.axisRect();
    for (auto type : {QCPAxis::atLeft, QCPAxis::atRight, QCPAxis::atTop, QCPAxis::atBottom}) {
        const auto axes = rect->axes(type);
        for (int i = 1; i < axes.size(); ++i) rect->removeAxis(axes[i]);
        axes[0]->setVisible(false);
        axes[0]->grid()->setVisible(false);
    }
    const auto& frame = *graph.plotAreaFrame;
    LegendItem* legend = nullptr;
    if (!graph.legendEntries.empty())
        legend = new LegendItem(&plot, legendOf(graph, plot.size(), GraphColor{0, 0, 0, 1}));
    const double legendWidth = legend ? legend->width() : 0;
    const QMargins margins(static_cast<int>(std::lround(graph.paddingLeft + frame.paddingLeft)),
                           static_cast<int>(std::lround(graph.paddingTop + frame.paddingTop)),
                           static_cast<int>(std::lround(graph.paddingRight + frame.paddingRight + legendWidth)),
                           static_cast<int>(std::lround(graph.paddingBottom + frame.paddingBottom)));
    if (legend) legend->besideFrame = graph.paddingRight + frame.paddingRight;
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(margins);
    const QSize area = b.area = QSize(std::max(1, plot.width() - margins.left() - margins.right()),
                     std::max(1, plot.height() - margins.top() - margins.bottom()));
    rect->setBackground(QBrush(Qt::NoBrush));
    if (const auto& fill = frame.plotArea ? frame.plotArea->fill : std::nullopt) {
        if (fill->image) {
            // A strip of one pixel per colour, stretched over the plot area without smoothing.
            const QImage strip = imageOf(*fill->image).scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            rect->setBackground(QPixmap::fromImage(strip), false);
        } else if (fill->color) {
            rect->setBackground(QBrush(qColor(*fill->color)));
        }
    }

    // Axes: the first one on each side takes the side's own axis; further ones are stacked outward.
    auto& spaces = b.spaces;
    auto& used = b.used;
    std::vector<std::pair<QCPAxis*, const XYAxis*>> placed;
    const auto axes = graph.axisSet ? graph.axisSet->axes : std::vector<std::shared_ptr<XYAxis>>{};
    for (const auto& axis : axes) {
        if (!axis) continue;
        const bool far = farSide(*axis);
        const bool isX = axis->coordinate == AxisCoordinate::x;
        const auto type = isX ? (far ? QCPAxis::atTop : QCPAxis::atBottom) : (far ? QCPAxis::atRight : QCPAxis::atLeft);
        QCPAxis* q = used[type]++ == 0 ? rect->axis(type) : addAxis(*rect, type);
        styleAxis(*q, *axis, far);
        if (const auto* space = dynamic_cast<const XYPlotSpace*>(axis->plotSpace.get())) {
            applyRange(*q, *space, axis->coordinate);
            auto& pair = spaces[space];
            (isX ? pair.first : pair.second) = (isX ? pair.first : pair.second) ? (isX ? pair.first : pair.second) : q;
        }
        placed.emplace_back(q, axis.get());
    }
    for (const auto& [q, axis] : placed) {
        b.axesOf(axis->plotSpace.get()); // the plot space's axes exist for what is placed on it
        addAxisLabels(plot, *q, *axis, farSide(*axis));
    }

    if (frame.borderLineStyle) {
        auto* border = new QCPItemRect(&plot);
        border->setClipToAxisRect(false);
        border->topLeft->setType(QCPItemPosition::ptAxisRectRatio);
        border->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
        border->topLeft->setCoords(0, 0);
        border->bottomRight->setCoords(1, 1);
        border->setPen(qPen(frame.borderLineStyle));
        border->setBrush(Qt::NoBrush);
    }
    const auto& plots = graph.allPlots();
    b.anyKeptApart = std::any_of(plots.begin(), plots.end(), [](const auto& p) { return p && p->labelsKeptApart; });
}

void GraphRenderer::add(Building& b, const std::shared_ptr<Plot>& plotPtr) {
    QCustomPlot& plot = *b.plot;
    const QSize area = b.area;
    auto [x, y] = b.axesOf(plotPtr->plotSpace.get());
    const Records& r = records(plotPtr);
    const std::size_t n = std::min(r.a.size(), r.b.size());
    b.recordsAdded += n;
    const auto* scatter = dynamic_cast<const ScatterPlot*>(plotPtr.get());
    const bool line = scatter && scatter->dataLineStyle && scatter->dataLineStyle->lineColor;
    // Only a line whose keys ascend has an area below it.
    if (scatter && scatter->areaFill && !b.fillsBatched)
        b.fillsBatched = batchedFillsAbove == 0 || moreRecordsThan(*b.graph, batchedFillsAbove);
    const bool filled = scatter && scatter->areaFill && *b.fillsBatched && line && r.keysAscending && n > 0;
    // QCPGraph draws a plain line whose keys ascend quickly at any length: it samples it down to
    // the pixel columns. A plot of many records that draws more (a band of a stacked plot over
    // every spectrum, a symbol at each spectrum, thousands of error bars) is drawn as the small
    // series are, so that the screen draws it off the main thread; 0 batched records gives each
    // plot the library's own plottables.
    const bool plainLine = line && r.keysAscending && !r.gaps && !scatter->areaFill && !scatter->plotSymbol &&
                           r.symbols.empty();
    const bool batched = scatter && batchedSeriesRecords > 0 && (!scatter->areaFill || filled) &&
                         (n <= batchedSeriesRecords || !plainLine);
    if (!batched) b.batch = nullptr;
    if (scatter) {
        // Labels find their room among the lines of a few records (curves, error bars), not
        // in a spectrum.
        if (b.anyKeptApart && line && n <= maximumLineRecordsLabelsAvoid) {
            auto& drawn = b.lines->emplace_back(DrawnLine{x, y, {}});
            drawn.points.reserve(n);
            for (std::size_t i = 0; i < n; ++i) drawn.points.emplace_back(r.a[i], r.b[i]);
        }
        // Records with a symbol of their own: one set of symbols per distinct symbol.
        std::vector<GraphSymbol> kinds;
        std::vector<std::vector<std::size_t>> members;
        if (!r.symbols.empty()) {
            auto own = r.symbols.begin();
            for (std::size_t i = 0; i < n; ++i) {
                while (own != r.symbols.end() && own->first < i) ++own;
                const auto s = own != r.symbols.end() && own->first == i ? std::optional(own->second)
                                                                         : scatter->plotSymbol;
                if (!s) continue;
                auto it = std::find(kinds.begin(), kinds.end(), *s);
                if (it == kinds.end()) kinds.push_back(*s), members.emplace_back(), it = kinds.end() - 1;
                members[static_cast<std::size_t>(it - kinds.begin())].push_back(i);
            }
        }
        // A line whose every record has the same symbol carries the symbols itself: one
        // plottable less for each of the thousands of series a study may draw.
        const bool symbolsOnLine = line && !scatter->areaFill && kinds.size() == 1 && members[0].size() == n;
        if (batched) {
            if (!b.batch || b.batch->keyAxis() != x || b.batch->valueAxis() != y) b.batch = new SeriesPlottable(x, y);
            SeriesPlottable::Series series;
            series.points.reserve(n);
            for (std::size_t i = 0; i < n; ++i) series.points.emplace_back(r.a[i], r.b[i]);
            if (line) series.pen = qPen(scatter->dataLineStyle);
            if (scatter->areaFill) {
                series.fill = QBrush(qColor(scatter->areaFill->color));
                series.fillBase = scatter->areaBaseValue;
            }
            if (line || r.symbols.empty()) {
                if (r.symbols.empty() && scatter->plotSymbol)
                    series.symbols.push_back({scatterStyle(*scatter->plotSymbol), {}});
                if (symbolsOnLine) series.symbols.push_back({scatterStyle(kinds[0]), {}});
            }
            if (!symbolsOnLine)
                for (std::size_t k = 0; k < kinds.size(); ++k)
                    series.symbols.push_back({scatterStyle(kinds[k]), {members[k].begin(), members[k].end()}});
            b.batch->add(std::move(series));
        } else if (line || r.symbols.empty()) {
            auto* p = addLine(plot, x, y, r.a, r.b, r.keysAscending, nullptr, line, area);
            p->setPen(qPen(scatter->dataLineStyle));
            if (r.symbols.empty() && scatter->plotSymbol) setScatter(p, scatterStyle(*scatter->plotSymbol));
            if (symbolsOnLine) setScatter(p, scatterStyle(kinds[0]));
            if (scatter->areaFill) fillArea(plot, *p, *scatter->areaFill, scatter->areaBaseValue);
        }
        if (!symbolsOnLine && !b.batch)
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                auto* p = addLine(plot, x, y, r.a, r.b, r.keysAscending, &members[k], false, area);
                p->setPen(Qt::NoPen);
                setScatter(p, scatterStyle(kinds[k]));
            }
    } else if (auto* bars = dynamic_cast<const BarPlot*>(plotPtr.get())) {
        QCPAxis* key = bars->barsAreHorizontal ? y : x;
        QCPAxis* value = bars->barsAreHorizontal ? x : y;
        const QPen pen = qPen(bars->lineStyle);
        const QBrush brush = bars->fill ? QBrush(qColor(bars->fill->color)) : QBrush(Qt::NoBrush);
        if (bars->barBasesVary) {
            for (std::size_t i = 0; i < n && i < r.c.size(); ++i) {
                auto* box = new QCPItemRect(&plot);
                const double half = bars->barWidth / 2;
                const double loc = r.a[i], tip = r.b[i], base = r.c[i];
                if (bars->barsAreHorizontal) {
                    plotCoords(*box->topLeft, x, y, std::min(base, tip), loc + half);
                    plotCoords(*box->bottomRight, x, y, std::max(base, tip), loc - half);
                } else {
                    plotCoords(*box->topLeft, x, y, loc - half, std::max(base, tip));
                    plotCoords(*box->bottomRight, x, y, loc + half, std::min(base, tip));
                }
                box->setPen(pen);
                box->setBrush(brush);
            }
        } else {
            auto* q = new QCPBars(key, value);
            q->setWidthType(bars->barWidthsAreInViewCoordinates ? QCPBars::wtAbsolute : QCPBars::wtPlotCoords);
            q->setWidth(bars->barWidth);
            q->setBaseValue(bars->baseValue);
            q->setData(QVector<double>(r.a.begin(), r.a.begin() + static_cast<qsizetype>(n)),
                       QVector<double>(r.b.begin(), r.b.begin() + static_cast<qsizetype>(n)));
            q->setPen(pen);
            q->setBrush(brush);
        }
    }
    // Data labels beside their records, moved by the label offset along the text's direction.
    const GraphColor labelColor = [&] {
        if (auto* bp = dynamic_cast<const BarPlot*>(plotPtr.get()); bp && bp->labelTextStyle && bp->labelTextStyle->color)
            return *bp->labelTextStyle->color;
        return GraphColor{0, 0, 0, 1};
    }();
    const bool turned = std::abs(std::sin(plotPtr->labelRotation)) > 0.7;
    if (!r.labels.empty()) {
        b.batch = nullptr;
        auto* item = new DataLabelsItem(&plot, x, y);
        item->rotation = -plotPtr->labelRotation * 180 / std::numbers::pi;
        item->alignment = turned ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignHCenter | Qt::AlignBottom);
        item->offset = QPointF(0, -plotPtr->labelOffset);
        item->keptApart = plotPtr->labelsKeptApart;
        if (item->keptApart) b.labelsKeptApart.push_back(item);
        item->labels.reserve(r.labels.size());
        for (const auto& [i, label] : r.labels) {
            if (i >= n || std::isnan(r.a[i]) || std::isnan(r.b[i])) continue;
            item->labels.emplace_back().text.set(label, labelColor);
            item->labels.back().x = r.a[i];
            item->labels.back().y = r.b[i];
        }
    }
}

void GraphRenderer::end(Building& b) {
    QCustomPlot& plot = *b.plot;
    const XYGraph& graph = *b.graph;
    const auto& frame = *graph.plotAreaFrame;
    // Lines drawn after the labels count as well.
    for (auto* item : b.labelsKeptApart) item->lines = b.lines;

    if (frame.plotArea)
        for (const auto& annotation : frame.plotArea->annotations()) {
            if (!annotation || !annotation->contentLayer || annotation->anchorPlotPoint.size() < 2) continue;
            auto [x, y] = b.axesOf(annotation->plotSpace ? annotation->plotSpace.get() : graph.defaultPlotSpace.get());
            if (annotation->placement && x && y) {
                auto* placed = new PlacedTextItem(&plot, x, y, annotation->placement);
                placed->text.set(*annotation->contentLayer, GraphColor{0, 0, 0, 1});
                continue;
            }
            auto* item = new TextItem(&plot);
            item->setLayer(*annotation->contentLayer, GraphColor{0, 0, 0, 1});
            plotCoords(*item->position, x, y, annotation->anchorPlotPoint[0], annotation->anchorPlotPoint[1]);
            item->offset = {annotation->displacement.x, -annotation->displacement.y};
        }

    if (graph.title && !graph.title->empty()) {
        auto* item = new TextItem(&plot);
        TextLayer layer;
        layer.text = *graph.title;
        layer.textStyle = graph.titleTextStyle;
        if (!layer.textStyle.fontSize) layer.textStyle.fontSize = 14;
        item->setLayer(layer, GraphColor{0, 0, 0, 1});
        // Centred in the graph's top padding, or at the top edge when the padding is too small.
        item->position->setType(QCPItemPosition::ptAbsolute);
        const bool room = graph.paddingTop >= 16;
        item->position->setCoords(plot.width() / 2.0, room ? graph.paddingTop / 2 : 0.0);
        item->offset = {graph.titleDisplacement.x, -graph.titleDisplacement.y};
        item->alignment = room ? Qt::AlignCenter : (Qt::AlignTop | Qt::AlignHCenter);
    }
}

void GraphRenderer::build(QCustomPlot& plot, const XYGraph& graph) {
    Building b;
    b.plot = &plot;
    b.graph = &graph;
    const Plot* from = nullptr;
    forgetPlotsGone(from, std::numeric_limits<std::size_t>::max());
    begin(b);
    for (const auto& p : graph.allPlots()) add(b, p);
    end(b);
}

std::shared_ptr<GraphRenderer::Building> GraphRenderer::startBuilding(QCustomPlot& plot,
                                                                      std::shared_ptr<const XYGraph> graph) {
    auto b = std::make_shared<Building>();
    b->plot = &plot;
    b->graph = graph.get();
    b->plots = graph->allPlots();
    b->kept = std::move(graph);
    return b;
}

bool GraphRenderer::continueBuilding(Building& b, std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + budget;
    // Tens of thousands of cached records are looked through a share at a time.
    constexpr std::size_t lookedThroughPerCall = 5000;
    if (!b.swept) b.swept = forgetPlotsGone(b.sweptTo, lookedThroughPerCall);
    if (!b.begun) {
        begin(b);
        b.begun = true;
    }
    // The clock is read every few plots, each of which takes some microseconds, and after plots
    // of many records (a millisecond or two for a record per spectrum).
    constexpr std::size_t between = 32, recordsBetween = 5000;
    while (b.next < b.plots.size()) {
        add(b, b.plots[b.next++]);
        if (b.next % between != 0 && b.recordsAdded < recordsBetween) continue;
        b.recordsAdded = 0;
        if (Clock::now() >= until) return false;
    }
    if (!b.ended) end(b);
    b.ended = true;
    return true;
}

QImage GraphRenderer::image(const XYGraph& graph, QSize size) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    if (!offscreen_) offscreen_ = std::make_unique<QCustomPlot>();
    offscreen_->resize(size);
    build(*offscreen_, graph);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QCPPainter painter(&image);
    offscreen_->toPainter(&painter, size.width(), size.height());
    painter.end();
    return image;
}

std::optional<platform::Data> pdfPage(const std::vector<PlacedGraph>& graphs, const Rect& mediaBox) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return std::nullopt;
    if (QThread::currentThread() != app->thread()) platform::fatalError("PDF pages are drawn on the main thread");
    if (!(mediaBox.width > 0) || !(mediaBox.height > 0)) return std::nullopt;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Velorametrics"));
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(mediaBox.width, mediaBox.height), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QCPPainter painter;
        if (!painter.begin(&writer)) return std::nullopt;
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        GraphRenderer renderer;
        for (const auto& [graph, frame] : graphs) {
            if (!graph || frame.width < 1 || frame.height < 1) continue;
            QCustomPlot plot;
            plot.resize(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
            renderer.build(plot, *graph);
            const Rect onPage{frame.x - mediaBox.x, frame.y - mediaBox.y, frame.width, frame.height};
            painter.save();
            painter.translate(toQt(onPage, mediaBox.height).topLeft());
            plot.toPainter(&painter, plot.width(), plot.height());
            painter.restore();
            clearPlot(plot);
        }
        painter.end();
    }
    const QByteArray bytes = buffer.data();
    if (bytes.isEmpty()) return std::nullopt;
    return platform::Data(bytes.begin(), bytes.end());
}

} // namespace dataplot::render
