/*
 * Turns mouse clicks on a plot into a finished selection: several points, a single point, or a
 * range of x values. Each interaction announces itself to its context on start, gathers what it
 * needs on mouse up, hands the result to its completion and then closes down through the shared
 * `finish`. Ending one early closes it the same way but reports nothing.
 */
#include "DataPlot/PlotInteraction.hpp"

#include <algorithm>

namespace dataplot {

namespace {

void begin(PlotInteractionContext& context, const std::string& title) {
    context.setInteractionActive(true);
    context.updateTitle(title);
}

void finish(PlotInteractionContext& context) {
    context.setInteractionActive(false);
    context.updateTitle("");
    context.finishInteraction();
}

} // namespace

// The count is raised to at least 1, so 0 or a negative number completes on the first click.
MultiPointInteraction::MultiPointInteraction(std::string title, MouseModeMarker markerUpdate, std::int64_t count,
                                             StartMarker onStartMarker, PointSelected onPointSelected,
                                             Completion completion)
    : title_(std::move(title)), markerUpdate_(markerUpdate), count_(std::max<std::int64_t>(count, 1)),
      completion_(std::move(completion)), onStartMarker_(std::move(onStartMarker)),
      onPointSelected_(std::move(onPointSelected)) {}

void MultiPointInteraction::onStart(PlotInteractionContext& context) {
    begin(context, title_);
    if (onStartMarker_) onStartMarker_(context);
}

void MultiPointInteraction::onMouseUp(const PlotPoint& point, PlotInteractionContext& context) {
    points_.push_back(point);
    const auto collected = static_cast<std::int64_t>(points_.size());
    // The callback gets the number of points so far, this one included, and runs before the
    // completion. An empty answer keeps the current marker.
    if (onPointSelected_)
        if (auto marker = onPointSelected_(collected, point, context)) markerUpdate_ = *marker;
    // With a count of 3, the third click reports all three points. They are cleared only after the
    // completion has received them, which leaves the object ready for another run.
    if (collected >= count_) {
        if (completion_) completion_(points_);
        finish(context);
        points_.clear();
    }
}

void MultiPointInteraction::onEnd(PlotInteractionContext& context) {
    finish(context);
    points_.clear();
}

PointInteraction::PointInteraction(std::string title, MouseModeMarker markerUpdate, StartMarker onStartMarker,
                                   Completion completion)
    : title_(std::move(title)), markerUpdate_(markerUpdate), completion_(std::move(completion)),
      onStartMarker_(std::move(onStartMarker)) {}

void PointInteraction::onStart(PlotInteractionContext& context) {
    begin(context, title_);
    if (onStartMarker_) onStartMarker_(context);
}

void PointInteraction::onMouseUp(const PlotPoint& point, PlotInteractionContext& context) {
    if (completion_) completion_(point);
    finish(context);
}

void PointInteraction::onEnd(PlotInteractionContext& context) { finish(context); }

VerticalRangeInteraction::VerticalRangeInteraction(std::string firstAction, std::optional<std::string> secondAction,
                                                   Completion completion)
    : title_(std::move(firstAction)), secondaryTitle_(std::move(secondAction)), completion_(std::move(completion)) {}

void VerticalRangeInteraction::onStart(PlotInteractionContext& context) { begin(context, title_); }

void VerticalRangeInteraction::onMouseUp(const PlotPoint& point, PlotInteractionContext& context) {
    // An unset start marks the first click, which only fixes that edge. Clicks at x = 2 and then x
    // = 5 report PlotRange(2, 5); the y values are not used.
    if (!startX_) {
        startX_ = point.x;
        if (secondaryTitle_) context.updateTitle(*secondaryTitle_);
        context.fixRangeStart(point.x);
        return;
    }
    if (completion_) completion_(PlotRange(*startX_, point.x));
    finish(context);
    startX_.reset();
}

// Forgetting the start matters here: otherwise the first click of the next run would be taken as
// the second edge.
void VerticalRangeInteraction::onEnd(PlotInteractionContext& context) {
    finish(context);
    startX_.reset();
}

} // namespace dataplot
