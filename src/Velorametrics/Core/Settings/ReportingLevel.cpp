/*
 * Converts levels to and from their stored numbers through one table, and answers the current
 * level from a replaceable source function that a mutex guards.
 */
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

#include <mutex>

namespace velorametrics {
namespace {
std::mutex sourceMutex;
std::function<ReportingLevel()>& source() {
    static std::function<ReportingLevel()> function;
    return function;
}
} // namespace

namespace {
// The position is the stored number, so reordering would change the meaning of saved settings. It
// differs from the raw value: error is raw 0 but number 4, debug raw 3 but number 1.
constexpr ReportingLevel byCaseNumber[] = {ReportingLevel::verbose, ReportingLevel::debug, ReportingLevel::info,
                                           ReportingLevel::warning, ReportingLevel::error, ReportingLevel::none};
} // namespace

std::int64_t caseNumber(ReportingLevel level) noexcept {
    for (std::int64_t n = 0; n < 6; ++n)
        if (byCaseNumber[n] == level) return n;
    // Reached only by a value that is no enumerator; 1 is debug.
    return 1;
}

std::optional<ReportingLevel> reportingLevelFromCaseNumber(std::int64_t number) noexcept {
    if (number < 0 || number > 5) return std::nullopt;
    return byCaseNumber[number];
}

std::string_view description(ReportingLevel level) noexcept {
    switch (level) {
    case ReportingLevel::verbose: return "All";
    case ReportingLevel::debug: return "Debug";
    case ReportingLevel::info: return "Informational";
    case ReportingLevel::warning: return "Warning";
    case ReportingLevel::error: return "Error";
    case ReportingLevel::none: return "None";
    }
    return "Debug";
}

ReportingLevel currentReportingLevel() {
    std::function<ReportingLevel()> function;
    {
        std::lock_guard lock(sourceMutex);
        function = source();
    }
    // Called on a copy after the lock is released, so a source that itself installs another one
    // does not deadlock.
    return function ? function() : ReportingLevel::debug;
}

void setReportingLevelSource(std::function<ReportingLevel()> function) {
    std::lock_guard lock(sourceMutex);
    source() = std::move(function);
}

} // namespace velorametrics
