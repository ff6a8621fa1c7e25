/*
 * Reads the current reporting level from a replaceable source function, guarded by a mutex, and
 * reports debug while none is set.
 */
#include "Velorametrics/Model/ReportingLevel.hpp"

#include <mutex>

namespace velorametrics {
namespace {
std::mutex sourceMutex;
std::function<ReportingLevel()>& source() {
    static std::function<ReportingLevel()> function;
    return function;
}
} // namespace

ReportingLevel currentReportingLevel() {
    std::function<ReportingLevel()> function;
    {
        std::lock_guard lock(sourceMutex);
        // Copied under the lock but called after its release, so the source may itself call
        // setReportingLevelSource without deadlocking.
        function = source();
    }
    return function ? function() : ReportingLevel::debug;
}

void setReportingLevelSource(std::function<ReportingLevel()> function) {
    std::lock_guard lock(sourceMutex);
    source() = std::move(function);
}

} // namespace velorametrics
