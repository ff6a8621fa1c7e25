#include "Chemistry/Properties/PhysicalProperties.hpp"

#include <array>
#include <utility>

namespace chemistry {

namespace {


struct CrystalEntry {
    CrystalStructure value;
    std::string_view description;
    std::string_view text;
};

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

struct MagneticEntry {
    MagneticOrdering value;
    std::string_view description;
    std::string_view text;
    std::int64_t sortIndex;
};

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

constexpr std::array<StateEntry, 4> stateEntries{{
    {StateOfMatter::solid, "Solid Element", "Solid"},
    {StateOfMatter::gaseous, "Gaseous Element", "Gas"},
    {StateOfMatter::arteficial, "Arteficial Element", "Artificial"},
    {StateOfMatter::unknown, "Unknown", ""},
}};

template <typename Entries, typename Value>
auto findValue(const Entries& entries, Value value) -> decltype(&entries[0]) {
    for (const auto& entry : entries)
        if (entry.value == value) return &entry;
    return nullptr;
}

template <typename Entries, typename Value>
std::optional<Value> fromRaw(const Entries& entries, std::int64_t raw) {
    for (const auto& entry : entries)
        if (rawValue(entry.value) == raw) return entry.value;
    return std::nullopt;
}

template <typename Entries, typename Value>
std::optional<Value> fromText(const Entries& entries, std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (const auto& entry : entries)
        if (entry.text == text) return entry.value;
    return std::nullopt;
}

template <typename Entries, typename Value>
std::vector<Value> allCases(const Entries& entries) {
    std::vector<Value> cases;
    for (const auto& entry : entries) cases.push_back(entry.value);
    return cases;
}

} // namespace

std::optional<CrystalStructure> crystalStructureFromRawValue(std::int64_t raw) noexcept {
    return fromRaw<decltype(crystalEntries), CrystalStructure>(crystalEntries, raw);
}
std::optional<CrystalStructure> crystalStructureFromText(std::string_view text) noexcept {
    return fromText<decltype(crystalEntries), CrystalStructure>(crystalEntries, text);
}
CrystalStructure crystalStructureFromDatabaseValue(std::int64_t raw) noexcept {
    return crystalStructureFromRawValue(raw).value_or(CrystalStructure::undefined);
}
std::string_view description(CrystalStructure value) noexcept {
    const auto* entry = findValue(crystalEntries, value);
    return entry ? entry->description : "undefined";
}
const std::vector<CrystalStructure>& crystalStructureAllCases() {
    static const auto cases = allCases<decltype(crystalEntries), CrystalStructure>(crystalEntries);
    return cases;
}

std::optional<ElementCategory> elementCategoryFromRawValue(std::int64_t raw) noexcept {
    return fromRaw<decltype(categoryEntries), ElementCategory>(categoryEntries, raw);
}
std::optional<ElementCategory> elementCategoryFromText(std::string_view text) noexcept {
    return fromText<decltype(categoryEntries), ElementCategory>(categoryEntries, text);
}
std::string_view description(ElementCategory value) noexcept {
    const auto* entry = findValue(categoryEntries, value);
    return entry ? entry->description : "Unknown";
}
const std::vector<ElementCategory>& elementCategoryAllCases() {
    static const auto cases = allCases<decltype(categoryEntries), ElementCategory>(categoryEntries);
    return cases;
}

std::optional<MagneticOrdering> magneticOrderingFromRawValue(std::int64_t raw) noexcept {
    return fromRaw<decltype(magneticEntries), MagneticOrdering>(magneticEntries, raw);
}
std::optional<MagneticOrdering> magneticOrderingFromText(std::string_view text) noexcept {
    return fromText<decltype(magneticEntries), MagneticOrdering>(magneticEntries, text);
}
MagneticOrdering magneticOrderingFromDatabaseValue(std::int64_t raw) noexcept {
    return magneticOrderingFromRawValue(raw).value_or(MagneticOrdering::undefined);
}
std::string_view description(MagneticOrdering value) noexcept {
    const auto* entry = findValue(magneticEntries, value);
    return entry ? entry->description : "undefined";
}
const std::vector<MagneticOrdering>& magneticOrderingAllCases() {
    static const auto cases = allCases<decltype(magneticEntries), MagneticOrdering>(magneticEntries);
    return cases;
}
std::int64_t sortIndex(MagneticOrdering value) noexcept {
    const auto* entry = findValue(magneticEntries, value);
    return entry ? entry->sortIndex : 0;
}
std::optional<MagneticOrdering> magneticOrderingFromSortIndex(std::int64_t index) noexcept {
    for (const auto& entry : magneticEntries)
        if (entry.sortIndex == index) return entry.value;
    return std::nullopt;
}

std::optional<StateOfMatter> stateOfMatterFromRawValue(std::int64_t raw) noexcept {
    return fromRaw<decltype(stateEntries), StateOfMatter>(stateEntries, raw);
}
std::optional<StateOfMatter> stateOfMatterFromText(std::string_view text) noexcept {
    return fromText<decltype(stateEntries), StateOfMatter>(stateEntries, text);
}
std::string_view description(StateOfMatter value) noexcept {
    const auto* entry = findValue(stateEntries, value);
    return entry ? entry->description : "Unknown";
}
const std::vector<StateOfMatter>& stateOfMatterAllCases() {
    static const auto cases = allCases<decltype(stateEntries), StateOfMatter>(stateEntries);
    return cases;
}

} // namespace chemistry
