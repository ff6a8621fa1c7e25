#pragma once

// Collects the entries that a numerics log category writes while a test runs, debug included.

#include "LogCapture.hpp"

namespace fittests {

class LogCapture : public testsupport::LogCapture {
public:
    explicit LogCapture(const std::string& category)
        : testsupport::LogCapture("NumericalMethods", category, spdlog::level::debug) {}
};

} // namespace fittests
