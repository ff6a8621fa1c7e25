#pragma once

// The requests to end that reach the program from outside (SIGTERM from the session or `kill`,
// SIGINT from a terminal's Ctrl+C, SIGHUP when the terminal goes) quit it the way the Quit command
// does, rather than ending it where it stands: its background work stops and is joined, a save
// under way is written whole, and it ends with status 0.

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace velorametrics {

/// Runs `quit` on the main thread's event loop for each of those signals that arrives while it
/// lives (signals close together may run it once). Its handlers stay once it is gone: a signal
/// after it, as the program tears down after its event loop, is swallowed, since the program ends
/// already. One at a time; main thread.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~TerminationSignals() override;

    /// Whether the signals are heard: false when no pipe could be made for them (the default
    /// actions stay then, and the reason went to stderr).
    bool listening() const noexcept { return notifier_ != nullptr; }

private:
    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velorametrics
