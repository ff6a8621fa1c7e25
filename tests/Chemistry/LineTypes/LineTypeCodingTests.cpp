/*
 * Encodes line types as property lists and JSON, reads them back and checks what is kept, what is
 * filled in and what is refused. Most tests start from a fully filled record, take its encoded
 * dictionary, remove or replace keys and decode the result. The element table and the machine
 * identifier are process-wide state, so the fixture sets them before each test and clears the
 * identifier afterwards. Absent optional keys fall back to defaults, while absent required keys
 * and values out of range must end in a DecodingError.
 */
#include <gtest/gtest.h>

#include <set>

#include "../ChemistryFixtures.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "LineTypeFixtures.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

using namespace chemistry;
using customunits::IonType;
using platform::PlistValue;
namespace m = customunits::measurement;

namespace {

// The mass of water from two hydrogen atoms and one oxygen atom, 18.0105646863; the fallback
// masses below are compared with it.
constexpr double waterMass = 2 * 1.0078250321 + 15.9949146221;

/// A line type with every field away from its default.
LineType fullLineType() {
    auto t = chemistry::testing::lineTypeWithEveryField();
    // The info is filled in on purpose: the round trip expects it to be gone, which would prove
    // nothing if it had been empty from the start.
    t.info = LineTypeInfo{platform::Date::now(), 1, {"Lib"}, {"L"}, {}, {}};
    return t;
}

void expectSameRecord(const LineType& a, const LineType& b) {
    EXPECT_EQ(a.uuid, b.uuid);
    EXPECT_EQ(a.createdOn, b.createdOn);
    EXPECT_EQ(a.molecule.id(), b.molecule.id());
    EXPECT_EQ(a.molecule.formula(), b.molecule.formula());
    EXPECT_EQ(a.moleculeCategory, b.moleculeCategory);
    EXPECT_EQ(a.descriptiveName, b.descriptiveName);
    // A fatal assertion in a helper leaves only the helper, not the calling test. It protects the
    // dereference of both lists below.
    ASSERT_EQ(a.alternatives.has_value(), b.alternatives.has_value());
    if (a.alternatives) {
        EXPECT_EQ(a.alternatives->front().formula(), b.alternatives->front().formula());
    }
    EXPECT_EQ(a.iuapacName, b.iuapacName);
    EXPECT_EQ(a.pubChem, b.pubChem);
    EXPECT_EQ(a.smiles, b.smiles);
    EXPECT_EQ(a.inChI, b.inChI);
    EXPECT_EQ(a.shortName, b.shortName);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.ionType, b.ionType);
    EXPECT_EQ(a.degreeOfIonisation, b.degreeOfIonisation);
    EXPECT_EQ(a.clusterIon, b.clusterIon);
    EXPECT_EQ(a.unknownStructure, b.unknownStructure);
    EXPECT_EQ(a.mass(), b.mass());
    EXPECT_EQ(a.massRange, b.massRange);
    EXPECT_EQ(a.isotopologue, b.isotopologue);
    EXPECT_EQ(a.isMainIsotopologue, b.isMainIsotopologue);
    EXPECT_EQ(a.mainIsotopologue, b.mainIsotopologue);
    EXPECT_EQ(a.abundance, b.abundance);
    // The measurements are compared with isIdentical instead of the plain equality used for the
    // other fields.
    EXPECT_TRUE(a.meltingPoint.isIdentical(b.meltingPoint));
    EXPECT_TRUE(a.heatCapacity.isIdentical(b.heatCapacity));
    EXPECT_TRUE(a.density.isIdentical(b.density));
    EXPECT_TRUE(a.speedOfSound.isIdentical(b.speedOfSound));
    EXPECT_TRUE(a.youngModulus.isIdentical(b.youngModulus));
    EXPECT_EQ(a.brinellHardness, b.brinellHardness);
    EXPECT_EQ(a.vickersHardness, b.vickersHardness);
    EXPECT_EQ(a.magneticOrdering, b.magneticOrdering);
    EXPECT_EQ(a.cristalStructure, b.cristalStructure);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.canTrigger, b.canTrigger);
    EXPECT_EQ(a.descriptiveString, b.descriptiveString);
    EXPECT_EQ(a.privateAccess, b.privateAccess);
    EXPECT_EQ(a.isDefault, b.isDefault);
}

PlistValue::Dictionary encoded(const LineType& t) {
    return platform::PropertyListEncoder().encodeToValue(t).asDictionary();
}

LineType decoded(PlistValue::Dictionary record) {
    return platform::PropertyListDecoder().decode<LineType>(PlistValue(std::move(record)));
}

// The dictionary is taken by value, so the caller's record stays whole and can be reused for the
// next case; erasing a key that is not there does nothing.
PlistValue::Dictionary without(PlistValue::Dictionary record, std::initializer_list<const char*> keys) {
    for (const char* key : keys) record.erase(key);
    return record;
}

} // namespace

class LineTypeCoding : public ::testing::Test {
protected:
    void SetUp() override {
        Element::load(chemistry::testing::elementsResource());
        // A record without "createdOn" takes this identifier, so a fixed one makes that default
        // predictable.
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
    }
    // The identifier is static and would otherwise carry over into whichever test runs next in
    // this process.
    void TearDown() override { ChemistryInfo::setMachineIdentifier(std::nullopt); }
};

TEST_F(LineTypeCoding, RoundTripsKeepEveryCodedField) {
    const auto t = fullLineType();
    // Three routes are held to the same result: the property list, the general JSON coder and the
    // type's own JSON functions.
    for (const auto& back : {chemistry::testing::plistRoundTrip(t), chemistry::testing::jsonRoundTrip(t),
                             LineType::fromJSONData(t.jsonData())}) {
        expectSameRecord(t, back);
        // The mass accessor compared above still returns the right number, but the value behind
        // _mass() is not set after decoding.
        EXPECT_EQ(back._mass(), std::nullopt);
        EXPECT_EQ(back.info, std::nullopt);
    }
    auto empty = t;
    empty.massRange.clear();
    // An empty window does not come back empty; it is read as the three-element window of zeros.
    EXPECT_EQ(chemistry::testing::plistRoundTrip(empty).massRange, (std::vector<double>{0, 0, 0}));
}

TEST_F(LineTypeCoding, WritesTheFortyFourKeysWithNullsAndNeverId) {
    // A default line type has many empty fields, so a count of 44 shows that keys are written even
    // where there is no value.
    LineType t;
    const auto json = platform::JSONEncoder().encodeToJSON(t);
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.insert(key);
    EXPECT_EQ(keys.size(), 44u);
    EXPECT_FALSE(keys.count("id"));
    // The 45 keys are numbered 0 to 44 without gaps, and each must be found again both by number
    // and by name. All but "id" have to appear in the output.
    for (std::int64_t i = 0; i < 45; ++i) {
        const auto key = *lineTypeCodingKey(i);
        EXPECT_EQ(intValue(key), i);
        EXPECT_EQ(lineTypeCodingKey(stringValue(key)), key);
        if (key != LineTypeCodingKeys::id) {
            EXPECT_TRUE(keys.count(std::string(stringValue(key)))) << stringValue(key);
        }
    }
    EXPECT_EQ(lineTypeCodingKey(std::int64_t{45}), std::nullopt);
    // Key names are case sensitive, so the capital letter is enough for no match.
    EXPECT_EQ(lineTypeCodingKey("Mass"), std::nullopt);
    EXPECT_TRUE(json["smiles"].is_null());
    // The JSON form has a real null, while the property list marks the same absent value with the
    // string "$null".
    EXPECT_EQ(encoded(t).at("smiles").asString(), "$null");

    // A record holding "id" reads as if it were absent.
    auto withId = encoded(t);
    withId["id"] = PlistValue(std::string("whatever"));
    EXPECT_EQ(decoded(withId).uuid, t.uuid);
}

TEST_F(LineTypeCoding, OlderRecordsTakeTheDefaults) {
    auto t = fullLineType();
    // A degree of 2 makes the fallback mass differ from the plain molecular mass, so a forgotten
    // division by the charge would show.
    t.degreeOfIonisation = 2;
    const auto old = without(encoded(t), {"uuid", "createdOn", "moleculeCategory", "alternatives", "clusterIon", "mass",
                                          "abundance", "mainIsotopologue", "isMainIsotopologue", "smiles", "inChI",
                                          "meltingPoint", "boilingPoint", "heatCapacity", "resistivity",
                                          "susceptibility", "density", "speedOfSound", "youngModulus", "bulkModulus",
                                          "shearModulus", "poissonRatio", "mohsHardness", "brinellHardness",
                                          "vickersHardness", "privateAccess", "isDefault"});
    // Decoding the same record twice shows that a missing uuid is replaced by a new one each time,
    // not by a fixed default.
    const auto a = decoded(old);
    const auto b = decoded(old);
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_NE(a.uuid, t.uuid);
    EXPECT_EQ(a.createdOn, "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(a.moleculeCategory, MoleculeCategory::undefined);
    EXPECT_FALSE(a.privateAccess || a.isDefault);
    EXPECT_FALSE(a.smiles || a.alternatives || a.clusterIon || a.brinellHardness);
    EXPECT_TRUE(a.meltingPoint.isIdentical(m::zeroKelvin()));
    EXPECT_TRUE(a.heatCapacity.isIdentical(m::zeroKilojoulesPerMoleKelvin()));
    EXPECT_TRUE(a.speedOfSound.isIdentical(m::zeroKilometersPerSecond()));
    // With no stored mass it is worked out from the molecule and divided by the charge: 18.01056 /
    // 2 = 9.00528.
    EXPECT_NEAR(a.mass(), waterMass / 2, 1e-9);
    EXPECT_EQ(a.abundance, t.molecule.abundance);

    auto singly = old;
    // With a single charge the same record gives the undivided 18.01056.
    singly["degreeOfIonisation"] = PlistValue(std::int64_t{1});
    EXPECT_NEAR(decoded(singly).mass(), waterMass, 1e-9);

    // Stored mass and abundance win over the molecule.
    auto stored = encoded(t);
    // Neither number fits the molecule, so they can only come from the record.
    stored["mass"] = PlistValue(1.5);
    stored["abundance"] = PlistValue(0.25);
    EXPECT_EQ(decoded(stored).mass(), 1.5);
    EXPECT_EQ(decoded(stored).abundance, 0.25);

    // Unknown structure: the window's middle, 0 for another length; abundance 0.
    struct Case {
        std::vector<double> range;
        double mass;
        std::vector<double> after;
    };
    // Three values give the middle one, 2.0, as the mass. A single value gives mass 0 and a window
    // reset to zeros, while four values also give mass 0 but are kept as they are.
    for (const Case& c : {Case{{1, 2, 3}, 2.0, {1, 2, 3}}, Case{{5.0}, 0.0, {0, 0, 0}},
                          Case{{1, 2, 3, 4}, 0.0, {1, 2, 3, 4}}}) {
        // The stripped record has no stored mass, which would otherwise take precedence over the
        // window.
        auto record = old;
        record["unknownStructure"] = PlistValue(true);
        PlistValue::Array range;
        for (double v : c.range) range.emplace_back(v);
        record["massRange"] = PlistValue(range);
        const auto u = decoded(record);
        EXPECT_EQ(u.mass(), c.mass);
        EXPECT_EQ(u.massRange, c.after);
        EXPECT_EQ(u.abundance, 0.0);
    }
}

TEST_F(LineTypeCoding, BrokenRecordsDoNotDecode) {
    const auto record = encoded(fullLineType());
    // These keys have no default, so removing any one of them must make the whole record
    // unreadable.
    for (const char* key : {"cristalStructure", "magneticOrdering", "molecule", "descriptiveName", "ionType",
                            "massRange", "weight", "canTrigger"})
        EXPECT_THROW(decoded(without(record, {key})), platform::DecodingError) << key;
    // The replacements cover an ion type and a category with no matching case, and a string where
    // an integer is required; a string of digits is not converted.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, PlistValue>>{{"ionType", PlistValue(std::int64_t{3})},
                                                         {"degreeOfIonisation", PlistValue(std::string("2"))},
                                                         {"moleculeCategory", PlistValue(std::int64_t{13})}}) {
        auto broken = record;
        broken[key] = value;
        EXPECT_THROW(decoded(broken), platform::DecodingError) << key;
    }
}

TEST_F(LineTypeCoding, TheDegreeOfIonisationIsBounded) {
    auto record = encoded(fullLineType());
    record["degreeOfIonisation"] = PlistValue(maximumDegreeOfIonisation);
    const auto atLimit = decoded(record);
    EXPECT_EQ(atLimit.degreeOfIonisation, maximumDegreeOfIonisation);
    // 3000 bytes at three bytes per sign make 1000 charges, the same bound that the typed formulas
    // below run into.
    EXPECT_EQ(atLimit.chargeNotation().size(), 3000u); // one superscript sign (3 bytes) per charge
    // The first degree is just past the bound. The second, 2⁴⁰, has only zeros in its low 32 bits,
    // so narrowing it before the check would turn it into a harmless-looking 0.
    for (const std::int64_t degree : {maximumDegreeOfIonisation + 1, std::int64_t{1} << 40}) {
        record["degreeOfIonisation"] = PlistValue(degree);
        try {
            decoded(record);
            ADD_FAILURE() << degree << " decoded";
        } catch (const platform::DecodingError& error) {
            // The message has to name the rejected number, so that the offending record can be
            // found.
            EXPECT_NE(std::string(error.what()).find(std::to_string(degree)), std::string::npos) << error.what();
        }
    }
    // a typed-in formula whose charge is past the bound is not read
    const auto typed = [](std::size_t charges) {
        return LineType::fromDescriptiveString("Na" + std::string(charges, '+'), std::nullopt, IonType::cation);
    };
    EXPECT_EQ(typed(1000).degreeOfIonisation, maximumDegreeOfIonisation);
    EXPECT_FALSE(typed(1000).unknownStructure);
    // One sign too many does not throw here; the text is kept as an unknown structure, and the
    // degree still stays within the bound.
    EXPECT_TRUE(typed(1001).unknownStructure);
    EXPECT_LE(typed(1001).degreeOfIonisation, maximumDegreeOfIonisation);
    // the library's list and the data service's record are refused alike
    const PlistValue::Dictionary entry{{"molecule", PlistValue(std::string("Na"))},
                                       {"ionisationDegree", PlistValue(maximumDegreeOfIonisation + 1)}};
    // The list entry is refused with an empty result, whereas the service record further down
    // throws.
    EXPECT_FALSE(LineType::fromDefaultLibraryEntry(entry, 0.5));
    auto content = fullLineType().content();
    content.degreeOfIonisation = maximumDegreeOfIonisation;
    EXPECT_EQ(LineType::fromContent(content).degreeOfIonisation, maximumDegreeOfIonisation);
    content.degreeOfIonisation = maximumDegreeOfIonisation + 1;
    EXPECT_THROW(LineType::fromContent(content), platform::DecodingError);
}
