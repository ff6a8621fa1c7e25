#pragma once

// The one conversion between the plot layer's y-up frames and Qt's y-down coordinates, used by
// view placement, hit tests and PDF pages.

#include <QPointF>
#include <QRectF>

#include "DataPlot/Model/View.hpp"

namespace dataplot::render {

/// A y-up rectangle inside a container of the given height, in the container's y-down coordinates.
inline QRectF toQt(const Rect& rect, double containerHeight) {
    return {rect.x, containerHeight - rect.y - rect.height, rect.width, rect.height};
}

/// A y-down point of a container of the given height as a y-up point.
inline GraphPoint fromQt(const QPointF& point, double containerHeight) {
    return {point.x(), containerHeight - point.y()};
}

} // namespace dataplot::render
