/*
 * Builds, copies, stores and finds electrode definitions. A definition comes from explicit values,
 * from the program's reference database by UUID, from a property-list dictionary that tolerates
 * gaps, or from coded data; jsonString and fromJSONString run the same encode and decode that
 * other coders use. The list functions search in order and return copies, so a result outlives the
 * list. The index is neither coded nor read from a dictionary, so it keeps its default on those
 * paths.
 */
#include "Instruments/ElectrodeDefinition.hpp"

#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace instruments {

// The bare names in the initialisers are the parameters, which hide the fields. Code added to the
// body would therefore read strings that have already been moved from.
ElectrodeDefinition::ElectrodeDefinition(std::int64_t id, std::optional<platform::UUID> uuid, std::int64_t index,
                                         std::string name, std::string shortName, std::string symbol,
                                         std::string unit, ElectrodeType type)
    : id(id), uuid(uuid.value_or(platform::UUID())), index(index), name(std::move(name)),
      shortName(std::move(shortName)), symbol(std::move(symbol)), unit(std::move(unit)), type(type) {}

ElectrodeDefinition::ElectrodeDefinition(const platform::UUID& uuid) {
    // An empty result means there is no database. An unknown UUID has already thrown notFound
    // inside the call, and that error passes through unchanged.
    auto stored = loadFromDatabase(uuid);
    if (!stored) throw referencedatabase::ReferenceDatabaseError::noDefaultReferenceDatabase();
    *this = std::move(*stored);
}

std::optional<ElectrodeDefinition> ElectrodeDefinition::loadFromDatabase(const platform::UUID& uuid) {
    const auto database = programDatabase();
    if (!database) return std::nullopt;
    // A missing item throws instead of returning nullopt, so that callers can tell it from a
    // missing database.
    if (auto stored = database->item<ElectrodeDefinitionTable>(uuid)) return stored;
    throw referencedatabase::ReferenceDatabaseError::notFound("Electrode with UUID " + uuid.uuidString() +
                                                              " is not in data base");
}

// Delegates to the plain copy constructor, so a field added to the type is copied without a change
// here; only the UUID is then replaced on request.
ElectrodeDefinition::ElectrodeDefinition(const ElectrodeDefinition& other, bool keepUUID) : ElectrodeDefinition(other) {
    if (!keepUUID) uuid = platform::UUID();
}

std::optional<ElectrodeDefinition> ElectrodeDefinition::copying(const std::optional<ElectrodeDefinition>& other,
                                                                bool keepUUID) {
    if (!other) return std::nullopt;
    return ElectrodeDefinition(*other, keepUUID);
}

ElectrodeDefinition ElectrodeDefinition::fromDictionary(const platform::PlistValue::Dictionary& dictionary) {
    // A missing key and a value that is not a string both become "?", so an incomplete entry still
    // yields a definition.
    auto text = [&](const char* key) -> std::string {
        auto found = dictionary.find(key);
        return found != dictionary.end() && found->second.isString() ? found->second.asString() : "?";
    };
    ElectrodeDefinition definition;
    // An id that is absent, not an integer or flagged as a large unsigned value is passed over,
    // and the default id stays.
    if (auto found = dictionary.find("id"); found != dictionary.end() && found->second.isInteger() &&
                                            !found->second.isLargeUnsigned())
        definition.id = found->second.asInteger();
    definition.name = text("name");
    definition.shortName = text("shortName");
    definition.symbol = text("symbol");
    definition.unit = text("unit");
    auto type = dictionary.find("type");
    definition.type = platform::enumFromText<ElectrodeType>(
        type != dictionary.end() && type->second.isString() ? std::string_view(type->second.asString()) : "");
    return definition;
}

// The key names must match those in decode; renaming one on one side only would make stored
// definitions unreadable.
void ElectrodeDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("name", name);
    c.encode("shortName", shortName);
    c.encode("symbol", symbol);
    c.encode("unit", unit);
    c.encode("type", type);
    c.encode("uuid", uuid);
}

ElectrodeDefinition ElectrodeDefinition::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    ElectrodeDefinition definition;
    definition.id = c.decode<std::int64_t>("id");
    // The UUID is the one optional key: a record without it still decodes and receives a
    // default-constructed UUID.
    definition.uuid = c.decodeIfPresent<platform::UUID>("uuid").value_or(platform::UUID());
    definition.name = c.decode<std::string>("name");
    definition.shortName = c.decode<std::string>("shortName");
    definition.symbol = c.decode<std::string>("symbol");
    definition.unit = c.decode<std::string>("unit");
    definition.type = c.decode<ElectrodeType>("type");
    return definition;
}

std::string ElectrodeDefinition::jsonString() const {
    platform::JSONEncoder encoder;
    encoder.dateEncodingStrategy = platform::JSONDateStrategy::millisecondsSince1970;
    return encoder.encode(*this);
}

std::optional<ElectrodeDefinition> ElectrodeDefinition::fromJSONString(const std::optional<std::string>& text) {
    // Only absent text gives nullopt. Empty text still goes to the decoder, and its errors are not
    // caught here.
    if (!text) return std::nullopt;
    return platform::JSONDecoder().decode<ElectrodeDefinition>(*text);
}

bool contains(std::span<const ElectrodeDefinition> list, const platform::UUID& uuid) {
    return first(list, uuid).has_value();
}

std::optional<ElectrodeDefinition> first(std::span<const ElectrodeDefinition> list, const platform::UUID& uuid) {
    // When several entries share a UUID, the earliest in the list wins.
    for (const auto& definition : list)
        if (definition.uuid == uuid) return definition;
    return std::nullopt;
}

std::optional<ElectrodeDefinition> first(std::span<const ElectrodeDefinition> list, ElectrodeType type) {
    // Several electrodes may have the same type, so the order of the list decides which one is
    // returned.
    for (const auto& definition : list)
        if (definition.type == type) return definition;
    return std::nullopt;
}

std::optional<ElectrodeDefinition> firstWithShortName(std::span<const ElectrodeDefinition> list,
                                                      std::string_view shortName) {
    for (const auto& definition : list)
        if (definition.shortName == shortName) return definition;
    return std::nullopt;
}

} // namespace instruments

// The UUID and index are left out, so definitions differing only in those share a hash. Each field
// hashed here must also count in the equality used with it, or equal definitions could land in
// different buckets.
std::size_t std::hash<instruments::ElectrodeDefinition>::operator()(
    const instruments::ElectrodeDefinition& d) const noexcept {
    std::size_t seed = std::hash<std::int64_t>()(d.id);
    // Mixing in the shifted seed makes the order of the fields matter. With a plain exclusive or,
    // a name and a symbol that are both "Na" would cancel out, and swapping two texts would give
    // the same hash.
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::string>()(d.name));
    combine(std::hash<std::string>()(d.shortName));
    combine(std::hash<std::string>()(d.symbol));
    combine(std::hash<std::string>()(d.unit));
    combine(std::hash<std::int64_t>()(static_cast<std::int64_t>(d.type)));
    return seed;
}
