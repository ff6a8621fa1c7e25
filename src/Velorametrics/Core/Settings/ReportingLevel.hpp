#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace velorametrics {

/// How much the program reports. Levels compare by raw value, so "at or above debug" is one of
/// debug, verbose and none.
enum class ReportingLevel : std::int64_t { verbose = 4, debug = 3, info = 2, warning = 1, error = 0, none = 5 };

/// Whether `level` compares at or above `threshold` (by raw value).
constexpr bool reportsAtLeast(ReportingLevel level, ReportingLevel threshold) noexcept {
    return static_cast<std::int64_t>(level) >= static_cast<std::int64_t>(threshold);
}

/// The stored form of a level: its number in the order verbose, debug, info, warning, error,
/// none (0 to 5).
std::int64_t caseNumber(ReportingLevel level) noexcept;
/// The level of a stored number; none outside 0 to 5.
std::optional<ReportingLevel> reportingLevelFromCaseNumber(std::int64_t number) noexcept;
/// "All", "Debug", "Informational", "Warning", "Error", "None".
std::string_view description(ReportingLevel level) noexcept;

/// The reporting level of the settings store. Until the application installs its source this is
/// `debug`, the setting's default.
ReportingLevel currentReportingLevel();
/// Installs where `currentReportingLevel()` reads from; an empty function restores the default.
void setReportingLevelSource(std::function<ReportingLevel()> source);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ReportingLevel> {
    using E = velorametrics::ReportingLevel;
    static constexpr std::string_view name = "ReportingLevel";
    static constexpr EnumerationCase<E> cases[]{{E::verbose, "verbose"}, {E::debug, "debug"},
                                                {E::info, "info"},       {E::warning, "warning"},
                                                {E::error, "error"},     {E::none, "none"}};
};
