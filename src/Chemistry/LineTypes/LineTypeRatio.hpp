#pragma once

// Two line types as numerator (`upper`) and denominator (`lower`) of an abundance ratio. The
// record's coding, text forms and predefined ratios join it when they are built.

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

struct LineTypeRatio {
    platform::UUID id;
    LineType upper;
    LineType lower;

    /// A new identifier, sodium-23 over potassium-39.
    LineTypeRatio() : upper(LineType::sodium()), lower(LineType::potassium()) {}
    LineTypeRatio(platform::UUID id, LineType upper, LineType lower)
        : id(id), upper(std::move(upper)), lower(std::move(lower)) {}
};

} // namespace chemistry
