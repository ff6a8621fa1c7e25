#pragma once

// Small builders shared by the model tests.

#include <string>
#include <vector>

#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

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

/// A test's own project or spectra, writable for setting up a fixture directly (the program
/// writes a document's project through its edit history only).
inline std::shared_ptr<Project> writable(const std::shared_ptr<const Project>& project) {
    return std::const_pointer_cast<Project>(project);
}
inline std::shared_ptr<Spectrum> writable(const std::shared_ptr<const Spectrum>& spectrum) {
    // Counted as the history's writer counts it, so that the project's snapshots follow.
    if (spectrum) spectrum->noteValueWrite();
    return std::const_pointer_cast<Spectrum>(spectrum);
}
inline std::vector<std::shared_ptr<Spectrum>> writable(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    std::vector<std::shared_ptr<Spectrum>> list;
    for (const auto& spectrum : spectra) list.push_back(writable(spectrum));
    return list;
}

} // namespace velorametrics::testing
