/*
 * Keeps a tree of views and turns the layout constraints between them into frames. A superview
 * owns its subviews and the constraints it holds, while the links back up are weak. Activating a
 * constraint stores it on the nearest view containing both items; layoutSubtreeIfNeeded later
 * reads the stored constraints, works out unknown edges and writes frames from the top down. A
 * hosting view passes its bounds on to its graph when its size is set.
 */
#include "DataPlot/Model/View.hpp"

#include <algorithm>
#include <map>

#include "DataPlot/Model/XYGraph.hpp"

namespace dataplot {

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& firstItem,
                                                         LayoutAttribute firstAttribute,
                                                         const std::shared_ptr<View>& secondItem,
                                                         LayoutAttribute secondAttribute, double multiplier,
                                                         double constant) {
    auto c = std::make_shared<LayoutConstraint>();
    c->firstItem = firstItem;
    c->firstAttribute = firstAttribute;
    c->secondItem = secondItem;
    c->secondAttribute = secondItem ? secondAttribute : LayoutAttribute::notAnAttribute;
    c->multiplier = multiplier;
    c->constant = constant;
    return c;
}

namespace {

std::vector<View*> ancestry(View* view) {
    std::vector<View*> chain;
    for (auto* v = view; v; v = v->superview().get()) chain.push_back(v);
    return chain;
}

} // namespace

// The flag itself is written by addConstraint and removeConstraint, so a constraint that finds no
// holder stays inactive. Put both views in one tree before activating.
void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    if (!active) {
        if (auto holder = holder_.lock()) holder->removeConstraint(shared_from_this());
        return;
    }
    auto first = firstItem.lock();
    auto second = secondItem.lock();
    std::shared_ptr<View> holder = first;
    if (first && second) {
        const auto firstChain = ancestry(first.get());
        holder.reset();
        // Walks up from the second item, so the first match is the nearest common ancestor: the
        // superview for two siblings, the second item itself when it contains the first.
        for (auto* v : ancestry(second.get()))
            if (std::find(firstChain.begin(), firstChain.end(), v) != firstChain.end()) {
                holder = v->shared_from_this();
                break;
            }
    }
    if (holder) holder->addConstraint(shared_from_this());
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) c->setActive(true);
}

std::shared_ptr<View> View::make(Rect frame) { return std::shared_ptr<View>(new View(frame)); }

View::View(Rect frame) : frame_(frame), bounds_{0, 0, frame.width, frame.height} {}

void View::setFrame(const Rect& frame) {
    setFrameOrigin({frame.x, frame.y});
    setFrameSize({frame.width, frame.height});
}

void View::setFrameOrigin(GraphPoint origin) {
    frame_.x = origin.x;
    frame_.y = origin.y;
}

void View::setFrameSize(GraphPoint size) {
    // Taken before the frame is overwritten, as resizable subviews grow by these amounts. Widening
    // a view from 100 to 140 turns a width-sizable subview of 60 into 100.
    const double dw = size.x - frame_.width, dh = size.y - frame_.height;
    frame_.width = size.x;
    frame_.height = size.y;
    bounds_.width = size.x;
    bounds_.height = size.y;
    if (!autoresizesSubviews || (dw == 0 && dh == 0)) return;
    for (const auto& sub : subviews_) {
        if (!sub->translatesAutoresizingMaskIntoConstraints) continue;
        Rect f = sub->frame();
        if (sub->autoresizingMask & widthSizable) f.width = std::max(0.0, f.width + dw);
        if (sub->autoresizingMask & heightSizable) f.height = std::max(0.0, f.height + dh);
        sub->setFrame(f);
    }
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this) return;
    // A view has one superview at most; leaving the former one also drops the constraints held
    // there that mention it.
    view->removeFromSuperview();
    view->superview_ = weak_from_this();
    subviews_.push_back(view);
}

void View::removeFromSuperview() {
    auto super = superview();
    if (!super) return;
    // A copy, since removeConstraint edits the list being walked. Constraints held further up or
    // by the view itself stay.
    auto held = super->constraints_;
    for (const auto& c : held) {
        auto first = c->firstItem.lock();
        auto second = c->secondItem.lock();
        if (first.get() == this || second.get() == this) super->removeConstraint(c);
    }
    std::erase_if(super->subviews_, [this](const auto& v) { return v.get() == this; });
    superview_.reset();
}

void View::removeAllSubviews() {
    const auto subs = subviews_;
    for (const auto& v : subs) v->removeFromSuperview();
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint || std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) return;
    // Has to come before the new holder is stored, because removal resets the holder and the
    // active flag.
    if (auto old = constraint->holder_.lock(); old && old.get() != this) old->removeConstraint(constraint);
    constraints_.push_back(constraint);
    constraint->holder_ = weak_from_this();
    constraint->active_ = true;
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    const auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end()) return;
    constraints_.erase(it);
    constraint->holder_.reset();
    constraint->active_ = false;
}

float View::contentCompressionResistancePriority(LayoutOrientation o) const {
    return compressionResistance_[static_cast<int>(o)];
}
void View::setContentCompressionResistancePriority(float p, LayoutOrientation o) {
    compressionResistance_[static_cast<int>(o)] = p;
}
float View::contentHuggingPriority(LayoutOrientation o) const { return hugging_[static_cast<int>(o)]; }
void View::setContentHuggingPriority(float p, LayoutOrientation o) { hugging_[static_cast<int>(o)] = p; }

namespace {

// The unknowns of one subview per direction: its low edge, high edge and extent; any two give the third.
struct Span {
    std::optional<double> low, high, extent;
    // At most one line can apply, as each needs two known values and a missing third: low 10 and
    // extent 50 give high 60. A full span stays as it is, even if its values disagree.
    bool close() {
        bool changed = false;
        if (low && high && !extent) extent = *high - *low, changed = true;
        if (low && extent && !high) high = *low + *extent, changed = true;
        if (high && extent && !low) low = *high - *extent, changed = true;
        return changed;
    }
};

struct Frame {
    Span x, y;
};

bool horizontal(LayoutAttribute a) {
    return a == LayoutAttribute::left || a == LayoutAttribute::right || a == LayoutAttribute::leading ||
           a == LayoutAttribute::trailing || a == LayoutAttribute::width;
}

// Returns a reference so that the solver can fill the unknown. Coordinates run upwards, so bottom
// is the low edge; leading and trailing are taken as left and right.
std::optional<double>& slot(Frame& f, LayoutAttribute a) {
    Span& s = horizontal(a) ? f.x : f.y;
    switch (a) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
    case LayoutAttribute::bottom: return s.low;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
    case LayoutAttribute::top: return s.high;
    default: return s.extent;
    }
}

} // namespace

// Lays out one level, then descends. The view's own edges are all known, so constraints here place
// subviews but never resize the container.
void View::layoutSubtreeIfNeeded() {
    // The container's own edges, in its bounds coordinates.
    Frame self;
    self.x = {0.0, bounds_.width, bounds_.width};
    self.y = {0.0, bounds_.height, bounds_.height};

    std::map<const View*, Frame> unknowns;
    for (const auto& sub : subviews_) {
        Frame f;
        // Autoresized subviews enter fully known: others can be tied to them, yet no constraint
        // changes them.
        if (sub->translatesAutoresizingMaskIntoConstraints) {
            const Rect r = sub->frame();
            f.x = {r.minX(), r.maxX(), r.width};
            f.y = {r.minY(), r.maxY(), r.height};
        }
        unknowns[sub.get()] = f;
    }

    std::vector<std::shared_ptr<LayoutConstraint>> all = constraints_;
    // A constraint on a single view, such as a fixed width, is held by that view itself, so the
    // container has to collect it.
    for (const auto& sub : subviews_)
        for (const auto& c : sub->constraints_)
            if (auto first = c->firstItem.lock(); first == sub && !c->secondItem.lock()) all.push_back(c);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->priority > b->priority; });

    // Null for a view that is neither this one nor a direct subview; constraints reaching deeper
    // are skipped.
    auto frameOf = [&](const std::shared_ptr<View>& v) -> Frame* {
        if (!v) return nullptr;
        if (v.get() == this) return &self;
        const auto it = unknowns.find(v.get());
        return it == unknowns.end() ? nullptr : &it->second;
    };

    // Propagation: always apply the strongest constraint that can fix one more unknown. A
    // constraint whose items are all known by then is one that gives way.
    for (bool progress = true; progress;) {
        progress = false;
        for (const auto& c : all) {
            Frame* first = frameOf(c->firstItem.lock());
            if (!first) continue;
            auto second = c->secondItem.lock();
            Frame* secondFrame = second ? frameOf(second) : nullptr;
            if (second && !secondFrame) continue;
            auto& lhs = slot(*first, c->firstAttribute);
            std::optional<double> rhs;
            if (!second) rhs = c->constant;
            else if (auto& s = slot(*secondFrame, c->secondAttribute)) rhs = c->multiplier * *s + c->constant;
            if (!lhs && rhs) {
                lhs = rhs;
            } else if (lhs && !rhs && second && c->multiplier != 0) {
                // Solves the equation for the second item: with first 110, constant 10 and
                // multiplier 0.5 it gets 200. A zero multiplier tells nothing about it.
                slot(*secondFrame, c->secondAttribute) = (*lhs - c->constant) / c->multiplier;
            } else {
                continue;
            }
            // Derived values must be in place before a weaker constraint is tried: with left 10
            // and right 90 known the width becomes 80, and a weaker one asking for 50 finds it
            // taken.
            for (auto& [view, f] : unknowns) f.x.close(), f.y.close();
            progress = true;
            break;
        }
    }

    for (const auto& sub : subviews_) {
        if (!sub->translatesAutoresizingMaskIntoConstraints) {
            const Frame& f = unknowns[sub.get()];
            Rect r = sub->frame();
            // What stayed unknown keeps its present value. A high edge known alone changes
            // nothing, as only low edge and extent are written.
            if (f.x.low) r.x = *f.x.low;
            if (f.x.extent) r.width = *f.x.extent;
            if (f.y.low) r.y = *f.y.low;
            if (f.y.extent) r.height = *f.y.extent;
            sub->setFrame(r);
        }
        // Runs after the frame is set, because the subview's own layout starts from its new
        // bounds.
        sub->layoutSubtreeIfNeeded();
    }
}

// Adds each level's frame origin and takes off its bounds origin, the root included.
GraphPoint View::convertToWindow(GraphPoint p) const {
    for (const View* v = this; v; v = v->superview().get()) {
        p.x += v->frame_.x - v->bounds_.x;
        p.y += v->frame_.y - v->bounds_.y;
    }
    return p;
}

// A null view means the point is in window coordinates already. With this view's origin at (20,
// 30) in the window, (50, 50) becomes (30, 20).
GraphPoint View::convertFromView(GraphPoint p, const View* view) const {
    if (view) p = view->convertToWindow(p);
    const GraphPoint origin = convertToWindow({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

std::shared_ptr<GraphHostingView> GraphHostingView::make(Rect frame) {
    return std::shared_ptr<GraphHostingView>(new GraphHostingView(frame));
}

void GraphHostingView::setHostedGraph(const std::shared_ptr<XYGraph>& graph) {
    if (hostedGraph_ == graph) return;
    // The old graph must lose its link, or it would go on converting points through this view.
    if (hostedGraph_) hostedGraph_->hostingView.reset();
    hostedGraph_ = graph;
    if (graph) {
        graph->hostingView = std::static_pointer_cast<GraphHostingView>(shared_from_this());
        graph->frame = bounds();
    }
}

void GraphHostingView::setFrameSize(GraphPoint size) {
    // The base call comes first because it updates the bounds that the graph then takes over.
    View::setFrameSize(size);
    if (hostedGraph_) hostedGraph_->frame = bounds();
}

std::shared_ptr<GraphHostingView> GraphHostingView::usingContentCompressionResistancePriority(
    float priority, LayoutOrientation orientation) {
    setContentCompressionResistancePriority(priority, orientation);
    return std::static_pointer_cast<GraphHostingView>(shared_from_this());
}

std::shared_ptr<GraphHostingView> GraphHostingView::usingContentHuggingPriority(float priority,
                                                                                LayoutOrientation orientation) {
    setContentHuggingPriority(priority, orientation);
    return std::static_pointer_cast<GraphHostingView>(shared_from_this());
}

} // namespace dataplot
