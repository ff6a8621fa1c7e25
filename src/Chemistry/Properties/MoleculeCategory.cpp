/*
 * Describes the molecule categories: their names, keys, sort order, explanatory texts, property
 * flags and colours. One constant table feeds the name, key, sort and default colour functions,
 * and also the case list that the platform's enumeration support reads at the end. The long texts
 * and the two property flags are chosen by separate switches, so a new category needs a look at
 * those as well as a row in the table. The colours in use are shared state behind a lock box,
 * separate from the defaults: they must be set before color() can return anything but the label
 * colour.
 */
#include "Chemistry/Properties/MoleculeCategory.hpp"

#include <algorithm>
#include <array>

#include "Chemistry/Concurrency/Synchronized.hpp"

namespace chemistry {

namespace {

// One row per category. The texts are views of string literals and stay valid for the whole run,
// so they can be handed out without copying.
struct Entry {
    MoleculeCategory value;
    std::string_view description;
    // Compared character by character in moleculeCategoryFromKey(), so a changed key is no longer
    // recognised in text written with the old one.
    std::string_view key;
    // Runs from 0 to 25 with no gap or duplicate, independent of the row order and of the
    // enumeration's raw values.
    std::int64_t sortIndex;
    // Must be a name that support::Color::kindNamed() knows; this is checked only when the default
    // colour table is built.
    std::string_view colorName;
};

// The size is spelled out: a surplus row does not compile, but a missing one would leave a last
// entry with zero values and empty texts, so the number must change along with the rows. Rows are
// not in sort order; `cluster` comes second but has index 4, while `metal` has index 1. Two
// colours serve two categories each, fernCrayola and sunsetOrangeCrayola, so a colour does not
// identify a category.
constexpr std::array<Entry, 26> entries{{
    {MoleculeCategory::undefined, "Undefined", "undefined", 0, "macOsLabelColor"},
    {MoleculeCategory::cluster, "Cluster Ion", "cluster", 4, "periwinkleCrayola"},
    {MoleculeCategory::waterCluster, "Water Cluster Ion", "waterCluster", 8, "skyBlueCrayola"},
    {MoleculeCategory::heavyWaterCluster, "Heavy Water Cluster Ion", "heavyWaterCluster", 11, "indigoCrayola"},
    {MoleculeCategory::saltWaterCluster, "Salt Water Cluster Ion", "saltWaterClusterr", 9, "blueCrayola"},
    {MoleculeCategory::organicWaterCluster, "Organic Water Cluster Ion", "organicWaterCluster", 10, "purpleHeartCrayola"},
    {MoleculeCategory::metalWaterCluster, "Metal Water Cluster Ion", "metalWaterCluster", 12, "wildBlueYonderCrayola"},
    {MoleculeCategory::organicCluster, "Organic Cluster Ion", "organicCluster", 13, "scarletCrayola"},
    {MoleculeCategory::heavyOrganicCluster, "Heavy Organic Cluster Ion", "heavyOrganicCluster", 14, "maroonCrayola"},
    {MoleculeCategory::hydrogenCluster, "Hydrogen Cluster Ion", "hydrogenCluster", 6, "aquamarineCrayola"},
    {MoleculeCategory::carbonCluster, "Carbon Cluster Ion", "carbonCluster", 7, "grayCrayola"},
    {MoleculeCategory::metalCluster, "Metal Cluster Ion", "metalCluster", 5, "silverCrayola"},
    {MoleculeCategory::ammoniaCluster, "Ammonia Cluster Ion", "ammoniaCluster", 15, "grannySmithAppleCrayola"},
    {MoleculeCategory::heavyAmmoniaCluster, "Heavy Ammonia Cluster Ion", "heavyAmmoniaCluster", 16, "fernCrayola"},
    {MoleculeCategory::carboxylicAcid, "Carboxylic Acid", "carboxylicAcid", 17, "rawSiennaCrayola"},
    {MoleculeCategory::aminoAcid, "Amino Acid", "aminoAcid", 18, "redOrangeCrayola"},
    {MoleculeCategory::aminoAcidFragment, "Amino Acid Fragment", "aminoAcidFragment", 19, "sunsetOrangeCrayola"},
    {MoleculeCategory::fattyAcid, "Fatty Acid", "fattyAcid", 20, "redVioletCrayola"},
    {MoleculeCategory::fattyAcidFragment, "Fatty Acid Fragment", "fattyAcidFragment", 21, "violetRedCrayola"},
    {MoleculeCategory::metal, "Metal", "metal", 1, "fernCrayola"},
    {MoleculeCategory::metalOxide, "Metal Oxide", "metalOxide", 2, "pineGreenCrayola"},
    {MoleculeCategory::alkaliMetal, "Akali Metal", "alkaliMetal", 3, "yellowGreenCrayola"},
    {MoleculeCategory::hydrocarbon, "Hydrocarbon", "hydrocarbon", 22, "yellowOrangeCrayola"},
    {MoleculeCategory::pah, "Polycyclic Aromatic Hydrocarbon", "pah", 23, "bananaManiaCrayola"},
    {MoleculeCategory::peptide, "Peptide", "peptide", 24, "sunsetOrangeCrayola"},
    {MoleculeCategory::functionalGroup, "Functional Group", "functionalGroup", 25, "yellowCrayola"},
}};

// Derived from the table at compile time with the description as each case's text, so the case
// list cannot drift away from the rows above.
constexpr auto categoryCases = platform::enumerationCases(entries, &Entry::description);

// Null for a value without a row, such as one cast from an unknown number. The callers key(),
// sortIndex() and defaultColorName() then answer as for `undefined`. The linear search is short,
// and the pointer stays valid because the table is constant.
const Entry* find(MoleculeCategory value) noexcept {
    for (const auto& entry : entries)
        if (entry.value == value) return &entry;
    return nullptr;
}

// The compiler joins adjacent literals without adding anything, so each line but the last must end
// with its own space. The same holds for the texts that follow.
constexpr std::string_view carboxylicAcidText =
    "A carboxylic acid is an organic compound that contains a carboxyl group (C(=O)OH). The general formula "
    "of a carboxylic acid is R-COOH or R-CO2H, with R referring to the alkyl, alkenyl, aryl, or other group. "
    "Carboxylic acids occur widely. Important examples include the amino acids and fatty acids. Deprotonation "
    "of a carboxylic acid gives a carboxylate anion. Carboxylic acids are commonly identified by their "
    "trivial names. They often have the suffix -ic acid. IUPAC-recommended names also exist; in this system, "
    "carboxylic acids have an -oic acid suffix. For example, butyric acid (CH3CH2CH2CO2H) is butanoic acid by "
    "IUPAC guidelines. Carboxylic acids are polar. Because they are both hydrogen-bond acceptors (the "
    "carbonyl) and hydrogen-bond donors (the hydroxyl), they also participate in hydrogen bonding. Together, "
    "the hydroxyl and carbonyl group form the functional group carboxyl. Carboxylic acids usually exist as "
    "dimers in nonpolar media. Smaller carboxylic acids (1 to 5 carbons) are soluble in water, whereas bigger "
    "carboxylic acids have limited solubility due to the increasing hydrophobic nature of the alkyl chain. In "
    "mass spectra of ice grains they appear as the deprotonated anions.";

constexpr std::string_view aminoAcidText =
    "Amino acids are organic compounds that contain amine (-NH2) and carboxyl (-COOH) functional groups,along "
    "with a side chain (R group) specific to each amino acid. The key elements of an amino acid are carbon "
    "(C), hydrogen (H), oxygen (O), and nitrogen (N), although other elements are found in the side chains of "
    "certain amino acids. About 500 naturally occurring amino acids are known, though only 20 appear in the "
    "genetic code. Amino acids can be classified according to the locations of the core structural functional "
    "groups, as alpha-, beta-, gamma- or delta-amino acids; other categories relate to polarity, ionization, "
    "and side chain group type (aliphatic, acyclic, aromatic, containing hydroxyl or sulfur, etc.). In the "
    "form of proteins, amino acid residues form the second-largest component of human muscles and other "
    "tissues. Amino acids also take part in neurotransmitter transport and biosynthesis. Amino acids have "
    "been found in meteorites and are searched for in the ice grains of the icy moons as possible signs of "
    "prebiotic chemistry.";

constexpr std::string_view fattyAcidText =
    "A fatty acid is a carboxylic acid with a long aliphatic chain, which is either saturated or unsaturated. "
    "Most naturally occurring fatty acids have an unbranched chain of an even number of carbon atoms, from 4 "
    "to 28. In organisms fatty acids mostly exist as three main classes of esters: triglycerides, "
    "phospholipids, and cholesteryl esters. They are important dietary sources of fuel for animals, and "
    "structural components of cells. Their anions often give characteristic line series in negative-ion "
    "spectra.";

constexpr std::string_view hydrocarbonText =
    "A hydrocarbon is an organic compound consisting entirely of hydrogen and carbon. Hydrocarbons are "
    "generally colorless and hydrophobic, with faint odor. They occur in a diverse range of molecular "
    "structures and phases: gases (such as methane or ethane), liquids (such as hexane and benzene), low "
    "melting solids (such as paraffin wax and naphthalene) or polymers (such as polyethylene and "
    "polystyrene). Saturated hydrocarbons (alkanes) contain only single bonds, unsaturated ones (alkenes and "
    "alkynes) double or triple bonds, and aromatic hydrocarbons contain at least one benzene ring.";

constexpr std::string_view pahText =
    "A polycyclic aromatic hydrocarbon (PAH) is a class of organic compounds that is composed of multiple "
    "aromatic rings. The simplest representative is naphthalene, having two aromatic rings, and the "
    "three-ring compounds anthracene and phenanthrene. PAHs are uncharged, non-polar and planar. They are "
    "found in coal and in oil deposits, and are also produced by the incomplete combustion of organic matter, "
    "for example in engines, incinerators or forest fires. Polycyclic aromatic hydrocarbons are discussed as "
    "possible starting materials for abiotic syntheses of the earliest forms of life. They are abundant in "
    "the interstellar medium, in comets and in meteorites.";

constexpr std::string_view peptideText =
    "Peptides are short chains of amino acids linked by peptide (amide) bonds. A polypeptide is a longer, "
    "continuous, unbranched peptide chain. Polypeptides that have a molecular mass of 10,000 Da or more are "
    "called proteins. Chains of fewer than twenty amino acids are called oligopeptides, and include "
    "dipeptides, tripeptides, and tetrapeptides. Peptides belong to the biological polymers and oligomers, "
    "alongside nucleic acids and polysaccharides. Proteins consist of one or more polypeptides arranged in a "
    "biologically functional way, often bound to ligands, such as coenzymes. Amino acids that have been "
    "incorporated into peptides are termed residues. A water molecule is released during formation of each "
    "amide bond. All peptides except cyclic peptides have an N-terminal and C-terminal residue.";

constexpr std::string_view functionalGroupText =
    "In organic chemistry, functional groups are specific substituents or moieties within molecules that are "
    "responsible for the characteristic chemical reactions of those molecules. The same functional group will "
    "undergo the same or similar chemical reactions regardless of the rest of the molecule's composition. "
    "This enables systematic prediction of chemical reactions and behavior of chemical compounds and the "
    "design of chemical synthesis. The reactivity of a functional group can be modified by other functional "
    "groups nearby. Functional group interconversion can be used in retrosynthetic analysis to plan organic "
    "synthesis. A functional group is a group of atoms in a molecule with distinctive chemical properties, "
    "regardless of the other atoms in the molecule. The atoms in a functional group are linked to each other "
    "and to the rest of the molecule by covalent bonds. Examples are the hydroxyl, carbonyl, carboxyl, amino, "
    "phosphate and sulfhydryl groups. Functional groups can also be charged, as in carboxylate salts, which "
    "turns the molecule into a polyatomic ion or a complex ion. In mass spectra, fragments that carry a "
    "single functional group often appear as characteristic lines of many different parent molecules of a "
    "sample or spectrum.";

// The static inside the function is built on the first call, so code that runs during program
// start can use it whatever the order of initialisation. The lock box guards each single get or
// set, not a sequence of them.
GlobalLockBox<std::map<MoleculeCategory, platform::PlatformColor>>& colorTable() {
    static GlobalLockBox<std::map<MoleculeCategory, platform::PlatformColor>> table;
    return table;
}

} // namespace

MoleculeCategory moleculeCategoryFromDatabaseValue(std::int64_t raw) noexcept {
    // An unknown number and a stored `undefined` give the same result, so the caller cannot tell
    // them apart. moleculeCategoryFromKey() does report an unknown key, by returning none.
    return platform::enumFromRawValue<MoleculeCategory>(raw).value_or(MoleculeCategory::undefined);
}

std::string_view key(MoleculeCategory value) noexcept {
    const auto* entry = find(value);
    // The fallback equals the key in the row of `undefined`, so a value without a row turns into
    // `undefined` when its key is read back.
    return entry ? entry->key : "undefined";
}

std::optional<MoleculeCategory> moleculeCategoryFromKey(std::string_view text) noexcept {
    // Matches the key, not the display name, and respects case: "metalOxide" is found, "Metal
    // Oxide" gives none.
    for (const auto& entry : entries)
        if (entry.key == text) return entry.value;
    return std::nullopt;
}

std::int64_t sortIndex(MoleculeCategory value) noexcept {
    const auto* entry = find(value);
    // The fallback 0 is also the index of `undefined`, so a value without a row sorts to the front
    // beside it.
    return entry ? entry->sortIndex : 0;
}

std::optional<MoleculeCategory> moleculeCategoryFromSortIndex(std::int64_t index) noexcept {
    // Undoes sortIndex() as long as the indices are unique, since the first match wins: 4 gives
    // `cluster`, 26 gives none.
    for (const auto& entry : entries)
        if (entry.sortIndex == index) return entry.value;
    return std::nullopt;
}

const std::vector<std::string_view>& moleculeCategorySortedDescriptions() {
    // The lambda runs once, on the first call, and later calls return the same list. Because the
    // indices have no gaps, a position in the list equals the sort index: position 4 holds
    // "Cluster Ion", and moleculeCategoryFromSortIndex(4) leads back to its category. A gap would
    // shift the positions after it.
    static const std::vector<std::string_view> names = [] {
        // The table is constant, so a copy is sorted. std::sort does not keep the order of equal
        // elements, which is one more reason for unique indices.
        std::vector<Entry> sorted(entries.begin(), entries.end());
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.sortIndex < b.sortIndex; });
        std::vector<std::string_view> result;
        for (const auto& entry : sorted) result.push_back(entry.description);
        return result;
    }();
    return names;
}

std::string_view longDescription(MoleculeCategory value) noexcept {
    switch (value) {
    case MoleculeCategory::carboxylicAcid: return carboxylicAcidText;
    case MoleculeCategory::aminoAcid: return aminoAcidText;
    case MoleculeCategory::fattyAcid: return fattyAcidText;
    case MoleculeCategory::hydrocarbon: return hydrocarbonText;
    case MoleculeCategory::pah: return pahText;
    case MoleculeCategory::peptide: return peptideText;
    case MoleculeCategory::functionalGroup: return functionalGroupText;
    // An empty text means that there is no long description. The fragments fall in here too:
    // `aminoAcidFragment` does not borrow the text of `aminoAcid`.
    default: return "";
    }
}

bool hasBulkProperties(MoleculeCategory value) noexcept {
    // Shares `undefined`, `metal`, `metalOxide` and `alkaliMetal` with hasThermalProperties(); the
    // carbon and metal clusters are true only here. A new category is false until it is listed,
    // and the default label keeps the compiler silent about it.
    switch (value) {
    case MoleculeCategory::undefined:
    case MoleculeCategory::carbonCluster:
    case MoleculeCategory::metalCluster:
    case MoleculeCategory::metal:
    case MoleculeCategory::metalOxide:
    case MoleculeCategory::alkaliMetal: return true;
    default: return false;
    }
}

bool hasThermalProperties(MoleculeCategory value) noexcept {
    // The organic compounds listed here, from `carboxylicAcid` to `peptide`, have no bulk
    // properties in the function above, so neither answer can be derived from the other.
    switch (value) {
    case MoleculeCategory::undefined:
    case MoleculeCategory::carboxylicAcid:
    case MoleculeCategory::aminoAcid:
    case MoleculeCategory::fattyAcid:
    case MoleculeCategory::metal:
    case MoleculeCategory::metalOxide:
    case MoleculeCategory::alkaliMetal:
    case MoleculeCategory::hydrocarbon:
    case MoleculeCategory::pah:
    case MoleculeCategory::peptide: return true;
    default: return false;
    }
}

std::string_view defaultColorName(MoleculeCategory value) noexcept {
    const auto* entry = find(value);
    // The fallback is the colour name in the row of `undefined`, and color() falls back to the
    // same label colour.
    return entry ? entry->colorName : "macOsLabelColor";
}

std::map<MoleculeCategory, support::Color> moleculeCategoryDefaultColorTable() {
    std::map<MoleculeCategory, support::Color> table;
    for (const auto& entry : entries) {
        const auto kind = support::Color::kindNamed(entry.colorName);
        // A colour name is plain text to the compiler, so a misspelt one shows up only here. It
        // ends the program with the name in the message instead of leaving a category without a
        // colour.
        if (!kind) platform::fatalError(fmt::format("Chemistry/MoleculeCategory.cpp: no colour named {}", entry.colorName));
        // emplace() keeps the first entry for a category, which agrees with find() should a
        // category ever have two rows.
        table.emplace(entry.value, support::Color(*kind, 1.0));
    }
    return table;
}

// Only computes the colours. They come into use when the caller passes them to
// setMoleculeCategoryColors().
std::map<MoleculeCategory, platform::PlatformColor> moleculeCategoryDefaultColors() {
    std::map<MoleculeCategory, platform::PlatformColor> colors;
    // The temporary map lives until the loop ends, because the range-based for holds on to it.
    for (const auto& [category, defaultColor] : moleculeCategoryDefaultColorTable()) {
        colors.emplace(category, defaultColor.nsColor());
    }
    return colors;
}

// Returns a copy of the whole map, so changes to it have no effect until it is set again.
std::map<MoleculeCategory, platform::PlatformColor> moleculeCategoryColors() { return colorTable().get(); }

void setMoleculeCategoryColors(std::map<MoleculeCategory, platform::PlatformColor> colors) {
    // Replaces the whole table and merges nothing: a category left out of `colors` loses its
    // earlier colour and gets the label colour from color(). To change a single category, read the
    // map, edit it and set it again in full.
    colorTable().set(std::move(colors));
}

platform::PlatformColor color(MoleculeCategory value) {
    // Each call copies the map, so code that needs the colours of many categories does better to
    // take moleculeCategoryColors() once. The iterator points into this local copy, which is why
    // the copy must have a name and the result is returned by value.
    const auto colors = moleculeCategoryColors();
    const auto it = colors.find(value);
    if (it == colors.end()) return support::Color::macOsLabelColor(1).nsColor();
    return it->second;
}

} // namespace chemistry

// Lets the platform's generic enumeration functions see the categories. The definition has to
// stand in this file, because the case list lies in the unnamed namespace above and has no name
// elsewhere.
std::span<const platform::EnumerationCase<chemistry::MoleculeCategory>>
platform::EnumerationTraits<chemistry::MoleculeCategory>::cases() {
    // The span refers to a constant with static storage, so it stays valid after the return. Its
    // order is that of the table rows, not the sort order.
    return chemistry::categoryCases;
}
