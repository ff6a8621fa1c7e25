#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Instruments/InstrumentEnumerations.hpp"
#include "Instruments/ProgramDatabase.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace instruments {

/// One electrode voltage of an instrument with the texts under which it is shown. Equality and
/// hashing ignore `uuid` and `index`; the record's identity is the integer `id`.
struct ElectrodeDefinition {
    std::int64_t id = 0;
    platform::UUID uuid;
    /// Ordering within the spectrometer's list; kept by the database, not by the coded forms.
    std::int64_t index = 0;
    std::string name;
    std::string shortName;
    std::string symbol;
    std::string unit;
    ElectrodeType type = ElectrodeType::other;

    ElectrodeDefinition() = default;
    ElectrodeDefinition(std::int64_t id, std::optional<platform::UUID> uuid, std::int64_t index, std::string name,
                        std::string shortName, std::string symbol, std::string unit, ElectrodeType type);
    /// Every field of `other`; its UUID only when `keepUUID`, else a new one.
    ElectrodeDefinition(const ElectrodeDefinition& other, bool keepUUID);
    static std::optional<ElectrodeDefinition> copying(const std::optional<ElectrodeDefinition>& other, bool keepUUID);
    /// The definition stored under `uuid` in the type's reference database. Without a database
    /// it throws ReferenceDatabaseError::noDefaultReferenceDatabase (a made-up definition under
    /// another UUID would pass for the requested one); otherwise as loadFromDatabase.
    explicit ElectrodeDefinition(const platform::UUID& uuid);

    /// None without a reference database; the stored definition (with its stored index); a
    /// database without the UUID throws ReferenceDatabaseError::notFound, and the database's own
    /// errors pass unchanged.
    static std::optional<ElectrodeDefinition> loadFromDatabase(const platform::UUID& uuid);

    /// The dictionary form of the built-in spectrometer list; never fails: missing or unsuitable
    /// values give 0, "?" and `other`, and the definition a new UUID.
    static ElectrodeDefinition fromDictionary(const platform::PlistValue::Dictionary& dictionary);

    void encode(platform::Encoder& encoder) const;
    static ElectrodeDefinition decode(platform::Decoder& decoder);

    /// The coded form as JSON text.
    std::string jsonString() const;
    /// Nothing for no text; a malformed text throws the decoder's error.
    static std::optional<ElectrodeDefinition> fromJSONString(const std::optional<std::string>& text);

    friend bool operator==(const ElectrodeDefinition& a, const ElectrodeDefinition& b) noexcept {
        return a.id == b.id && a.name == b.name && a.shortName == b.shortName && a.symbol == b.symbol &&
               a.unit == b.unit && a.type == b.type;
    }
};

// Lookups on a list of definitions, the first match from the front.
bool contains(std::span<const ElectrodeDefinition> list, const platform::UUID& uuid);
std::optional<ElectrodeDefinition> first(std::span<const ElectrodeDefinition> list, const platform::UUID& uuid);
std::optional<ElectrodeDefinition> first(std::span<const ElectrodeDefinition> list, ElectrodeType type);
std::optional<ElectrodeDefinition> firstWithShortName(std::span<const ElectrodeDefinition> list,
                                                      std::string_view shortName);

} // namespace instruments

template <> struct std::hash<instruments::ElectrodeDefinition> {
    std::size_t operator()(const instruments::ElectrodeDefinition& definition) const noexcept;
};
