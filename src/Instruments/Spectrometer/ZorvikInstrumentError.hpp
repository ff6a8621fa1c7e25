#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace instruments {

/// The error of the conversions of service records into instrument values.
class ZorvikInstrumentError : public platform::Error {
public:
    enum class Kind { undefinedProperty, waveformUncompressionFailed, failedJSONDecoding };

    /// "Undefined property: " + the name of the missing record field.
    static ZorvikInstrumentError undefinedProperty(std::string field) {
        return {Kind::undefinedProperty, "Undefined property: ", std::move(field)};
    }
    /// "Waveform uncompression failed " + details.
    static ZorvikInstrumentError waveformUncompressionFailed(std::string details) {
        return {Kind::waveformUncompressionFailed, "Waveform uncompression failed ", std::move(details)};
    }
    /// "JSON decoding failed: " + details.
    static ZorvikInstrumentError failedJSONDecoding(std::string details) {
        return {Kind::failedJSONDecoding, "JSON decoding failed: ", std::move(details)};
    }

    Kind kind() const noexcept { return kind_; }
    const std::string& payload() const noexcept { return payload_; }

private:
    ZorvikInstrumentError(Kind kind, const char* prefix, std::string payload)
        : platform::Error(prefix + payload), kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    std::string payload_;
};

} // namespace instruments
