/*
 * Builds, describes, codes and compares grids and the sensors that hold them. Decoding passes
 * through the constructors: a sensor reads its list of grids, and the JSON functions wrap the same
 * keyed form. Identity rests on UUIDs, which are created when none is given. The helpers for
 * feature kinds use enumerator values as positions and ranges, so they depend on the order of
 * GridFeatureType.
 */
#include "Instruments/GridDefinition.hpp"

#include <random>

#include <fmt/format.h>

#include "Platform/Coding/JSONCoding.hpp"

namespace instruments {

std::string_view shortDescription(GridFeatureType type) noexcept {
    static constexpr std::string_view texts[]{"None", "Triangle", "Rectangle", "QP (Ostel)", "QP (Tolvo)"};
    // The enumerator's value is the index, so a new kind needs its text at the same position; a
    // value outside 0 to 4 would read past the array.
    return texts[static_cast<std::size_t>(type)];
}

const std::vector<std::string_view>& gridFeatureShortDescriptions() {
    // Built once, on the first call, which C++ guards against concurrent entry. The views stay
    // valid because they refer to string literals.
    static const std::vector<std::string_view> texts = [] {
        std::vector<std::string_view> result;
        for (auto type : platform::allCases<GridFeatureType>()) result.push_back(shortDescription(type));
        return result;
    }();
    return texts;
}

GridFeatureType randomGridFeatureType() {
    // One engine per thread, so concurrent callers share no state and need no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // Both ends are included, so 0, 1 and 2 are equally likely; this relies on none, triangle and
    // rectangle being the first three enumerators.
    std::uniform_int_distribution<std::int64_t> pick(0, 2);
    return static_cast<GridFeatureType>(pick(engine));
}

std::size_t featureTimeCount(GridFeatureType type) noexcept {
    switch (type) {
    case GridFeatureType::none: return 0;
    case GridFeatureType::triangle: return 1;
    // rectangle ends up here too and has four times, like the QP kinds.
    default: return 4;
    }
}

GridDefinition::GridDefinition(std::optional<platform::UUID> uuid, std::string name, Length position,
                               Angle orientation, bool isOnGround, double transmission,
                               std::optional<Duration> timeConstant)
    : uuid(uuid.value_or(platform::UUID())), name(std::move(name)), position(std::move(position)),
      orientation(std::move(orientation)), isOnGround(isOnGround), transmission(transmission),
      timeConstant(std::move(timeConstant)) {}

std::optional<GridDefinition> GridDefinition::copying(const std::optional<GridDefinition>& grid, bool keepingIdentity) {
    if (!grid) return std::nullopt;
    GridDefinition copy = *grid;
    if (!keepingIdentity) copy.uuid = platform::UUID();
    return copy;
}

// A sensing grid "G1" at 0.25 m with an orientation of 90 degrees reads "G1 @ 250mm, 90º (CSA
// electrode)".
std::string GridDefinition::description() const {
    return name +
           fmt::format(" @ {:.0f}mm, {:.0f}º ", position.converted(platform::UnitLength::millimeters()).value(),
                       orientation.value()) +
           (isOnGround ? "(Shielding)" : "(CSA electrode)");
}

void GridDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("name", name);
    c.encode("position", position);
    c.encode("orientation", orientation);
    c.encode("isOnGround", isOnGround);
    c.encode("transmission", transmission);
    c.encode("timeConstant", timeConstant);
}

// The UUID is required here, so a decoded grid stays equal to the one that was encoded; only the
// time constant may be absent. C++ leaves the order of these reads open, which works because each
// value is fetched by its key.
GridDefinition GridDefinition::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    return GridDefinition(c.decode<platform::UUID>("uuid"), c.decode<std::string>("name"), c.decode<Length>("position"),
                          c.decode<Angle>("orientation"), c.decode<bool>("isOnGround"), c.decode<double>("transmission"),
                          c.decodeIfPresent<Duration>("timeConstant"));
}

GridSensorDefinition::GridSensorDefinition(std::optional<platform::UUID> uuid, std::string name,
                                           GridFeatureType featureType, std::vector<GridDefinition> grids)
    : uuid(uuid.value_or(platform::UUID())), name(std::move(name)), featureType(featureType), grids(std::move(grids)) {}

void GridSensorDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("name", name);
    c.encode("featureType", featureType);
    c.encode("grids", grids);
}

// Progress is not among the keys, so the decoded sensor starts with a fresh one from the member
// initialiser.
GridSensorDefinition GridSensorDefinition::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    return GridSensorDefinition(c.decode<platform::UUID>("uuid"), c.decode<std::string>("name"),
                                c.decode<GridFeatureType>("featureType"), c.decode<std::vector<GridDefinition>>("grids"));
}

std::string GridSensorDefinition::jsonString() const {
    platform::JSONEncoder encoder;
    encoder.dateEncodingStrategy = platform::JSONDateStrategy::millisecondsSince1970;
    return encoder.encode(*this);
}

std::optional<GridSensorDefinition> GridSensorDefinition::fromJSONString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return platform::JSONDecoder().decode<GridSensorDefinition>(*text);
}

// The sizes are compared first so that one index can run over both lists. Order counts: the same
// grids in another sequence make the sensors unequal. A changed feature kind or a grid moved under
// its old UUID does not.
bool operator==(const GridSensorDefinition& a, const GridSensorDefinition& b) noexcept {
    if (a.uuid != b.uuid || a.name != b.name || a.grids.size() != b.grids.size()) return false;
    for (std::size_t i = 0; i < a.grids.size(); ++i)
        if (a.grids[i].uuid != b.grids[i].uuid) return false;
    return true;
}

} // namespace instruments
