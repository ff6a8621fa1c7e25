#pragma once

// Waiting in a test for what the event loop and the workers bring about: by a condition and a
// deadline in seconds, never by a count of turns, which a fast or a loaded machine runs through
// before the work is done.

#include <chrono>
#include <thread>

#include <QCoreApplication>

namespace testsupport {

/// Turns the event loop until `done()` holds or `limit` has passed; whether it holds. Between
/// turns the thread lets the workers have the processor a moment.
template <class Condition>
bool turnEventLoopUntil(Condition&& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

/// Turns the event loop for `span` of wall time, for what must not happen within it.
inline void turnEventLoopFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace testsupport
