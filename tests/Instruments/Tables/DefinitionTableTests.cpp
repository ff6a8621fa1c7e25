// Writing, reading, listing and deleting rows of the single-row definition tables.

#include <cstring>

#include <gtest/gtest.h>

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using numericalmethods::ParameterInfo;
using platform::UUID;
using referencedatabase::ReferenceDatabaseError;
using testing::errorKind;

// Each test writes rows through a definition table and checks them twice: as raw SQL values in the
// columns, and as items read back through the table class. Raw UPDATE and INSERT statements then
// plant values the program does not write itself, to fix what a read makes of them. The electrode
// tests get their table from SetUp, while the tests further down create the one table they use.
// The helper gives every electrode a fresh random UUID, so two calls with the same name make two
// distinct rows.
ElectrodeDefinition electrode(std::string name, std::int64_t id = 1) {
    return ElectrodeDefinition(id, UUID(), -3, std::move(name), "S", "U_a", "kV", ElectrodeType::focusing3V);
}

class ElectrodeTableTest : public testing::TablesTest {
protected:
    void SetUp() override {
        testing::TablesTest::SetUp();
        ElectrodeDefinitionTable::createTable(db());
    }
};

// The negative id and the negative index from the helper show that both integers keep their sign
// on the way through the table.
TEST_F(ElectrodeTableTest, WritesReadsAndUpdatesEveryField) {
    const auto a = electrode("Acceleration", -7);
    ElectrodeDefinitionTable::insert(a, db());
    EXPECT_EQ(text("SELECT \"uuid\" FROM \"ElectrodeDefinition\""), a.uuid.uuidString());
    // The enum is stored as a number, focusing3V as 6. The numbers are part of the stored format,
    // so renumbering the enum would change the meaning of existing rows.
    EXPECT_EQ(integer("SELECT \"type\" FROM \"ElectrodeDefinition\""), 6);

    auto read = ElectrodeDefinitionTable::item(a.uuid, db());
    ASSERT_TRUE(read);
    // UUID, id and index are compared one by one, so their check does not depend on which fields
    // the == further down takes into account.
    EXPECT_EQ(read->uuid, a.uuid);
    EXPECT_EQ(read->id, -7);
    EXPECT_EQ(read->index, -3);
    EXPECT_EQ(*read, a);
    EXPECT_TRUE(ElectrodeDefinitionTable::containsItem(a, db()));

    // The copy keeps the UUID of a, and update finds its row by that UUID. The result is true
    // because a row was there to change.
    auto changed = a;
    changed.name = "Reflectron";
    changed.type = ElectrodeType::reflectronV;
    EXPECT_TRUE(ElectrodeDefinitionTable::update(changed, db()));
    EXPECT_EQ(ElectrodeDefinitionTable::item(a.uuid, db())->name, "Reflectron");
    EXPECT_TRUE(ElectrodeDefinitionTable::contains(a.uuid, db()));

    ElectrodeDefinitionTable::delete_(a.uuid, db());
    EXPECT_FALSE(ElectrodeDefinitionTable::contains(a.uuid, db()));
}

TEST_F(ElectrodeTableTest, MissingRowsAreNoFailure) {
    const auto a = electrode("A");
    // An update without a matching row answers false and inserts nothing, which the count of 0 on
    // the next line confirms.
    EXPECT_FALSE(ElectrodeDefinitionTable::update(a, db()));
    EXPECT_EQ(integer("SELECT count(*) FROM \"ElectrodeDefinition\""), 0);
    // Neither delete has anything to find. The test passes here simply because no exception leaves
    // the calls.
    ElectrodeDefinitionTable::delete_(a.uuid, db());
    ElectrodeDefinitionTable::deleteUUIDs({a.uuid, UUID()}, db());
}

TEST_F(ElectrodeTableTest, SecondInsertOfAUUIDFailsAndKeepsTheRow) {
    const auto a = electrode("A");
    ElectrodeDefinitionTable::insert(a, db());
    // The copy has the same UUID and a different name. An insert that replaced on conflict would
    // leave B in the table; the primary key makes it fail instead, and A stays.
    auto other = a;
    other.name = "B";
    EXPECT_EQ(errorKind([&] { ElectrodeDefinitionTable::insert(other, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(ElectrodeDefinitionTable::item(a.uuid, db())->name, "A");
}

TEST_F(ElectrodeTableTest, ListsFollowTheGivenUUIDsAndExactNames) {
    const auto a = electrode("Grid"), c = electrode("grid"), b = electrode("Grid");
    // Rows go in as a, b, c although c is declared before b. The two rows named Grid are therefore
    // stored in the order a, b, which the name query and the name dictionary below rely on.
    for (const auto& e : {a, b, c}) ElectrodeDefinitionTable::insert(e, db());

    // The result follows the request and not the table: the unknown UUID is skipped without
    // leaving a gap, and the repeated one is answered twice. Four requested UUIDs thus give c, a,
    // c.
    const auto listed = ElectrodeDefinitionTable::query(std::vector<UUID>{c.uuid, UUID(), a.uuid, c.uuid}, db());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].uuid, c.uuid);
    EXPECT_EQ(listed[1].uuid, a.uuid);
    EXPECT_EQ(listed[2].uuid, c.uuid);

    const auto named = ElectrodeDefinitionTable::query(std::string("Grid"), db());
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].uuid, a.uuid);
    EXPECT_EQ(named[1].uuid, b.uuid);
    // Names match exactly: a different case finds nothing, and neither does a trailing blank.
    EXPECT_TRUE(ElectrodeDefinitionTable::query(std::string("GRID"), db()).empty());
    EXPECT_TRUE(ElectrodeDefinitionTable::query(std::string("Grid "), db()).empty());
    EXPECT_TRUE(ElectrodeDefinitionTable::query(std::string("S"), db()).empty()); // short name is not matched

    const auto names = ElectrodeDefinitionTable::getNameDictionary(db());
    // Three rows give two entries, because the two rows named Grid share one key while grid in
    // lower case has its own.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at("Grid"), a.uuid); // the first row of a name wins
    EXPECT_EQ(names.at("grid"), c.uuid);
}

TEST_F(ElectrodeTableTest, RowsWrittenByOtherSoftware) {
    // The values follow the column order of the table: uuid, id, index, three texts and the unit,
    // then the type. Type 7 here and -1 in the next row are numbers without an enum case, so both
    // read as other.
    exec("INSERT INTO \"ElectrodeDefinition\" VALUES ('not a uuid', 1, 0, 'Odd', 's', 'y', 'u', 7)");
    exec("INSERT INTO \"ElectrodeDefinition\" VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 1, 0, 'Neg', 's', 'y', "
         "'u', -1)");
    // The table is read twice without a change in between, so a difference between the two lists
    // can come only from the reading.
    const auto first = ElectrodeDefinitionTable::allItems(db());
    const auto second = ElectrodeDefinitionTable::allItems(db());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].uuid, second[0].uuid); // a new random UUID on every read
    EXPECT_EQ(first[0].type, ElectrodeType::other);
    EXPECT_EQ(first[1].type, ElectrodeType::other);
    const auto names = ElectrodeDefinitionTable::getNameDictionary(db());
    // A row whose UUID text cannot be parsed is left out of the dictionary, although allItems
    // returns it. The unknown type of Neg does not keep that row out.
    EXPECT_EQ(names.count("Odd"), 0u);
    EXPECT_EQ(names.count("Neg"), 1u);
}

TEST_F(ElectrodeTableTest, ANullInARequiredColumnIsAnError) {
    // The regular table declares its columns NOT NULL and would refuse the row, so a table of the
    // same name without these constraints takes its place.
    exec("DROP TABLE \"ElectrodeDefinition\"");
    exec("CREATE TABLE \"ElectrodeDefinition\" (\"uuid\" TEXT, \"id\" INTEGER, \"index\" INTEGER, \"electrodeName\" "
         "TEXT, \"shortName\" TEXT, \"symbol\" TEXT, \"unit\" TEXT, \"type\" INTEGER)");
    exec("INSERT INTO \"ElectrodeDefinition\" VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 1, 0, NULL, 's', 'y', "
         "'u', 1)");
    // SQLite runs the SELECT without complaint. The error arises when the NULL name is turned into
    // a string, hence a kind other than sqliteError.
    EXPECT_EQ(errorKind([&] { ElectrodeDefinitionTable::allItems(db()); }), ReferenceDatabaseError::Kind::unknown);
}

// No table is created in a SetUp here, so every test has to call createTable before its first
// insert.
class DefinitionRowsTest : public testing::TablesTest {};

TEST_F(DefinitionRowsTest, ArtefactsDropTheFlatAmplitude) {
    ArtefactDefinitionTable::createTable(db());
    // Start lies after end, 2.5 against -1.0, and both come back as given: the table neither sorts
    // nor checks them. The flat amplitude of 0.25 has no column.
    auto artefact = std::make_shared<waveforms::ArtefactDefinition>(UUID(), "Ringing", 2.5, -1.0, 0.25f);
    ArtefactDefinitionTable::insert(artefact, db());
    const auto read = ArtefactDefinitionTable::item(artefact->uuid(), db());
    ASSERT_TRUE(read);
    // This holds although the flat amplitudes are 0.25 and 0, so the comparison of artefacts does
    // not take that field into account.
    EXPECT_EQ(**read, *artefact);
    EXPECT_EQ((*read)->start(), 2.5);
    EXPECT_EQ((*read)->end(), -1.0);
    EXPECT_EQ((*read)->flatAmplitude(), 0.0f);
    const auto twice = ArtefactDefinitionTable::query(std::vector<UUID>{artefact->uuid(), artefact->uuid()}, db());
    ASSERT_EQ(twice.size(), 2u);
    // A UUID asked for twice gives two separate objects, so changing one result does not change
    // the other.
    EXPECT_NE(twice[0].get(), twice[1].get());
}

TEST_F(DefinitionRowsTest, GainStagesKeepSinglePrecisionAndWaveformKinds) {
    GainStageDefinitionTable::createTable(db());
    GainStageDefinition stage(UUID(), "stage", 3, 0.1f, waveforms::WaveformType::other, 0.5f, -1200.5f, 1e-3, 0.8f,
                              true, false, true, false);
    GainStageDefinitionTable::insert(stage, db());
    // The float 0.1f is widened to the double the column holds, which gives 0.10000000149011612
    // and not 0.1. Narrowing it again on reading returns the same float, so the == below can be
    // exact.
    EXPECT_EQ(real("SELECT \"gain\" FROM \"GainStageDefinition\""), 0.10000000149011612);
    // WaveformType::other is stored as 100.
    EXPECT_EQ(integer("SELECT \"waveformType\" FROM \"GainStageDefinition\""), 100);
    const auto read = GainStageDefinitionTable::item(stage.uuid, db());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, stage);
    EXPECT_EQ(read->identifier, "stage");
    EXPECT_EQ(read->scale, 0.5f);

    // 11 is no known waveform type and reads as undefined. For the flag any number but zero counts
    // as true, so 2 reads as true.
    exec("UPDATE \"GainStageDefinition\" SET \"waveformType\" = 11, \"isDynode\" = 2");
    EXPECT_EQ(GainStageDefinitionTable::item(stage.uuid, db())->waveformType, waveforms::WaveformType::undefined);
    EXPECT_TRUE(GainStageDefinitionTable::item(stage.uuid, db())->isDynode);

    // An update through another UUID rewrites that row, which keeps its own UUID.
    GainStageDefinition other = stage;
    // The new UUID belongs to no row. It shows that the second argument of update picks the row,
    // and that the item's own UUID is not written.
    other.uuid = UUID();
    other.nr = 9;
    EXPECT_TRUE(GainStageDefinitionTable::update(other, stage.uuid, db()));
    EXPECT_EQ(GainStageDefinitionTable::item(stage.uuid, db())->nr, 9);
    EXPECT_FALSE(GainStageDefinitionTable::contains(other.uuid, db()));
}

TEST_F(DefinitionRowsTest, GridsStoreTheirMeasurementNumbersAndTakeTheItemsIdentityOnUpdate) {
    GridDefinitionTable::createTable(db());
    // G1 and G2 differ in what matters to the columns: millimetres against metres, and a time
    // constant of zero against none at all.
    GridDefinition a(UUID(), "G1", Length(12.5, platform::UnitLength::millimeters()),
                     Angle(30.0, platform::UnitAngle::degrees()), false, 0.9,
                     Duration(0.0, platform::UnitDuration::seconds()));
    GridDefinition b(UUID(), "G2", Length(0.25, platform::UnitLength::meters()), Angle(0, platform::UnitAngle::degrees()),
                     true, 1.0, std::nullopt);
    GridDefinitionTable::insert(a, db());
    GridDefinitionTable::insert(b, db());
    // The number as held, no conversion; a time constant of 0 s is 0.0, not NULL.
    EXPECT_EQ(real("SELECT \"position\" FROM \"GridDefinitionTable\" WHERE \"name\" = 'G1'"), 12.5);
    EXPECT_EQ(real("SELECT \"timeConstant\" FROM \"GridDefinitionTable\" WHERE \"name\" = 'G1'"), 0.0);
    // An empty result stands for NULL here, which keeps the grid without a time constant apart
    // from the one whose constant is 0.
    EXPECT_FALSE(text("SELECT \"timeConstant\" FROM \"GridDefinitionTable\" WHERE \"name\" = 'G2'"));

    const auto readA = *GridDefinitionTable::item(a.uuid, db());
    EXPECT_EQ(readA.position.value(), 12.5);
    // The column holds a bare number and the read puts metres on it, so 12.5 written in
    // millimetres comes back as 12.5 with the symbol m. Value and unit are therefore checked
    // separately.
    EXPECT_EQ(readA.position.unit()->symbol(), "m");
    EXPECT_EQ(readA.orientation.value(), 30.0);
    EXPECT_FALSE(readA.isOnGround);
    EXPECT_EQ(readA.transmission, 0.9);
    // Zero and absent stay distinct after reading too: G1 has a time constant of 0, G2 has none.
    ASSERT_TRUE(readA.timeConstant);
    EXPECT_EQ(readA.timeConstant->value(), 0.0);
    EXPECT_FALSE(GridDefinitionTable::item(b.uuid, db())->timeConstant);

    // Taking the identity of another existing row violates the key: neither row changes.
    GridDefinition clash = a;
    clash.uuid = b.uuid;
    // The dump is taken before the failing update, so the comparison after it covers both grid
    // rows and not just the one addressed.
    const auto before = dump();
    EXPECT_EQ(errorKind([&] { GridDefinitionTable::update(clash, a.uuid, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);

    // Unlike the gain stage update above, this one writes the item's UUID into the row. The row
    // found under the old UUID is afterwards reachable only under the new one.
    GridDefinition renamed = a;
    renamed.uuid = UUID();
    EXPECT_TRUE(GridDefinitionTable::update(renamed, a.uuid, db()));
    EXPECT_FALSE(GridDefinitionTable::contains(a.uuid, db()));
    EXPECT_TRUE(GridDefinitionTable::contains(renamed.uuid, db()));
}

TEST_F(DefinitionRowsTest, ParametersStoreEveryFieldButIndexAndFormatter) {
    ParameterInfoTable::createTable(db());
    // This parameter is never inserted. It only lends its UUID, so the tie is stored and read
    // without its target having a row.
    auto tiedTo = std::make_shared<ParameterInfo>();
    auto p = std::make_shared<ParameterInfo>();
    p->setName("Speed");
    p->setValue(3.25);
    p->setFixed(true);
    p->setLimited({true, false});
    p->setLimits({-1.5, 7.0});
    p->setTiedToUUID(tiedTo->uuid());
    p->setTieFactor(0.5);
    p->setMaxStep(2.0);
    p->setStep(0.125);
    p->setSide(ParameterInfo::Side::rightSided);
    // The index has no column, so the 3 set here reads back as -1 below.
    p->setTiedToIndex(3);
    // Left as constructed, this parameter has no name, which must be stored as NULL and not as an
    // empty text.
    auto unnamed = std::make_shared<ParameterInfo>();
    ParameterInfoTable::insert(p, db());
    ParameterInfoTable::insert(unnamed, db());

    // The side is stored as a signed number, rightSided as -1.
    EXPECT_EQ(integer("SELECT \"side\" FROM \"ParameterInfo\" WHERE \"parameterName\" = 'Speed'"), -1);
    EXPECT_FALSE(text("SELECT \"parameterName\" FROM \"ParameterInfo\" WHERE \"uuid\" = '" +
                      unnamed->uuid().uuidString() + "'"));
    const auto read = *ParameterInfoTable::item(p->uuid(), db());
    EXPECT_EQ(read->uuid(), p->uuid());
    EXPECT_EQ(read->name(), "Speed");
    EXPECT_EQ(read->value(), 3.25);
    EXPECT_TRUE(read->fixed());
    EXPECT_EQ(read->limited(), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(read->limits(), (std::array<double, 2>{-1.5, 7.0}));
    EXPECT_EQ(read->tiedToUUID(), tiedTo->uuid());
    EXPECT_EQ(read->tieFactor(), 0.5);
    EXPECT_EQ(read->maxStep(), 2.0);
    // minStep and relStep were not set on p. They come back absent and not as 0, unlike maxStep
    // and step, which carry their numbers.
    EXPECT_FALSE(read->minStep());
    EXPECT_EQ(read->step(), 0.125);
    EXPECT_FALSE(read->relStep());
    EXPECT_EQ(read->side(), ParameterInfo::Side::rightSided);
    EXPECT_EQ(read->tiedToIndex(), -1);
    EXPECT_FALSE((*ParameterInfoTable::item(unnamed->uuid(), db()))->name());

    const auto names = ParameterInfoTable::getNameDictionary(db());
    // Two rows give one entry, since a row with a NULL name has no key to be listed under.
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(names.at("Speed"), p->uuid());

    // Without a WHERE both rows change. The unknown side 5 falls back to oneSidedAutomatic, the
    // text that is no UUID reads as no tie, and a limit flag of 2 counts as set.
    exec("UPDATE \"ParameterInfo\" SET \"side\" = 5, \"tiedToUUID\" = 'nope', \"limitedRight\" = 2");
    const auto odd = *ParameterInfoTable::item(p->uuid(), db());
    EXPECT_EQ(odd->side(), ParameterInfo::Side::oneSidedAutomatic);
    EXPECT_FALSE(odd->tiedToUUID());
    EXPECT_TRUE(odd->limited()[1]);
}

TEST_F(DefinitionRowsTest, SpiceItemsKeepEverythingButTheirCounterId) {
    SpiceItemTable::createTable(db());
    // The four objects are target, observer, origin and primary in that order, each different, so
    // that a mix-up of columns would show.
    spice::SpiceItem item(UUID(), 7, "Saturn distance", "d", spice::SpiceItem::Observable::scSpeed,
                          spice::SpiceObject::saturn, spice::SpiceObject::cassini, spice::SpiceObject::sun,
                          spice::SpiceObject::unknown, spice::SpiceFrame::galactic, 1000.0, "km", "%.2f", true, false);
    SpiceItemTable::insert(item, db());
    // These numbers are the stored format of the enums: scSpeed is 14, Saturn 699, an unknown
    // object 9999 and the galactic frame 13.
    EXPECT_EQ(integer("SELECT \"observable\" FROM \"SpiceItem\""), 14);
    EXPECT_EQ(integer("SELECT \"target\" FROM \"SpiceItem\""), 699);
    EXPECT_EQ(integer("SELECT \"primary\" FROM \"SpiceItem\""), 9999);
    EXPECT_EQ(integer("SELECT \"frame\" FROM \"SpiceItem\""), 13);

    auto read = *SpiceItemTable::item(item.uuid, db());
    // The read item gets an id of its own and not the 7 it was written with. The id is copied over
    // before the comparison so that it cannot decide the result.
    EXPECT_NE(read.id, 7);
    read.id = item.id;
    EXPECT_EQ(read, item);
    EXPECT_EQ(SpiceItemTable::query(std::string("Saturn distance"), db()).size(), 1u);

    // One column and the number to plant in it. None of the four numbers below has an enum case of
    // its own.
    struct Case {
        const char* column;
        std::int64_t stored;
    };
    for (const auto& c : {Case{"observable", 13}, Case{"frame", 5}, Case{"target", 12345}, Case{"observer", -2}})
        exec(std::string("UPDATE \"SpiceItem\" SET \"") + c.column + "\" = " + std::to_string(c.stored));
    read = *SpiceItemTable::item(item.uuid, db());
    // Every enum has its own fallback: none, undefined or unknown. Observable 13 sits right next
    // to the valid 14, so a plain range check would not be enough.
    EXPECT_EQ(read.observable, spice::SpiceItem::Observable::none);
    EXPECT_EQ(read.frame, spice::SpiceFrame::undefined);
    EXPECT_EQ(read.target, spice::SpiceObject::unknown);
    EXPECT_EQ(read.observer, spice::SpiceObject::unknown);
    // Negative numbers can be valid: -1007 is plasmaRam, while the -2 above was unknown. What
    // counts is whether the number is a known case, not its sign.
    exec("UPDATE \"SpiceItem\" SET \"frame\" = 188, \"target\" = -1007");
    read = *SpiceItemTable::item(item.uuid, db());
    EXPECT_EQ(read.frame, spice::SpiceFrame::iau_vesta);
    EXPECT_EQ(read.target, spice::SpiceObject::plasmaRam);
}

} // namespace
} // namespace instruments
