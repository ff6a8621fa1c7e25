#pragma once

// What became of one posted intent, for whoever asked for it and waits (a later start of the
// program that handed its request over). A posting carries it to the receivers; a receiver that
// carries the request out keeps a share of it while its work runs and notes each failure. The
// report runs once, when the last share is let go: after the posting was delivered and every
// piece of work it started has ended.
//
//     auto outcome = IntentOutcome::make([](std::vector<std::string> failures) { answer(failures); });
//     service.post(intent, outcome);   // receivers take their shares during delivery
//     outcome.reset();                 // the report runs when the last receiver is done
//
// Threads: shares are taken, noted on and let go on the main thread, where the report runs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velorametrics {

class IntentOutcome {
public:
    /// Gets the failure texts in the order they were noted; empty when all went well.
    using Report = std::function<void(std::vector<std::string> failures)>;

    static std::shared_ptr<IntentOutcome> make(Report report);
    /// Runs the report (an exception it throws is dropped: it runs where a share is let go).
    ~IntentOutcome();
    IntentOutcome(const IntentOutcome&) = delete;
    IntentOutcome& operator=(const IntentOutcome&) = delete;

    /// Notes that a part of the request failed, with the text the user is shown for it.
    void fail(std::string message);

private:
    explicit IntentOutcome(Report report) : report_(std::move(report)) {}

    Report report_;
    std::vector<std::string> failures_;
};

} // namespace velorametrics
