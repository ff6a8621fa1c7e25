/*
 * Collects failure texts and hands them to the report when the last share is destroyed.
 */
#include "Velorametrics/Core/Intents/IntentOutcome.hpp"

namespace velorametrics {

std::shared_ptr<IntentOutcome> IntentOutcome::make(Report report) {
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<IntentOutcome>(new IntentOutcome(std::move(report)));
}

IntentOutcome::~IntentOutcome() {
    if (!report_) return;
    // An exception leaving a destructor would end the program.
    try {
        report_(std::move(failures_));
    } catch (...) {
    }
}

void IntentOutcome::fail(std::string message) { failures_.push_back(std::move(message)); }

} // namespace velorametrics
