#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

/// The object value a formatter receives: none, an integer, a floating-point number or a text.
using ObjectValue = std::variant<std::monostate, std::int64_t, double, std::string>;

/// The number held by an object value; none for no value and for a text.
inline bool numberOf(const ObjectValue& value, double& number) {
    if (const auto* d = std::get_if<double>(&value)) {
        number = *d;
        return true;
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        number = static_cast<double>(*i);
        return true;
    }
    return false;
}

/// Base of the formatters that turn an object value into a text (axis labels and the like).
class Formatter {
public:
    virtual ~Formatter() = default;
    virtual std::string stringForObjectValue(const ObjectValue& value) const = 0;
};

} // namespace platform
