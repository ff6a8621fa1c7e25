#pragma once

// The stored fields of a line type, declared once. LineType and LineType::Fields declare their
// members from this table; the copy of LineType::fromFields, the keyed coding, the comparison of
// stored values and what an isotopologue takes from its parent follow from it. A new stored field
// is one row here (and its column in LineTypeTable.cpp, its key in LineTypeCodingKeys).
//
// X(Type, name, initial value, coding rule)
// The coding key is the field's name. Coding rules:
//   required  reading fails without the key
//   optional  an optional value: a missing key or null reads as none
//   fallback  a missing key reads as the initial value
// Every row is written under its key. The rows are in reading order, so that the first failure a
// damaged record reports is the same as in every earlier build (LineType::decode reads the keys
// outside the table where they were always read).
//
// Not in the table, as each is filled in or computed when absent: `uuid` and `createdOn` (the
// identity), the mass (`mass()`, from the structure) and `abundance` (the molecule's); nor `info`,
// which lives in memory only.

#include <bitset>
#include <initializer_list>
#include <cstddef>
#include <optional>
#include <type_traits>

#include "Platform/Coding/CodingContainers.hpp"

#define CHEMISTRY_LINE_TYPE_FIELDS(X)                                                                                  \
    X(Molecule, molecule, Molecule(), required)                                                                        \
    X(std::optional<std::vector<Molecule>>, alternatives, std::nullopt, optional)                                      \
    X(std::string, descriptiveName, std::string(), required)                                                           \
    X(MoleculeCategory, moleculeCategory, MoleculeCategory::undefined, fallback)                                       \
    X(std::optional<ClusterIon>, clusterIon, std::nullopt, optional)                                                   \
    X(bool, unknownStructure, false, required)                                                                         \
    X(std::vector<double>, massRange, (std::vector<double>{0.0, 0.0, 0.0}), required)                                  \
    X(bool, isotopologue, false, required)                                                                             \
    X(std::optional<platform::UUID>, mainIsotopologue, std::nullopt, optional)                                         \
    X(std::optional<bool>, isMainIsotopologue, std::nullopt, optional)                                                 \
    X(std::int64_t, degreeOfIonisation, 1, required)                                                                       \
    X(double, weight, 0.0, required)                                                                                   \
    X(bool, canTrigger, false, required)                                                                               \
    X(std::string, descriptiveString, std::string(), required)                                                         \
    X(std::string, iuapacName, std::string(), required)                                                                \
    X(std::string, shortName, std::string(), required)                                                                 \
    X(std::string, note, std::string(), required)                                                                      \
    X(std::string, source, std::string(), required)                                                                    \
    X(customunits::IonType, ionType, customunits::IonType::cation, required)                                           \
    X(std::string, pubChem, std::string(), required)                                                                   \
    X(std::optional<std::string>, smiles, std::nullopt, optional)                                                      \
    X(std::optional<std::string>, inChI, std::nullopt, optional)                                                       \
    X(Quantity<platform::UnitTemperature>, meltingPoint, customunits::measurement::zeroKelvin(), fallback)             \
    X(Quantity<platform::UnitTemperature>, boilingPoint, customunits::measurement::zeroKelvin(), fallback)             \
    X(Quantity<customunits::UnitMolarHeatCapacity>, heatCapacity,                                                      \
      customunits::measurement::zeroKilojoulesPerMoleKelvin(), fallback)                                               \
    X(Quantity<customunits::UnitElectricalResistivity>, resistivity, customunits::measurement::zeroOhmMeters(),        \
      fallback)                                                                                                        \
    X(Quantity<customunits::UnitMolarMagneticSusceptibility>, susceptibility,                                          \
      customunits::measurement::zeroCubicMetersPerMole(), fallback)                                                    \
    X(MagneticOrdering, magneticOrdering, MagneticOrdering::undefined, required)                                       \
    X(Quantity<customunits::UnitDensity>, density, customunits::measurement::zeroKilogramsPerCubicMeter(), fallback)   \
    X(Quantity<platform::UnitSpeed>, speedOfSound, customunits::measurement::zeroKilometersPerSecond(), fallback)      \
    X(Pressure, youngModulus, customunits::measurement::zeroMegapascals(), fallback)                                   \
    X(Pressure, bulkModulus, customunits::measurement::zeroMegapascals(), fallback)                                    \
    X(Pressure, shearModulus, customunits::measurement::zeroMegapascals(), fallback)                                   \
    X(Quantity<customunits::UnitNumber>, poissonRatio, customunits::measurement::zeroNumber(), fallback)               \
    X(Quantity<customunits::UnitNumber>, mohsHardness, customunits::measurement::zeroNumber(), fallback)               \
    X(std::optional<std::vector<Pressure>>, brinellHardness, std::nullopt, optional)                                   \
    X(std::optional<std::vector<Pressure>>, vickersHardness, std::nullopt, optional)                                   \
    X(CrystalStructure, cristalStructure, CrystalStructure::undefined, required)                                       \
    X(bool, privateAccess, false, fallback)                                                                            \
    X(bool, isDefault, false, fallback)

// The fields a line type of an isotopologue takes from the line type it is an isotopologue of
// (rows of the table above); its molecule, masses and abundance are its own.
#define CHEMISTRY_LINE_TYPE_ISOTOPOLOGUE_FIELDS(X)                                                                     \
    X(iuapacName) X(pubChem) X(shortName) X(note) X(source) X(degreeOfIonisation) X(clusterIon)

// Helpers for the tables' users: a member declaration with its initial value, a copy of a field
// (`from` to `to`), the coding (container `c`, record `t`; after each key the decoder calls
// `afterReading` with it). Stored values are compared field by field with `same` below
// (LineType::differingFields), the one rule of whether a stored type changed.
#define CHEMISTRY_LINE_TYPE_DECLARE(Type, name, initial, rule) Type name = initial;
#define CHEMISTRY_LINE_TYPE_MOVE(Type, name, ...) to.name = std::move(from.name);
#define CHEMISTRY_LINE_TYPE_ENCODE(Type, name, ...) c.encode(#name, t.name);
#define CHEMISTRY_LINE_TYPE_DECODE(Type, name, initial, rule)                                                          \
    ::chemistry::lineTypeFields::decodeField<::chemistry::lineTypeFields::Rule::rule>(c, #name, t.name);               \
    afterReading(#name);
#define CHEMISTRY_LINE_TYPE_TAKE(name) to.name = from.name;
#define CHEMISTRY_LINE_TYPE_ENUMERATOR(Type, name, ...) name,
#define CHEMISTRY_LINE_TYPE_NAME(Type, name, ...) #name,

namespace chemistry {

/// A stored field of a line type, by the table above, then the two that are stored beside it:
/// the mass (and its copy) and the abundance. A write of the reference database names the
/// fields it changes by these.
enum class LineTypeField : std::size_t { CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_ENUMERATOR) mass, abundance };
inline constexpr std::size_t lineTypeFieldCount = std::size_t(LineTypeField::abundance) + 1;
using LineTypeFieldSet = std::bitset<lineTypeFieldCount>;

/// The field's name, as the table and its coding key give it ("mass", "abundance" for the last two).
inline const char* lineTypeFieldName(LineTypeField field) {
    static constexpr const char* names[] = {CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_NAME) "mass", "abundance"};
    return names[std::size_t(field)];
}

/// The set of the given fields.
inline LineTypeFieldSet lineTypeFieldSet(std::initializer_list<LineTypeField> fields) {
    LineTypeFieldSet set;
    for (const auto field : fields) set.set(std::size_t(field));
    return set;
}

} // namespace chemistry

namespace chemistry::lineTypeFields {

enum class Rule { required, optional, fallback };

template <class T> struct OptionalValue { using type = T; };
template <class T> struct OptionalValue<std::optional<T>> { using type = T; };

/// Reads one field by its rule into `field`, which holds its initial value.
template <Rule rule, class T>
void decodeField(const platform::KeyedDecodingContainer& c, const char* key, T& field) {
    if constexpr (rule == Rule::required) {
        field = c.decode<T>(key);
    } else if constexpr (rule == Rule::optional) {
        field = c.decodeIfPresent<typename OptionalValue<T>::type>(key);
    } else {
        if (auto value = c.decodeIfPresent<T>(key)) field = std::move(*value);
    }
}

/// Equality of stored values: a cluster ion by its identifier too (its `==` leaves that out).
template <class T> bool same(const T& a, const T& b) { return a == b; }
template <class C>
    requires requires(const C& c) { c.uuid; c.length; c.clusterTypeUUID; }
bool same(const std::optional<C>& a, const std::optional<C>& b) {
    return a.has_value() == b.has_value() && (!a || (a->uuid == b->uuid && *a == *b));
}

/// A molecule by what its stored record holds: its written structure, abundance and
/// multiplicity too (its `==` compares the sum formula alone).
template <class M>
    requires requires(const M& m) { m.descriptiveString(); m.abundance; m.multiplicity; m.atoms; }
bool same(const M& a, const M& b) {
    return a.abundance == b.abundance && a.multiplicity == b.multiplicity &&
           a.descriptiveString() == b.descriptiveString() && a == b;
}

} // namespace chemistry::lineTypeFields
