#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomUnits/Polarity.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

class Spectrum;

/// One spectrum read from an HDF5 data-set file: a spectrum group's name and attributes with its
/// fitted lines. A plain value; two records are equal when their `uuid` values are.
struct H5Spectrum {
    /// From the group name; a fresh random UUID when the name does not parse.
    platform::UUID uuid;
    /// From the group name; -1 when the name does not parse.
    std::int64_t nr = -1;
    std::optional<std::string> title;
    platform::Date eventTime;
    std::optional<platform::UUID> instrumentID;
    std::optional<platform::UUID> compositionTypeUUID;
    customunits::Polarity polarity = customunits::Polarity::positive;
    /// Seconds per square root of u; 0 when the file gives none.
    double stretchParameter = 0;
    double shiftParameter = 0;
    /// As stored, no unit applied.
    std::optional<double> mass;
    std::optional<double> radius;
    /// km/s.
    std::optional<double> speed;
    std::vector<Line> lines;

    /// True only for a present `id` equal to `uuid`.
    bool isIdentified(const std::optional<platform::UUID>& id) const { return id && *id == uuid; }

    friend bool operator==(const H5Spectrum& a, const H5Spectrum& b) { return a.uuid == b.uuid; }
};

/// A new project spectrum from a record: its id, lines, name (the title, or "Spectrum " and the
/// number), stretch parameter and impact speed; default sequences; selected; heights, areas and
/// line types refreshed.
std::shared_ptr<Spectrum> makeSpectrum(H5Spectrum h5Spectrum);

} // namespace velorametrics
