/*
 * Checks how line types are kept in the LineType table of an SQLite database: the encoding of
 * single columns, the schema, the writing, reading and looking up of rows, and the save, match and
 * delete operations built on them. Cases on LineTypeTableTest find the tables already set up,
 * while the schema case starts on the bare DatabaseTest and creates its own. Rows are written
 * through the library's calls and then checked both by raw SQL and by reading them back, so that
 * an error made the same way in both directions still shows. Damaged rows are made with raw UPDATE
 * statements.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/MoleculeSQLite.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineTypeFormula.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "../DatabaseFixture.hpp"
#include "../../LineTypes/LineTypeFixtures.hpp"

namespace chemistry::testing {
namespace {

using customunits::IonType;
using referencedatabase::ReferenceDatabaseError;
namespace units = customunits::measurement;

// Each call gives a line type with a uuid of its own, so two calls with the same formula can both
// be inserted although uuid is the primary key.
LineType make(const std::string& formula, IonType ionType = IonType::cation) {
    return LineType::fromDescriptiveString(formula, std::nullopt, ionType);
}

// The flag and the text are set after parsing, so the result counts as an unknown structure with
// exactly this text, whatever the parser made of it.
LineType unknown(const std::string& text, double mass) {
    auto type = LineType::fromDescriptiveString(text, mass, IonType::cation);
    type.unknownStructure = true;
    type.descriptiveString = text;
    return type;
}

class LineTypeTableTest : public DatabaseTest {
protected:
    // The base set-up has to come first, as the tables are created in the database that it
    // provides.
    void SetUp() override {
        DatabaseTest::SetUp();
        setUpLineTypeTables(database());
    }
    // The clause is appended as it stands, so a caller passes the WHERE keyword along with the
    // condition.
    std::int64_t count(const std::string& where = "") {
        return integer("SELECT count(*) FROM \"LineType\"" + where);
    }
    // An empty optional becomes the word NULL, which lets a test tell a column without a value
    // from one that holds an empty string.
    std::string column(const char* name, const LineType& type) {
        return text(std::string("SELECT \"") + name + "\" FROM \"LineType\" WHERE uuid = '" + type.uuid.uuidString() +
                    "'")
            .value_or("NULL");
    }
};

// Sorting makes comparisons independent of row order while duplicates still count. A missing
// result and an empty list both give an empty vector, so tests that care about the difference
// check the lookup's result directly.
std::vector<std::string> uuids(const std::optional<std::vector<LineType>>& found) {
    std::vector<std::string> result;
    if (found)
        for (const auto& type : *found) result.push_back(type.uuid.uuidString());
    std::sort(result.begin(), result.end());
    return result;
}

// ---- Column encodings -----------------------------------------------------------------------

TEST(LineTypeColumnEncodings, IonTypesReadBackFromTheirIntegersAndEverythingElseIsACation) {
    // 3 and 7 lie above the known integers and -1 below them, so the fallback to cation is tried
    // on both sides of the range.
    const std::pair<std::int64_t, IonType> cases[] = {{0, IonType::cation},    {1, IonType::anion},
                                                      {2, IonType::undefined}, {3, IonType::cation},
                                                      {7, IonType::cation},    {-1, IonType::cation}};
    for (const auto& [stored, expected] : cases) EXPECT_EQ(IonTypeColumn::ionType(stored), expected) << stored;
    EXPECT_EQ(IonTypeColumn::columnValue(IonType::undefined), 2);
}

TEST(LineTypeColumnEncodings, AMoleculeIsABinaryPlistInsideAKeyedArchive) {
    const auto molecule = make("H!L2!NO").molecule;
    const auto blob = MoleculeColumn::columnValue(molecule);
    const auto archive = platform::PlistValue::fromBytes(blob);
    EXPECT_EQ(archive.find("$archiver")->asString(), "NSKeyedArchiver");
    EXPECT_EQ(archive.find("$version")->asInteger(), 100000);
    // The root entry under $top is a UID, that is, an index into the $objects array, where the
    // archived data itself lies.
    const auto root = archive.find("$top")->find("root")->asUid();
    const auto& inner = archive.find("$objects")->asArray().at(root.value).asData();
    // The assertion ends the test on a short blob, because the next line reads eight bytes without
    // checking the length again.
    ASSERT_GE(inner.size(), 8u);
    EXPECT_EQ(std::string(inner.begin(), inner.begin() + 8), "bplist00");
    // The inner bytes must equal the encoder's output exactly; the archive only wraps them.
    EXPECT_EQ(inner, platform::PropertyListEncoder().encode(molecule));
    const auto back = MoleculeColumn::fromColumnValue(blob);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, molecule);
    // Two empty molecules would also compare equal, so this shows that something was really
    // decoded.
    EXPECT_FALSE(back->formula().empty());
}

TEST(LineTypeColumnEncodings, MoleculeArraysKeepOrderAndAnEmptyListStaysAList) {
    const MoleculeArray empty;
    const auto emptyBlob = empty.columnValue();
    EXPECT_FALSE(emptyBlob.empty());
    const auto archive = platform::PlistValue::fromBytes(emptyBlob);
    const auto root = archive.find("$top")->find("root")->asUid();
    // The archived data is itself a property list and has to be parsed a second time. For an empty
    // list it is a dictionary with the single key molecules and an empty array, which keeps an
    // empty list distinct from no list.
    const auto inner = platform::PlistValue::fromBytes(archive.find("$objects")->asArray().at(root.value).asData());
    ASSERT_TRUE(inner.isDictionary());
    EXPECT_EQ(inner.asDictionary().size(), 1u);
    EXPECT_TRUE(inner.find("molecules")->asArray().empty());
    EXPECT_TRUE(MoleculeArray::fromColumnValue(emptyBlob)->molecules().empty());

    const MoleculeArray two({make("CO!L2!N").molecule, make("NaCl").molecule});
    const auto back = MoleculeArray::fromColumnValue(two.columnValue());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->molecules().size(), 2u);
    EXPECT_EQ(back->molecules()[0].formula(), make("CO!L2!N").molecule.formula());
    EXPECT_EQ(back->molecules()[1].formula(), "NaCl");
}

TEST(LineTypeColumnEncodings, ANilRootReadsAsNothingAndForeignBytesFailWithTheReportText) {
    // A nil root is a valid archive without an object, so the readers return an empty optional
    // instead of throwing as they do for junk.
    const auto nilArchive = platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true);
    EXPECT_FALSE(MoleculeColumn::fromColumnValue(nilArchive));
    EXPECT_FALSE(MoleculeArray::fromColumnValue(nilArchive));
    const platform::Data junk{'n', 'o', 'p', 'e'};
    try {
        MoleculeColumn::fromColumnValue(junk);
        FAIL();
    } catch (const platform::Error& error) {
        // rfind with position 0 can only match at the very start, so this tests the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to archive Molecule object: ", 0), 0u);
    }
    // A molecule blob is no molecule list.
    EXPECT_THROW(MoleculeArray::fromColumnValue(MoleculeColumn::columnValue(make("H").molecule)), platform::Error);
}

// ---- Schema ---------------------------------------------------------------------------------

TEST_F(DatabaseTest, TheCreateStatementHas54ColumnsAndTheSetUpAddsTheEightOthers) {
    // Only the create statement has run at this point. The set-up further down adds the eight
    // names in stepColumns, which gives 54 + 8 = 62 columns.
    LineTypeTable::createTable(db());
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('LineType')"), 54);
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('LineType') WHERE dflt_value IS NOT NULL"), 0);
    // SQLite reports pk as the 1-based place of a column within the primary key, and 0 for a
    // column outside it.
    EXPECT_EQ(integer("SELECT pk FROM pragma_table_info('LineType') WHERE name = 'uuid'"), 1);
    const char* stepColumns[] = {"orderedChemicalFormula", "smiles",           "inChI",
                                 "clusterIonUUID",         "clusterIonLength", "clusterIonTypeUUID",
                                 "mainIsotopologue",       "isMainIsotopologue"};
    for (const auto* name : stepColumns) EXPECT_FALSE(LineTypeTable::columnExists(name, db())) << name;
    EXPECT_TRUE(LineTypeTable::columnExists("templatesIdentifiers", db()));
    EXPECT_FALSE(LineTypeTable::columnExists("Mass", db()));
    // Pasted into a query, this text would make the condition true for each row; false shows that
    // it is compared as a plain value.
    EXPECT_FALSE(LineTypeTable::columnExists("mass' OR '1'='1", db()));
    // Unlike setUpLineTypeTables, which may run again on a finished table, these single steps fail
    // when what they create is already there.
    EXPECT_THROW(LineTypeTable::createTable(db()), ReferenceDatabaseError);
    EXPECT_THROW(LineTypeTable::addIsDefaultColumn(db()), ReferenceDatabaseError);

    // Rows written before an upgrade read '' in the ordered formula until rewritten.
    exec("INSERT INTO \"LineType\" SELECT 'X', 1, '', x'00', '', 0, '', '', '', NULL, NULL, '', '', '', '', '', 0, 1, "
         "NULL, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL, NULL, NULL, 0, 0, 0, 0, 0, '', 0, '', '', '', ''");
    setUpLineTypeTables(database());
    for (const auto* name : stepColumns) EXPECT_TRUE(LineTypeTable::columnExists(name, db())) << name;
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('LineType')"), 62);
    EXPECT_EQ(text("SELECT orderedChemicalFormula FROM LineType"), "");
    setUpLineTypeTables(database()); // a second run finds every column
    EXPECT_TRUE(LineTypeTable::tableExists(db()));
    // The second call finds no table and must still succeed, so a drop can be repeated.
    LineTypeTable::dropTable(db());
    LineTypeTable::dropTable(db());
    EXPECT_FALSE(LineTypeTable::tableExists(db()));
}

// ---- Writing and reading --------------------------------------------------------------------

TEST_F(LineTypeTableTest, ARowKeepsEveryFieldTheReaderRestoresAndConvertsMeasurements) {
    auto type = make("H!L2!NO");
    type.ionType = IonType::anion;
    type.degreeOfIonisation = 2;
    // The empty second molecule must keep its place in the list: lineName then ends in ",<>" and
    // two alternatives are read back.
    type.alternatives = std::vector<Molecule>{make("!U2!NHHO").molecule, Molecule()};
    type.smiles = "O";
    type.shortName = "water";
    type.clusterIon = ClusterIon(platform::UUID(), platform::UUID(), 3);
    type.mainIsotopologue = platform::UUID();
    type.isMainIsotopologue = false;
    type.meltingPoint = {0.0, platform::UnitTemperature::celsius()};
    type.heatCapacity = units::kilojoulesPerMoleKelvin(0.075);
    type.speedOfSound = units::kilometersPerSecond(1.5);
    type.youngModulus = units::megapascals(2000);
    type.brinellHardness = std::vector<LineType::Pressure>{units::gigapascals(1), units::megapascals(7),
                                                           units::megapascals(9)};
    // An empty list leaves its columns NULL, yet it must come back as an empty list and not as a
    // missing one.
    type.vickersHardness = std::vector<LineType::Pressure>{};
    type.magneticOrdering = MagneticOrdering::diamagnetic;
    type.moleculeCategory = MoleculeCategory::waterCluster;
    type.weight = 0.25;
    LineTypeTable::insert(type, db());

    // The id column holds -1 after an insert and does not identify a row; reading goes by uuid.
    EXPECT_EQ(integer("SELECT id FROM LineType"), -1);
    EXPECT_EQ(column("lineName", type), "<" + (*type.alternatives)[0].formula() + ">,<>");
    EXPECT_EQ(column("chemicalFormula", type), type.molecule.formula());
    // The charge is written as one superscript minus for each degree of ionisation, here two.
    EXPECT_EQ(column("alternativeNames", type), type.molecule.formula() + "⁻⁻");
    EXPECT_EQ(column("orderedChemicalFormula", type), type.molecule.condensedFormula());
    // The clusterIon column stays NULL even though a cluster ion is set. Its length goes to
    // clusterLength, and the reader rebuilds it from clusterIonUUID, clusterIonLength and
    // clusterIonTypeUUID.
    EXPECT_EQ(column("clusterIon", type), "NULL");
    EXPECT_EQ(integer("SELECT clusterLength FROM LineType"), 3);
    // Each measurement is stored as a bare number in the unit fixed for its column: 0 °C becomes
    // 273.15 K, 0.075 kJ becomes 75 J, 1.5 km/s becomes 1500 m/s and 2000 MPa becomes 2 GPa. A
    // changed column unit would give existing rows another meaning.
    EXPECT_DOUBLE_EQ(real("SELECT meltingPoint FROM LineType"), 273.15);
    EXPECT_DOUBLE_EQ(real("SELECT heatCapacity FROM LineType"), 75);
    EXPECT_DOUBLE_EQ(real("SELECT speedOfSound FROM LineType"), 1500);
    EXPECT_DOUBLE_EQ(real("SELECT youngModulus FROM LineType"), 2);
    // The two columns take the first and the last of the three values: 1 GPa as 1000 MPa, and 9
    // MPa. The 7 MPa between them is not stored, so two values come back.
    EXPECT_DOUBLE_EQ(real("SELECT brinellHardness0 FROM LineType"), 1000);
    EXPECT_DOUBLE_EQ(real("SELECT brinellHardness1 FROM LineType"), 9);
    EXPECT_EQ(column("vickersHardness0", type), "NULL");

    const auto back = LineTypeTable::item(type.uuid, db());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uuid, type.uuid);
    EXPECT_EQ(back->molecule, type.molecule);
    EXPECT_EQ(back->ionType, IonType::anion);
    EXPECT_EQ(back->degreeOfIonisation, 2);
    ASSERT_TRUE(back->alternatives);
    EXPECT_EQ(back->alternatives->size(), 2u);
    EXPECT_EQ(back->smiles, "O");
    // A text that was never set comes back as nothing, not as an empty string.
    EXPECT_FALSE(back->inChI);
    EXPECT_EQ(back->shortName, "water");
    ASSERT_TRUE(back->clusterIon);
    EXPECT_EQ(back->clusterIon->uuid, type.clusterIon->uuid);
    EXPECT_EQ(back->clusterIon->clusterTypeUUID, type.clusterIon->clusterTypeUUID);
    EXPECT_EQ(back->clusterIon->length, 3);
    EXPECT_EQ(back->mainIsotopologue, type.mainIsotopologue);
    EXPECT_EQ(back->isMainIsotopologue, false);
    EXPECT_DOUBLE_EQ(back->meltingPoint.converted(platform::UnitTemperature::kelvin()).value(), 273.15);
    EXPECT_DOUBLE_EQ(back->heatCapacity.converted(customunits::UnitMolarHeatCapacity::joulesPerMoleKelvin()).value(), 75);
    ASSERT_TRUE(back->brinellHardness);
    ASSERT_EQ(back->brinellHardness->size(), 2u);
    // The value is read without a conversion, so this also fixes megapascals as the unit in which
    // the hardness comes back.
    EXPECT_DOUBLE_EQ((*back->brinellHardness)[0].value(), 1000);
    ASSERT_TRUE(back->vickersHardness);
    EXPECT_TRUE(back->vickersHardness->empty());
    EXPECT_EQ(back->magneticOrdering, MagneticOrdering::diamagnetic);
    EXPECT_EQ(back->moleculeCategory, MoleculeCategory::waterCluster);
    EXPECT_DOUBLE_EQ(back->mass(), type.mass());
    EXPECT_EQ(back->massRange, type.massRange);
    EXPECT_DOUBLE_EQ(back->abundance, type.molecule.abundance);
    EXPECT_DOUBLE_EQ(back->weight, 0.25);
    // The reader supplies an info although the test set none; its library list is then empty.
    ASSERT_TRUE(back->info);
    EXPECT_TRUE(back->info->libraries.empty());

    // A second insert with the same uuid is refused and leaves the one row in place.
    EXPECT_THROW(LineTypeTable::insert(type, db()), ReferenceDatabaseError);
    EXPECT_EQ(count(), 1);
}

/// Field by field, by the table of stored fields: the name of each that differs.
#define EXPECT_SAME_FIELD(Type, name, ...)                                                                             \
    EXPECT_TRUE(lineTypeFields::same(a.name, b.name)) << road << " loses " #name;
// The parameter names matter, because EXPECT_SAME_FIELD refers to a, b and road directly. The
// uuid, creation date, mass and abundance are compared by hand, and the mass exactly, with no
// tolerance.
void expectSameStoredFields(const LineType& a, const LineType& b, const std::string& road) {
    EXPECT_EQ(a.uuid, b.uuid) << road;
    EXPECT_EQ(a.createdOn, b.createdOn) << road;
    EXPECT_EQ(a.mass(), b.mass()) << road;
    EXPECT_EQ(a.abundance, b.abundance) << road;
    // The list macro expands the check once for each field in it, so a field added there is
    // compared here without a change to this function. The call after it checks that the library's
    // own comparison agrees.
    CHEMISTRY_LINE_TYPE_FIELDS(EXPECT_SAME_FIELD)
    EXPECT_TRUE(LineType::sameStoredValues(a, b)) << road;
}
#undef EXPECT_SAME_FIELD

TEST_F(LineTypeTableTest, EveryStoredFieldSurvivesTheCopyTheRowAndTheCodings) {
    const std::vector<LineType> types{lineTypeWithEveryField(), unknownLineTypeWithEveryField()};
    // Each field of the table is set in one of the two, so that a field added to the table
    // without its road shows here.
    const LineType blank;
// A field left at its blank value would pass a round trip that drops it, so such a field would
// prove nothing below.
#define EXPECT_SET(Type, name, ...)                                                                                    \
    EXPECT_TRUE(!lineTypeFields::same(types[0].name, blank.name) || !lineTypeFields::same(types[1].name, blank.name)) \
        << #name " is left as a new line type has it";
    CHEMISTRY_LINE_TYPE_FIELDS(EXPECT_SET)
#undef EXPECT_SET

    for (const auto& type : types) {
        SCOPED_TRACE(type.formula());
        const LineType copy = type;
        expectSameStoredFields(type, copy, "a copy");
        LineType::Fields fields;
        fields.uuid = type.uuid;
        fields.createdOn = type.createdOn;
        fields.mass = type.mass();
        fields.abundance = type.abundance;
// Fills the listed fields one by one; the four assigned by hand above are the same four that
// expectSameStoredFields compares outside the list.
#define SET_FIELD(Type, name, ...) fields.name = type.name;
        CHEMISTRY_LINE_TYPE_FIELDS(SET_FIELD)
#undef SET_FIELD
        expectSameStoredFields(type, LineType::fromFields(fields), "fromFields");

        expectSameStoredFields(type, platform::PropertyListDecoder().decode<LineType>(platform::PropertyListEncoder().encodeToValue(type)),
                               "the property list coding");
        expectSameStoredFields(type, LineType::fromJSONData(type.jsonData()), "the JSON coding");

        LineTypeTable::insert(type, db());
        const auto inserted = LineTypeTable::item(type.uuid, db());
        ASSERT_TRUE(inserted);
        expectSameStoredFields(type, *inserted, "the inserted row");
        // The update writes the same values over the inserted row, so a column that it fills from
        // the wrong field shows up as a difference.
        LineTypeTable::update(type, db());
        const auto updated = LineTypeTable::item(type.uuid, db());
        ASSERT_TRUE(updated);
        expectSameStoredFields(type, *updated, "the updated row");
    }

    // The comparison sees each field, the cluster ion's identifier included.
    auto other = types[0];
    other.clusterIon->uuid = platform::UUID();
    EXPECT_FALSE(LineType::sameStoredValues(types[0], other));
    // Starting again from types[0] leaves the note as the only difference, so each check depends
    // on a single field.
    other = types[0];
    other.note = "another";
    EXPECT_FALSE(LineType::sameStoredValues(types[0], other));
}

TEST_F(LineTypeTableTest, AnUpdateKeepsIdentityAndListsAndRefreshesTheClusterLength) {
    auto type = unknown("dust", 55.5);
    type.clusterIon = ClusterIon(platform::UUID(), platform::UUID(), 2);
    // The lists are library names, library identifiers, template names and template identifiers,
    // in that order. The leading empty name leaves no trace, while the one in the middle leaves
    // two adjacent commas: "A,,B". Reading skips the gap and gives A and B.
    LineTypeTable::insert(type, {{"", "A", "", "B"}, {"a"}, {}, {}}, db());
    EXPECT_EQ(column("libraryNames", type), "A,,B");
    EXPECT_EQ(column("chemicalFormula", type), "");

    type.clusterIon->length = 5;
    EXPECT_TRUE(LineTypeTable::update(type, db()));
    // For an unknown structure the insert leaves this column empty, while the update writes the
    // descriptive text into it.
    EXPECT_EQ(column("chemicalFormula", type), "dust");
    EXPECT_EQ(integer("SELECT clusterLength FROM LineType"), 5);
    EXPECT_EQ(column("libraryNames", type), "A,,B");
    EXPECT_EQ(integer("SELECT id FROM LineType"), -1);
    // The cluster lookup compares the length too, so after the update the row is found under 5 and
    // no longer under 2.
    EXPECT_FALSE(LineTypeTable::lineTypesCluster(*type.clusterTypeUUID(), 2, IonType::cation, db()));
    EXPECT_EQ(uuids(LineTypeTable::lineTypesCluster(*type.clusterTypeUUID(), 5, IonType::cation, db())),
              uuids(std::vector{type}));

    const auto back = LineTypeTable::item(type.uuid, db());
    EXPECT_EQ(back->info->libraries, (std::vector<std::string>{"A", "B"}));
    EXPECT_DOUBLE_EQ(back->abundance, 0);
    // An update of a uuid that is not stored reports false and adds no row.
    EXPECT_FALSE(LineTypeTable::update(make("He"), db()));
    EXPECT_EQ(count(), 1);
}

TEST_F(LineTypeTableTest, ClusterIonColumnsAndDamagedRowsAreReadByTheirRules) {
    const auto type = make("Na");
    LineTypeTable::insert(type, db());
    const auto clusterType = platform::UUID();
    // Without its own uuid the cluster ion is still read, with a uuid supplied by the reader. The
    // length is what it cannot do without: once that is NULL too, no cluster ion comes back even
    // though the type is still there.
    exec("UPDATE LineType SET clusterIonUUID = NULL, clusterIonLength = 3, clusterIonTypeUUID = '" +
         clusterType.uuidString() + "'");
    auto back = LineTypeTable::item(type.uuid, db());
    ASSERT_TRUE(back->clusterIon);
    EXPECT_EQ(back->clusterIon->length, 3);
    EXPECT_EQ(back->clusterIon->clusterTypeUUID, clusterType);
    EXPECT_TRUE(back->clusterIon->uuid);

    exec("UPDATE LineType SET clusterIonLength = NULL");
    EXPECT_FALSE(LineTypeTable::item(type.uuid, db())->clusterIon);

    // Another program's lower-case key text is not this UUID's row.
    exec("UPDATE LineType SET uuid = lower(uuid)");
    EXPECT_FALSE(LineTypeTable::item(type.uuid, db()));
    EXPECT_FALSE(LineTypeTable::contains(type.uuid, db()));
    // Restores the upper-case key, since the lookups by uuid further down would otherwise find
    // nothing.
    exec("UPDATE LineType SET uuid = upper(uuid)");

    // A row whose molecule is no archive is left out, not read as a made-up line type.
    LineTypeTable::insert(make("K"), db());
    exec("UPDATE LineType SET molecule = x'0102' WHERE chemicalFormula = 'K'");
    EXPECT_EQ(LineTypeTable::allItems(db()).size(), 1u);

    // So is a row whose degree of ionisation is past the bound; one at the bound is read.
    exec("UPDATE LineType SET degreeOfIonisation = 1000");
    EXPECT_EQ(LineTypeTable::item(type.uuid, db())->degreeOfIonisation, 1000);
    exec("UPDATE LineType SET degreeOfIonisation = 1001");
    EXPECT_FALSE(LineTypeTable::item(type.uuid, db()));
}

// The formula reader of the line table rows reads less of a row and decodes the molecules side by
// side, and must give exactly what the whole reader gives.
TEST_F(LineTypeTableTest, TheFormulaReaderGivesWhatTheWholeReaderGives) {
    std::vector<LineType> stored;
    // Inserts before moving, as the row needs the intact value. The order of the calls matters,
    // because the checks at the end address results by position.
    const auto add = [&](LineType type) {
        LineTypeTable::insert(type, db());
        stored.push_back(std::move(type));
        // The lambda's deduced return type makes this a copy, so the uuid stays valid when the
        // vector grows and moves its elements.
        return stored.back().uuid;
    };
    add(make("H!L2!NO"));
    add(make("(H!L2!NO)!L3!NH"));
    add(make("!U13!NC!L2!NO"));
    auto doubly = make("Fe");
    doubly.degreeOfIonisation = 2;
    add(doubly);
    auto anion = make("OH", IonType::anion);
    anion.degreeOfIonisation = 3;
    add(anion);
    auto belowOne = make("Na");
    belowOne.degreeOfIonisation = 0;
    add(belowOne);
    add(unknown("Xy-polymer", 42));
    auto clustered = make("(H!L2!NO)!L3!NH");
    clustered.clusterIon = ClusterIon(platform::UUID(), platform::UUID(), 3);
    add(clustered);
    // A cluster ion without a type has no cluster type uuid, and both readers must agree on that
    // absence.
    auto untyped = make("K");
    untyped.clusterIon = ClusterIon(platform::UUID(), std::nullopt, 2);
    add(untyped);
    auto alternative = make("CO");
    alternative.alternatives = std::vector<Molecule>{make("OC").molecule};
    add(alternative);
    const auto badMolecule = add(make("Li"));
    exec("UPDATE LineType SET molecule = x'0102' WHERE uuid = '" + badMolecule.uuidString() + "'");
    // The displayed formula comes from the molecule, but the whole reader rejects a row with
    // unreadable alternatives, so the formula reader has to leave it out as well.
    const auto badAlternatives = add(make("Mg"));
    exec("UPDATE LineType SET alternatives = x'0102' WHERE uuid = '" + badAlternatives.uuidString() + "'");
    const auto tooCharged = add(make("Ca"));
    exec("UPDATE LineType SET degreeOfIonisation = 1001 WHERE uuid = '" + tooCharged.uuidString() + "'");

    std::vector<platform::UUID> asked;
    for (const auto& type : stored) asked.push_back(type.uuid);
    const platform::UUID missing;
    // Placed in the middle, the missing uuid shows that later results move up and keep their
    // order.
    asked.insert(asked.begin() + 2, missing);
    asked.push_back(stored.front().uuid); // asked twice: given twice, as the whole reader gives it

    const auto whole = database().items<LineTypeTable>(asked);
    // 13 stored, one missing and one repeated make 15 uuids; without the missing one and the three
    // damaged rows, 11 remain.
    ASSERT_EQ(whole.size(), asked.size() - 4) << "the missing and the three damaged rows are left out";
    // On the calling thread alone, and with the molecules decoded on the worker pool.
    const auto serial = lineTypeFormulas(database(), asked);
    // Installing returns the executors used before, and they are put back right after the call so
    // that later tests run as they would have without this one.
    const auto previous = platform::installExecutors({nullptr, primitives::PoolExecutor::shared()});
    const auto pooled = lineTypeFormulas(database(), asked);
    platform::installExecutors(previous);
    for (const auto* formulas : {&serial, &pooled}) {
        // Stops before the loop, which indexes both lists by the same position.
        ASSERT_EQ(formulas->size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ((*formulas)[i].uuid, whole[i].uuid) << i;
            EXPECT_EQ((*formulas)[i].formula, whole[i].formula()) << i;
            EXPECT_EQ((*formulas)[i].clusterTypeUUID, whole[i].clusterTypeUUID()) << i;
        }
    }
    const auto& formulas = pooled;
    // Position 3 is the doubly charged iron, the fourth line type added, since the missing uuid
    // takes no place in the result. Each degree adds one superscript plus, or one superscript
    // minus for an anion.
    EXPECT_EQ(formulas[3].formula, "Fe\u207A\u207A");
    EXPECT_EQ(formulas[4].formula, "OH\u207B\u207B\u207B");
    EXPECT_EQ(formulas[6].formula, "Xy-polymer");
    EXPECT_EQ(formulas[7].clusterTypeUUID, clustered.clusterTypeUUID());
    EXPECT_TRUE(lineTypeFormulas(database(), {}).empty());
}

// ---- Lookups --------------------------------------------------------------------------------

TEST_F(LineTypeTableTest, LookupsMatchWholeValuesExactly) {
    auto water = make("H!L2!NO");
    auto waterAnion = make("H!L2!NO", IonType::anion);
    auto heavy = make("!U2!NH!L2!NO");
    heavy.alternatives = std::vector<Molecule>{make("HO!L2!N").molecule, make("H!L2!NO").molecule};
    // Set up to catch loose matching: its first alternative contains the text of water's formula,
    // and its second differs from its own main formula CO only in case. Neither a search for water
    // nor one for CO among the alternatives may return it.
    auto trap = make("CO");
    trap.alternatives = std::vector<Molecule>{make("NaH!L2!NO").molecule, make("Co").molecule};
    auto percent = make("N!L2!N");
    auto dust = unknown("dust", 18.0106);
    // It shares its text with dust but has a known structure, so the lookup by descriptive string
    // must pass it over.
    auto dustKnown = make("C");
    dustKnown.descriptiveString = "dust";
    for (auto* type : {&water, &waterAnion, &heavy, &trap, &percent, &dust, &dustKnown})
        LineTypeTable::insert(*type, db());
    // Library names are split at commas only, so the spaces after Dust belong to the name. Main
    // must match as a whole entry, not inside Main Extra or the other row's Mainly.
    LineTypeTable::setLibraryLists("Main,Dust  ,Main Extra", "m", dust.uuid, db());
    LineTypeTable::setLibraryLists("Mainly", "m", water.uuid, db());
    auto& c = db();

    EXPECT_EQ(uuids(LineTypeTable::lineTypes(make("H!L2!NO").molecule, IonType::cation, 1, c)), uuids(std::vector{water}));
    EXPECT_EQ(uuids(LineTypeTable::lineTypes(make("H!L2!NO").molecule, IonType::anion, 1, c)),
              uuids(std::vector{waterAnion}));
    // The degree of ionisation is part of the key: the same molecule and ion type with degree 2
    // finds nothing.
    EXPECT_FALSE(LineTypeTable::lineTypes(make("H!L2!NO").molecule, IonType::cation, 2, c));
    EXPECT_EQ(uuids(LineTypeTable::lineTypesAlternative(make("H!L2!NO").molecule, IonType::cation, 1, c)),
              uuids(std::vector{heavy}));
    EXPECT_FALSE(LineTypeTable::lineTypesAlternative(make("O").molecule, IonType::cation, 1, c));
    EXPECT_FALSE(LineTypeTable::lineTypesAlternative(make("CO").molecule, IonType::cation, 1, c));
    EXPECT_EQ(uuids(LineTypeTable::lineTypesAlternative(make("Co").molecule, IonType::cation, 1, c)),
              uuids(std::vector{trap}));
    EXPECT_EQ(uuids(LineTypeTable::lineTypesDescriptiveString("dust", IonType::cation, c)), uuids(std::vector{dust}));
    EXPECT_FALSE(LineTypeTable::lineTypesDescriptiveString("DUST", IonType::cation, c));
    EXPECT_EQ(uuids(LineTypeTable::lineTypesMass(dust.mass(), IonType::cation, c)), uuids(std::vector{dust}));
    // The mass is matched exactly; a difference of 1e-8 is already enough to miss the row.
    EXPECT_FALSE(LineTypeTable::lineTypesMass(dust.mass() + 1e-8, IonType::cation, c));
    // Seven line types are stored and only waterAnion is an anion, which leaves six.
    EXPECT_EQ(LineTypeTable::lineTypesIonType(IonType::cation, c)->size(), 6u);
    EXPECT_FALSE(LineTypeTable::lineTypesIonType(IonType::undefined, c));
    EXPECT_EQ(LineTypeTable::allItems(c).size(), 7u);

    EXPECT_EQ(uuids(LineTypeTable::lineTypesInLibrary("Main", c)), uuids(std::vector{dust}));
    EXPECT_TRUE(LineTypeTable::lineTypesInLibrary("main", c).empty());
    EXPECT_TRUE(LineTypeTable::lineTypesInLibrary("Dust", c).empty());
    EXPECT_EQ(LineTypeTable::lineTypesInLibrary("Dust  ", c).size(), 1u);
    // The percent sign is taken literally and does not act as a wildcard.
    EXPECT_TRUE(LineTypeTable::lineTypesInLibrary("Main%", c).empty());
    EXPECT_EQ(LineTypeTable::libraryLists(dust.uuid, c)->second, "m");
    EXPECT_FALSE(LineTypeTable::templateLists(dust.uuid, c));
    // With no names the lists count as absent, even though an identifier is still passed.
    LineTypeTable::setLibraryLists("", "m", dust.uuid, c);
    EXPECT_FALSE(LineTypeTable::libraryLists(dust.uuid, c));
}

TEST_F(LineTypeTableTest, AnEmptyTableGivesAnEmptyListAndFilteredLookupsNothing) {
    // Reading the table directly gives an empty list, while allLineTypes on the database turns the
    // same state into no result.
    EXPECT_TRUE(LineTypeTable::allItems(db()).empty());
    EXPECT_FALSE(allLineTypes(database()));
    EXPECT_FALSE(LineTypeTable::lineTypesIonType(IonType::cation, db()));
    EXPECT_FALSE(lineTypesLike(database(), std::nullopt));
    EXPECT_FALSE(LineTypeTable::item(platform::UUID(), db()));
    // An empty list of uuids must be accepted; the call only has to return without throwing.
    LineTypeTable::deleteUUIDs({}, db());
}

// ---- Reference database operations ------------------------------------------------------------

TEST_F(LineTypeTableTest, SavesRespectCompatibilitiesAndWriteProvenance) {
    CompatibilityTable::createTable(db());
    auto superseded = make("Fe");
    CompatibilityTable::insert(superseded.uuid, platform::UUID(), db());
    // The save reports success although nothing is stored, because a compatibility entry names
    // this uuid as replaced. A caller cannot take true as proof that a row exists.
    EXPECT_TRUE(saveLineType(database(), superseded));
    EXPECT_FALSE(containsLineType(database(), superseded.uuid));

    auto type = make("Mg");
    type.info = LineTypeInfo{platform::Date(), 0, {"L1", "L2"}, {"l1", "l2"}, {"T"}, {"t"}};
    EXPECT_TRUE(saveLineType(database(), type));
    EXPECT_EQ(column("libraryNames", type), "L1,L2");
    EXPECT_EQ(column("templatesIdentifiers", type), "t");
    // Saving a stored line type again replaces its lists, L1,L2 becoming L3, whereas
    // LineTypeTable::update leaves the list columns alone.
    type.info->libraries = {"L3"};
    type.shortName = "magnesium";
    EXPECT_TRUE(saveLineType(database(), type));
    EXPECT_EQ(column("libraryNames", type), "L3");
    EXPECT_EQ(lineType(database(), type.uuid)->shortName, "magnesium");
    EXPECT_EQ(lineTypesInLibrary(database(), "L3").size(), 1u);
    // A plain insert does not fall back to updating the stored row as a save does.
    EXPECT_THROW(insertLineType(database(), type), ReferenceDatabaseError);

    // The argument has a new uuid, so the row is found by what it describes and not by its
    // identity.
    EXPECT_EQ(uuids(lineTypesLike(database(), make("Mg"))), uuids(std::vector{type}));
    saveAllLineTypes(database());
    deleteLineType(database(), type);
    EXPECT_FALSE(allLineTypes(database()));
}

TEST_F(LineTypeTableTest, MatchingFindsTheOneStoredCounterpartOrAddsTheLineType) {
    const auto stored = make("SiO!L2!N");
    insertLineType(database(), stored);
    EXPECT_EQ(matchLineType(database(), stored, std::nullopt, std::nullopt)->uuid, stored.uuid);
    // A new uuid with the same molecule resolves to the stored line type, and the stored uuid is
    // what comes back.
    EXPECT_EQ(matchLineType(database(), make("SiO!L2!N"), std::nullopt, std::nullopt)->uuid, stored.uuid);

    auto alternative = make("CH!L4!N");
    alternative.alternatives = std::vector<Molecule>{make("NH!L2!N").molecule};
    insertLineType(database(), alternative);
    // No stored main molecule fits here; the counterpart is found through its alternatives.
    EXPECT_EQ(matchLineType(database(), make("NH!L2!N"), std::nullopt, std::nullopt)->uuid, alternative.uuid);

    // With two stored rows of the same formula the match is ambiguous, so the result is empty and
    // no third row is added.
    insertLineType(database(), make("SiO!L2!N"));
    EXPECT_FALSE(matchLineType(database(), make("SiO!L2!N"), std::nullopt, std::nullopt));

    const auto fresh = make("Ti");
    // Nothing stored fits, so the line type is added under its own uuid, and the two references
    // supply its library and template entries.
    const auto added =
        matchLineType(database(), fresh, CatalogReference{"Lib", "lib-id"}, CatalogReference{"Tpl", "tpl-id"});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->uuid, fresh.uuid);
    EXPECT_EQ(column("libraryNames", fresh), "Lib");
    EXPECT_EQ(column("libraryIdentifiers", fresh), "lib-id");
    EXPECT_EQ(column("templateNames", fresh), "Tpl");
    // Two rows of the repeated formula, the one with an alternative and the added one make four;
    // the other matches wrote nothing.
    EXPECT_EQ(count(), 4);
}

TEST_F(LineTypeTableTest, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    insertLineType(database(), make("Ca"));
    // The trigger lets a row be inserted but aborts the later update of its library names, so the
    // failure falls between the two writes. The new row must then be rolled back too.
    exec("CREATE TRIGGER refuse BEFORE UPDATE OF libraryNames ON LineType BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = dump();
    auto type = make("Cr");
    type.info = LineTypeInfo{platform::Date(), 0, {"L"}, {"l"}, {}, {}};
    EXPECT_THROW(insertLineType(database(), type), ReferenceDatabaseError);
    EXPECT_THROW(saveLineType(database(), type), ReferenceDatabaseError);
    // A batch whose third row collides with a stored one leaves no row of it behind.
    const auto stored = LineTypeTable::allItems(db()).front();
    EXPECT_THROW(LineTypeTable::insertAll({make("Sc"), make("V"), stored}, {{"L"}, {}, {}, {}}, db()),
                 ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
    // This succeeds with the trigger still in place, so the batch insert does not write its
    // library names through an update.
    LineTypeTable::insertAll({make("Sc"), make("V")}, {{"L"}, {"l"}, {}, {}}, db());
    EXPECT_EQ(LineTypeTable::lineTypesInLibrary("L", db()).size(), 2u);
}

TEST_F(LineTypeTableTest, WithoutAConnectionEveryOperationFails) {
    // The null second argument gives a database without a connection. Its calls must throw, since
    // an empty result would look like a search that found nothing.
    FileDatabase none(folder_ / "none.sqlite", nullptr);
    EXPECT_THROW(lineTypesLike(none, std::nullopt), ReferenceDatabaseError);
    EXPECT_THROW(saveLineType(none, make("H")), ReferenceDatabaseError);
    EXPECT_THROW(matchLineType(none, make("H"), std::nullopt, std::nullopt), ReferenceDatabaseError);
}

} // namespace
} // namespace chemistry::testing
