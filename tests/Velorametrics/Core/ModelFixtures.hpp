#pragma once

// Small builders shared by the model tests.

#include <string>
#include <vector>

#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics::testing {

/// A Gaussian line of this peak height at `massAtPeak`.
inline Line gaussianLine(double massAtPeak, double height, double area = 1.0) {
    Line line;
    line.massAtPeak = massAtPeak;
    line.area = area;
    line.shapeParameter = {1e-6, 1e-9, height};
    return line;
}

template <typename T> platform::PlistValue plistOf(const T& value) {
    return platform::PropertyListEncoder().encodeToValue(value);
}

template <typename T> T fromPlist(const platform::PlistValue& value) {
    return platform::PropertyListDecoder().decode<T>(value);
}

inline std::vector<std::string> keysOf(const platform::PlistValue& value) {
    std::vector<std::string> keys;
    for (const auto& [key, element] : value.asDictionary()) keys.push_back(key);
    return keys;
}

inline bool isNullMarker(const platform::PlistValue* value) { return value && value->isString() && value->asString() == "$null"; }

} // namespace velorametrics::testing
