#pragma once

// Collects the records that a logger of module Support receives while a test runs.

#include "LogCapture.hpp"

namespace supporttests {

class LogCapture : public testsupport::LogCapture {
public:
    explicit LogCapture(const std::string& category) : testsupport::LogCapture("Support", category) {}
};

} // namespace supporttests
