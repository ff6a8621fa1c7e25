/*
 * Builds, compares, codes and looks up composition types. Lookups by uuid go through the program's
 * item store, which keeps a cache in front of the database rows; a write reaches the database
 * first and the cache second. Unidentified types live apart from that store, in a map behind the
 * global lock. Field titles, comparison and copying all expand from the header's one field list,
 * but the long constructor, encode and decode name the fields by hand and have to be extended
 * together with it.
 */
#include "Chemistry/Compositions/CompositionType.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "CompositionType");
    return log;
}

// The box is made on first use, so it is ready even for callers that run during static
// initialisation.
GlobalLockBox<std::map<platform::UUID, CompositionType>>& unidentifiedBox() {
    static GlobalLockBox<std::map<platform::UUID, CompositionType>> box;
    return box;
}

// The number serves as both type number and main type, with sub-type 1: "ICE TYPE 3" gets typeId
// 3, mainTypeID 3, subTypeID 1. Description, density, dbID and the IDL fields keep their defaults.
CompositionType builtIn(const platform::UUID& uuid, const char* name, std::int64_t number,
                        platform::PlatformColor color) {
    CompositionType type;
    type.uuid = uuid;
    type.name = name;
    type.typeId = number;
    type.mainTypeID = number;
    type.subTypeID = 1;
    type.color = std::move(color);
    return type;
}

} // namespace

CompositionType::CompositionType() : uuid(platform::UUID::random()), color(systemRedColor()) {}

CompositionType::CompositionType(platform::UUID uuid, std::string name, std::int64_t typeId,
                                 std::optional<std::int64_t> dbID, std::int64_t mainTypeID, std::int64_t subTypeID,
                                 std::string typeDescription, float density, std::optional<std::int64_t> idlColorTable,
                                 std::optional<std::int64_t> idlColor, platform::PlatformColor color,
                                 bool privateAccess, bool isDefault)
    : uuid(uuid), name(std::move(name)), typeId(typeId), dbID(dbID), mainTypeID(mainTypeID), subTypeID(subTypeID),
      typeDescription(std::move(typeDescription)), density(density), idlColorTable(idlColorTable), idlColor(idlColor),
      color(std::move(color)), privateAccess(privateAccess), isDefault(isDefault) {}

// Delegating to the default constructor first leaves the fields that the service record lacks at
// their defaults, such as typeId -1 and no dbID.
CompositionType::CompositionType(const Content& content) : CompositionType() {
    uuid = content.id.value_or(platform::UUID::random());
    name = content.name.value_or("");
    typeDescription = content.typeDescription.value_or("");
    // Narrowing to float loses digits: a density of 0.1 comes back from content() as about
    // 0.1000000015, so the service's double should not be compared exactly with it.
    density = static_cast<float>(content.density.value_or(0.0));
    color = redColor();
}

CompositionType::Content CompositionType::content() const {
    Content record;
    record.id = uuid;
    record.name = name;
    record.typeDescription = typeDescription;
    record.density = static_cast<double>(density);
    return record;
}

// Plain black would be unreadable on a dark background, while the label colour follows the system
// appearance.
platform::PlatformColor CompositionType::textColor() const { return color == blackColor() ? labelColor() : color; }

std::string CompositionType::description() const { return name + ": " + typeDescription; }

const char* compositionTypeFieldName(CompositionTypeField field) {
#define CHEMISTRY_COMPOSITION_TYPE_NAME(member, words) words,
    static constexpr const char* names[] = {CHEMISTRY_COMPOSITION_TYPE_FIELDS(CHEMISTRY_COMPOSITION_TYPE_NAME)};
#undef CHEMISTRY_COMPOSITION_TYPE_NAME
    // The titles and the enumerators expand from the same list in the same order, so the
    // enumerator is the index: name is 0, density 6, isDefault 11. The header derives the field
    // count from isDefault, which therefore has to stay last in the list.
    return names[std::size_t(field)];
}

// Each field sets the bit at its enumerator's value, so {name, density} sets bits 0 and 6;
// repeating a field changes nothing.
CompositionTypeFieldSet compositionTypeFieldSet(std::initializer_list<CompositionTypeField> fields) {
    CompositionTypeFieldSet set;
    for (const auto field : fields) set.set(std::size_t(field));
    return set;
}

// Expands to one test per listed field. The uuid is not in the list, so two types with different
// identifiers and equal fields give an empty set. Overload resolution picks the archive comparison
// for color and plain equality for the rest.
CompositionTypeFieldSet CompositionType::differingFields(const CompositionType& a, const CompositionType& b) {
    CompositionTypeFieldSet fields;
#define CHEMISTRY_COMPOSITION_TYPE_DIFFERS(member, words)                                                              \
    if (!sameStored(a.member, b.member)) fields.set(std::size_t(CompositionTypeField::member));
    CHEMISTRY_COMPOSITION_TYPE_FIELDS(CHEMISTRY_COMPOSITION_TYPE_DIFFERS)
#undef CHEMISTRY_COMPOSITION_TYPE_DIFFERS
    return fields;
}

// With the set from differingFields(*this, from), this brings every stored field into line with
// the other type while the object keeps its own uuid.
void CompositionType::takeFields(const CompositionType& from, const CompositionTypeFieldSet& fields) {
#define CHEMISTRY_COMPOSITION_TYPE_TAKE(member, words)                                                                 \
    if (fields.test(std::size_t(CompositionTypeField::member))) member = from.member;
    CHEMISTRY_COMPOSITION_TYPE_FIELDS(CHEMISTRY_COMPOSITION_TYPE_TAKE)
#undef CHEMISTRY_COMPOSITION_TYPE_TAKE
}

bool CompositionType::isEqual(const CompositionType& other) const {
    if (uuid == other.uuid) return true;
    // Reached only for different identifiers. Two fresh default types are equal by this line: both
    // have an empty name, no dbID and density 0. Use uuid to tell types apart and differingFields
    // to detect a change.
    return name == other.name && dbID == other.dbID && density == other.density;
}

void CompositionType::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("name", name);
    // The key "id" holds the type number; the identifier is under "uuid". Decode relies on the
    // same keys, so renaming one here makes existing records unreadable or silently drops an
    // optional value.
    c.encode("id", typeId);
    c.encode("dbID", dbID);
    c.encode("mainTypeID", mainTypeID);
    c.encode("subTypeID", subTypeID);
    c.encode("typeDescription", typeDescription);
    c.encode("density", density);
    c.encode("idlColorTable", idlColorTable);
    c.encode("idlColor", idlColor);
    c.encode("color", Color{color});
    c.encode("privateAccess", privateAccess);
    c.encode("isDefault", isDefault);
}

CompositionType CompositionType::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // A record without an identifier gets a random one, so decoding it twice gives two types with
    // different uuids.
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid").value_or(platform::UUID::random());
    auto name = c.decode<std::string>("name");
    const auto typeId = c.decode<std::int64_t>("id");
    const auto dbID = c.decodeIfPresent<std::int64_t>("dbID");
    const auto mainTypeID = c.decode<std::int64_t>("mainTypeID");
    const auto subTypeID = c.decode<std::int64_t>("subTypeID");
    auto typeDescription = c.decode<std::string>("typeDescription");
    const auto density = c.decode<float>("density");
    const auto idlColorTable = c.decodeIfPresent<std::int64_t>("idlColorTable");
    const auto idlColor = c.decodeIfPresent<std::int64_t>("idlColor");
    auto color = c.decode<Color>("color");
    // The flags may be absent and then count as false, unlike the name, numbers, description,
    // density and colour, which the record must contain.
    const bool privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const bool isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    return CompositionType(uuid, std::move(name), typeId, dbID, mainTypeID, subTypeID, std::move(typeDescription),
                           density, idlColorTable, idlColor, std::move(color._color), privateAccess, isDefault);
}

// The JSON includes the uuid, so a type read back has the identifier of the one written and equals
// it.
std::string CompositionType::jsonData() const { return platform::JSONEncoder().encode(*this); }
CompositionType CompositionType::fromJSONData(std::string_view json) {
    return platform::JSONDecoder().decode<CompositionType>(json);
}

// ---- Built-in types -------------------------------------------------------------------------------

#define VELO_COMPOSITION_TYPE(identifier, text, name, number, color)                                  \
    const platform::UUID& CompositionType::identifier() {                                           \
        static const platform::UUID uuid = *platform::UUID::fromString(text);                        \
        return uuid;                                                                                 \
    }                                                                                                \
    const CompositionType& CompositionType::identifier##Type() {                                    \
        static const CompositionType type = builtIn(identifier(), name, number, color);              \
        return type;                                                                                 \
    }

// Each row defines two functions: one for the identifier and one for the complete type, which
// calls the first. Both values are built on first call and then shared. The text is parsed and
// dereferenced without a check, so it must be a valid UUID. Changing it would cut off stored
// references to that type.
VELO_COMPOSITION_TYPE(iceType1, "55D06EC0-F369-414D-B7F7-1C0719EEAA25", "ICE TYPE 1", 1, systemBlueColor())
VELO_COMPOSITION_TYPE(iceType2, "9ACBB331-1E4D-4B77-86E7-D13EFCD8E87D", "ICE TYPE 2", 2, systemRedColor())
VELO_COMPOSITION_TYPE(iceType3, "1D2C01F7-8A42-449D-97DE-D06EDA566D44", "ICE TYPE 3", 3, systemOrangeColor())
VELO_COMPOSITION_TYPE(silicateType1, "60701642-24A1-4048-832D-FB5D093A6C46", "SILICATE TYPE 1", 4, systemYellowColor())
VELO_COMPOSITION_TYPE(silicateType2, "F1E9832F-7DCA-472E-BE1F-82260E799CDA", "SILICATE TYPE 2", 5, systemPurpleColor())
VELO_COMPOSITION_TYPE(silicateType3, "25F2F3E5-B0CF-4BBB-9299-53E065B8382C", "SILICATE TYPE 3", 6, cyanColor())
VELO_COMPOSITION_TYPE(type4, "1608CD6C-3107-4FFE-9216-46CC4CDBCFAC", "TYPE 4", 7, cyanColor())
VELO_COMPOSITION_TYPE(type5, "03BA30EE-2CEF-43D6-8848-10A9610A5793", "TYPE 5", 8, cyanColor())
VELO_COMPOSITION_TYPE(type6, "289D2044-5A4C-4B75-9560-D23D42DFD0F5", "TYPE 6", 9, cyanColor())

#undef VELO_COMPOSITION_TYPE

// ---- Process-wide lookup --------------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> CompositionType::appDatabase() {
    return programDatabase();
}



std::optional<CompositionType> CompositionType::withUUID(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    if (auto found = getType(*uuid)) return found;
    return CompositionType();
}

std::optional<CompositionType> CompositionType::getType(const platform::UUID& uuid) {
    // The lambda is the database read for a uuid that the cache does not hold.
    return cachedItem<CompositionType>(
        uuid, [](const auto& database, const auto& id) { return CompositionTypeRows::item(database, id); });
}

std::vector<CompositionType> CompositionType::getTypes(const std::string& filter) {
    const auto [database, store] = programItemStore<CompositionType>();
    if (!database) return {};
    auto types = CompositionTypeRows::query(*database, filter);
    // The query always goes to the database, so its rows also refresh entries that were already
    // cached.
    for (const auto& type : types) store->store(type.uuid, type);
    return types;
}

void CompositionType::add(const CompositionType& compositionType) {
    const auto [database, store] = programItemStore<CompositionType>();
    if (!database) {
        logger().warning("No reference database: the composition type {} was not saved.",
                         compositionType.uuid.uuidString());
        return;
    }
    // Saving comes first: if it throws, the cache is left alone and does not offer a type that was
    // never stored.
    CompositionTypeRows::save(*database, compositionType);
    store->store(compositionType.uuid, compositionType);
}

// Clears only the store's cache; the unidentified types stay in their own box.
void CompositionType::reset() { programItemStore<CompositionType>().items->clearCache(); }
// The next getType for one of these identifiers reads its row again instead of returning the old
// copy.
void CompositionType::forgetCached(const std::vector<platform::UUID>& uuids) {
    programItemStore<CompositionType>().items->forget(uuids);
}

std::map<platform::UUID, CompositionType> CompositionType::referenceCache() {
    return programItemStore<CompositionType>().items->cache();
}
// Returns a copy of the whole map, so changing the result has no effect on the box.
std::map<platform::UUID, CompositionType> CompositionType::unidentifiedCompositionTypes() {
    return unidentifiedBox().get();
}
void CompositionType::setUnidentifiedCompositionTypes(std::map<platform::UUID, CompositionType> types) {
    unidentifiedBox().set(std::move(types));
}
void CompositionType::addUnidentified(const CompositionType& compositionType) {
    // The lock is held across the whole change; a separate get and set could lose a type added by
    // another thread in between. A type with the same uuid is replaced.
    unidentifiedBox().modify([&](auto& types) { types.insert_or_assign(compositionType.uuid, compositionType); });
}

// The pointer refers to an element of the caller's vector and dangles once that vector reallocates
// or is destroyed, so do not pass a temporary.
const CompositionType* findCompositionType(const std::vector<CompositionType>& types,
                                           const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    for (const auto& type : types)
        if (type.uuid == *uuid) return &type;
    return nullptr;
}

std::optional<std::size_t> firstIndex(const std::vector<CompositionType>& types,
                                      const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].uuid == *uuid) return i;
    return std::nullopt;
}

void replaceCompositionType(std::vector<CompositionType>& types, const std::optional<platform::UUID>& uuid,
                            const std::optional<CompositionType>& value) {
    if (!value) return;
    // The whole element is overwritten, including its uuid. If the value carries a different
    // identifier, a later search for the old one no longer finds this element.
    if (const auto index = firstIndex(types, uuid)) types[*index] = *value;
}

} // namespace chemistry
