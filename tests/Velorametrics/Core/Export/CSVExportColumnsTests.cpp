/*
 * Pins the stored form of the CSV column choice, which saved projects depend on. A column is coded
 * as a dictionary with its name as the key and an empty dictionary as the value, and a project
 * stores its choice as an array that alternates such columns with their flags. Both directions are
 * checked, as is a project that has no stored choice.
 */
#include <gtest/gtest.h>

#include "../ModelFixtures.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

using Item = CSVExportItem;
using platform::PlistValue;
using velorametrics::testing::fromPlist;
using velorametrics::testing::plistOf;

TEST(CSVExportColumnCoding, ReadsOneKnownKeyWithADictionary) {
    using D = PlistValue::Dictionary;
    EXPECT_EQ(fromPlist<Item>(PlistValue(D{{"height", D{}}})), Item::height);
    EXPECT_EQ(fromPlist<Item>(PlistValue(D{{"mass", D{}}, {"unknown", 3}})), Item::mass); // unknown keys do not count
    // Zero known keys and two known keys fail alike, with the same kind and message.
    for (const auto& invalid : {PlistValue(D{}), PlistValue(D{{"mass", D{}}, {"area", D{}}})}) {
        try {
            fromPlist<Item>(invalid);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    try {
        // The key is known, but its value must itself be a dictionary, so the number 3 is refused.
        fromPlist<Item>(PlistValue(D{{"mass", 3}}));
        ADD_FAILURE() << "decoded";
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
    }
    const auto stored = plistOf(Item::relativeArea);
    EXPECT_EQ(stored.toXML(), PlistValue(D{{"relativeArea", D{}}}).toXML());
    EXPECT_EQ(fromPlist<Item>(stored), Item::relativeArea);
}

TEST(CSVExportColumnCoding, TheProjectStoresItsChoiceAsAlternatingPairs) {
    auto project = std::make_shared<Project>();
    // One flag is false on purpose: the entry must survive storing as false and not be dropped as
    // if it were absent.
    project->csvExportItems = {{Item::timeOfFlight, true}, {Item::height, false}};
    auto plist = plistOf(project);
    const auto* stored = plist.find("csvExportItems");
    ASSERT_NE(stored, nullptr);
    using D = PlistValue::Dictionary;
    EXPECT_EQ(stored->toXML(),
              PlistValue(PlistValue::Array{D{{"timeOfFlight", D{}}}, true, D{{"height", D{}}}, false}).toXML());
    EXPECT_EQ(fromPlist<std::shared_ptr<Project>>(plist)->csvExportItems, project->csvExportItems);

    // A project stored without a choice opens with Specie, Mass and Area.
    plist.asDictionary().erase("csvExportItems");
    EXPECT_EQ(fromPlist<std::shared_ptr<Project>>(plist)->csvExportItems,
              (std::map<Item, bool>{{Item::lineName, true}, {Item::mass, true}, {Item::area, true}}));
}

} // namespace
} // namespace velorametrics
