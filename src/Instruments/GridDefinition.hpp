#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Instruments/InstrumentEnumerations.hpp"
#include "Instruments/SensorGeometry.hpp"
#include "Instruments/ProgramDatabase.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace instruments {

/// The kinds of grid feature; each selects its own evaluation and fit.
enum class GridFeatureType : std::int64_t { none = 0, triangle, rectangle, qpOstel, qpTolvo };

std::string_view shortDescription(GridFeatureType type) noexcept;
/// The short descriptions of all kinds in case order.
const std::vector<std::string_view>& gridFeatureShortDescriptions();
/// One of none, triangle, rectangle (the QP kinds are never drawn).
GridFeatureType randomGridFeatureType();
/// Number of characteristic times of a feature: 0, 1 for triangle, 4 for the QP kinds.
std::size_t featureTimeCount(GridFeatureType type) noexcept;

template <> struct DatabaseFallback<GridFeatureType> { static constexpr auto value = GridFeatureType::none; };

using Duration = platform::Measurement<platform::UnitDuration>;

/// One wire grid of a grid sensor. Two grids are equal when their UUIDs are.
struct GridDefinition {
    platform::UUID uuid;
    std::string name;
    /// Distance from the target, which the particle reaches at time 0.
    Length position{0.0, platform::UnitLength::meters()};
    Angle orientation{0.0, platform::UnitAngle::degrees()};
    /// A grounded shielding grid rather than a sensing electrode.
    bool isOnGround = true;
    double transmission = 1.0;
    std::optional<Duration> timeConstant;

    GridDefinition() = default;
    GridDefinition(std::optional<platform::UUID> uuid, std::string name, Length position, Angle orientation,
                   bool isOnGround, double transmission, std::optional<Duration> timeConstant);
    /// Nothing for no grid; otherwise every field, the UUID only when `keepingIdentity`.
    static std::optional<GridDefinition> copying(const std::optional<GridDefinition>& grid, bool keepingIdentity);

    bool isCSAElectrode() const noexcept { return !isOnGround; }
    std::string description() const;

    void encode(platform::Encoder& encoder) const;
    static GridDefinition decode(platform::Decoder& decoder);

    friend bool operator==(const GridDefinition& a, const GridDefinition& b) noexcept { return a.uuid == b.uuid; }
};

/// A grid sensor: its grids, in the order a particle crosses them, and its feature kind. Equal
/// when UUID, name and the grids' UUIDs agree; `progress` is never coded or compared.
struct GridSensorDefinition {
    platform::UUID uuid;
    std::string name;
    GridFeatureType featureType = GridFeatureType::none;
    std::vector<GridDefinition> grids;
    std::shared_ptr<platform::Progress> progress = platform::Progress::make();

    GridSensorDefinition() = default;
    GridSensorDefinition(std::optional<platform::UUID> uuid, std::string name, GridFeatureType featureType,
                         std::vector<GridDefinition> grids);

    std::size_t featureTimeCount() const noexcept { return instruments::featureTimeCount(featureType); }

    void encode(platform::Encoder& encoder) const;
    static GridSensorDefinition decode(platform::Decoder& decoder);
    std::string jsonString() const;
    /// Nothing for no text; a malformed text throws the decoder's error.
    static std::optional<GridSensorDefinition> fromJSONString(const std::optional<std::string>& text);

    friend bool operator==(const GridSensorDefinition& a, const GridSensorDefinition& b) noexcept;
};

} // namespace instruments

template <> struct platform::EnumerationTraits<instruments::GridFeatureType> {
    using E = instruments::GridFeatureType;
    static constexpr std::string_view name = "GridFeatureType";
    static constexpr EnumerationCase<E> cases[]{{E::none, "No Grid Feature"},
                                                {E::triangle, "Triangular Feature"},
                                                {E::rectangle, "Rectangular Feauture"},
                                                {E::qpOstel, "QP Feature (Ostel)"},
                                                {E::qpTolvo, "QP Feature (Tolvo)"}};
};

template <> struct std::hash<instruments::GridDefinition> {
    std::size_t operator()(const instruments::GridDefinition& grid) const noexcept {
        return std::hash<platform::UUID>()(grid.uuid);
    }
};
template <> struct std::hash<instruments::GridSensorDefinition> {
    std::size_t operator()(const instruments::GridSensorDefinition& sensor) const noexcept {
        return std::hash<platform::UUID>()(sensor.uuid);
    }
};
