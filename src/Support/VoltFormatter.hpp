#pragma once

#include "Platform/Foundation/Formatter.hpp"

namespace support {

/// Writes a 32-bit value with a volt, millivolt or microvolt unit.
class VoltFormatter : public platform::Formatter {
public:
    std::string stringForObjectValue(const platform::ObjectValue& value) const override;
    static std::string string(float value);
};

/// The volt labels of `VoltFormatter` without its NaN test and its 0.001 step; the units stay volts.
class TimeFormatter : public platform::Formatter {
public:
    std::string stringForObjectValue(const platform::ObjectValue& value) const override;
    static std::string string(float value);
};

} // namespace support
