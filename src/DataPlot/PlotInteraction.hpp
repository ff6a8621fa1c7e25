#pragma once

// Mouse input on a plot: the mouse actions, and interactions that let a user pick points or an
// x range with the mouse. The owner of a plot view drives an interaction through a context.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace dataplot {

enum class MouseAction { rightMouseDown, rightMouseUp, mouseDown, mouseUp, mouseMoved };

/// The marker lines that go with an interaction.
enum class MouseModeMarker { none, vertical, horizontal, both };

} // namespace dataplot

template <> struct platform::EnumerationTraits<dataplot::MouseAction> {
    using E = dataplot::MouseAction;
    static constexpr std::string_view name = "MouseAction";
    static constexpr EnumerationCase<E> cases[]{{E::rightMouseDown, "rightMouseDown"},
                                                {E::rightMouseUp, "rightMouseUp"},
                                                {E::mouseDown, "mouseDown"},
                                                {E::mouseUp, "mouseUp"},
                                                {E::mouseMoved, "mouseMoved"}};
    static constexpr bool failableTextInitialiser = true;
};

namespace dataplot {

/// A mouse action with its position in plot coordinates and the mouse location.
struct MousePlotAction {
    MouseAction action;
    PlotPoint point;
    GraphPoint location;
};

/// A mouse action in one panel of a plot, named by `id`.
struct MousePanelPlotAction {
    MouseAction action;
    PlotPoint point;
    GraphPoint location;
    std::int64_t id;
};

/// What an interaction asks of the object that drives it.
class PlotInteractionContext {
public:
    virtual ~PlotInteractionContext() = default;
    /// Shows `title` as the prompt; the empty text clears it.
    virtual void updateTitle(const std::string& title) = 0;
    /// True when an interaction starts, false when it ends.
    virtual void setInteractionActive(bool active) = 0;
    /// The x of the first point of a range.
    virtual void fixRangeStart(double x) = 0;
    /// The last call whenever an interaction ends.
    virtual void finishInteraction() = 0;
};

/// An interaction started by `onStart`, fed with the plot point of each mouse-button release
/// and abandoned by `onEnd`. Main thread only; an ended interaction can be started again.
class PlotInteraction {
public:
    virtual ~PlotInteraction() = default;
    virtual const std::string& title() const = 0;
    virtual MouseModeMarker markerUpdate() const = 0;
    virtual void onStart(PlotInteractionContext& context) = 0;
    virtual void onMouseUp(const PlotPoint& point, PlotInteractionContext& context) = 0;
    virtual void onEnd(PlotInteractionContext& context) = 0;
};

/// Collects `count` points, then hands them to the completion in order of arrival.
class MultiPointInteraction : public PlotInteraction {
public:
    using StartMarker = std::function<void(PlotInteractionContext&)>;
    /// Told the number of points collected so far, the new point and the context; a marker it
    /// returns replaces `markerUpdate`.
    using PointSelected =
        std::function<std::optional<MouseModeMarker>(std::int64_t, const PlotPoint&, PlotInteractionContext&)>;
    using Completion = std::function<void(const std::vector<PlotPoint>&)>;

    /// A count below 1 is taken as 1.
    MultiPointInteraction(std::string title, MouseModeMarker markerUpdate, std::int64_t count,
                          StartMarker onStartMarker, PointSelected onPointSelected, Completion completion);

    const std::string& title() const override { return title_; }
    MouseModeMarker markerUpdate() const override { return markerUpdate_; }
    std::int64_t count() const noexcept { return count_; }
    void onStart(PlotInteractionContext& context) override;
    void onMouseUp(const PlotPoint& point, PlotInteractionContext& context) override;
    void onEnd(PlotInteractionContext& context) override;

private:
    std::string title_;
    MouseModeMarker markerUpdate_;
    std::int64_t count_;
    Completion completion_;
    StartMarker onStartMarker_;
    PointSelected onPointSelected_;
    std::vector<PlotPoint> points_;
};

/// Picks one point: every release completes.
class PointInteraction : public PlotInteraction {
public:
    using StartMarker = std::function<void(PlotInteractionContext&)>;
    using Completion = std::function<void(const PlotPoint&)>;

    PointInteraction(std::string title, MouseModeMarker markerUpdate, StartMarker onStartMarker, Completion completion);

    const std::string& title() const override { return title_; }
    MouseModeMarker markerUpdate() const override { return markerUpdate_; }
    void onStart(PlotInteractionContext& context) override;
    void onMouseUp(const PlotPoint& point, PlotInteractionContext& context) override;
    void onEnd(PlotInteractionContext& context) override;

private:
    std::string title_;
    MouseModeMarker markerUpdate_;
    Completion completion_;
    StartMarker onStartMarker_;
};

/// Picks an x range with two clicks, reported in click order (x0 may exceed x1).
class VerticalRangeInteraction : public PlotInteraction {
public:
    using Completion = std::function<void(const PlotRange&)>;

    /// `firstAction` prompts for the first point, `secondAction` (when given) for the second.
    VerticalRangeInteraction(std::string firstAction, std::optional<std::string> secondAction, Completion completion);

    const std::string& title() const override { return title_; }
    const std::optional<std::string>& secondaryTitle() const noexcept { return secondaryTitle_; }
    MouseModeMarker markerUpdate() const override { return MouseModeMarker::vertical; }
    void onStart(PlotInteractionContext& context) override;
    void onMouseUp(const PlotPoint& point, PlotInteractionContext& context) override;
    void onEnd(PlotInteractionContext& context) override;

private:
    std::string title_;
    std::optional<std::string> secondaryTitle_;
    std::optional<double> startX_;
    Completion completion_;
};

} // namespace dataplot
