#pragma once

// The views that plots are placed in: a tree of rectangles with layout constraints, free of any
// toolkit. Frames are y-up (origin at the lower left of the superview), as the plot layer's
// layout rules are written; the Qt host converts them once (Render/YUp.hpp). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/GraphPoint.hpp"

namespace dataplot {

class XYGraph;

/// A rectangle: origin (lower left, y up) and size, in points.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const noexcept { return x; }
    double maxX() const noexcept { return x + width; }
    double minY() const noexcept { return y; }
    double maxY() const noexcept { return y + height; }
    GraphPoint size() const noexcept { return {width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

/// A mouse event: where it happened in its window, in window points (y up).
struct MouseEvent {
    GraphPoint locationInWindow;
};

enum class LayoutAttribute { left, right, top, bottom, leading, trailing, width, height, notAnAttribute };
enum class LayoutOrientation { horizontal, vertical };

namespace LayoutPriority {
inline constexpr float required = 1000;
inline constexpr float defaultHigh = 750;
inline constexpr float defaultLow = 250;
} // namespace LayoutPriority

class View;

/// first.attribute = multiplier × second.attribute + constant (the second item may be absent:
/// first.attribute = constant). Items are held weakly: a constraint never keeps a view alive.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& firstItem, LayoutAttribute firstAttribute,
                                                  const std::shared_ptr<View>& secondItem,
                                                  LayoutAttribute secondAttribute, double multiplier = 1.0,
                                                  double constant = 0.0);

    std::weak_ptr<View> firstItem;
    LayoutAttribute firstAttribute = LayoutAttribute::notAnAttribute;
    std::weak_ptr<View> secondItem;
    LayoutAttribute secondAttribute = LayoutAttribute::notAnAttribute;
    double multiplier = 1.0;
    double constant = 0.0;
    float priority = LayoutPriority::required;
    std::string identifier;

    bool isActive() const noexcept { return active_; }
    /// Activating adds the constraint to the nearest common ancestor of its items (the item
    /// itself when it has one item); deactivating removes it from there.
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

private:
    friend class View;
    bool active_ = false;
    std::weak_ptr<View> holder_;
};

/// A rectangle in a tree of views. Create with `View::make`; views are shared.
class View : public std::enable_shared_from_this<View> {
public:
    enum AutoresizingMask : unsigned {
        notSizable = 0,
        minXMargin = 1,
        widthSizable = 2,
        maxXMargin = 4,
        minYMargin = 8,
        heightSizable = 16,
        maxYMargin = 32,
    };

    static std::shared_ptr<View> make(Rect frame = {});
    virtual ~View() = default;

    Rect frame() const noexcept { return frame_; }
    Rect bounds() const noexcept { return bounds_; }
    /// Takes the frame; a new size resizes the bounds and, with `autoresizesSubviews`, the
    /// subviews by their autoresizing masks.
    void setFrame(const Rect& frame);
    void setFrameOrigin(GraphPoint origin);
    virtual void setFrameSize(GraphPoint size);
    void setBounds(const Rect& bounds) { bounds_ = bounds; }

    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const noexcept { return subviews_; }
    /// Appends the view, taking it from its former superview.
    void addSubview(const std::shared_ptr<View>& view);
    /// Removes the view from its superview, with the constraints that the superview held on it.
    void removeFromSuperview();
    /// Removes every subview.
    void removeAllSubviews();

    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const noexcept { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);

    unsigned autoresizingMask = notSizable;
    bool autoresizesSubviews = true;
    bool translatesAutoresizingMaskIntoConstraints = true;
    bool needsDisplay = false;

    float contentCompressionResistancePriority(LayoutOrientation orientation) const;
    void setContentCompressionResistancePriority(float priority, LayoutOrientation orientation);
    float contentHuggingPriority(LayoutOrientation orientation) const;
    void setContentHuggingPriority(float priority, LayoutOrientation orientation);

    /// Solves the active constraints of this view and its subviews for the frames of the
    /// subviews that do not take their frames from autoresizing, then lays out each subview.
    /// Where constraints conflict, the one of lower priority gives way.
    void layoutSubtreeIfNeeded();

    /// A point of `view`'s coordinates (the window's when `view` is null) in this view's coordinates.
    GraphPoint convertFromView(GraphPoint point, const View* view) const;
    /// A point of this view's coordinates in the window's.
    GraphPoint convertToWindow(GraphPoint point) const;

protected:
    explicit View(Rect frame);

private:
    Rect frame_;
    Rect bounds_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    float compressionResistance_[2] = {750, 750};
    float hugging_[2] = {250, 250};
};

/// A view that hosts one graph (or none), drawn at the view's size.
class GraphHostingView : public View {
public:
    static std::shared_ptr<GraphHostingView> make(Rect frame = {});

    std::shared_ptr<XYGraph> hostedGraph() const { return hostedGraph_; }
    /// Hosts the graph (none detaches the current one); the graph takes the view's bounds.
    void setHostedGraph(const std::shared_ptr<XYGraph>& graph);
    void setFrameSize(GraphPoint size) override;

    /// Sets a priority and gives the view back, so that calls can be chained.
    std::shared_ptr<GraphHostingView> usingContentCompressionResistancePriority(float priority,
                                                                              LayoutOrientation orientation);
    std::shared_ptr<GraphHostingView> usingContentHuggingPriority(float priority, LayoutOrientation orientation);

protected:
    using View::View;

private:
    std::shared_ptr<XYGraph> hostedGraph_;
};

} // namespace dataplot
