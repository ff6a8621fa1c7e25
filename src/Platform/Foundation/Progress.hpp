#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace platform {

/// Progress of a task in unit counts, with child progress objects that each stand for a number
/// of the parent's units (pending units) and cancellation that reaches the children. Long
/// computations poll `isCancelled()` or the `stopToken()`. Safe to use from any thread.
class Progress : public std::enable_shared_from_this<Progress> {
public:
    static std::shared_ptr<Progress> make(std::int64_t totalUnitCount = 0);
    /// A progress that becomes a child of `parent` standing for `pendingUnitCount` of its units.
    static std::shared_ptr<Progress> make(std::int64_t totalUnitCount, const std::shared_ptr<Progress>& parent,
                                          std::int64_t pendingUnitCount);

    std::int64_t totalUnitCount() const;
    void setTotalUnitCount(std::int64_t count);
    std::int64_t completedUnitCount() const;
    void setCompletedUnitCount(std::int64_t count);
    /// Completed units over total units, the children's fractions counted in for their pending
    /// units; 0 for a total of 0 or less; at most 1.
    double fractionCompleted() const;
    /// Total units are positive and completed ones reach them.
    bool isFinished() const;
    /// Total or completed units are negative (unknown).
    bool isIndeterminate() const;

    /// Makes `child` stand for `pendingUnitCount` of this progress's units. When the child
    /// finishes, its pending units are added to the completed units here. A child joins a
    /// cancelled parent cancelled.
    void addChild(const std::shared_ptr<Progress>& child, std::int64_t pendingUnitCount);

    /// Cancels this progress and its children, then runs the cancellation handler once.
    void cancel();
    bool isCancelled() const;
    std::stop_token stopToken() const { return stopSource_.get_token(); }
    void setCancellationHandler(std::function<void()> handler);

    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    Progress() = default;
    void childDidChange(const Progress* child);
    void setCount(std::int64_t& member, std::int64_t count);

    struct Child {
        std::shared_ptr<Progress> progress;
        std::int64_t pendingUnitCount;
    };

    mutable std::mutex mutex_;
    std::int64_t total_ = 0;
    std::int64_t completed_ = 0;
    std::vector<Child> children_;
    std::weak_ptr<Progress> parent_;
    std::stop_source stopSource_;
    std::function<void()> cancellationHandler_;
};

} // namespace platform
