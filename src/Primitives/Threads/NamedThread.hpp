#pragma once

#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/Threads/Thread.hpp"

#include <functional>
#include <string>

namespace primitives {

/// A thread that runs one block as its whole life, then opens its latch. Its name is fixed at
/// creation.
class NamedThread : public Thread {
public:
    /// The thread is not started.
    NamedThread(std::string name, std::function<void()> block);
    ~NamedThread() override;

    std::string name() const override { return threadName_; }
    /// The name cannot be changed.
    void setName(std::string) override {}

    /// Opened when the block has returned.
    Latch& latch() { return latch_; }
    /// Waits until the block has returned and the thread has ended. Never from the thread itself.
    void waitUntilEnded() {
        // Plain wait: for the end of a thread whose block has been told to end.
        latch_.wait();
        join();
    }

protected:
    void main() override;

private:
    std::string threadName_;
    Latch latch_{1};
    std::function<void()> block_;
};

} // namespace primitives
