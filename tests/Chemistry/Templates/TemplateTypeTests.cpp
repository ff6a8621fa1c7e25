/*
 * Covers a single template item: its defaults, the properties it reads through its line type,
 * equality, coded forms and reading from the reference database. An item stores only the UUID of
 * its line type and looks it up on each read, first in a static cache that the fixture seeds and
 * otherwise falling back to a default line type. Cache, machine identifier and program database
 * are global, so SetUp and TearDown must stay in step. Several tests replace the cache midway to
 * show which reads depend on it.
 */
#include <cmath>
#include <limits>
#include <unordered_set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ChemistryFixtures.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "../SpeciesFixtures.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

namespace {

// A line-type cache seeded with doubly charged CO, a unit-mass anion with a short name and a
// structure that does not parse.
class TemplateTypeTest : public ct::SmallTable {
protected:
    void SetUp() override {
        ct::SmallTable::SetUp();
        // New items take this as createdOn when none is given, so fixing it makes that field
        // predictable.
        ChemistryInfo::setMachineIdentifier("aa:bb:cc:dd:ee:ff");
        co = ct::speciesLineType("CO", 14.0);
        co.degreeOfIonisation = 2;
        co.abundance = 0.98;
        light = ct::speciesLineType("H", 1.0);
        light.shortName = "X";
        light.ionType = customunits::IonType::anion;
        // The formula cannot be parsed, which forces name and markup to fall back to the raw text.
        unknown = ct::speciesLineType("((", 50.0);
        LineType::setReferenceTypes({{co.uuid, co}, {light.uuid, light}, {unknown.uuid, unknown}});
    }
    // Undoes the global state, including a program database that a test may have connected;
    // otherwise later tests would resolve line types through leftovers.
    void TearDown() override {
        LineType::clearReferenceTypes();
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        setProgramDatabase(nullptr);
    }
    // Placeholders until SetUp assigns the real line types, which it can do only after the base
    // fixture is ready.
    LineType co{std::nullopt};
    LineType light{std::nullopt};
    LineType unknown{std::nullopt};
};

} // namespace

TEST_F(TemplateTypeTest, DefaultsAndInitialisers) {
    const TemplateType type;
    EXPECT_EQ(type.detectionProbability, 1.0);
    EXPECT_EQ(type.thresholdModel, ThresholdModel::fermi);
    EXPECT_EQ(type.controlParameter, ControlParameter::none);
    EXPECT_TRUE(type.controlParameterThresholds.empty());
    EXPECT_EQ(type.massMargin, 0.5);
    EXPECT_EQ(type.lineShapeModel, LineShapeModel::none);
    EXPECT_EQ(type.color, labelColor());
    EXPECT_EQ(type.createdOn, "aa:bb:cc:dd:ee:ff");
    // A new item points at a line type that is not in the cache, so it starts out unbound.
    EXPECT_FALSE(LineType::referenceType(type.lineTypeUUID));
    EXPECT_FALSE(type.canTrigger || type.privateAccess || type.isDefault);

    EXPECT_EQ(TemplateType(co).lineTypeUUID, co.uuid);
    // The last two arguments are easy to swap: detection probability 0.5 comes first, then mass
    // margin 0.25. The missing createdOn is filled with the machine identifier.
    const TemplateType made(std::nullopt, co.uuid, ControlParameter::speed, ThresholdModel::lowerThreshold, {5.0},
                            true, redColor(), LineShapeModel::emg, std::nullopt, true, false, 0.5, 0.25);
    EXPECT_EQ(made.createdOn, "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(made.lineShapeModel, LineShapeModel::emg);
    EXPECT_EQ(made.massMargin, 0.25);
    EXPECT_EQ(made.detectionProbability, 0.5);
}

TEST_F(TemplateTypeTest, PropertiesReadThroughTheCachedLineType) {
    const TemplateType charged(co), named(light), unparsed(unknown);
    EXPECT_EQ(charged.mass(), 14.0);
    // One superscript plus is appended per degree of ionisation, so the degree of 2 set in SetUp
    // gives two.
    EXPECT_EQ(charged.formula(), co.molecule.formula() + "\u207A\u207A");
    EXPECT_EQ(charged.name(), charged.formula());
    EXPECT_EQ(charged.formulaMarkup(), co.molecule.descriptiveString() + "\u207A\u207A");
    EXPECT_TRUE(charged.isCation());
    EXPECT_EQ(charged.abundance(), 0.98);
    // A short name takes precedence over the formula; charged has none and so shows its formula.
    EXPECT_EQ(named.name(), "X");
    EXPECT_EQ(named.shortName(), "X");
    EXPECT_TRUE(named.isAnion());
    EXPECT_FALSE(named.isCation());
    EXPECT_EQ(named.ionType(), customunits::IonType::anion);
    EXPECT_EQ(unparsed.name(), "((");
    EXPECT_EQ(unparsed.formulaMarkup(), "((");

    // Every read looks the line type up again.
    auto changed = co;
    changed.setMass(20.0);
    // The changed line type keeps its UUID, so the existing item finds it without being touched
    // itself.
    LineType::setReferenceTypes({{co.uuid, changed}});
    EXPECT_EQ(charged.mass(), 20.0);
}

TEST_F(TemplateTypeTest, MassWindow) {
    struct Case {
        double margin, lower, upper;
    };
    // The window is the mass, here 1.0, plus and minus the margin, with the lower end held at
    // zero: a margin of 1.5 would give -0.5 and is cut to 0.0, while the upper end is 2.5.
    for (const auto& c : {Case{1.5, 0.0, 2.5}, Case{0.5, 0.5, 1.5}, Case{1.0, 0.0, 2.0}}) {
        TemplateType type(light);
        type.massMargin = c.margin;
        EXPECT_EQ(type.lowerMass(), c.lower) << c.margin;
        EXPECT_EQ(type.upperMass(), c.upper) << c.margin;
    }
    TemplateType type(light);
    // The clamp at zero must let NaN through. The order of arguments matters for this:
    // std::max(0.0, NaN) returns 0.0, whereas std::max(NaN, 0.0) returns NaN.
    type.massMargin = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(type.lowerMass()));
}

TEST_F(TemplateTypeTest, AMissingLineTypeFallsBackToTheDefaultLineType) {
    const TemplateType orphan;
    const auto& fallback = LineType::defaultLineType();
    EXPECT_EQ(orphan.lineType().uuid, fallback.uuid);
    EXPECT_EQ(orphan.mass(), fallback.mass());
    EXPECT_EQ(orphan.formula(), fallback.molecule.formula());
    EXPECT_TRUE(orphan.isCation());
    EXPECT_EQ(LineType::defaultLineType().uuid, fallback.uuid); // one per run
}

TEST_F(TemplateTypeTest, AFailingLineTypeLookupIsDroppedForTheStandIn) {
    const ct::FailingLineTypeTable failing;
    // Seeding the cache lets one UUID be answered without the database, while the orphan's lookup
    // has to go to the failing table.
    LineType::setReferenceTypes({{co.uuid, co}}); // found before in the failing database
    const TemplateType orphan;
    // The lookup error does not reach the caller; reading a property still gives the default line
    // type.
    EXPECT_EQ(orphan.lineType().uuid, LineType::defaultLineType().uuid);
    EXPECT_EQ(TemplateType(co).mass(), 14.0); // the cache still answers
}

TEST_F(TemplateTypeTest, InPlaceLineTypeChangeNeverRebindsToTheStandIn) {
    testsupport::LogCapture log("Chemistry", "TemplateType+ReferenceDatabase");
    TemplateType orphan;
    const auto before = orphan.lineTypeUUID;
    bool called = false;
    // With no line type of its own, the item refuses the change: the callback is not run, the UUID
    // stays and one message is logged. Otherwise the edit would go to the shared fallback and bind
    // the item to it.
    EXPECT_FALSE(orphan.modifyLineType([&](LineType&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(orphan.lineTypeUUID, before);
    EXPECT_EQ(log.take().size(), 1u);

    TemplateType bound(co);
    // The callback may replace the whole line type; the item then takes over the UUID of the
    // result.
    EXPECT_TRUE(bound.modifyLineType([&](LineType& type) { type = light; }));
    EXPECT_EQ(bound.lineTypeUUID, light.uuid);

    orphan.setLineType(LineType::defaultLineType()); // an explicit assignment does rebind
    EXPECT_EQ(orphan.lineTypeUUID, LineType::defaultLineType().uuid);
}

TEST_F(TemplateTypeTest, EqualityHashDescriptionAndDisplayColour) {
    TemplateType a(co);
    auto b = a;
    // These four fields take no part in equality, and the hash must agree, since equal items need
    // equal hashes.
    b.color = redColor();
    b.createdOn = "elsewhere";
    b.privateAccess = true;
    b.isDefault = true;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<TemplateType>{}(a), std::hash<TemplateType>{}(b));
    auto c = a;
    c.uuid = UUID::random();
    EXPECT_NE(a, c);
    // Each entry alters one field that does count, to a value other than the default held by a.
    const std::vector<std::function<void(TemplateType&)>> changes{
        [&](TemplateType& t) { t.lineTypeUUID = light.uuid; },
        [](TemplateType& t) { t.detectionProbability = 0.9; },
        [](TemplateType& t) { t.controlParameter = ControlParameter::energy; },
        [](TemplateType& t) { t.thresholdModel = ThresholdModel::undefined; },
        [](TemplateType& t) { t.controlParameterThresholds = {1.0}; },
        [](TemplateType& t) { t.canTrigger = true; },
        [](TemplateType& t) { t.massMargin = 0.4; },
        [](TemplateType& t) { t.lineShapeModel = LineShapeModel::gs; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Starts again from a each time, so a difference comes from that one change and not from
        // earlier ones.
        auto changed = a;
        changes[i](changed);
        EXPECT_NE(a, changed) << "change " << i;
    }

    TemplateType described(light);
    described.detectionProbability = 0.25;
    described.controlParameter = ControlParameter::speed;
    EXPECT_EQ(described.description(), light.molecule.formula() + " - p: 0.25 parameter: Speed");
    // A whole number keeps its decimal, giving "1.0" and not "1".
    described.detectionProbability = 1.0;
    described.controlParameter = ControlParameter::energyDensity;
    EXPECT_EQ(described.description(), light.molecule.formula() + " - p: 1.0 parameter: Energy Density");

    // Black is replaced by the label colour for display; other colours, such as red, pass
    // unchanged.
    described.color = blackColor();
    EXPECT_EQ(described.displayColor(), labelColor());
    described.color = redColor();
    EXPECT_EQ(described.displayColor(), redColor());
}

TEST_F(TemplateTypeTest, StoredAndTransferForms) {
    TemplateType type(std::nullopt, co.uuid, ControlParameter::energy, ThresholdModel::fermi, {2.0, 8.0}, true,
                      redColor(), LineShapeModel::emg2, std::string("11:22:33:44:55:66"), true, true, 0.75, 0.3);
    for (const auto& decoded :
         {ct::plistRoundTrip(type), ct::jsonRoundTrip(type), TemplateType::fromJSONData(type.jsonData())}) {
        EXPECT_EQ(decoded, type);
        // Equality ignores these fields, so a loss in coding would go unnoticed without separate
        // checks.
        EXPECT_EQ(decoded.color, redColor());
        EXPECT_EQ(decoded.createdOn, "11:22:33:44:55:66");
        EXPECT_TRUE(decoded.privateAccess && decoded.isDefault);
    }
    const auto json = nlohmann::json::parse(type.jsonData());
    EXPECT_EQ(json.size(), 13u);
    EXPECT_FALSE(json.contains("id") || json.contains("lineType"));
    // Enumerations are written as their raw integers; fermi is 3.
    EXPECT_EQ(json["thresholdModel"], 3);
    EXPECT_TRUE(json["color"]["color"].is_string()); // the archive as Base64 text

    auto sparse = json;
    // These keys are optional on reading: both UUIDs are generated anew, createdOn falls back to
    // the machine identifier and the flags to false.
    for (const char* key : {"uuid", "lineTypeUUID", "createdOn", "privateAccess", "isDefault"}) sparse.erase(key);
    // Keys that are not part of the format are ignored, even with a value of an unsuitable type.
    sparse["id"] = "anything";
    sparse["lineType"] = 42;
    const auto decoded = TemplateType::fromJSONData(sparse.dump());
    EXPECT_NE(decoded.uuid, type.uuid);
    EXPECT_NE(decoded.lineTypeUUID, type.lineTypeUUID);
    EXPECT_EQ(decoded.createdOn, "aa:bb:cc:dd:ee:ff");
    EXPECT_FALSE(decoded.privateAccess || decoded.isDefault);

    // These keys are required, so leaving one out is an error even though the type has defaults
    // for them.
    for (const char* key : {"canTrigger", "color", "lineShapeModel", "detectionProbability"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(TemplateType::fromJSONData(missing.dump()), platform::DecodingError) << key;
    }
    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"thresholdModel", 0}, {"thresholdModel", 5}, {"controlParameter", 4}, {"canTrigger", "yes"}}) {
        auto broken = json;
        broken[key] = value;
        EXPECT_THROW(TemplateType::fromJSONData(broken.dump()), platform::DecodingError) << key;
    }
}

TEST_F(TemplateTypeTest, ReadingFromTheReferenceDatabase) {
    const auto wanted = UUID::random();
    EXPECT_FALSE(TemplateType::fromReferenceDatabase(std::nullopt));
    // A UUID that cannot be found yields a default item with a UUID of its own, so callers can
    // tell it from a match by comparing UUIDs.
    EXPECT_NE(TemplateType::fromReferenceDatabase(wanted)->uuid, wanted); // no database

    TemplateType stored(co);
    ct::ProgramDatabase program;
    program.connect();
    insertTemplateType(*program.database(), stored);
    EXPECT_EQ(TemplateType::fromReferenceDatabase(stored.uuid), stored);
    const auto missing = TemplateType::fromReferenceDatabase(wanted);
    EXPECT_NE(missing->uuid, wanted);
    EXPECT_EQ(missing->massMargin, 0.5);
    program.loseConnection();
    // A row that is absent gives a default item, but a lost connection throws, so the two cases
    // stay apart.
    EXPECT_THROW(TemplateType::fromReferenceDatabase(wanted), referencedatabase::ReferenceDatabaseError);
}

TEST_F(TemplateTypeTest, StampedLineTypesAndListLookups) {
    // The registry is static; it must be empty for the count of one below to hold.
    TemplateType::setLineTypes({});
    const auto stamped = TemplateType::registerLineType(co, {"Metals", "lib-7"}, {"Iron", "tpl-3"});
    ASSERT_TRUE(stamped.info);
    // The stamp keeps the name of the template but the identifier of the library.
    EXPECT_EQ(stamped.info->templates, std::vector<std::string>{"Iron"});
    EXPECT_EQ(stamped.info->libraryIdentifiers, std::vector<std::string>{"lib-7"});
    EXPECT_EQ(TemplateType::lineTypes().size(), 1u);
    TemplateType::modifyLineTypes([](auto& types) { types.clear(); });
    EXPECT_TRUE(TemplateType::lineTypes().empty());

    std::vector<TemplateType> list{TemplateType(co), TemplateType(light)};
    EXPECT_EQ(firstIndexWithUUID(list, list[1].uuid), 1u);
    EXPECT_EQ(firstWithUUID(list, list[0].uuid), list[0]);
    const auto before = list;
    // An unknown UUID leaves the list as it was; nothing is appended.
    replaceWithUUID(list, UUID::random(), std::optional(TemplateType(unknown)));
    EXPECT_EQ(list, before);
    auto edited = list[0];
    edited.canTrigger = true;
    replaceWithUUID(list, list[0].uuid, std::optional(edited));
    EXPECT_TRUE(list[0].canTrigger);
}
