/*
 * Pins the numbers, texts and tables behind the chemistry enumerations, so that a stored raw
 * value, key or text keeps naming the same case. Values are read in two ways. The strict way,
 * through enumFromRawValue, enumFromText and the decoders, answers an unlisted value with an empty
 * optional or a DecodingError. The lenient way, through the functions for database values, turns
 * it into undefined. Texts are compared letter by letter, down to zero-width spaces. The colour
 * test changes shared state, the category colour table, and empties it again at its end.
 */
#include <algorithm>
#include "Chemistry/Properties/MoleculeCategory.hpp"
#include "Chemistry/Properties/PhysicalProperties.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

#include <gtest/gtest.h>

using namespace chemistry;

TEST(MoleculeCategory, RawValuesKeysAndSortIndices) {
    EXPECT_EQ(platform::allCases<MoleculeCategory>().size(), 26u);
    // Cluster sits at position 1 of allCases, has raw value 21 and sort index 4, so none of the
    // three numbers can stand in for another.
    EXPECT_EQ(platform::allCases<MoleculeCategory>()[1], MoleculeCategory::cluster);
    // 13 lies between accepted values yet names no case, so a check against the largest value
    // alone would let it through.
    EXPECT_FALSE(platform::enumFromRawValue<MoleculeCategory>(13));
    EXPECT_FALSE(platform::enumFromRawValue<MoleculeCategory>(-1));
    EXPECT_EQ(platform::enumFromRawValue<MoleculeCategory>(26), MoleculeCategory::pah);
    EXPECT_EQ(platform::enumFromRawValue<MoleculeCategory>(21), MoleculeCategory::cluster);
    // The database reader does not report bad numbers: the hole at 13 and the far value 99 both
    // come back as undefined, where the strict reader gives nothing.
    EXPECT_EQ(moleculeCategoryFromDatabaseValue(13), MoleculeCategory::undefined);
    EXPECT_EQ(moleculeCategoryFromDatabaseValue(99), MoleculeCategory::undefined);
    // The accepted key has one more r than the enumerator. The enumerator's own spelling finds
    // nothing, so a case name cannot be assumed to be its key.
    EXPECT_EQ(moleculeCategoryFromKey("saltWaterClusterr"), MoleculeCategory::saltWaterCluster);
    EXPECT_FALSE(moleculeCategoryFromKey("saltWaterCluster"));
    EXPECT_EQ(key(MoleculeCategory::pah), "pah");
    EXPECT_EQ(description(MoleculeCategory::alkaliMetal), "Akali Metal");
    EXPECT_EQ(moleculeCategoryFromSortIndex(4), MoleculeCategory::cluster);
    EXPECT_FALSE(moleculeCategoryFromSortIndex(26));
    const auto& sorted = moleculeCategorySortedDescriptions();
    ASSERT_EQ(sorted.size(), 26u);
    // The order is not alphabetical: "Undefined" comes first and "Akali Metal" fourth, so sorting
    // the texts would break this list.
    EXPECT_EQ(std::vector<std::string_view>(sorted.begin(), sorted.begin() + 5),
              (std::vector<std::string_view>{"Undefined", "Metal", "Metal Oxide", "Akali Metal", "Cluster Ion"}));
    EXPECT_EQ(sorted.back(), "Functional Group");
    // Going from index to case and back for 0 to 25 shows that the sort indices have no hole and
    // no duplicate: two cases sharing an index would leave one of the 26 unreachable.
    for (std::int64_t i = 0; i < 26; ++i) EXPECT_EQ(sortIndex(*moleculeCategoryFromSortIndex(i)), i);
}

TEST(MoleculeCategory, DescriptionsMembershipAndColours) {
    EXPECT_TRUE(longDescription(MoleculeCategory::cluster).empty());
    EXPECT_TRUE(longDescription(MoleculeCategory::pah).starts_with(
        "A polycyclic aromatic hydrocarbon (PAH) is a class of organic compounds that is composed of multiple aromatic rings."));
    // The two memberships are independent: carbonCluster has bulk but no thermal properties, and
    // pah the reverse.
    EXPECT_TRUE(hasBulkProperties(MoleculeCategory::carbonCluster));
    EXPECT_FALSE(hasBulkProperties(MoleculeCategory::pah));
    EXPECT_TRUE(hasThermalProperties(MoleculeCategory::pah));
    EXPECT_FALSE(hasThermalProperties(MoleculeCategory::carbonCluster));
    EXPECT_EQ(defaultColorName(MoleculeCategory::waterCluster), "skyBlueCrayola");
    const auto defaults = moleculeCategoryDefaultColorTable();
    ASSERT_EQ(defaults.size(), 26u);
    EXPECT_EQ(defaults.at(MoleculeCategory::peptide).description(), "sunsetOrangeCrayola");
    const auto drawable = moleculeCategoryDefaultColors();
    ASSERT_EQ(drawable.size(), 26u);
    // sunsetOrangeCrayola is #FD5E53
    EXPECT_EQ(drawable.at(MoleculeCategory::peptide), platform::PlatformColor::sRGB(253 / 255.0, 94 / 255.0, 83 / 255.0, 1));
    // The table mixes two kinds of colour: undefined resolves to a catalog colour, while peptide
    // has fixed sRGB components.
    EXPECT_TRUE(drawable.at(MoleculeCategory::undefined).isCatalogColor());

    const auto label = support::Color::macOsLabelColor(1).nsColor();
    EXPECT_EQ(color(MoleculeCategory::waterCluster), label); // until the table is filled
    const platform::PlatformColor sky = platform::PlatformColor::sRGB(0.46, 0.84, 0.92, 1);
    setMoleculeCategoryColors({{MoleculeCategory::waterCluster, sky}});
    EXPECT_EQ(color(MoleculeCategory::waterCluster), sky);
    // Metal is missing from the table just set, so it falls back to the label colour, as every
    // lookup here does while the table is empty.
    EXPECT_EQ(color(MoleculeCategory::metal), label);
    // The table outlives this test. Left filled, it would make the label expectation above fail on
    // a repeated run in the same process.
    setMoleculeCategoryColors({});
}

TEST(MoleculeCategory, LongDescriptionsHaveTheirLengths) {
    // Counts UTF-8 code points and not bytes: a byte of the form 10xxxxxx continues a character
    // and is skipped. A three-byte character such as U+200B thus counts once, where size() would
    // add 3.
    const auto characters = [](std::string_view text) {
        return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    const std::pair<MoleculeCategory, std::ptrdiff_t> lengths[] = {
        {MoleculeCategory::carboxylicAcid, 1198}, {MoleculeCategory::aminoAcid, 1048},
        {MoleculeCategory::fattyAcid, 508},       {MoleculeCategory::hydrocarbon, 584},
        {MoleculeCategory::pah, 661},             {MoleculeCategory::peptide, 796},
        {MoleculeCategory::functionalGroup, 1249},
    };
    for (const auto& [category, length] : lengths) {
        // All pairs share one expectation, so the trace is what names the category whose length is
        // off.
        SCOPED_TRACE(description(category));
        EXPECT_EQ(characters(longDescription(category)), length);
    }
}

TEST(MoleculeCategory, StoredAsRawValue) {
    // The stored form is the bare number, without a key or the case name around it.
    EXPECT_EQ(platform::JSONEncoder().encode(MoleculeCategory::cluster), "21");
    EXPECT_EQ(platform::JSONDecoder().decode<MoleculeCategory>("26"), MoleculeCategory::pah);
    // Decoding takes the strict path, so the hole at 13 throws and does not become undefined.
    EXPECT_THROW(platform::JSONDecoder().decode<MoleculeCategory>("13"), platform::DecodingError);
}

TEST(PhysicalProperties, TextsIncludingZeroWidthSpaces) {
    const std::string zwsp = "\u200B";
    EXPECT_EQ(platform::enumFromText<CrystalStructure>("fcc"), CrystalStructure::fcc);
    EXPECT_FALSE(platform::enumFromText<CrystalStructure>("face-centered cubic"));
    EXPECT_EQ(platform::enumFromText<CrystalStructure>(zwsp + "rhombohedral"), CrystalStructure::rhombohedral);
    EXPECT_FALSE(platform::enumFromText<CrystalStructure>("rhombohedral"));
    // Reading and describing use different texts for cubic: it is read from the plain word, while
    // its description starts with U+200B. Rhombohedral differs again and is read with the
    // zero-width space alone.
    EXPECT_EQ(platform::enumFromText<CrystalStructure>("cubic"), CrystalStructure::cubic);
    EXPECT_EQ(platform::enumFromText<CrystalStructure>(zwsp + "face-centered diamond-cubic"), CrystalStructure::fcdc);
    EXPECT_EQ(description(CrystalStructure::cubic), zwsp + "cubic");
    EXPECT_EQ(description(CrystalStructure::cubic).size(), 8u); // three bytes of U+200B and five letters
    EXPECT_EQ(description(CrystalStructure::tetragonal), zwsp + "tetragonal");
    // This description cannot be read back: enumFromText refuses "face-centered cubic" and wants
    // "fcc".
    EXPECT_EQ(description(CrystalStructure::fcc), "face-centered cubic");
    EXPECT_EQ(platform::allCases<CrystalStructure>().size(), 12u);

    EXPECT_FALSE(platform::enumFromText<ElementCategory>("unknown"));
    EXPECT_FALSE(platform::enumFromText<ElementCategory>("Noble Gas"));
    EXPECT_EQ(platform::enumFromText<ElementCategory>("post-transition metal"), ElementCategory::postTransitionMetal);
    EXPECT_EQ(description(ElementCategory::transitionMetal), "Transition metal");
    EXPECT_EQ(description(ElementCategory::diatomicNonmetal), "Diatomic Nonmetall");
    // The text is spelled with an i and the enumerator with an e; reading goes by the text.
    EXPECT_EQ(platform::enumFromText<StateOfMatter>("Artificial"), StateOfMatter::arteficial);
    EXPECT_FALSE(platform::enumFromText<StateOfMatter>("Arteficial"));
    EXPECT_FALSE(platform::enumFromText<StateOfMatter>("Unknown"));
    EXPECT_FALSE(platform::enumFromText<StateOfMatter>("")); // unknown has no text to read
    EXPECT_FALSE(platform::enumFromText<ElementCategory>(""));
    EXPECT_EQ(description(StateOfMatter::gaseous), "Gaseous Element");
    EXPECT_EQ(platform::enumFromText<MagneticOrdering>("diamagnetic"), MagneticOrdering::diamagnetic);
    EXPECT_EQ(description(MagneticOrdering::diamagnetic), zwsp + "diamagnetic");
    EXPECT_EQ(sortIndex(MagneticOrdering::undefined), 0);
    EXPECT_EQ(magneticOrderingFromSortIndex(1), MagneticOrdering::diamagnetic);
    EXPECT_FALSE(magneticOrderingFromSortIndex(6));
}

TEST(PhysicalProperties, RawValuesAndStoredForms) {
    // The raw value of undefined differs between enumerations, 99 here and 8 for MagneticOrdering,
    // so it cannot be taken for zero or for the next free number.
    EXPECT_EQ(platform::JSONEncoder().encode(CrystalStructure::undefined), "99");
    EXPECT_THROW(platform::JSONDecoder().decode<CrystalStructure>("11"), platform::DecodingError);
    EXPECT_EQ(crystalStructureFromDatabaseValue(11), CrystalStructure::undefined);
    EXPECT_EQ(platform::JSONDecoder().decode<MagneticOrdering>("8"), MagneticOrdering::undefined);
    EXPECT_THROW(platform::JSONDecoder().decode<MagneticOrdering>("5"), platform::DecodingError);
    EXPECT_EQ(magneticOrderingFromDatabaseValue(5), MagneticOrdering::undefined);
    // A listed value passes through the lenient reader unchanged; the fallback is for unlisted
    // ones such as 5.
    EXPECT_EQ(magneticOrderingFromDatabaseValue(4), MagneticOrdering::nonmagnetic);
    EXPECT_FALSE(platform::enumFromRawValue<ElementCategory>(11));
    EXPECT_EQ(platform::enumFromRawValue<ElementCategory>(10), ElementCategory::unknown);
    EXPECT_FALSE(platform::enumFromRawValue<StateOfMatter>(4));
    EXPECT_EQ(platform::PropertyListDecoder().decode<StateOfMatter>(platform::PlistValue(std::int64_t{2})),
              StateOfMatter::arteficial);
}
