// SIGTERM, SIGINT and SIGHUP reach the program as a quit on its main thread, never as its end by
// the signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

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

/// Sends `signal` to the whole process from another thread, as `kill` from outside does: any
/// thread may be the one that takes it.
void sendFromOutside(int signal) {
    std::thread([signal] { ::kill(::getpid(), signal); }).join();
}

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
        sendFromOutside(signal);
        EXPECT_TRUE(runEventsUntil([&] { return quits > 0; }));
        EXPECT_EQ(thread, std::this_thread::get_id());
        // Nothing more comes of the one signal.
        runEventsUntil([] { return false; }, 200);
        EXPECT_EQ(quits, 1);
    }
}

TEST(TerminationSignals, ASignalAfterTheListenerIsGoneEndsNothingAndIsNotHeardLater) {
    testsupport::qtApplication();
    { TerminationSignals gone([] {}); }
    // The process lives on: this test goes on after the signal.
    sendFromOutside(SIGTERM);
    runEventsUntil([] { return false; }, 200);
    int quits = 0;
    TerminationSignals later([&] { ++quits; });
    runEventsUntil([] { return false; }, 200);
    EXPECT_EQ(quits, 0);
    sendFromOutside(SIGTERM);
    EXPECT_TRUE(runEventsUntil([&] { return quits == 1; }));
}

} // namespace
} // namespace velorametrics
