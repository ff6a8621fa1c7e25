#pragma once

// One orbit observable of an instrument: the quantity, the bodies and frame it refers to and
// how its value is labelled. Items travel in three forms: the encoded form (property lists and
// JSON, keys below), a JSON text per item in the data service's records, and the dictionaries
// of older spectrometer archives (read only).

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Frames/SpiceFrame.hpp"

namespace spice {

class EventTime;

struct SpiceItem {
    enum class Observable : std::int64_t {
        none = 0,
        distance = 1,
        angle = 2,
        impactSpeed = 3,
        scSpeed = 14,
        positionLongitude = 4,
        positionLatitude = 5,
        semiMajorAxis = 6,
        excentricity = 7,
        inclination = 8,
        altitude = 9,
        sensitiveArea = 10,
        incidenceAngle = 11,
        heightAboveSymmetryPlane = 12
    };

    platform::UUID uuid;
    std::int64_t id = 0;
    std::string name;
    std::string symbol;
    Observable observable = Observable::none;
    SpiceObject target = SpiceObject::unknown;
    SpiceObject observer = SpiceObject::unknown;
    SpiceObject origin = SpiceObject::unknown;
    SpiceObject primary = SpiceObject::unknown;
    SpiceFrame frame = SpiceFrame::j2000;
    double unit = 60330.0;
    std::string unitName = "RS";
    std::string valueFormat = "%.1f";
    bool scPosition = false;
    bool impactSpeed = false;

    /// A fresh item: the defaults and the next value of the item counter as `id`.
    SpiceItem();
    /// All fields; an absent uuid gives a new random one. The counter is left alone.
    SpiceItem(std::optional<platform::UUID> uuid, std::int64_t id, std::string name, std::string symbol,
              Observable observable, SpiceObject target, SpiceObject observer, SpiceObject origin, SpiceObject primary,
              SpiceFrame frame, double unit, std::string unitName, std::string valueFormat, bool scPosition,
              bool impactSpeed);

    /// Nothing for an absent text; a text that does not decode throws its DecodingError.
    static std::optional<SpiceItem> fromJSONString(const std::optional<std::string>& json);
    /// The encoded form as JSON text; nothing when it cannot be encoded (a unit that is not finite).
    std::optional<std::string> jsonString() const;
    /// The dictionary of an older archive; never fails (defaults and fallback bodies).
    static SpiceItem fromDictionary(const platform::PlistValue::Dictionary& dictionary);

    void encode(platform::Encoder& encoder) const;
    static SpiceItem decode(platform::Decoder& decoder);

    const std::string& description() const { return symbol; }
    std::string observableName() const;

    /// The value of the observable at an event (its ephemeris time first, whose error passes on).
    double value(const EventTime& time) const;
    /// The value at an ephemeris time. The observables that need the ephemeris readers
    /// (everything but none, angle, positionLongitude and positionLatitude) are not available
    /// yet and fail with unexpectedError.
    double value(double et) const;

    /// The item counter (module-wide, on the layer's global lock).
    static std::int64_t idCounter();
    static void setIdCounter(std::int64_t value);

    friend bool operator==(const SpiceItem&, const SpiceItem&) = default;
};

} // namespace spice

template <> struct platform::EnumerationTraits<spice::SpiceItem::Observable> {
    using E = spice::SpiceItem::Observable;
    static constexpr std::string_view name = "Observable";
    // Display names.
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::distance, "Distance"},
        {E::angle, "Angle"},
        {E::impactSpeed, "Impact Speed"},
        {E::scSpeed, "SC Speed"},
        {E::positionLongitude, "Longitude"},
        {E::positionLatitude, "Latitude"},
        {E::semiMajorAxis, "Semi-Major Axis"},
        {E::excentricity, "Excentricity"},
        {E::inclination, "Inclination"},
        {E::altitude, "Altitude"},
        {E::sensitiveArea, "Sensitive Area"},
        {E::incidenceAngle, "Incidence Angle"},
        {E::heightAboveSymmetryPlane, "Height above Symmetry Plane"},
    };
    // The names of older archives; any other text reads as none.
    static constexpr EnumerationCase<E> textCases[]{
        {E::distance, "distance"},
        {E::angle, "angle"},
        {E::impactSpeed, "speed"},
        {E::impactSpeed, "impactSpeed"},
        {E::scSpeed, "scSpeed"},
        {E::positionLongitude, "positionLongitude"},
        {E::positionLatitude, "positionLatitude"},
        {E::semiMajorAxis, "semiMajorAxis"},
        {E::excentricity, "excentricity"},
        {E::inclination, "inclination"},
        {E::altitude, "altitude"},
        {E::sensitiveArea, "sensitiveArea"},
        {E::incidenceAngle, "incidenceAngle"},
    };
    static constexpr std::optional<E> textDefault = E::none;
};
