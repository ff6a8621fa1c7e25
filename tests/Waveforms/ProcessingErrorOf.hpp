#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "Waveforms/DataProcessingError.hpp"

namespace waveformtests {

/// The DataProcessingError `f` throws; a test failure when it throws none.
inline waveforms::DataProcessingError processingErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const waveforms::DataProcessingError& error) {
        return error;
    }
    ADD_FAILURE() << "no DataProcessingError";
    return waveforms::DataProcessingError::unknownError("");
}

} // namespace waveformtests
