#pragma once

#include "Platform/Foundation/Formatter.hpp"

namespace support {

/// Gives every value an empty label (blank tick labels).
class EmptyFormatter : public platform::Formatter {
public:
    std::string stringForObjectValue(const platform::ObjectValue&) const override { return {}; }
};

} // namespace support
