#pragma once

#include "Platform/Foundation/Formatter.hpp"

namespace support {

/// Writes a value as mantissa and power of ten with a superscript exponent: 2.5∙10⁻³, 10⁴.
class PowerFormatter : public platform::Formatter {
public:
    std::string stringForObjectValue(const platform::ObjectValue& value) const override;

    /// The label of one value; infinities give "∞" and "-∞".
    static std::string string(double value);
};

} // namespace support
