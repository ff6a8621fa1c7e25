#pragma once

// A named class of dust-grain composition to which impact events are assigned: type numbers,
// density and colour, nine built-in types, and the process-wide lookup in the reference database.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ZorvikModels/Catalogs/ZorvikCompositionTypeDTO.hpp"

// The stored fields of a composition type, declared once: X(member, title as the windows show
// it). The store's writes name the fields they change by these, and the comparison of stored
// values follows.
#define CHEMISTRY_COMPOSITION_TYPE_FIELDS(X)                                                                           \
    X(name, "Name")                                                                                                    \
    X(typeId, "Type Number")                                                                                           \
    X(dbID, "Database Number")                                                                                         \
    X(mainTypeID, "Main Type")                                                                                         \
    X(subTypeID, "Sub-Type")                                                                                           \
    X(typeDescription, "Description")                                                                                  \
    X(density, "Density")                                                                                              \
    X(idlColorTable, "IDL Color Table")                                                                                \
    X(idlColor, "IDL Color")                                                                                           \
    X(color, "Label Color")                                                                                            \
    X(privateAccess, "Private")                                                                                        \
    X(isDefault, "Default")

namespace chemistry {

class CompositionType;

#define CHEMISTRY_COMPOSITION_TYPE_ENUMERATOR(member, words) member,
/// A stored field of a composition type.
enum class CompositionTypeField : std::size_t {
    CHEMISTRY_COMPOSITION_TYPE_FIELDS(CHEMISTRY_COMPOSITION_TYPE_ENUMERATOR)
};
#undef CHEMISTRY_COMPOSITION_TYPE_ENUMERATOR
inline constexpr std::size_t compositionTypeFieldCount = std::size_t(CompositionTypeField::isDefault) + 1;
using CompositionTypeFieldSet = std::bitset<compositionTypeFieldCount>;
/// The field's title as the windows show it ("Name", "Density", ...).
const char* compositionTypeFieldName(CompositionTypeField field);
CompositionTypeFieldSet compositionTypeFieldSet(std::initializer_list<CompositionTypeField> fields);

class CompositionType {
public:
    using Content = zorvikmodels::ZorvikCompositionTypeDTO;

    platform::UUID uuid;
    std::string name;
    /// Type number, coded as "id"; -1 for a type that has none yet.
    std::int64_t typeId = -1;
    std::optional<std::int64_t> dbID;
    std::int64_t mainTypeID = 0;
    std::int64_t subTypeID = 0;
    std::string typeDescription;
    float density = 0;
    std::optional<std::int64_t> idlColorTable;
    std::optional<std::int64_t> idlColor;
    platform::PlatformColor color;
    bool privateAccess = false;
    bool isDefault = false;

    /// New identifier, empty name, `typeId` -1, system red.
    CompositionType();
    CompositionType(platform::UUID uuid, std::string name, std::int64_t typeId, std::optional<std::int64_t> dbID,
                    std::int64_t mainTypeID, std::int64_t subTypeID, std::string typeDescription, float density,
                    std::optional<std::int64_t> idlColorTable, std::optional<std::int64_t> idlColor,
                    platform::PlatformColor color, bool privateAccess, bool isDefault);
    /// From the service record: its identifier (a new one when absent), name, description and
    /// density; the fixed red colour.
    explicit CompositionType(const Content& content);

    const platform::UUID& id() const noexcept { return uuid; }

    /// The service record: identifier, name, description and density.
    Content content() const;
    static constexpr std::string_view contentName() { return "Composition Type"; }

    /// The label colour for a black type, else `color`.
    platform::PlatformColor textColor() const;
    /// name + ": " + typeDescription.
    std::string description() const;

    /// The stored fields in which the two differ: whether a stored type changed (its identity is
    /// its `uuid`).
    static CompositionTypeFieldSet differingFields(const CompositionType& a, const CompositionType& b);
    /// Takes the named fields from `from`.
    void takeFields(const CompositionType& from, const CompositionTypeFieldSet& fields);

    /// Same identifier, or else same name, `dbID` and density. Not transitive and not what the
    /// hash covers: containers key composition types by `uuid`.
    bool isEqual(const CompositionType& other) const;
    friend bool operator==(const CompositionType& a, const CompositionType& b) { return a.isEqual(b); }

    void encode(platform::Encoder& encoder) const;
    static CompositionType decode(platform::Decoder& decoder);
    /// The pasteboard form: the coded type as JSON (under the line types' transfer type).
    std::string jsonData() const;
    static CompositionType fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.lineType";

    // ---- Built-in types -----------------------------------------------------------------------
    static const platform::UUID& iceType1();
    static const platform::UUID& iceType2();
    static const platform::UUID& iceType3();
    static const platform::UUID& silicateType1();
    static const platform::UUID& silicateType2();
    static const platform::UUID& silicateType3();
    static const platform::UUID& type4();
    static const platform::UUID& type5();
    static const platform::UUID& type6();
    static const CompositionType& iceType1Type();
    static const CompositionType& iceType2Type();
    static const CompositionType& iceType3Type();
    static const CompositionType& silicateType1Type();
    static const CompositionType& silicateType2Type();
    static const CompositionType& silicateType3Type();
    static const CompositionType& type4Type();
    static const CompositionType& type5Type();
    static const CompositionType& type6Type();

    // ---- Process-wide lookup ------------------------------------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// None for no identifier; the found type; else a default type with its own new identifier.
    /// Throws ReferenceDatabaseError.
    static std::optional<CompositionType> withUUID(const std::optional<platform::UUID>& uuid);
    /// The cached type, else the stored one (then cached). Throws ReferenceDatabaseError.
    static std::optional<CompositionType> getType(const platform::UUID& uuid);
    /// The stored types matching the filter, each cached; empty without a database.
    static std::vector<CompositionType> getTypes(const std::string& filter);
    /// Writes the type to the database, then caches it; nothing without a database.
    static void add(const CompositionType& compositionType);
    static void reset();
    /// Drops these types from the cache: their rows were written or deleted.
    static void forgetCached(const std::vector<platform::UUID>& uuids);

    static std::map<platform::UUID, CompositionType> referenceCache();
    static std::map<platform::UUID, CompositionType> unidentifiedCompositionTypes();
    static void setUnidentifiedCompositionTypes(std::map<platform::UUID, CompositionType> types);
    static void addUnidentified(const CompositionType& compositionType);
};

/// The first element with the identifier; none for no identifier or no match.
const CompositionType* findCompositionType(const std::vector<CompositionType>& types,
                                           const std::optional<platform::UUID>& uuid);
std::optional<std::size_t> firstIndex(const std::vector<CompositionType>& types,
                                      const std::optional<platform::UUID>& uuid);
/// Replaces the first element with the identifier; nothing for no identifier, no value or no
/// match. Never appends or removes.
void replaceCompositionType(std::vector<CompositionType>& types, const std::optional<platform::UUID>& uuid,
                            const std::optional<CompositionType>& value);

} // namespace chemistry
