#pragma once

// Many small series of a graph in one plottable: a study may draw a series per spectrum, tens of
// thousands of them, and QCustomPlot spends far more on managing that many plottables (making,
// laying out, drawing one by one, deleting) than on their few points. Each series is drawn as its
// own plottable would draw it, in the order they were added: its fill, its line, then its symbols.
// Filled areas of many records (a band per species over every spectrum) come here as well, for
// the drawing off the main thread below.
//
// On screen, a plottable of more points than are drawn in a few milliseconds may be drawn by a
// task on the worker executor into a picture of the plot area, which the plot then shows (the
// picture comes back on the main queue); until it is ready the plot shows the rest without it. A
// drawing of a newer placement (a resize, a zoom) stops the older one, and the plottable's end
// stops its drawing. The drawing paints only on its own picture, with copies of the series' pens,
// brushes and symbols made on the main thread; series with pixmaps (textured brushes, pixmap
// symbols) are drawn at once. Printing and images are always drawn at once.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <qcustomplot.h>

namespace dataplot::render {

/// Cuts a segment to the part inside a rectangle; false when no part is.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect);

/// Runs `step` on the main thread at later turns of the event loop until it returns false.
void stepLater(std::function<bool()> step);

/// Has the allocator sort the blocks freed since (glibc sorts them at the next allocation of a
/// larger block, which after tens of thousands of frees takes tens of milliseconds): called after
/// each share let go of, so that the sorting goes in shares as well.
void sortFreedMemory();

/// Has the freed memory given back to the system a little after the last call, off the main
/// thread: called as a release in shares ends. Main thread.
void giveBackFreedMemorySoon();

/// How many items `discardInShares` lets go of at each turn of the event loop.
constexpr std::size_t discardedPerTurn = 1000;

/// Lets go of the items a share at a time between events: tens of thousands of them take a while
/// to free (on another thread, freeing them would contend with the main thread's allocations).
/// Items that fit in one share are let go of at once. Main thread.
template <class T>
void discardInShares(std::shared_ptr<std::vector<T>> items, std::size_t share = discardedPerTurn) {
    if (!items || items->size() <= share) return;
    stepLater([items = std::move(items), share] {
        items->resize(items->size() - std::min(share, items->size()));
        sortFreedMemory();
        return !items->empty();
    });
}

/// Where the values of an axis land in pixels, as the axis places them (read on the main thread,
/// used on any).
struct AxisMapping {
    double lower = 0, upper = 1;
    bool log = false, reversed = false, vertical = false;
    double left = 0, right = 0, top = 0, bottom = 0, width = 1, height = 1;

    static AxisMapping of(const QCPAxis& axis);
    double pixel(double value) const;
    friend bool operator==(const AxisMapping&, const AxisMapping&) = default;
};

class SeriesPlottable : public QCPAbstractPlottable {
public:
    /// Symbols of one style at some records of a series.
    struct Symbols {
        QCPScatterStyle style;
        /// The records that carry it; empty: every record.
        std::vector<std::uint32_t> records;
    };
    /// Records in record order (key, value); a NaN leaves a gap in the line and has no symbol.
    struct Series {
        /// No pen: no line.
        QPen pen = Qt::NoPen;
        /// Fills between the line and `fillBase` (a value of the value axis; one the axis cannot
        /// show is its lower end), each stretch between gaps from its first to its last key, as
        /// QCPGraph fills towards a level line. No brush: no fill. Keys ascend where it is set.
        QBrush fill = Qt::NoBrush;
        double fillBase = 0;
        std::vector<QPointF> points;
        std::vector<Symbols> symbols;

        Series() = default;
        Series(const Series&) = default;
        Series& operator=(const Series&) = default;
        // QBrush has no move constructor of its own, so the implicit one may throw, and a growing
        // vector of series would copy every series (and its points) instead of moving it: tens of
        // milliseconds at once in a batch of thousands. Copying the brush only shares its data.
        Series(Series&&) noexcept = default;
        Series& operator=(Series&&) noexcept = default;
    };
    static_assert(std::is_nothrow_move_constructible_v<Series>);

    SeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis);
    ~SeriesPlottable() override;

    void add(Series series);
    const std::vector<Series>& series() const noexcept { return *series_; }
    /// The series as the plottable and its drawings hold them: gone once neither does.
    std::weak_ptr<const std::vector<Series>> heldSeries() const noexcept { return series_; }

    /// Lets a plottable of many points be drawn by a worker when its plot replots (the screen);
    /// images and prints of the plot are drawn at once.
    void setDrawnInBackground(bool enabled);
    /// Whether the screen waits for a picture from a worker.
    bool drawingInBackground() const;

    // Hits are found in the plot layer's terms, not by the plotting library.
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

    /// Everything a drawing needs besides the series: the axes' placement, the drawn area and
    /// the painter's resolution and smoothing.
    struct Mapping {
        AxisMapping key, value;
        QRect area;
        double pixelRatio = 1;
        bool smoothLines = true, smoothSymbols = true, smoothFills = false;
        friend bool operator==(const Mapping&, const Mapping&) = default;
    };
    struct Canvas;
    /// A picture of the plot area and what it shows.
    struct Picture;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter*, const QRectF&) const override {}

private:
    Mapping mappingFor(const QCPPainter& painter) const;
    void start(const Mapping& mapping);
    /// Shows the picture a drawing delivered, when the screen still wants it.
    void collect(const Picture& picture);

    std::shared_ptr<std::vector<Series>> series_ = std::make_shared<std::vector<Series>>();
    std::size_t drawnPoints_ = 0;
    bool background_ = false, replotting_ = false;
    /// No series has a look that only the main thread may paint with.
    bool drawableOffMainThread_ = true;
    std::shared_ptr<Canvas> canvas_;
};

} // namespace dataplot::render
