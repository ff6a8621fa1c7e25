#include "DataPlot/Render/SeriesPlottable.hpp"

#include <algorithm>
#include <cmath>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>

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
void drawFill(QCPPainter* painter, const Mapping& m, const std::vector<QPointF>& pixels, const Series& s) {
    double base = s.fillBase;
    if (!std::isfinite(base) || (m.value.log && !(base > 0))) base = m.value.lower;
    const double level = m.value.pixel(base);
    auto onLevel = [&](const QPointF& p) { return m.key.vertical ? QPointF(level, p.y()) : QPointF(p.x(), level); };
    painter->setAntialiasing(m.smoothFills);
    painter->setPen(Qt::NoPen);
    painter->setBrush(s.fill);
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

/// Draws the series in order, as their own plottables would; stops early once `alive` (when
/// given) has expired.
template <class Alive>
void drawSeries(QCPPainter* painter, const Mapping& m, const std::vector<Series>& all, const Alive& alive) {
    // On screen a line one pixel wide is drawn cosmetic, as the library's own plottables do: Qt
    // draws that much faster, and it looks the same.
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized);
    std::vector<QPointF> pixels;
    std::size_t done = 0;
    for (const auto& s : all) {
        // Looked at every few series, and before each long one (a band of a stacked plot).
        if ((++done % 512 == 0 || s.points.size() > 4096) && !alive()) return;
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
        if (s.fill.style() != Qt::NoBrush && s.fill.color().alpha() != 0) drawFill(painter, m, pixels, s);
        if (s.pen.style() != Qt::NoPen && s.pen.color().alpha() != 0 && pixels.size() > 1) {
            painter->setAntialiasing(m.smoothLines);
            QPen pen = s.pen;
            if (!vector && qFuzzyCompare(pen.widthF(), 1.0)) pen.setWidth(0);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            drawLine(painter, pixels, m.area);
        }
        for (const auto& symbols : s.symbols) {
            if (symbols.style.isNone()) continue;
            painter->setAntialiasing(m.smoothSymbols);
            symbols.style.applyTo(painter, s.pen);
            const double reach = symbols.style.size() + symbols.style.pen().widthF() + 1;
            const QRectF shown = QRectF(m.area).adjusted(-reach, -reach, reach, reach);
            auto drawAt = [&](std::size_t i) {
                if (i < pixels.size() && finite(pixels[i]) && shown.contains(pixels[i]))
                    symbols.style.drawShape(painter, pixels[i]);
            };
            if (symbols.records.empty())
                for (std::size_t i = 0; i < pixels.size(); ++i) drawAt(i);
            else
                for (auto i : symbols.records) drawAt(i);
        }
    }
}

/// Up to this many points are drawn at once, however they are drawn: some milliseconds.
constexpr std::size_t pointsDrawnAtOnce = 20000;

/// The thread that draws pictures of plots and lets go of what is discarded, one job at a time.
/// The program waits for the job it runs as it ends (before the libraries' statics go) and drops
/// the rest.
class Drawer {
public:
    static Drawer& shared() {
        static Drawer* drawer = new Drawer;
        return *drawer;
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    Drawer() : thread_([this] { run(); }) {
        std::atexit([] { shared().stop(); });
    }

    void stop() {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(jobs_);
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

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
            // them back takes tens of milliseconds, which the drawing thread spends.
            Drawer::shared().post([] { ::malloc_trim(0); });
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

struct SeriesPlottable::Canvas {
    /// The picture ready and what it shows.
    QImage image;
    std::optional<Mapping> drawn;
    /// The picture being drawn, and the one the screen asked for last.
    std::optional<Mapping> running, wanted;
    /// Looks for the picture of the running drawing: the drawing thread leaves it here.
    QTimer* poll = nullptr;
    std::mutex mutex;
    std::optional<std::pair<Mapping, QImage>> delivered;
};

SeriesPlottable::SeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    setSelectable(QCP::stNone);
    // The line drawn over a fill smooths its edge; an aliased fill is much quicker to draw.
    setAntialiasedFill(false);
}

SeriesPlottable::~SeriesPlottable() {
    // Series the drawing thread still holds go with its drawing.
    if (series_.use_count() == 1) discardInShares(std::move(series_));
}

void SeriesPlottable::add(Series series) {
    // A worker may be drawing the series held so far: they are never changed under it.
    if (series_.use_count() > 1) series_ = std::make_shared<std::vector<Series>>(*series_);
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
    if (!canvas_->poll) {
        canvas_->poll = new QTimer(this);
        canvas_->poll->setInterval(15);
        connect(canvas_->poll, &QTimer::timeout, this, [this] { collect(); });
    }
    canvas_->running = mapping;
    canvas_->poll->start();
    std::shared_ptr<const std::vector<Series>> series = series_;
    std::weak_ptr<Canvas> canvas = canvas_;
    Drawer::shared().post([series, mapping, canvas] {
        if (canvas.expired()) return;
        const QSize size(std::max(1, static_cast<int>(std::ceil(mapping.area.width() * mapping.pixelRatio))),
                         std::max(1, static_cast<int>(std::ceil(mapping.area.height() * mapping.pixelRatio))));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(mapping.pixelRatio);
        image.fill(Qt::transparent);
        {
            QCPPainter painter(&image);
            painter.translate(-QPointF(mapping.area.topLeft()));
            drawSeries(&painter, mapping, *series, [&] { return !canvas.expired(); });
        }
        if (const auto c = canvas.lock()) {
            std::lock_guard lock(c->mutex);
            c->delivered.emplace(mapping, std::move(image));
        }
    });
}

void SeriesPlottable::collect() {
    std::optional<std::pair<Mapping, QImage>> delivered;
    {
        std::lock_guard lock(canvas_->mutex);
        delivered.swap(canvas_->delivered);
    }
    if (!delivered) return;
    canvas_->poll->stop();
    canvas_->running.reset();
    if (canvas_->wanted == delivered->first) canvas_->image = std::move(delivered->second), canvas_->drawn = delivered->first;
    // Shows the picture, or asks for the one now wanted.
    mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void SeriesPlottable::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis) return;
    const Mapping m = mappingFor(*painter);
    const bool quick = drawnPoints_ <= pointsDrawnAtOnce ||
                       painter->modes().testFlag(QCPPainter::pmVectorized) ||
                       painter->modes().testFlag(QCPPainter::pmNoCaching);
    if (!background_ || !replotting_ || quick) {
        drawSeries(painter, m, *series_, [] { return true; });
        return;
    }
    if (!canvas_) canvas_ = std::make_shared<Canvas>();
    canvas_->wanted = m;
    if (canvas_->drawn == m) {
        painter->setAntialiasing(false); // no half-pixel shift: the picture lands on whole pixels
        painter->drawImage(QPointF(m.area.topLeft()), canvas_->image);
        return;
    }
    if (!canvas_->running) start(m);
}

} // namespace dataplot::render
