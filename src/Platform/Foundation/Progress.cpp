/*
 * Keeps a tree of unit counts in which parents own their children and children point back weakly,
 * so no ownership cycle forms. A finished child is credited to its parent's completed units and
 * dropped, and that credit can finish the parent in turn. Cancellation travels the other way, from
 * parent to children. Each object guards its own counts with its own mutex, released before
 * another object is called.
 */
#include "Platform/Foundation/Progress.hpp"

#include <algorithm>

namespace platform {

std::shared_ptr<Progress> Progress::make(std::int64_t totalUnitCount) {
    // The constructor is private, which rules out `make_shared`; shared ownership is needed for
    // `weak_from_this` in `addChild`.
    std::shared_ptr<Progress> progress(new Progress());
    progress->total_ = totalUnitCount;
    return progress;
}

std::shared_ptr<Progress> Progress::make(std::int64_t totalUnitCount, const std::shared_ptr<Progress>& parent,
                                         std::int64_t pendingUnitCount) {
    auto progress = make(totalUnitCount);
    if (parent) parent->addChild(progress, pendingUnitCount);
    return progress;
}

std::int64_t Progress::totalUnitCount() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void Progress::setTotalUnitCount(std::int64_t count) { setCount(total_, count); }

std::int64_t Progress::completedUnitCount() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

// Replaces the whole count, including units credited by finished children.
void Progress::setCompletedUnitCount(std::int64_t count) { setCount(completed_, count); }

void Progress::setCount(std::int64_t& member, std::int64_t count) {
    std::weak_ptr<Progress> parent;
    {
        std::lock_guard lock(mutex_);
        member = count;
        parent = parent_;
    }
    // Called after unlocking, since `childDidChange` calls `isFinished` on this object, which
    // locks the same mutex again.
    if (auto strong = parent.lock()) strong->childDidChange(this);
}

double Progress::fractionCompleted() const {
    std::vector<Child> children;
    std::int64_t total, completed;
    {
        std::lock_guard lock(mutex_);
        children = children_;
        total = total_;
        completed = completed_;
    }
    if (total <= 0) return 0.0;
    double units = static_cast<double>(std::max<std::int64_t>(completed, 0));
    // With 10 units in total, 2 completed and a half-done child standing for 4, this gives 2 + 0.5
    // * 4 = 4, so 0.4.
    for (const auto& child : children) units += child.progress->fractionCompleted() * static_cast<double>(child.pendingUnitCount);
    return std::clamp(units / static_cast<double>(total), 0.0, 1.0);
}

bool Progress::isFinished() const {
    std::lock_guard lock(mutex_);
    // Unfinished children's fractions do not count here, and a total of 0 is never finished.
    return total_ > 0 && completed_ >= total_;
}

bool Progress::isIndeterminate() const {
    std::lock_guard lock(mutex_);
    return total_ < 0 || completed_ < 0;
}

void Progress::addChild(const std::shared_ptr<Progress>& child, std::int64_t pendingUnitCount) {
    if (!child || child.get() == this) return;
    bool cancelled;
    {
        std::lock_guard lock(mutex_);
        children_.push_back({child, pendingUnitCount});
        // Read under the lock that adds the child, so a concurrent `cancel` either finds the child
        // in the list or is noticed here.
        cancelled = stopSource_.stop_requested();
    }
    {
        std::lock_guard lock(child->mutex_);
        child->parent_ = weak_from_this();
    }
    if (cancelled) child->cancel();
    childDidChange(child.get()); // a child that is finished already counts at once
}

void Progress::childDidChange(const Progress* child) {
    if (!child->isFinished()) return;
    std::weak_ptr<Progress> parent;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.progress.get() == child; });
        // A child already credited is no longer listed, so repeated reports add its units once.
        if (it == children_.end()) return;
        completed_ += it->pendingUnitCount;
        children_.erase(it);
        parent = parent_;
    }
    if (auto strong = parent.lock()) strong->childDidChange(this);
}

void Progress::cancel() {
    std::vector<Child> children;
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        // Tested and set under the lock, so of several concurrent calls only one goes on to the
        // children and the handler.
        if (stopSource_.stop_requested()) return;
        stopSource_.request_stop();
        children = children_;
        handler = cancellationHandler_;
    }
    for (const auto& child : children) child.progress->cancel();
    if (handler) handler();
}

bool Progress::isCancelled() const { return stopSource_.stop_requested(); }

void Progress::setCancellationHandler(std::function<void()> handler) {
    bool cancelled;
    {
        std::lock_guard lock(mutex_);
        cancellationHandler_ = handler;
        cancelled = stopSource_.stop_requested();
    }
    // A handler set after cancellation runs at once.
    if (cancelled && handler) handler();
}

} // namespace platform
