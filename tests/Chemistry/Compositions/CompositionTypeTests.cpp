/*
 * Exercises the composition type record: the built-in types, its coded forms, its equality, its
 * conversion from and to service records, searches in a list, and lookups by identifier or name.
 * Lookups go through a process-wide cache to the program database, and what they find is cached.
 * The fixture detaches the database and resets the cache around a test, so tests that need rows
 * connect first.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "ZorvikModels/Coding/ContentConvertable.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

// Checked while compiling, so a change that breaks the conversion to service content stops the
// build.
static_assert(zorvikmodels::ContentConvertable<CompositionType>);
// Equality also holds between different identifiers, so no hash may stand for it.
static_assert(!std::is_default_constructible_v<std::hash<CompositionType>>);

namespace {

// The database in use and the type cache are shared by the process, so clear() runs on both sides
// of a test. Rows can be reached only once useDatabase() has been called.
class CompositionTypes : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        setProgramDatabase(nullptr);
        CompositionType::reset();
    }
    void useDatabase() { program.connect(); }
    ct::ProgramDatabase program;
};

nlohmann::json coded(const CompositionType& type) { return nlohmann::json::parse(type.jsonData()); }

} // namespace

TEST_F(CompositionTypes, DefaultsAndBuiltInTypes) {
    const CompositionType fresh;
    EXPECT_EQ(fresh.name, "");
    EXPECT_EQ(fresh.typeId, -1);
    EXPECT_FALSE(fresh.dbID);
    EXPECT_EQ(fresh.color, systemRedColor());
    EXPECT_NE(fresh.uuid, CompositionType().uuid);

    // Each row pairs a built-in type with its separate identifier accessor and the literal values.
    // Comparing all three catches a type that was given the constant of another.
    struct Row {
        const CompositionType& type;
        const UUID& uuid;
        const char* text;
        const char* name;
        std::int64_t number;
        platform::PlatformColor color;
    };
    const Row rows[] = {
        {CompositionType::iceType1Type(), CompositionType::iceType1(), "55D06EC0-F369-414D-B7F7-1C0719EEAA25",
         "ICE TYPE 1", 1, systemBlueColor()},
        {CompositionType::iceType2Type(), CompositionType::iceType2(), "9ACBB331-1E4D-4B77-86E7-D13EFCD8E87D",
         "ICE TYPE 2", 2, systemRedColor()},
        {CompositionType::iceType3Type(), CompositionType::iceType3(), "1D2C01F7-8A42-449D-97DE-D06EDA566D44",
         "ICE TYPE 3", 3, systemOrangeColor()},
        {CompositionType::silicateType1Type(), CompositionType::silicateType1(),
         "60701642-24A1-4048-832D-FB5D093A6C46", "SILICATE TYPE 1", 4, systemYellowColor()},
        {CompositionType::silicateType2Type(), CompositionType::silicateType2(),
         "F1E9832F-7DCA-472E-BE1F-82260E799CDA", "SILICATE TYPE 2", 5, systemPurpleColor()},
        {CompositionType::silicateType3Type(), CompositionType::silicateType3(),
         "25F2F3E5-B0CF-4BBB-9299-53E065B8382C", "SILICATE TYPE 3", 6, cyanColor()},
        {CompositionType::type4Type(), CompositionType::type4(), "1608CD6C-3107-4FFE-9216-46CC4CDBCFAC", "TYPE 4", 7,
         cyanColor()},
        {CompositionType::type5Type(), CompositionType::type5(), "03BA30EE-2CEF-43D6-8848-10A9610A5793", "TYPE 5", 8,
         cyanColor()},
        {CompositionType::type6Type(), CompositionType::type6(), "289D2044-5A4C-4B75-9560-D23D42DFD0F5", "TYPE 6", 9,
         cyanColor()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.uuid.uuidString(), row.text);
        EXPECT_EQ(row.type.uuid, row.uuid);
        EXPECT_EQ(row.type.name, row.name);
        EXPECT_EQ(row.type.typeId, row.number);
        // The built-in types use one number for both the type and its main type, with 1 as the
        // subtype.
        EXPECT_EQ(row.type.mainTypeID, row.number);
        EXPECT_EQ(row.type.subTypeID, 1);
        EXPECT_EQ(row.type.color, row.color);
        EXPECT_EQ(row.type.density, 0.0f);
        EXPECT_EQ(row.type.typeDescription, "");
        // For the optional fields this tests presence, not value: a stored 0 would fail as well.
        EXPECT_FALSE(row.type.dbID || row.type.idlColorTable || row.type.idlColor);
        EXPECT_FALSE(row.type.privateAccess || row.type.isDefault);
    }
    // The text is the name, a colon and the description; the description is empty here, which
    // leaves the trailing space.
    EXPECT_EQ(CompositionType::iceType1Type().description(), "ICE TYPE 1: ");
    EXPECT_EQ(cyanColor(), platform::PlatformColor::calibratedRGB(0, 1, 1, 1));
}

TEST_F(CompositionTypes, RoundTripsWithItsKeysAndNulls) {
    // The numbers 4, 17, 2, 3, 5 and 6 all differ, so two fields swapped in coding cannot pass
    // unnoticed.
    CompositionType type(UUID::random(), "A", 4, 17, 2, 3, "dusty", 917.5f, 5, 6,
                         platform::PlatformColor::sRGB(0.1, 0.2, 0.3, 1), true, true);
    for (const auto& copy : {ct::plistRoundTrip(type), ct::jsonRoundTrip(type)}) {
        EXPECT_EQ(copy.uuid, type.uuid);
        EXPECT_EQ(copy.name, "A");
        EXPECT_EQ(copy.typeId, 4);
        EXPECT_EQ(copy.dbID, 17);
        EXPECT_EQ(copy.mainTypeID, 2);
        EXPECT_EQ(copy.subTypeID, 3);
        EXPECT_EQ(copy.typeDescription, "dusty");
        // 917.5 has an exact binary form, so the value can be compared without a tolerance after
        // passing through text.
        EXPECT_EQ(copy.density, 917.5f);
        EXPECT_EQ(copy.idlColorTable, 5);
        EXPECT_EQ(copy.idlColor, 6);
        EXPECT_EQ(copy.color, type.color);
        EXPECT_TRUE(copy.privateAccess && copy.isDefault);
    }

    const auto json = coded(CompositionType::iceType1Type());
    // The count includes the three absent values checked below: they are written as null, not left
    // out.
    EXPECT_EQ(json.size(), 13u);
    EXPECT_EQ(json["id"], 1);
    EXPECT_EQ(json["uuid"], "55D06EC0-F369-414D-B7F7-1C0719EEAA25");
    for (const char* key : {"dbID", "idlColorTable", "idlColor"}) EXPECT_TRUE(json[key].is_null()) << key;
    // There are two levels: the field "color" holds a coded Color, which in turn keeps its archive
    // as text under its own key "color".
    ASSERT_TRUE(json["color"].is_object());
    EXPECT_TRUE(json["color"]["color"].is_string());
    const auto back = CompositionType::fromJSONData(json.dump());
    EXPECT_FALSE(back.dbID || back.idlColorTable || back.idlColor);

    // These three keys may be missing. The flags then read as false and the identifier is drawn
    // anew, so reading the same text twice gives two different identifiers.
    auto sparse = json;
    sparse.erase("uuid");
    sparse.erase("privateAccess");
    sparse.erase("isDefault");
    const auto read = CompositionType::fromJSONData(sparse.dump());
    EXPECT_NE(read.uuid, CompositionType::iceType1());
    EXPECT_FALSE(read.privateAccess || read.isDefault);
    for (const char* required : {"name", "id", "mainTypeID", "subTypeID", "typeDescription", "density", "color"}) {
        // Starts from the complete record each time, so only the key under test is missing.
        auto incomplete = json;
        incomplete.erase(required);
        EXPECT_THROW(CompositionType::fromJSONData(incomplete.dump()), platform::DecodingError) << required;
    }
}

// Equality holds for the same identifier or the same content. a and b have different identifiers
// and agree by content until dbID differs; c is a copy of b and stays equal to it by identifier
// despite its new name.
TEST_F(CompositionTypes, EqualityColoursAndServiceRecords) {
    CompositionType a, b;
    a.name = b.name = "A";
    a.density = b.density = 1.0f;
    EXPECT_EQ(a, b);
    b.dbID = 3;
    EXPECT_NE(a, b);
    CompositionType c = b;
    c.name = "other";
    EXPECT_EQ(b, c);

    a.color = blackColor();
    // Black gives way to the label colour, while cyan is passed through unchanged.
    EXPECT_EQ(a.textColor(), labelColor());
    a.color = cyanColor();
    EXPECT_EQ(a.textColor(), cyanColor());

    zorvikmodels::ZorvikCompositionTypeDTO record;
    record.density = 917.0;
    const CompositionType fromRecord(record);
    EXPECT_EQ(fromRecord.name, "");
    // 917 is a whole number that a float holds exactly, so plain equality is enough.
    EXPECT_EQ(fromRecord.density, 917.0f);
    EXPECT_EQ(fromRecord.typeId, -1);
    // A type made from a record without a colour takes redColor(), whereas a default-made type
    // takes systemRedColor().
    EXPECT_EQ(fromRecord.color, redColor());
    EXPECT_EQ(redColor().red, 1.0);
    EXPECT_EQ(redColor().green, 0.0);

    const auto content = CompositionType::iceType2Type().content();
    EXPECT_EQ(content.id, CompositionType::iceType2());
    EXPECT_EQ(content.name, "ICE TYPE 2");
    EXPECT_EQ(content.typeDescription, "");
    EXPECT_EQ(content.density, 0.0);
    EXPECT_FALSE(content.createdAt || content.updatedAt);
    EXPECT_EQ(CompositionType::contentName(), "Composition Type");
}

TEST_F(CompositionTypes, CollectionLookups) {
    std::vector<CompositionType> types{CompositionType::iceType1Type(), CompositionType::iceType2Type()};
    EXPECT_EQ(findCompositionType(types, std::nullopt), nullptr);
    EXPECT_EQ(findCompositionType(types, CompositionType::iceType2())->name, "ICE TYPE 2");
    EXPECT_EQ(firstIndex(types, CompositionType::iceType2()), 1u);
    EXPECT_EQ(firstIndex(types, UUID::random()), std::nullopt);
    // Both calls must leave the list alone: the first names an identifier that is not in it, the
    // second has no replacement to put in. An unmatched replacement is not appended.
    replaceCompositionType(types, UUID::random(), CompositionType::type4Type());
    replaceCompositionType(types, CompositionType::iceType1(), std::nullopt);
    EXPECT_EQ(types[0].name, "ICE TYPE 1");
    EXPECT_EQ(types.size(), 2u);
    // The replacement brings its own identifier, so the entry can no longer be found under that of
    // ice type 1.
    replaceCompositionType(types, CompositionType::iceType1(), CompositionType::type4Type());
    EXPECT_EQ(types[0].name, "TYPE 4");
}

TEST_F(CompositionTypes, LookupWithoutDatabase) {
    EXPECT_EQ(CompositionType::withUUID(std::nullopt), std::nullopt);
    const auto asked = UUID::random();
    // No identifier gives no type, but an identifier that is not found gives a new default type. A
    // caller can tell the two apart only by comparing identifiers.
    const auto fallback = CompositionType::withUUID(asked);
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback->uuid, asked);
    EXPECT_TRUE(CompositionType::getTypes("A").empty());
    testsupport::LogCapture log("Chemistry", "CompositionType");
    // Without a database this only logs a warning and caches nothing, unlike the add of a cluster
    // type, which caches all the same.
    CompositionType::add(CompositionType::iceType1Type());
    EXPECT_TRUE(CompositionType::referenceCache().empty());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].rfind("warning|", 0), 0u);

    CompositionType::addUnidentified(CompositionType::iceType3Type());
    EXPECT_EQ(CompositionType::unidentifiedCompositionTypes().count(CompositionType::iceType3()), 1u);
    // Emptied here so that the entry does not outlast the test.
    CompositionType::setUnidentifiedCompositionTypes({});
}

TEST_F(CompositionTypes, LookupThroughTheDatabaseCachesWhatItFinds) {
    useDatabase();
    CompositionTypeRows::save(*program.database(), CompositionType::type5Type());
    EXPECT_EQ(CompositionType::withUUID(CompositionType::type5())->name, "TYPE 5");
    // The row renamed behind the cache: the cached type answers.
    auto renamed = CompositionType::type5Type();
    renamed.name = "renamed";
    // Saving a row leaves this cache untouched, unlike the save of a cluster type row. The old
    // name goes on answering until the entry is replaced or reset() is called.
    CompositionTypeRows::save(*program.database(), renamed);
    EXPECT_EQ(CompositionType::getType(CompositionType::type5())->name, "TYPE 5");
    // Puts the original name back, because the search by name further down reads the row.
    CompositionTypeRows::save(*program.database(), CompositionType::type5Type());
    EXPECT_EQ(CompositionType::getType(UUID::random()), std::nullopt);
    // Still only type 5: the random identifier was not found, and a miss leaves no entry.
    EXPECT_EQ(CompositionType::referenceCache().size(), 1u);

    CompositionType::reset();
    // The cache was just emptied, so the entry checked below can only come from this search:
    // finding types by name fills the cache too.
    const auto found = CompositionType::getTypes("TYPE 5");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(CompositionType::referenceCache().count(CompositionType::type5()), 1u);

    CompositionType::add(CompositionType::type6Type());
    EXPECT_TRUE(CompositionTypeRows::item(*program.database(), CompositionType::type6()));
    EXPECT_EQ(CompositionType::referenceCache().count(CompositionType::type6()), 1u);

    program.loseConnection();
    EXPECT_THROW(CompositionType::add(CompositionType::iceType1Type()), referencedatabase::ReferenceDatabaseError);
    EXPECT_THROW(CompositionType::withUUID(UUID::random()), referencedatabase::ReferenceDatabaseError);
    // Ice type 1 was not added before in this test, so its absence shows that a failed save leaves
    // no cache entry.
    EXPECT_EQ(CompositionType::referenceCache().count(CompositionType::iceType1()), 0u);
}
