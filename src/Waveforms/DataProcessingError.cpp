/*
 * Turns an error case and its text into the description handed to the base class, while the object
 * keeps both for later inspection. For example, `invalidData` with "empty" reads "Invalid waveform
 * data: (empty)".
 */
#include "Waveforms/DataProcessingError.hpp"

namespace waveforms {

namespace {
std::string describe(DataProcessingError::Case kind, const std::string& text) {
    using C = DataProcessingError::Case;
    switch (kind) {
    case C::invalidData: return "Invalid waveform data: (" + text + ")";
    case C::invalidFitParameters: return "Invalid parameters for waveform fitting: (" + text + ")";
    case C::invalidIntervalBoundaries: return "Interval boundaries (" + text + ") are invalid";
    case C::failedAlgorithm: return "Execution of " + text + " failed";
    // The carried text is left out of this description; it can be read only through `payload()`.
    case C::failedToReadFile: return "Failed to read file";
    case C::externalMethodError: return "External method error: (" + text + ")";
    case C::failedFit: return "Failed to fit waveform: (" + text + ")";
    case C::unknownError: return "Unknown error: (" + text + ")";
    case C::invalidTimeRange: return "Invalid time range";
    case C::failedToAssignLineAmplitudes: return "Failed to assign line amplitudes";
    case C::unconvertedDnAmplitudes: return "DN amplitudes have not been converted yet";
    }
    return {};
}
} // namespace

// The base class is initialized before the members, so `describe` reads the text before it is
// moved into `payload_`.
DataProcessingError::DataProcessingError(Case kind, std::string payload)
    : Error(describe(kind, payload)), kind_(kind), payload_(std::move(payload)) {}

} // namespace waveforms
