// SIGTERM, SIGINT and SIGHUP reach the program as a quit on its main thread, never as its end by
// the signal.

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "../Views/QtTestApplication.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"

namespace velorametrics {
namespace {

/// Runs the main thread's events until `done` or `milliseconds` are up.
template <class Done>
bool runEventsUntil(Done done, int milliseconds = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// GCC's ThreadSanitizer runtime drops about one signal in ten before any handler runs (a
// program of thirty lines that sends itself one signal shows it; clang's runtime does not). Under
// it a signal that was not heard is sent again: a dropped one has done nothing at all.
#if defined(__SANITIZE_THREAD__)
constexpr int sendings = 5;
#else
constexpr int sendings = 1;
#endif

/// A thread other than the main one, idle until it goes. A signal from outside may be taken by
/// any thread; one sent to this thread runs its handler here, off the main thread, and the quit
/// must still come on the main thread.
class OtherThread {
public:
    OtherThread() : thread_([this] {
        running_ = true;
        while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }) {
        while (!running_) std::this_thread::yield();
    }
    ~OtherThread() {
        done_ = true;
        thread_.join();
    }
    void send(int signal) { ::pthread_kill(thread_.native_handle(), signal); }
    /// Sends the signal and runs the main thread's events until `heard`.
    template <class Heard>
    bool sendUntil(int signal, Heard heard) {
        for (int sent = 0; sent < sendings; ++sent) {
            send(signal);
            if (runEventsUntil(heard)) return true;
        }
        return false;
    }

private:
    std::atomic<bool> running_{false}, done_{false};
    std::thread thread_;
};

TEST(TerminationSignals, EachSignalQuitsOnTheMainThreadOnce) {
    testsupport::qtApplication();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        int quits = 0;
        std::thread::id thread;
        TerminationSignals listener([&] {
            ++quits;
            thread = std::this_thread::get_id();
        });
        ASSERT_TRUE(listener.listening());
        OtherThread other;
        EXPECT_TRUE(other.sendUntil(signal, [&] { return quits > 0; }));
        EXPECT_EQ(thread, std::this_thread::get_id());
        // Nothing more comes of the one signal.
        runEventsUntil([] { return false; }, 200);
        EXPECT_EQ(quits, 1);
    }
}

TEST(TerminationSignals, ASignalAfterTheListenerIsGoneEndsNothingAndIsNotHeardLater) {
    testsupport::qtApplication();
    OtherThread other;
    { TerminationSignals gone([] {}); }
    // The process lives on: this test goes on after the signal.
    other.send(SIGTERM);
    runEventsUntil([] { return false; }, 200);
    int quits = 0;
    TerminationSignals later([&] { ++quits; });
    runEventsUntil([] { return false; }, 200);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(other.sendUntil(SIGTERM, [&] { return quits == 1; }));
}

} // namespace
} // namespace velorametrics
