/*
 * Tests a single row of the line type table and the two operations that work on lists of rows. A
 * row wraps a line type, derives its texts from it and looks up the names of related types in the
 * program database; update() replaces the type while the row object and its marks stay.
 * markUniqueness then sets the marks by comparing the rows it is given, and sortRows orders them
 * by a list of keys. Changes by the user go out through a callback and show only after the owner
 * refreshes the row.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "ChemistryUI/Maintenance/LineTypeRowComparator.hpp"
#include "MaintenanceFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using Main = LineTypeTableRow::MainIsotope;
using testing::IonType;

class LineTypeTableRowTest : public testing::MaintenanceTest {
protected:
    // Without a callback the row has no owner to ask, which is enough for the tests that only read
    // it.
    static LineTypeRowPointer row(const LineType& lineType, LineTypeTableRow::Changed changed = {}) {
        return std::make_shared<LineTypeTableRow>(lineType, std::move(changed));
    }
};

TEST_F(LineTypeTableRowTest, StartsUndecidedWithTheTypesValuesAndTakesTheFlagOnRefresh) {
    auto water = type("H!L2!NO");
    // Set before the row is made, yet the row starts as tbd: the flag is taken over by update(),
    // not by the constructor.
    water.isMainIsotopologue = true;
    water.abundance = 0.25;
    const auto made = row(water);
    EXPECT_EQ(made->id(), water.uuid);
    EXPECT_EQ(made->isMainIsotopologue(), Main::tbd);
    EXPECT_EQ(made->mass(), water.mass());
    EXPECT_EQ(made->abundance(), 0.25);
    EXPECT_FALSE(made->uniqueUUID || made->uniqueMass || made->hasConflict);

    int announced = 0;
    const auto token = made->objectWillChange.sink([&](auto) { ++announced; });
    made->uniqueMass = true;
    made->update(water);
    EXPECT_EQ(made->isMainIsotopologue(), Main::yes);
    EXPECT_TRUE(made->uniqueMass) << "a refresh keeps the marks";
    EXPECT_GT(announced, 0);

    // A different type without the flag. The row takes on its UUID and values, and its state goes
    // back from yes to tbd.
    auto other = type("Na");
    other.abundance = 0.5;
    made->update(other);
    EXPECT_EQ(made->id(), other.uuid);
    EXPECT_EQ(made->mass(), other.mass());
    EXPECT_EQ(made->abundance(), 0.5);
    EXPECT_EQ(made->isMainIsotopologue(), Main::tbd);
}

TEST_F(LineTypeTableRowTest, NamesTheStoredMainIsotopologueAndNothingWhenItCannotBeRead) {
    auto main = type("!U12!NC");
    main.shortName = "carbon twelve";
    store(main);
    auto heavy = type("!U13!NC");
    // Never stored, so looking it up finds nothing. The row then shows an empty name, just as it
    // does for a type without a main isotopologue.
    const auto missing = platform::UUID::random();

    EXPECT_EQ(row(heavy)->mainIsotopologue(), "");
    heavy.mainIsotopologue = main.uuid;
    EXPECT_EQ(row(heavy)->mainIsotopologue(), "carbon twelve");
    heavy.mainIsotopologue = missing;
    EXPECT_EQ(row(heavy)->mainIsotopologue(), "");

    const auto shown = row(type("Na"));
    heavy.mainIsotopologue = main.uuid;
    // The row began with a type that has no main isotopologue, so the name can only come from a
    // new lookup during the refresh.
    shown->update(heavy);
    EXPECT_EQ(shown->mainIsotopologue(), "carbon twelve");
    shown->setMainIsotopologue(std::nullopt);
    EXPECT_EQ(shown->mainIsotopologue(), "");

    chemistry::setProgramDatabase(chemistry::MockAppDataBase::shared()); // every read fails
    EXPECT_EQ(row(heavy)->mainIsotopologue(), "");
    shown->update(heavy);
    EXPECT_EQ(shown->mainIsotopologue(), "");
    // The program database is shared by the whole process, so the working one is put back after
    // the failing mock.
    chemistry::setProgramDatabase(database.database);
}

TEST_F(LineTypeTableRowTest, DerivesItsTexts) {
    // The formula keeps the groups as written, while the sum formula adds them up: C 1 + 1 = 2 and
    // H 3 + 3 = 6 give C₂H₆.
    const auto anion = row(type("CH!L3!NCH!L3!N", IonType::anion));
    EXPECT_EQ(anion->formula(), "CH₃CH₃");
    EXPECT_EQ(anion->sumFormula(), "C₂H₆");
    EXPECT_EQ(anion->ionTypeSymbol(), "-");
    EXPECT_EQ(anion->ionTypeImage(), (LineTypeTableRow::IonTypeImage{"minus.circle.fill", chemistry::systemBlueColor()}));
    EXPECT_EQ(row(type("Na"))->ionTypeSymbol(), "+");
    EXPECT_EQ(row(type("Na"))->ionTypeImage().systemName, "plus.circle.fill");
    EXPECT_EQ(row(type("Na", IonType::undefined))->ionTypeSymbol(), "?");
    EXPECT_EQ(row(type("Na", IonType::undefined))->ionTypeImage(),
              (LineTypeTableRow::IonTypeImage{"questionmark.circle.fill", chemistry::systemRedColor()}));

    auto named = type("H!L2!NO");
    named.shortName = "water";
    EXPECT_EQ(row(named)->shortName(), "water");
    // No list gives no text at all, while an empty list gives an empty text. The two stay
    // distinguishable.
    EXPECT_EQ(row(named)->alternatives(), std::nullopt);
    named.alternatives = std::vector<chemistry::Molecule>{};
    EXPECT_EQ(row(named)->alternatives(), "");
    named.alternatives = std::vector{type("H!L2!NO").molecule, type("Na").molecule};
    EXPECT_EQ(row(named)->alternatives(), "H₂O, Na");

    EXPECT_EQ(row(named)->clusterTypeName(), "");
    EXPECT_EQ(row(named)->clusterLength(), "");
    chemistry::ClusterType water;
    water.name = "Water cluster";
    // Saved because the name is looked up by the cluster type's UUID. The length is part of the
    // ion and needs no lookup.
    chemistry::saveClusterType(*database.database, water);
    named.clusterIon = chemistry::ClusterIon(water, 12);
    EXPECT_EQ(row(named)->clusterTypeName(), "Water cluster");
    EXPECT_EQ(row(named)->clusterLength(), "12");
    // The UUID now leads to no stored cluster type, so the name becomes empty instead of keeping
    // the one shown before.
    named.clusterIon->clusterTypeUUID = platform::UUID::random();
    EXPECT_EQ(row(named)->clusterTypeName(), "");
}

TEST_F(LineTypeTableRowTest, TheDefaultToggleOnlyAsksTheOwner) {
    auto sodium = type("Na");
    sodium.isDefault = true;
    const auto alone = row(sodium);
    // With no callback the request has no effect, and the row keeps its value.
    alone->setIsDefault(false);
    EXPECT_TRUE(alone->isDefault());

    std::vector<bool> asked;
    const LineTypeTableRow* reported = nullptr;
    // Records the request but does not refresh the row, which is why isDefault() is still true at
    // the end.
    const auto watched = row(sodium, [&](LineTypeTableRow& r, const LineTypeTableRow::Change& change) {
        reported = &r;
        asked.push_back(change.isDefault);
    });
    watched->setIsDefault(false);
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_EQ(reported, watched.get());
    EXPECT_TRUE(watched->isDefault()) << "the row shows the value once its owner has refreshed it";
}

TEST_F(LineTypeTableRowTest, MarksUniquenessOfUUIDsAndOfMassesPerPolarity) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, IonType>> rows;
        std::vector<bool> uniqueMass;
    };
    const double m = 27.5;
    // Adding 1 to the bit pattern of a positive finite double gives the next larger one. Masses
    // must be equal to the last bit to count as shared, so even this smallest step leaves both
    // rows unique.
    const double nextBit = std::bit_cast<double>(std::bit_cast<std::uint64_t>(m) + 1);
    const auto C = IonType::cation, A = IonType::anion, U = IonType::undefined;
    // Polarity separates rows of equal mass: of an anion, a cation and another anion, only the
    // cation is unique. New rows start unmarked, so an expected false may also mean that the row
    // was left alone.
    const std::vector<Case> cases = {
        {"one row", {{m, C}}, {true}},
        {"cation and anion", {{m, C}, {m, A}}, {true, true}},
        {"two cations", {{m, C}, {m, C}}, {false, false}},
        {"cation and undefined", {{m, C}, {m, U}}, {true, true}},
        {"two undefined", {{m, U}, {m, U}}, {false, false}},
        {"a cation and two anions", {{m, A}, {m, C}, {m, A}}, {false, true, false}},
        {"three undefined keep their marks", {{m, U}, {m, U}, {m, U}}, {false, false, false}},
        {"two cations, one undefined", {{m, C}, {m, U}, {m, C}}, {false, false, false}},
        {"masses one bit apart", {{m, C}, {nextBit, C}}, {true, true}},
        {"different masses", {{m, C}, {m + 1, C}, {m, A}}, {true, true, true}},
    };
    for (const auto& c : cases) {
        LineTypeMaintenanceViewModel::Rows rows;
        for (const auto& [mass, ionType] : c.rows) rows.push_back(row(typeWithMass("Na", mass, ionType)));
        LineTypeMaintenanceViewModel::markUniqueness(rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->uniqueMass, c.uniqueMass[i]) << c.name << ", row " << i;
            EXPECT_TRUE(rows[i]->uniqueUUID) << c.name;
        }
    }

    // Three undefined rows of one mass keep what an earlier marking gave them.
    LineTypeMaintenanceViewModel::Rows undefined;
    for (int i = 0; i < 3; ++i) undefined.push_back(row(typeWithMass("Na", m, U)));
    // Set by hand so that "left alone" differs from "marked false": if the marking wrote to these
    // rows, the mixed pattern false, true, false could not survive.
    undefined[1]->uniqueMass = true;
    LineTypeMaintenanceViewModel::markUniqueness(undefined);
    EXPECT_EQ((std::vector<bool>{undefined[0]->uniqueMass, undefined[1]->uniqueMass, undefined[2]->uniqueMass}),
              (std::vector<bool>{false, true, false}));

    // Rows sharing a UUID, and rows outside the list, which stay as they are.
    const auto sodium = typeWithMass("Na", m, C);
    auto copy = sodium;
    // A different mass leaves the UUID as the only thing the two rows share.
    copy.setMass(m + 1);
    // Has the same mass and polarity as a listed row but is not passed in, so it must neither
    // receive marks nor influence others.
    const auto outside = row(typeWithMass("Na", m, C));
    LineTypeMaintenanceViewModel::Rows shared{row(sodium), row(copy), row(type("K"))};
    LineTypeMaintenanceViewModel::markUniqueness(shared);
    EXPECT_FALSE(shared[0]->uniqueUUID);
    EXPECT_FALSE(shared[1]->uniqueUUID);
    EXPECT_TRUE(shared[2]->uniqueUUID);
    EXPECT_FALSE(outside->uniqueUUID || outside->uniqueMass);
}

TEST_F(LineTypeTableRowTest, SortsByEachKeyStably) {
    auto make = [&](const char* markup, double mass, const char* shortName, IonType ionType, std::optional<bool> main) {
        auto t = typeWithMass(markup, mass, ionType);
        t.shortName = shortName;
        t.isMainIsotopologue = main;
        auto r = row(t);
        // Needed for the key isMainIsotopologue: a new row is tbd whatever its type says, and all
        // rows would compare equal.
        r->update(t);
        return r;
    };
    const LineTypeMaintenanceViewModel::Rows rows{make("K", 3, "", IonType::undefined, std::nullopt),
                                                 make("Na", 1, "10", IonType::anion, false),
                                                 make("H", 2, "2", IonType::cation, true),
                                                 make("Li", std::nan(""), "9", IonType::cation, true)};
    using Key = LineTypeRowComparator::Key;
    struct Case {
        LineTypeSortOrder order;
        std::vector<std::size_t> expected;
    };
    // The numbers are positions in rows. NaN ranks above all other masses, so it is last ascending
    // and first descending. By ion symbol, "+" comes before "-" and "?", and the two cations H and
    // Li keep their order 2, 3. By main isotopologue the order is yes, no, undecided; the second
    // key then puts Li before H, because NaN leads when masses descend.
    const std::vector<Case> cases = {
        {{{Key::mass, true}}, {1, 2, 0, 3}},
        {{{Key::mass, false}}, {3, 0, 2, 1}},
        {{{Key::shortName, true}}, {0, 1, 2, 3}}, // "", "10", "2", "9": code points, not numbers
        {{{Key::ionTypeSymbol, true}}, {2, 3, 1, 0}},
        {{{Key::isMainIsotopologue, true}, {Key::mass, false}}, {3, 2, 1, 0}},
        {{{Key::formula, true}}, {2, 0, 3, 1}},
    };
    for (const auto& c : cases) {
        // Copies the pointers and not the rows, so the original list can still tell where each
        // sorted row came from.
        auto sorted = rows;
        sortRows(sorted, c.order);
        std::vector<std::size_t> order;
        // Finds each row by its pointer and turns it back into its original position.
        for (const auto& r : sorted) order.push_back(std::size_t(std::find(rows.begin(), rows.end(), r) - rows.begin()));
        EXPECT_EQ(order, c.expected) << int(c.order.front().key);
    }
}

} // namespace
} // namespace chemistryui
