#include "Velorametrics/Shell/TerminationSignals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <QSocketNotifier>

namespace velorametrics {

namespace {

// A signal handler may do next to nothing: it writes a byte into a pipe, whose reading end the
// main thread's event loop watches.
std::array<int, 2> signalPipe{-1, -1};

void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request that has not been read yet: nothing is lost.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

constexpr std::array terminationSignals{SIGTERM, SIGINT, SIGHUP};

void drain() {
    std::array<char, 64> bytes{};
    while (::read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
    }
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "velorametrics: a termination signal will end the program at once: " << std::strerror(errno)
                  << "\n";
        return;
    }
    // What came while nobody listened was swallowed then, and stays so.
    drain();
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        drain();
        quit_();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call of any thread interrupted by the signal goes on.
    action.sa_flags = SA_RESTART;
    for (const int signal : terminationSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() = default;

} // namespace velorametrics
