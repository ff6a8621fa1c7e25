/*
 * Describes one geometric quantity by its bodies, frame, unit and format, stores and restores that
 * description, and computes the quantity for a given time. A default-constructed item draws a
 * fresh id, whereas items from JSON or a property list pass through the long constructor and keep
 * the id they carry. The id counter is the one piece of state shared between items and sits behind
 * the process-wide lock. Restoring items does not move it, so whoever loads them has to set it
 * past their highest id to keep new ids distinct.
 */
#include "Spice/Items/SpiceItem.hpp"

#include <cmath>


#include "Platform/Coding/JSONCoding.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Spice/Bodies/SpiceObjectGeometry.hpp"
#include "Spice/GlobalLock.hpp"
#include "Spice/SensitiveAreaTable.hpp"
#include "Spice/Spice.hpp"
#include "Spice/SpiceError.hpp"
#include "Spice/Time/EventTime.hpp"

namespace spice {

namespace {

// Built on first use, so an item constructed during static initialisation of another source file
// still finds it ready. Its lock is common to all boxes using GlobalLock, so work done while
// holding it holds up the others too.
primitives::Locked<std::int64_t, GlobalLock>& counter() {
    static primitives::Locked<std::int64_t, GlobalLock> box(0);
    return box;
}

} // namespace

// Raising and reading happen under one hold of the lock, so two threads cannot draw the same id.
// The first id is 1.
SpiceItem::SpiceItem() : id(counter().withLock([](std::int64_t& value) { return ++value; })) {}

// Takes the id as given and leaves the counter alone. Without a stored uuid a random one is made,
// so restoring the same data twice gives two different uuids.
SpiceItem::SpiceItem(std::optional<platform::UUID> uuid_, std::int64_t id_, std::string name_, std::string symbol_,
                     Observable observable_, SpiceObject target_, SpiceObject observer_, SpiceObject origin_,
                     SpiceObject primary_, SpiceFrame frame_, double unit_, std::string unitName_,
                     std::string valueFormat_, bool scPosition_, bool impactSpeed_)
    : uuid(uuid_.value_or(platform::UUID::random())), id(id_), name(std::move(name_)), symbol(std::move(symbol_)),
      observable(observable_), target(target_), observer(observer_), origin(origin_), primary(primary_), frame(frame_),
      unit(unit_), unitName(std::move(unitName_)), valueFormat(std::move(valueFormat_)), scPosition(scPosition_),
      impactSpeed(impactSpeed_) {}

// The last id drawn, not the next: after setting the counter to 41, the next new item gets 42. A
// read followed by a set takes the lock twice, so an id drawn in between can be overwritten.
std::int64_t SpiceItem::idCounter() { return counter().wrappedValue(); }
void SpiceItem::setIdCounter(std::int64_t value) { counter().setWrappedValue(value); }

std::string SpiceItem::observableName() const { return std::string(platform::description(observable)); }

void SpiceItem::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The key strings are the storage format shared with decode; changing one here alone leaves
    // the stored items unreadable there.
    c.encode("uuid", uuid);
    c.encode("id", id);
    c.encode("name", name);
    c.encode("symbol", symbol);
    c.encode("observable", observable);
    c.encode("origin", origin);
    c.encode("target", target);
    c.encode("observer", observer);
    c.encode("frame", frame);
    c.encode("unit", unit);
    c.encode("unitName", unitName);
    c.encode("valueFormat", valueFormat);
    c.encode("scPosition", scPosition);
    c.encode("impactSpeed", impactSpeed);
    c.encode("primary", primary);
}

SpiceItem SpiceItem::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    const auto id = c.decode<std::int64_t>("id");
    auto name = c.decode<std::string>("name");
    auto symbol = c.decode<std::string>("symbol");
    const auto observable = c.decode<Observable>("observable");
    const auto target = c.decode<SpiceObject>("target");
    const auto observer = c.decode<SpiceObject>("observer");
    const auto frame = c.decode<SpiceFrame>("frame");
    const auto unit = c.decode<double>("unit");
    auto unitName = c.decode<std::string>("unitName");
    auto valueFormat = c.decode<std::string>("valueFormat");
    const auto scPosition = c.decode<bool>("scPosition");
    const auto impactSpeed = c.decode<bool>("impactSpeed");
    const auto primary = c.decode<SpiceObject>("primary");
    // Data without an origin falls back to the solar system barycentre, whereas the dictionary
    // route falls back to Saturn.
    const auto origin = c.decodeIfPresent<SpiceObject>("origin").value_or(SpiceObject::solarSystemBarycenter);
    // Target, observer, origin and primary have the same type, so swapping two of them still
    // compiles.
    return SpiceItem(uuid, id, std::move(name), std::move(symbol), observable, target, observer, origin, primary, frame,
                     unit, std::move(unitName), std::move(valueFormat), scPosition, impactSpeed);
}

std::optional<SpiceItem> SpiceItem::fromJSONString(const std::optional<std::string>& json) {
    if (!json) return std::nullopt;
    // Only absent text is turned into an empty result here; errors from decoding go on to the
    // caller.
    return platform::JSONDecoder().decode<SpiceItem>(*json);
}

std::optional<std::string> SpiceItem::jsonString() const {
    try {
        return platform::JSONEncoder().encode(*this);
    } catch (const platform::EncodingError&) {
        return std::nullopt;
    }
}

// Reads leniently: an entry that is missing or has the wrong type is replaced by a default instead
// of failing the whole item.
SpiceItem SpiceItem::fromDictionary(const platform::PlistValue::Dictionary& dictionary) {
    auto find = [&](const char* key) -> const platform::PlistValue* {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? nullptr : &it->second;
    };
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto* v = find(key);
        return v && v->isString() ? std::optional(v->asString()) : std::nullopt;
    };
    auto integer = [&](const char* key) -> std::optional<std::int64_t> {
        const auto* v = find(key);
        // Integers stored as large unsigned values are treated as absent and not squeezed into the
        // signed type.
        return v && v->isInteger() && !v->isLargeUnsigned() ? std::optional(v->asInteger()) : std::nullopt;
    };
    auto body = [&](const char* key, std::int64_t fallbackCode, SpiceObject fallback) {
        // Two fallbacks in turn: a missing code is replaced by the fallback code, and a code that
        // names no known body by the fallback body.
        return spiceObjectFromRawValue(integer(key).value_or(fallbackCode)).value_or(fallback);
    };
    std::optional<platform::UUID> uuid;
    if (auto t = text("uuid")) uuid = platform::UUID::fromString(*t);
    double unit = 60330.0;
    // One key feeds two fields according to its type. The number 1000 sets the unit to 1000.0 and
    // leaves the name "RS"; the text "km" sets the name and leaves 60330.0.
    if (const auto* v = find("unit"); v && (v->isReal() || (v->isInteger() && !v->isLargeUnsigned())))
        unit = v->isReal() ? v->asReal() : static_cast<double>(v->asInteger());
    bool scPosition = false, impactSpeed = false;
    if (const auto* v = find("scPosition"); v && v->isBoolean()) scPosition = v->asBoolean();
    if (const auto* v = find("impactSpeed"); v && v->isBoolean()) impactSpeed = v->asBoolean();
    // The central body comes from "centralObject"; a text under "unit" is the unit's name.
    return SpiceItem(uuid, integer("id").value_or(0), text("name").value_or("?"), text("symbol").value_or("?"),
                     platform::enumFromText<Observable>(text("observable").value_or("")),
                     body("target", 603, SpiceObject::enceladus), body("observer", -82, SpiceObject::cassini),
                     body("origin", 699, SpiceObject::saturn), body("centralObject", 699, SpiceObject::saturn),
                     spiceFrameFromSpiceName(text("frame").value_or("J2000")), unit, text("unit").value_or("RS"),
                     text("valueFormat").value_or("%.1f"), scPosition, impactSpeed);
}

double SpiceItem::value(const EventTime& time, const std::shared_ptr<const SensitiveAreaTable>& sensitiveAreaTable) const {
    return value(time.getEt(), sensitiveAreaTable);
}

// Distances come back in kilometres and angles between directions in degrees; unit and valueFormat
// are not applied. With a unit of 60330, a distance of 120660 km is returned as 120660, not 2.
double SpiceItem::value(double et, const std::shared_ptr<const SensitiveAreaTable>& sensitiveAreaTable) const {
    const auto km = platform::UnitLength::kilometers();
    const auto kmPerSecond = platform::UnitSpeed::kilometersPerSecond();
    switch (observable) {
    case Observable::none:
    case Observable::angle:
    case Observable::positionLongitude:
    case Observable::positionLatitude:
        return 0;
    case Observable::distance: {
        const auto p = position(observer, primary, SpiceFrame::j2000, km, et);
        return std::sqrt(p[0].value() * p[0].value() + p[1].value() * p[1].value() + p[2].value() * p[2].value());
    }
    case Observable::impactSpeed: {
        const auto v = dustRelativeVelocity(observer, primary, false, et);
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    case Observable::scSpeed:
        return speed(observer, primary, SpiceFrame::j2000, kmPerSecond, et).converted(kmPerSecond).value();
    case Observable::semiMajorAxis:
    case Observable::excentricity:
    case Observable::inclination: {
        const auto e = osculatingElements(observer, primary, SpiceFrame::j2000, et);
        // Semi-major axis from periapsis distance and eccentricity: 180000 km and 0.25 give 240000
        // km. An eccentricity above 1, a hyperbolic path, makes it negative.
        if (observable == Observable::semiMajorAxis) return e[0] / (1 - e[1]);
        return observable == Observable::excentricity ? e[1] : e[2];
    }
    case Observable::altitude:
        return altitude(observer, primary, km, et).converted(km).value();
    case Observable::heightAboveSymmetryPlane:
        return heightAboveEquator(observer, primary, km, et).converted(km).value();
    case Observable::sensitiveArea:
    case Observable::incidenceAngle: {
        // The spacecraft is the process-wide current one, not this item's observer, so the same
        // item and time can give another value after it changes.
        const SpiceObject spacecraft = Spice::currentSpacecraft();
        const auto d1 = direction(target, primary, SpiceFrame::j2000, spacecraft, et);
        const std::array<double, 3> axis{0, 0, -1};
        // The instrument axis is turned into J2000 because vsep compares bare components, and the
        // other direction is already in that frame.
        const auto d2 = orientation(spacecraft, axis, SpiceFrame::j2000, et);
        const double degrees = Spice::vsep(d2, d1) / 3.141592653589793 * 180;
        // Returned before the table is looked at, so the incidence angle needs no table.
        if (observable == Observable::incidenceAngle) return degrees;
        // Without a table the area is 0, the same as for an angle the table has no value for.
        if (!sensitiveAreaTable) return 0;
        return static_cast<double>(sensitiveAreaTable->sensitiveArea(static_cast<float>(degrees)).value_or(0.0f));
    }
    }
    return 0;
}

} // namespace spice
