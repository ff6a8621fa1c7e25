/*
 * Runs one stored block, then counts down a latch.
 */
#include "Primitives/Threads/NamedThread.hpp"

namespace primitives {

NamedThread::NamedThread(std::string name, std::function<void()> block)
    : Thread(name), threadName_(std::move(name)), block_(std::move(block)) {}

NamedThread::~NamedThread() {
    // The base destructor's join would come after block_ and latch_ are gone.
    join();
}

void NamedThread::main() {
    block_();
    latch_.countDownAndWait();
}

} // namespace primitives
