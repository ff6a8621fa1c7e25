/*
 * Keeps one constexpr table per enumeration, each row pairing a case with its display description
 * and the text it is read from. Two case lists are derived from each table, one by description and
 * one by text, and the EnumerationTraits members at the end hand them out as spans. The platform's
 * generic enumeration code gets its strings this way, so a new case is added in its table and both
 * lists follow. The column readers and the magnetic sort order are built on the same enumerations.
 * All of the data is constant, so there is no set-up order to respect.
 */
#include "Chemistry/Properties/PhysicalProperties.hpp"

#include <array>
#include <utility>

namespace chemistry {

namespace {


// Description and text are separate fields because they can differ: fcc is shown as "face-centered
// cubic" but read from "fcc".
struct CrystalEntry {
    CrystalStructure value;
    std::string_view description;
    std::string_view text;
};

// The prefix bytes are a zero-width space in UTF-8. They stand in a literal of their own because a
// hex escape takes every hex digit that follows, so "\x8B" run together with "cubic" would swallow
// the c. The prefix belongs to the string and can differ within a row: tetragonal has it in the
// description but not in the text, rhombohedral in both. The array size must match the rows, since
// a row too few would leave a zeroed entry that reads as a second cubic with empty strings.
constexpr std::array<CrystalEntry, 12> crystalEntries{{
    {CrystalStructure::cubic, "\xE2\x80\x8B" "cubic", "cubic"},
    {CrystalStructure::fcc, "face-centered cubic", "fcc"},
    {CrystalStructure::fcdc, "\xE2\x80\x8B" "face-centered diamond-cubic", "\xE2\x80\x8B" "face-centered diamond-cubic"},
    {CrystalStructure::bcc, "body-centered cubic", "bcc"},
    {CrystalStructure::hexagonal, "hexagonal", "hexagonal"},
    {CrystalStructure::hcp, "hexagonal close-packed", "hcp"},
    {CrystalStructure::dhcp, "double hexagonal close-packed", "dhcp"},
    {CrystalStructure::orthorhombic, "orthorhombic", "orthorhombic"},
    {CrystalStructure::rhombohedral, "\xE2\x80\x8B" "rhombohedral", "\xE2\x80\x8B" "rhombohedral"},
    {CrystalStructure::tetragonal, "\xE2\x80\x8B" "tetragonal", "tetragonal"},
    {CrystalStructure::monoclinic, "monoclinic", "monoclinic"},
    {CrystalStructure::undefined, "undefined", "undefined"},
}};

struct CategoryEntry {
    ElementCategory value;
    std::string_view description;
    std::string_view text; // empty: never read from text
};

// Matching by text is exact, so the lower-case text column cannot be replaced by the capitalised
// descriptions.
constexpr std::array<CategoryEntry, 11> categoryEntries{{
    {ElementCategory::diatomicNonmetal, "Diatomic Nonmetall", "diatomic nonmetal"},
    {ElementCategory::polyatomicNonmetal, "Polyatomic Nonmetal", "polyatomic nonmetal"},
    {ElementCategory::nobleGas, "Noble Gas", "noble gas"},
    {ElementCategory::alkaliMetal, "Alkali Metal", "alkali metal"},
    {ElementCategory::alkalineEarthMetal, "Alkaline Earth Metal", "alkaline earth metal"},
    {ElementCategory::metalloid, "Metalloid", "metalloid"},
    {ElementCategory::transitionMetal, "Transition metal", "transition metal"},
    {ElementCategory::postTransitionMetal, "Post-Transistion Metal", "post-transition metal"},
    {ElementCategory::lanthanide, "Lanthanide", "lanthanide"},
    {ElementCategory::actinide, "Actinide", "actinide"},
    {ElementCategory::unknown, "Unknown", ""},
}};

// Carries its own sort position because the raw values do not give the list order: undefined has
// raw value 8 but sorts first.
struct MagneticEntry {
    MagneticOrdering value;
    std::string_view description;
    std::string_view text;
    std::int64_t sortIndex;
};

// Sort indices must stay unique and run from 0 to 5, as the lookup by index returns the first row
// that matches.
constexpr std::array<MagneticEntry, 6> magneticEntries{{
    {MagneticOrdering::diamagnetic, "\xE2\x80\x8B" "diamagnetic", "diamagnetic", 1},
    {MagneticOrdering::paramagnetic, "paramagnetic", "paramagnetic", 2},
    {MagneticOrdering::ferromagnetic, "ferromagnetic", "ferromagnetic", 3},
    {MagneticOrdering::antiferromagnetic, "antiferromagnetic", "antiferromagnetic", 4},
    {MagneticOrdering::nonmagnetic, "nonmagnetic", "nonmagnetic", 5},
    {MagneticOrdering::undefined, "undefined", "undefined", 0},
}};

struct StateEntry {
    StateOfMatter value;
    std::string_view description;
    std::string_view text;
};

// The text is not a shortened description throughout: gaseous is shown as "Gaseous Element" but
// read from "Gas".
constexpr std::array<StateEntry, 4> stateEntries{{
    {StateOfMatter::solid, "Solid Element", "Solid"},
    {StateOfMatter::gaseous, "Gaseous Element", "Gas"},
    {StateOfMatter::arteficial, "Arteficial Element", "Artificial"},
    {StateOfMatter::unknown, "Unknown", ""},
}};

// The member pointer selects which string column goes into the list. These lists have static
// storage, so the spans returned below stay valid for the whole run.
constexpr auto crystalCases = platform::enumerationCases(crystalEntries, &CrystalEntry::description);
constexpr auto crystalTexts = platform::enumerationCases(crystalEntries, &CrystalEntry::text);
constexpr auto categoryCases = platform::enumerationCases(categoryEntries, &CategoryEntry::description);
constexpr auto categoryTexts = platform::enumerationCases(categoryEntries, &CategoryEntry::text);
constexpr auto magneticCases = platform::enumerationCases(magneticEntries, &MagneticEntry::description);
constexpr auto magneticTexts = platform::enumerationCases(magneticEntries, &MagneticEntry::text);
constexpr auto stateCases = platform::enumerationCases(stateEntries, &StateEntry::description);
constexpr auto stateTexts = platform::enumerationCases(stateEntries, &StateEntry::text);

} // namespace

// Raw values have a gap between monoclinic (10) and undefined (99), so a stored 11 falls back to
// undefined instead of becoming a value without a case.
CrystalStructure crystalStructureFromDatabaseValue(std::int64_t raw) noexcept {
    return platform::enumFromRawValue<CrystalStructure>(raw).value_or(CrystalStructure::undefined);
}

// A stored 5, 6 or 7 lies between nonmagnetic (4) and undefined (8) and falls back to undefined.
MagneticOrdering magneticOrderingFromDatabaseValue(std::int64_t raw) noexcept {
    return platform::enumFromRawValue<MagneticOrdering>(raw).value_or(MagneticOrdering::undefined);
}
std::int64_t sortIndex(MagneticOrdering value) noexcept {
    for (const auto& entry : magneticEntries)
        if (entry.value == value) return entry.sortIndex;
    // Reached only for a value without a row; it then sorts together with undefined.
    return 0;
}
// Inverse of sortIndex: 2 gives paramagnetic, whose raw value is 1, while 6 or a negative index
// gives nullopt.
std::optional<MagneticOrdering> magneticOrderingFromSortIndex(std::int64_t index) noexcept {
    for (const auto& entry : magneticEntries)
        if (entry.sortIndex == index) return entry.value;
    return std::nullopt;
}

} // namespace chemistry

using namespace chemistry;

// These members are defined at global scope because a platform specialisation cannot be defined
// from inside chemistry. The using directive above also brings the unnamed namespace's lists into
// reach.
std::span<const platform::EnumerationCase<CrystalStructure>> platform::EnumerationTraits<CrystalStructure>::cases() {
    return crystalCases;
}
std::span<const platform::EnumerationCase<CrystalStructure>> platform::EnumerationTraits<CrystalStructure>::textCases() {
    return crystalTexts;
}
std::span<const platform::EnumerationCase<ElementCategory>> platform::EnumerationTraits<ElementCategory>::cases() {
    return categoryCases;
}
std::span<const platform::EnumerationCase<ElementCategory>> platform::EnumerationTraits<ElementCategory>::textCases() {
    return categoryTexts;
}
std::span<const platform::EnumerationCase<MagneticOrdering>> platform::EnumerationTraits<MagneticOrdering>::cases() {
    return magneticCases;
}
std::span<const platform::EnumerationCase<MagneticOrdering>> platform::EnumerationTraits<MagneticOrdering>::textCases() {
    return magneticTexts;
}
std::span<const platform::EnumerationCase<StateOfMatter>> platform::EnumerationTraits<StateOfMatter>::cases() {
    return stateCases;
}
std::span<const platform::EnumerationCase<StateOfMatter>> platform::EnumerationTraits<StateOfMatter>::textCases() {
    return stateTexts;
}
