/*
 * Exercises the contamination record and the model that computes how a contamination depends on a
 * control parameter. A contamination holds its species by identifier and resolves them through the
 * line type cache, which the fixture fills with carbon monoxide and carbon. The tests follow the
 * record through construction, comparison, coding, database lookups with their cache, and searches
 * in a list. The model tests need no fixture, since they work on plain numbers and on the messages
 * logged for missing input.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ChemistryFixtures.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "../SpeciesFixtures.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

namespace {

// Carbon monoxide and carbon in the line-type cache; species UUIDs that name nothing elsewhere.
class ContaminationTest : public ct::SmallTable {
protected:
    void SetUp() override {
        ct::SmallTable::SetUp();
        co = ct::speciesLineType("CO", 28.0);
        carbon = ct::speciesLineType("C", 12.0);
        // Registered under their own identifiers, since a contamination keeps only those; without
        // this step specie() would find nothing and the comparisons would treat both species as
        // absent.
        LineType::setReferenceTypes({{co.uuid, co}, {carbon.uuid, carbon}});
        Contamination::clearCache();
    }
    void TearDown() override {
        LineType::clearReferenceTypes();
        setProgramDatabase(nullptr);
        Contamination::clearCache();
    }
    // Placeholders until SetUp assigns the real line types.
    LineType co{std::nullopt};
    LineType carbon{std::nullopt};
};

} // namespace

TEST_F(ContaminationTest, EmptyContaminationAndTheLineTypeInitialisers) {
    const Contamination empty;
    EXPECT_EQ(empty.mass, 12.0);
    EXPECT_EQ(empty.controlParameter, ControlParameter::speed);
    EXPECT_EQ(empty.contaminationModel, ContaminationModel::none);
    EXPECT_TRUE(empty.contaminationModelParameters.empty() && empty.contaminationModelParametersSigma.empty());
    EXPECT_EQ(empty.lowerThreshold, 1.0);
    EXPECT_EQ(empty.upperThreshold, 100.0);
    EXPECT_FALSE(empty.hasLowerThreshold || empty.hasUpperThreshold);
    EXPECT_FALSE(empty.specieUUID || empty.referenceSpecieUUID);

    // A given threshold sets its flag whatever was passed; without one the default keeps the flag.
    const Contamination made(co, carbon, ControlParameter::energy, ContaminationModel::constant, {2.0}, {0.1}, false,
                             3.0, true, std::nullopt);
    // The mass comes from the species' line type and not from the default of 12.
    EXPECT_EQ(made.mass, 28.0);
    EXPECT_EQ(made.specieUUID, co.uuid);
    EXPECT_EQ(made.referenceSpecieUUID, carbon.uuid);
    // The lower flag was passed as false but comes with a threshold of 3, so it ends up true. The
    // upper flag was passed as true without a threshold, so it stays true and the limit is the
    // default 100.
    EXPECT_TRUE(made.hasLowerThreshold);
    EXPECT_EQ(made.lowerThreshold, 3.0);
    EXPECT_TRUE(made.hasUpperThreshold);
    EXPECT_EQ(made.upperThreshold, 100.0);

    // The first line type of the ratio becomes the species and the second one the reference.
    const Contamination fromRatio(LineTypeRatio(UUID::random(), co, carbon), ControlParameter::speed,
                                  ContaminationModel::none, {}, {}, false, std::nullopt, false, std::nullopt);
    EXPECT_EQ(fromRatio.specie()->uuid, co.uuid);
    EXPECT_EQ(fromRatio.referenceSpecie()->uuid, carbon.uuid);
    EXPECT_FALSE(Contamination(co, std::nullopt, ControlParameter::speed, ContaminationModel::none, {}, {}, false,
                               std::nullopt, false, std::nullopt)
                     .referenceSpecieUUID);
}

TEST_F(ContaminationTest, SpeciesDescriptionAndCopies) {
    Contamination contamination;
    contamination.setSpecie(co);
    EXPECT_EQ(contamination.specie()->uuid, co.uuid);
    // Set by hand, so the expected text does not depend on whether setSpecie touches the mass.
    // Clearing the species afterwards leaves it alone: the later descriptions still show 28.0.
    contamination.mass = 28.0;
    EXPECT_EQ(contamination.description(), "CO @ mass: 28.0");
    contamination.setSpecie(std::nullopt);
    EXPECT_FALSE(contamination.specieUUID);
    // An identifier that no line type has: it stays in the field, but specie() is empty and the
    // description shows a question mark.
    contamination.specieUUID = UUID::random();
    EXPECT_FALSE(contamination.specie());
    EXPECT_EQ(contamination.description(), "? @ mass: 28.0");

    {
        const ct::FailingLineTypeTable failing; // a failing lookup counts as no species
        EXPECT_FALSE(contamination.specie());
        EXPECT_EQ(contamination.description(), "? @ mass: 28.0");
    }

    // The second argument says whether the copy keeps the identifier. A copy with a new one still
    // compares equal, because equality leaves the identifier out.
    const auto copy = Contamination::copying(contamination, false);
    EXPECT_EQ(copy, contamination);
    EXPECT_NE(copy.uuid, contamination.uuid);
    EXPECT_EQ(Contamination::copying(contamination, true).uuid, contamination.uuid);
    EXPECT_FALSE(Contamination::copying(std::optional<Contamination>(), true));
}

// Equality is by content alone, whereas for cluster and composition types a shared identifier is
// enough. The species are compared after they have been looked up, so the result depends on the
// line types known at that moment.
TEST_F(ContaminationTest, EqualityIgnoresTheUUIDAndResolvesSpecies) {
    Contamination base(co, carbon, ControlParameter::speed, ContaminationModel::powerLaw, {1.0, 2.0}, {0.1, 0.2}, true,
                       2.0, false, std::nullopt);
    auto other = base;
    other.uuid = UUID::random();
    EXPECT_EQ(base, other);

    auto unknownA = base, unknownB = base;
    unknownA.specieUUID = UUID::random();
    unknownB.specieUUID = UUID::random();
    EXPECT_EQ(unknownA, unknownB); // neither names a line type: both count as no species
    unknownB.specieUUID.reset();
    EXPECT_EQ(unknownA, unknownB);
    EXPECT_NE(unknownA, base);

    // Each entry alters one field of a fresh copy, so a field left out of the comparison shows up
    // by its index. The new values must differ from those of base: the upper threshold, for
    // instance, is 100 by default and becomes 99. A field added to the comparison needs an entry
    // here.
    const std::vector<std::function<void(Contamination&)>> changes{
        [](Contamination& c) { c.mass = 28.5; },
        [&](Contamination& c) { c.specieUUID = carbon.uuid; },
        [&](Contamination& c) { c.referenceSpecieUUID.reset(); },
        [](Contamination& c) { c.controlParameter = ControlParameter::energy; },
        [](Contamination& c) { c.contaminationModel = ContaminationModel::constant; },
        [](Contamination& c) { c.contaminationModelParameters = {1.0}; },
        [](Contamination& c) { c.contaminationModelParametersSigma[1] = 0.3; },
        [](Contamination& c) { c.hasLowerThreshold = false; },
        [](Contamination& c) { c.lowerThreshold = 2.5; },
        [](Contamination& c) { c.hasUpperThreshold = true; },
        [](Contamination& c) { c.upperThreshold = 99.0; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        auto changed = base;
        changes[i](changed);
        EXPECT_NE(base, changed) << "change " << i;
    }
}

TEST_F(ContaminationTest, StoredAndTransferForms) {
    Contamination contamination(co, std::nullopt, ControlParameter::energyDensity, ContaminationModel::powerLaw,
                                {1.5, 0.5}, {0.1, 0.05}, true, 4.0, true, 40.0);
    for (const auto& decoded : {ct::plistRoundTrip(contamination), ct::jsonRoundTrip(contamination),
                                Contamination::fromJSONData(contamination.jsonData())}) {
        EXPECT_EQ(decoded, contamination);
        EXPECT_EQ(decoded.uuid, contamination.uuid);
        EXPECT_EQ(decoded.specieUUID, co.uuid);
        EXPECT_FALSE(decoded.referenceSpecieUUID);
    }
    const auto json = nlohmann::json::parse(contamination.jsonData());
    ASSERT_TRUE(json.contains("referenceSpecieUUID"));
    EXPECT_TRUE(json["referenceSpecieUUID"].is_null());
    // Enumerations are stored as numbers, so renumbering their cases would change the meaning of
    // saved data.
    EXPECT_EQ(json["contaminationModel"], 2);
    EXPECT_EQ(json["controlParameter"], 3);
    // The absent reference species is counted too, since its key is written with a null.
    EXPECT_EQ(json.size(), 12u);
    // Property lists have no null of their own, so the encoder writes the text "$null" for an
    // absent value. The raw bytes are searched because decoding would hide that marker.
    const auto plist = platform::PropertyListEncoder().encode(Contamination());
    EXPECT_NE(std::string(plist.begin(), plist.end()).find("$null"), std::string::npos);

    auto withoutUUID = json;
    withoutUUID.erase("uuid");
    withoutUUID.erase("specieUUID");
    // A key "id" does not stand in for "uuid": a new identifier is drawn. A missing species key
    // simply reads as no species.
    withoutUUID["id"] = contamination.uuid.uuidString();
    const auto renewed = Contamination::fromJSONData(withoutUUID.dump());
    EXPECT_NE(renewed.uuid, contamination.uuid);
    EXPECT_FALSE(renewed.specieUUID);

    // Two numbers outside their enumerations, a text in place of a number and a null for a
    // required flag: each must fail the reading and not fall back to a default.
    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"contaminationModel", 7}, {"controlParameter", 9}, {"mass", "heavy"}, {"hasUpperThreshold", nullptr}}) {
        auto broken = json;
        broken[key] = value;
        EXPECT_THROW(Contamination::fromJSONData(broken.dump()), platform::DecodingError) << key;
    }
    // The constructor has a default for a missing threshold, but the coded form does not.
    auto missing = json;
    missing.erase("lowerThreshold");
    EXPECT_THROW(Contamination::fromJSONData(missing.dump()), platform::DecodingError);
}

TEST(ContaminationModel, TextsFlagsAndColumn) {
    EXPECT_EQ(platform::description(ContaminationModel::powerLaw), "Power Law");
    EXPECT_EQ(platform::allCases<ContaminationModel>().size(), 3u);
    // The flags tell how many parameters a model takes: neither for none, the first for constant,
    // both for the power law.
    EXPECT_FALSE(hasParameter1(ContaminationModel::none));
    EXPECT_TRUE(hasParameter1(ContaminationModel::constant));
    EXPECT_FALSE(hasParameter2(ContaminationModel::constant));
    EXPECT_TRUE(hasParameter2(ContaminationModel::powerLaw));
    // The column reads an unknown number as none, so such a row can still be loaded, while the
    // decoder throws on the same 7.
    EXPECT_EQ(ContaminationModelColumn::read(7), ContaminationModel::none);
    EXPECT_EQ(ContaminationModelColumn::read(2), ContaminationModel::powerLaw);
    EXPECT_THROW(platform::JSONDecoder().decode<ContaminationModel>("7"), platform::DecodingError);
}

TEST(ContaminationModel, DependenceValuesAndUncertainties) {
    // scale, control and expected each hold a value followed by its uncertainty. The parameters
    // and their sigmas are matched by position.
    struct Case {
        ContaminationModel model;
        std::array<double, 2> scale;
        std::optional<std::array<double, 2>> control;
        std::vector<double> parameters, sigmas;
        std::optional<std::array<double, 2>> expected;
    };
    // The constant model returns its parameter and sigma as they are, whatever the scale, and
    // needs no control value. The power law is scale · p1 · x^p2, so the second case gives 1 · 2 ·
    // 10 = 20. In the third, the relative uncertainties combine to r of about 0.2804, and 189.74 ·
    // 0.2804 gives about 53.21.
    const Case cases[]{
        {ContaminationModel::constant, {9.0, 9.0}, std::nullopt, {2.5}, {0.5}, std::array{2.5, 0.5}},
        {ContaminationModel::powerLaw, {1.0, 0.0}, std::array{10.0, 0.0}, {2.0, 1.0}, {0.0, 0.0}, std::array{20.0, 0.0}},
        // V = 2·3·10^1.5; r² = 0.1² + (1.5·0.05)² + 0.1² + (ln 10·0.1)².
        {ContaminationModel::powerLaw, {2.0, 0.2}, std::array{10.0, 0.5}, {3.0, 1.5}, {0.3, 0.1},
         std::array{189.73665961010275, 53.208865048713676}},
        // Only the exponent is uncertain: V·ln x·s2 = 4·ln 2·0.25.
        {ContaminationModel::powerLaw, {1.0, 0.0}, std::array{2.0, 0.0}, {1.0, 2.0}, {0.0, 0.25},
         std::array{4.0, 4.0 * std::log(2.0) * 0.25}},
        {ContaminationModel::none, {1.0, 0.0}, std::array{1.0, 0.0}, {1.0}, {1.0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = dependence(c.model, c.scale, c.control, c.parameters, c.sigmas);
        // Must stop the test on a mismatch, because the lines below read the expected values
        // whenever there is a result.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            EXPECT_NEAR((*result)[0], (*c.expected)[0], 1e-12 * std::abs((*c.expected)[0]));
            // The bound is relative, so it shrinks to nothing when the expected uncertainty is 0;
            // the added 1e-15 leaves room for rounding.
            EXPECT_NEAR((*result)[1], (*c.expected)[1], 1e-12 * std::abs((*c.expected)[1]) + 1e-15);
        }
    }
    // With x = 1 the exponent's uncertainty does not matter (ln 1 = 0).
    const auto atOne = dependence(ContaminationModel::powerLaw, {1.0, 0.0}, std::array{1.0, 0.0}, {5.0, 3.0}, {0.0, 1.0});
    EXPECT_EQ((*atOne)[1], 0.0);

    // This overload takes only the parameters and sigmas from the contamination. The model passed
    // in decides: the contamination's own is still none, which would give no result.
    Contamination contamination;
    contamination.contaminationModelParameters = {2.0, 1.0};
    contamination.contaminationModelParametersSigma = {0.0, 0.0};
    EXPECT_EQ(dependence(ContaminationModel::powerLaw, {1.0, 0.0}, std::array{10.0, 0.0}, contamination),
              (std::array{20.0, 0.0}));
}

TEST(ContaminationModel, MissingInputsAreLogged) {
    testsupport::LogCapture log("Chemistry", "ContaminationModel");
    // Two parameters are one too many for the constant model, so the number has to match exactly.
    EXPECT_FALSE(dependence(ContaminationModel::constant, {1.0, 0.0}, std::nullopt, {1.0, 2.0}, {0.1, 0.1}));
    // Both the second parameter and the control value are missing, yet one message is logged: the
    // parameter count is checked first.
    EXPECT_FALSE(dependence(ContaminationModel::powerLaw, {1.0, 0.0}, std::nullopt, {1.0}, {0.1}));
    EXPECT_FALSE(dependence(ContaminationModel::powerLaw, {1.0, 0.0}, std::nullopt, {1.0, 2.0}, {0.1, 0.1}));
    EXPECT_FALSE(dependence(ContaminationModel::none, {1.0, 0.0}, std::nullopt, {}, {}));
    // Four calls but three messages, since the model none gives no result without logging
    // anything.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error| Need 1 model parameter for computing constant dependence",
                                                     "error| Need 2 model parameters for computing power law dependence",
                                                     "error| Need value and uncertainty of the control parameter"}));
}

TEST_F(ContaminationTest, DatabaseLookupsCacheWhatTheyFind) {
    const auto uuid = UUID::random();
    EXPECT_FALSE(Contamination::withUUID(std::nullopt));
    EXPECT_NE(Contamination::withUUID(uuid)->uuid, uuid); // no database: an empty contamination

    // Until this point no database is attached, which is what the fallback above relies on.
    ct::ProgramDatabase program;
    Contamination stored(co, std::nullopt, ControlParameter::speed, ContaminationModel::constant, {1.0}, {0.1}, false,
                         std::nullopt, false, std::nullopt);
    // A lost connection must throw and not look like a miss. The row is saved only after
    // connecting again.
    program.loseConnection();
    EXPECT_THROW(Contamination::referenceContamination(uuid), referencedatabase::ReferenceDatabaseError);
    program.connect();
    ContaminationRows::save(*program.database(), stored);

    EXPECT_FALSE(Contamination::referenceContamination(uuid));
    EXPECT_EQ(Contamination::cache().count(uuid), 0u) << "a miss is asked again";
    EXPECT_EQ(Contamination::withUUID(stored.uuid)->uuid, stored.uuid);
    EXPECT_EQ(Contamination::cache().count(stored.uuid), 1u);
    EXPECT_EQ(Contamination::referenceContamination(stored.uuid)->uuid, stored.uuid);

    program.loseConnection();
    EXPECT_THROW(Contamination::withUUID(uuid), referencedatabase::ReferenceDatabaseError);
    Contamination fresh;
    EXPECT_THROW(fresh.updateInDatabase(), referencedatabase::ReferenceDatabaseError);
    // The failed update left nothing in the cache. Once the connection is back, the same call
    // writes both the row and the entry.
    EXPECT_EQ(Contamination::cache().count(fresh.uuid), 0u);
    program.connect();
    fresh.updateInDatabase();
    EXPECT_TRUE(ContaminationRows::item(*program.database(), fresh.uuid));
    EXPECT_EQ(Contamination::cache().count(fresh.uuid), 1u);

    Contamination::clearCache();
    EXPECT_TRUE(Contamination::cache().empty());
    setProgramDatabase(nullptr);
    Contamination offline;
    // Without a database the update still caches the contamination, so the lookup that follows is
    // answered from the cache alone.
    offline.updateInDatabase();
    EXPECT_EQ(Contamination::referenceContamination(offline.uuid)->uuid, offline.uuid);
}

TEST_F(ContaminationTest, RegistriesAndLineTypeStamps) {
    Contamination contamination;
    Contamination::register_(contamination);
    contamination.mass = 40.0;
    // Registering again under the same identifier replaces the entry, so the later mass of 40 is
    // the one found.
    Contamination::register_(contamination);
    EXPECT_EQ(Contamination::registry().at(contamination.uuid).mass, 40.0);

    // Emptied first, so the entry checked below can only come from this call.
    Contamination::setLineTypes({});
    // Returns a stamped line type and registers the same stamp, leaving the caller's object
    // without info. The cluster type's add for line types differs: it stamps the object it is
    // given.
    const auto stamped = Contamination::registerLineType(co, {"Library", "lib-1"}, {"Target", "tgt-1"});
    ASSERT_TRUE(stamped.info);
    EXPECT_EQ(stamped.info->buildNumber, 1);
    EXPECT_EQ(stamped.info->libraries, std::vector<std::string>{"Library"});
    EXPECT_EQ(stamped.info->libraryIdentifiers, std::vector<std::string>{"lib-1"});
    EXPECT_EQ(stamped.info->templates, std::vector<std::string>{"Target"});
    EXPECT_EQ(stamped.info->templateIdentifiers, std::vector<std::string>{"tgt-1"});
    EXPECT_EQ(Contamination::lineTypes().at(co.uuid).info, stamped.info);
    EXPECT_FALSE(co.info);
}

TEST_F(ContaminationTest, ListLookupsByUUID) {
    // Default-made contaminations each have their own identifier, so a search can match one entry
    // at most.
    std::vector<Contamination> list(3);
    EXPECT_EQ(firstIndexWithUUID(list, list[1].uuid), 1u);
    EXPECT_FALSE(firstIndexWithUUID(list, std::nullopt));
    EXPECT_EQ(firstWithUUID(list, list[2].uuid)->uuid, list[2].uuid);
    EXPECT_FALSE(firstWithUUID(list, UUID::random()));

    Contamination replacement;
    replacement.mass = 56.0;
    // Kept for comparison, because the next two calls must change nothing: one names an unknown
    // identifier, the other brings no replacement.
    const auto before = list;
    replaceWithUUID(list, UUID::random(), std::optional(replacement));
    replaceWithUUID(list, list[0].uuid, std::optional<Contamination>());
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].uuid, before[i].uuid);
    // The entry is replaced in place and keeps its position, but it is found under the
    // replacement's identifier from now on.
    replaceWithUUID(list, list[1].uuid, std::optional(replacement));
    EXPECT_EQ(list[1].uuid, replacement.uuid);
    EXPECT_EQ(list[1].mass, 56.0);
    EXPECT_EQ(list.size(), 3u);
}
