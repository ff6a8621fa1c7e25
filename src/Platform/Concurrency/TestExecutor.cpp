/*
 * Keeps blocks in a map sorted by due time, then by queue order, and runs them from the front once
 * the virtual clock has reached them. The mutex guards map and clock but is never held while a
 * block runs, so blocks can queue more.
 */
#include "Platform/Concurrency/TestExecutor.hpp"

#include <algorithm>

#include "Platform/Foundation/Error.hpp"

namespace platform {

TestExecutor::TestExecutor() : mainThread_(std::this_thread::get_id()) {}

void TestExecutor::execute(Block block) { executeAfter(0.0, std::move(block)); }

void TestExecutor::executeAfter(double seconds, Block block) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero, so no block is due in the past; the sequence number keeps
    // equal due times apart, and `emplace` drops none.
    blocks_.emplace(Key{now_ + std::max(seconds, 0.0), nextSequence_++}, std::move(block));
}

double TestExecutor::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool TestExecutor::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

bool TestExecutor::runPendingBlock() {
    if (!isMainThread()) return false;
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (blocks_.empty() || blocks_.begin()->first.first > now_) return false;
        block = std::move(blocks_.begin()->second);
        blocks_.erase(blocks_.begin());
    }
    block();
    return true;
}

std::size_t TestExecutor::runUntilIdle() {
    if (!isMainThread()) fatalError("The test executor runs on the thread that made it");
    std::size_t count = 0;
    while (runPendingBlock()) ++count;
    return count;
}

void TestExecutor::advance(double seconds) {
    if (!isMainThread()) fatalError("The test executor runs on the thread that made it");
    double target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + std::max(seconds, 0.0);
    }
    // From 0, `advance(0.1)` with a block due at 0.05 sets the clock to 0.05 and runs it; if that
    // queues another after 0.02, it runs at 0.07, before the clock ends at 0.1.
    for (;;) {
        runUntilIdle();
        std::lock_guard lock(mutex_);
        if (blocks_.empty() || blocks_.begin()->first.first > target) {
            now_ = target;
            break;
        }
        now_ = blocks_.begin()->first.first;
    }
    runUntilIdle();
}

std::size_t TestExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

TestExecutor::Installation::Installation()
    : executor_(std::make_shared<TestExecutor>()), previous_(installExecutors({executor_, executor_})) {}

// Puts back what this installation replaced, so nested ones must end in reverse order.
TestExecutor::Installation::~Installation() { installExecutors(std::move(previous_)); }

} // namespace platform
