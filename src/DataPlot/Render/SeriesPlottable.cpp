#include "DataPlot/Render/SeriesPlottable.hpp"

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <functional>

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>

#include "Platform/Concurrency/LatestTask.hpp"

namespace dataplot::render {

namespace {

bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool inDomain(double v, QCP::SignDomain domain) {
    if (!std::isfinite(v)) return false;
    if (domain == QCP::sdPositive) return v > 0;
    if (domain == QCP::sdNegative) return v < 0;
    return true;
}

} // namespace

// Liang–Barsky.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const QPointF from = a;
    a = from + QPointF(dx * t0, dy * t0);
    b = from + QPointF(dx * t1, dy * t1);
    return true;
}

namespace {


/// Whether a pixel lies so far outside that the raster engine's fixed point would wrap it round.
bool beyondFixedPoint(const QPointF& p) {
    constexpr double far = 1e6;
    return std::abs(p.x()) > far || std::abs(p.y()) > far;
}

/// Draws a line through the pixels, leaving gaps at points that are not finite. The raster engine
/// works in fixed point: a point far outside (a series on a zoomed axis) would wrap round, so
/// such a line goes segment by segment, each cut to the drawn area. A line wider than a pixel
/// goes segment by segment as well, as QCPGraph draws it: Qt strokes a long polyline of a wide
/// pen with its joins much more slowly (tens of milliseconds for a spectrum).
void drawLine(QCPPainter* painter, const std::vector<QPointF>& pixels, const QRect& area) {
    const bool wild =
        std::any_of(pixels.begin(), pixels.end(), [](const QPointF& p) { return finite(p) && beyondFixedPoint(p); });
    if (!wild && !painter->pen().isCosmetic()) {
        std::vector<QLineF> segments;
        segments.reserve(pixels.size());
        for (std::size_t i = 1; i < pixels.size(); ++i)
            if (finite(pixels[i - 1]) && finite(pixels[i])) segments.emplace_back(pixels[i - 1], pixels[i]);
        // Flat ends: square ones would stand out at every turn, where a polyline joins.
        QPen pen = painter->pen();
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLines(segments.data(), static_cast<int>(segments.size()));
        return;
    }
    if (!wild) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= pixels.size(); ++i) {
            if (i < pixels.size() && finite(pixels[i])) continue;
            if (i > start) painter->drawPolyline(pixels.data() + start, static_cast<int>(i - start));
            start = i + 1;
        }
        return;
    }
    const double margin = painter->pen().widthF() + 2;
    const QRectF shown = QRectF(area).adjusted(-margin, -margin, margin, margin);
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        QPointF a = pixels[i - 1], b = pixels[i];
        if (finite(a) && finite(b) && clipSegment(a, b, shown)) painter->drawLine(QLineF(a, b));
    }
}

using Series = SeriesPlottable::Series;
using Mapping = SeriesPlottable::Mapping;
using Symbols = SeriesPlottable::Symbols;

/// Cuts a polygon to a rectangle (Sutherland–Hodgman). What lay outside runs along the edges,
/// outside the drawn area when the rectangle reaches beyond it.
void clipPolygon(std::vector<QPointF>& points, const QRectF& r) {
    std::vector<QPointF> kept;
    auto cut = [&](auto inside, auto crossing) {
        kept.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF& a = points[i == 0 ? points.size() - 1 : i - 1];
            const QPointF& b = points[i];
            const bool inA = inside(a), inB = inside(b);
            if (inA != inB) kept.push_back(crossing(a, b));
            if (inB) kept.push_back(b);
        }
        points.swap(kept);
    };
    auto atX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) {
            return QPointF(x, a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
        };
    };
    auto atY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) {
            return QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
        };
    };
    cut([&](const QPointF& p) { return p.x() >= r.left(); }, atX(r.left()));
    cut([&](const QPointF& p) { return p.x() <= r.right(); }, atX(r.right()));
    cut([&](const QPointF& p) { return p.y() >= r.top(); }, atY(r.top()));
    cut([&](const QPointF& p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
}

/// Fills each stretch of finite points down (or up) to the series' base, as QCPGraph fills
/// towards a level line that spans the records: the stretch, then the base below its last and
/// its first point.
void drawFill(QCPPainter* painter, const Mapping& m, const std::vector<QPointF>& pixels, const Series& s,
              const QBrush& fill) {
    double base = s.fillBase;
    if (!std::isfinite(base) || (m.value.log && !(base > 0))) base = m.value.lower;
    const double level = m.value.pixel(base);
    auto onLevel = [&](const QPointF& p) { return m.key.vertical ? QPointF(level, p.y()) : QPointF(p.x(), level); };
    painter->setAntialiasing(m.smoothFills);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // The raster engine works in fixed point: a polygon far outside (a zoomed axis) is cut to a
    // little more than the drawn area first.
    const QRectF shown = QRectF(m.area).adjusted(-2, -2, 2, 2);
    std::vector<QPointF> polygon;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pixels.size(); ++i) {
        if (i < pixels.size() && finite(pixels[i])) continue;
        if (i > start + 1) {
            polygon.assign(pixels.begin() + static_cast<std::ptrdiff_t>(start),
                           pixels.begin() + static_cast<std::ptrdiff_t>(i));
            polygon.push_back(onLevel(pixels[i - 1]));
            polygon.push_back(onLevel(pixels[start]));
            const bool wild =
                !std::isfinite(level) || std::any_of(polygon.begin(), polygon.end(), beyondFixedPoint);
            if (wild) clipPolygon(polygon, shown);
            if (polygon.size() > 2) painter->drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
        }
        start = i + 1;
    }
}

/// What a series is drawn with. A drawing off the main thread is given copies made on the main
/// thread, so that it touches no pen, brush or scatter style the main thread touches.
struct Look {
    QPen pen;
    QBrush fill;
    std::vector<QCPScatterStyle> styles;

    Look() = default;
    Look(const Look&) = default;
    Look& operator=(const Look&) = default;
    // Moved, not copied, when the looks of a batch grow (the brush's copy only shares its data).
    Look(Look&&) noexcept = default;
    Look& operator=(Look&&) noexcept = default;
};
static_assert(std::is_nothrow_move_constructible_v<Look>);

Look lookOf(const SeriesPlottable::Series& s) {
    Look look;
    look.pen = s.pen;
    look.fill = s.fill;
    look.styles.reserve(s.symbols.size());
    for (const auto& symbols : s.symbols) look.styles.push_back(symbols.style);
    return look;
}

/// Between two looks at `alive`: some milliseconds of drawing at most.
constexpr std::size_t pointsBetweenLooks = 4096;

/// Draws the series in order, as their own plottables would, with their own looks or, when given,
/// with `looks` (one per series); stops early once `alive` returns false.
template <class Alive>
void drawSeries(QCPPainter* painter, const Mapping& m, const std::vector<Series>& all, const std::vector<Look>* looks,
                const Alive& alive) {
    // On screen a line one pixel wide is drawn cosmetic, as the library's own plottables do: Qt
    // draws that much faster, and it looks the same.
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized);
    std::vector<QPointF> pixels;
    std::size_t sinceLook = 0;
    for (std::size_t index = 0; index < all.size(); ++index) {
        const Series& s = all[index];
        // Looked at after some thousand points drawn, and before each long series (a band of a
        // stacked plot).
        const std::size_t work = s.points.size() * (s.symbols.size() + 1);
        if (sinceLook + work > pointsBetweenLooks) {
            if (!alive()) return;
            sinceLook = 0;
        }
        sinceLook += work;
        const QPen& seriesPen = looks ? (*looks)[index].pen : s.pen;
        const QBrush& seriesFill = looks ? (*looks)[index].fill : s.fill;
        pixels.resize(s.points.size());
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const QPointF& p = s.points[i];
            if (std::isnan(p.x()) || std::isnan(p.y())) {
                pixels[i] = QPointF(qQNaN(), qQNaN());
                continue;
            }
            const double k = m.key.pixel(p.x()), v = m.value.pixel(p.y());
            pixels[i] = m.key.vertical ? QPointF(v, k) : QPointF(k, v);
        }
        if (seriesFill.style() != Qt::NoBrush && seriesFill.color().alpha() != 0)
            drawFill(painter, m, pixels, s, seriesFill);
        if (seriesPen.style() != Qt::NoPen && seriesPen.color().alpha() != 0 && pixels.size() > 1) {
            painter->setAntialiasing(m.smoothLines);
            QPen pen = seriesPen;
            if (!vector && qFuzzyCompare(pen.widthF(), 1.0)) pen.setWidth(0);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            drawLine(painter, pixels, m.area);
        }
        for (std::size_t j = 0; j < s.symbols.size(); ++j) {
            const auto& symbols = s.symbols[j];
            const QCPScatterStyle& style = looks ? (*looks)[index].styles[j] : symbols.style;
            if (style.isNone()) continue;
            painter->setAntialiasing(m.smoothSymbols);
            style.applyTo(painter, seriesPen);
            const double reach = style.size() + style.pen().widthF() + 1;
            const QRectF shown = QRectF(m.area).adjusted(-reach, -reach, reach, reach);
            auto drawAt = [&](std::size_t i) {
                if (i < pixels.size() && finite(pixels[i]) && shown.contains(pixels[i]))
                    style.drawShape(painter, pixels[i]);
            };
            if (symbols.records.empty())
                for (std::size_t i = 0; i < pixels.size(); ++i) drawAt(i);
            else
                for (auto i : symbols.records) drawAt(i);
        }
    }
}

/// Whether a series' look can be drawn off the main thread: pixmaps (a textured brush, a pixmap
/// symbol) belong to the main thread.
bool drawableOffMainThread(const Series& s) {
    auto plain = [](const QBrush& brush) { return brush.style() != Qt::TexturePattern; };
    if (!plain(s.fill) || !plain(s.pen.brush())) return false;
    return std::all_of(s.symbols.begin(), s.symbols.end(), [&](const Symbols& symbols) {
        return symbols.style.shape() != QCPScatterStyle::ssPixmap && plain(symbols.style.brush()) &&
               plain(symbols.style.pen().brush());
    });
}

/// Up to this many points are drawn at once, however they are drawn: some milliseconds.
constexpr std::size_t pointsDrawnAtOnce = 20000;

} // namespace

/// Where `sortFreedMemory` leaves its block, so that the allocation is not left out.
void* volatile lastSortingBlock = nullptr;

void sortFreedMemory() {
    // A block above the small sizes, from the heap (far below the size mapped on its own).
    void* block = std::malloc(4096);
    lastSortingBlock = block;
    std::free(block);
}

void giveBackFreedMemorySoon() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // A second after the last share: a window's plots, records and looks go in several rounds.
    static QTimer* timer = [app] {
        auto* t = new QTimer(app);
        t->setSingleShot(true);
        t->setInterval(1000);
        QObject::connect(t, &QTimer::timeout, [] {
            // The blocks freed lie between blocks in use, where the allocator keeps their pages
            // for later: a closed window of 20,000 spectra left a quarter of a gigabyte. Giving
            // them back takes tens of milliseconds, which a worker spends.
            if (auto worker = platform::installedWorkerExecutor()) platform::startTask(std::move(worker), [] { ::malloc_trim(0); });
        });
        return t;
    }();
    timer->start();
}

void stepLater(std::function<bool()> step) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        while (step()) {}
        return;
    }
    QTimer::singleShot(0, app, [step = std::move(step)]() mutable {
        if (step())
            stepLater(std::move(step));
        else
            giveBackFreedMemorySoon();
    });
}

AxisMapping AxisMapping::of(const QCPAxis& axis) {
    AxisMapping m;
    m.lower = axis.range().lower;
    m.upper = axis.range().upper;
    m.log = axis.scaleType() == QCPAxis::stLogarithmic;
    m.reversed = axis.rangeReversed();
    m.vertical = axis.orientation() == Qt::Vertical;
    const QRect r = axis.axisRect()->rect();
    m.left = r.left(), m.right = r.right(), m.top = r.top(), m.bottom = r.bottom();
    m.width = r.width(), m.height = r.height();
    return m;
}

double AxisMapping::pixel(double value) const {
    // As QCPAxis::coordToPixel places values: a value a logarithmic axis cannot show lies
    // 200 pixels beyond the end it tends to.
    const double length = vertical ? height : width;
    double f;
    if (!log) {
        f = (reversed ? upper - value : value - lower) / (upper - lower);
    } else if ((value >= 0 && upper < 0) || (value <= 0 && upper >= 0)) {
        const bool beyondUpper = (value >= 0 && upper < 0) != reversed;
        if (vertical) return beyondUpper ? top - 200 : bottom + 200;
        return beyondUpper ? right + 200 : left - 200;
    } else {
        f = (reversed ? std::log(upper / value) : std::log(value / lower)) / std::log(upper / lower);
    }
    return vertical ? bottom - f * length : left + f * length;
}

struct SeriesPlottable::Picture {
    Mapping mapping;
    QImage image;
};

struct SeriesPlottable::Canvas {
    /// The picture ready and what it shows.
    QImage image;
    std::optional<Mapping> drawn;
    /// The picture being drawn, and the one the screen asked for last.
    std::optional<Mapping> running, wanted;
    /// The looks of the series for the drawings, copied on the main thread; made anew at a
    /// drawing when they are not one per series.
    std::shared_ptr<std::vector<Look>> looks;
    /// The running drawing: a newer one stops it, and so does the plottable's end.
    platform::LatestTask<Picture> drawing;
};

SeriesPlottable::SeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    setSelectable(QCP::stNone);
    // The line drawn over a fill smooths its edge; an aliased fill is much quicker to draw.
    setAntialiasedFill(false);
}

SeriesPlottable::~SeriesPlottable() {
    // Series and looks the drawing thread still holds go with its drawing.
    if (series_.use_count() == 1) discardInShares(std::move(series_));
    if (canvas_ && canvas_->looks.use_count() == 1) discardInShares(std::move(canvas_->looks));
}

void SeriesPlottable::add(Series series) {
    // A worker may be drawing the series held so far: they are never changed under it.
    if (series_.use_count() > 1) series_ = std::make_shared<std::vector<Series>>(*series_);
    drawableOffMainThread_ = drawableOffMainThread_ && drawableOffMainThread(series);
    if (drawableOffMainThread_) {
        // The looks follow the series one at a time, while a building adds them between events:
        // copying those of thousands of series at the first drawing would take the main thread
        // tens of milliseconds at once. A drawing holding them keeps its own.
        if (!canvas_) canvas_ = std::make_shared<Canvas>();
        auto& looks = canvas_->looks;
        if (!looks)
            looks = std::make_shared<std::vector<Look>>();
        else if (looks.use_count() > 1)
            looks = std::make_shared<std::vector<Look>>(*looks);
        looks->push_back(lookOf(series));
    } else if (canvas_) {
        canvas_->looks.reset();
    }
    std::size_t points = series.points.size() * (series.fill.style() != Qt::NoBrush ? 2 : 1);
    for (const auto& s : series.symbols) points += s.records.empty() ? series.points.size() : s.records.size();
    drawnPoints_ += points;
    series_->push_back(std::move(series));
}

void SeriesPlottable::setDrawnInBackground(bool enabled) {
    if (enabled && !background_) {
        connect(mParentPlot, &QCustomPlot::beforeReplot, this, [this] { replotting_ = true; });
        connect(mParentPlot, &QCustomPlot::afterReplot, this, [this] { replotting_ = false; });
    }
    background_ = enabled;
}

bool SeriesPlottable::drawingInBackground() const {
    return canvas_ && canvas_->wanted && canvas_->drawn != canvas_->wanted;
}

QCPRange SeriesPlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
    QCPRange range;
    foundRange = false;
    for (const auto& s : *series_)
        for (const auto& p : s.points) {
            if (!inDomain(p.x(), inSignDomain) || !std::isfinite(p.y())) continue;
            if (!foundRange) range = QCPRange(p.x(), p.x()), foundRange = true;
            range.expand(p.x());
        }
    return range;
}

QCPRange SeriesPlottable::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                        const QCPRange& inKeyRange) const {
    const bool anyKey = inKeyRange == QCPRange();
    QCPRange range;
    foundRange = false;
    for (const auto& s : *series_)
        for (const auto& p : s.points) {
            if (!inDomain(p.y(), inSignDomain) || !std::isfinite(p.x())) continue;
            if (!anyKey && !inKeyRange.contains(p.x())) continue;
            if (!foundRange) range = QCPRange(p.y(), p.y()), foundRange = true;
            range.expand(p.y());
        }
    return range;
}

SeriesPlottable::Mapping SeriesPlottable::mappingFor(const QCPPainter& painter) const {
    Mapping m;
    m.key = AxisMapping::of(*mKeyAxis);
    m.value = AxisMapping::of(*mValueAxis);
    // The layer clips each plottable to its clip rectangle moved up a pixel.
    m.area = clipRect().translated(0, -1);
    m.pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto smooth = [&](bool own, QCP::AntialiasedElement element) {
        if (mParentPlot->notAntialiasedElements().testFlag(element)) return false;
        if (mParentPlot->antialiasedElements().testFlag(element)) return true;
        return own;
    };
    m.smoothLines = smooth(antialiased(), QCP::aePlottables);
    m.smoothSymbols = smooth(antialiasedScatters(), QCP::aeScatters);
    m.smoothFills = smooth(antialiasedFill(), QCP::aeFills);
    return m;
}

void SeriesPlottable::start(const Mapping& mapping) {
    if (!canvas_->looks || canvas_->looks->size() != series_->size()) {
        auto looks = std::make_shared<std::vector<Look>>();
        looks->reserve(series_->size());
        for (const auto& s : *series_) looks->push_back(lookOf(s));
        canvas_->looks = std::move(looks);
    }
    canvas_->running = mapping;
    std::shared_ptr<const std::vector<Series>> series = series_;
    std::shared_ptr<const std::vector<Look>> looks = canvas_->looks;
    canvas_->drawing.start(
        [series, looks, mapping](std::stop_token stop) {
            const QSize size(std::max(1, static_cast<int>(std::ceil(mapping.area.width() * mapping.pixelRatio))),
                             std::max(1, static_cast<int>(std::ceil(mapping.area.height() * mapping.pixelRatio))));
            // The picture is the drawing's own, and so are the looks it paints with.
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(mapping.pixelRatio);
            image.fill(Qt::transparent);
            {
                QCPPainter painter(&image);
                painter.translate(-QPointF(mapping.area.topLeft()));
                drawSeries(&painter, mapping, *series, looks.get(), [&] { return !stop.stop_requested(); });
            }
            platform::checkCancellation(stop);
            return Picture{mapping, std::move(image)};
        },
        [this](const platform::TaskResult<Picture>& result) {
            // Delivered on the main thread, only while the plottable (which owns the slot) exists.
            if (result.succeeded()) collect(result.value());
        });
}

void SeriesPlottable::collect(const Picture& picture) {
    canvas_->running.reset();
    if (canvas_->wanted == picture.mapping) canvas_->image = picture.image, canvas_->drawn = picture.mapping;
    // Shows the picture, or asks for the one now wanted.
    mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void SeriesPlottable::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis) return;
    const Mapping m = mappingFor(*painter);
    const bool quick = drawnPoints_ <= pointsDrawnAtOnce ||
                       painter->modes().testFlag(QCPPainter::pmVectorized) ||
                       painter->modes().testFlag(QCPPainter::pmNoCaching);
    if (!background_ || !replotting_ || quick || !drawableOffMainThread_) {
        drawSeries(painter, m, *series_, nullptr, [] { return true; });
        return;
    }
    if (!canvas_) canvas_ = std::make_shared<Canvas>();
    canvas_->wanted = m;
    if (canvas_->drawn == m) {
        painter->setAntialiasing(false); // no half-pixel shift: the picture lands on whole pixels
        painter->drawImage(QPointF(m.area.topLeft()), canvas_->image);
        return;
    }
    // A drawing of another placement is stopped by the new one.
    if (canvas_->running != m) start(m);
}

} // namespace dataplot::render
