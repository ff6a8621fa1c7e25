#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"
#include "MaintenanceFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::Molecule;

std::vector<platform::UUID> uuids(const std::vector<LineType>& types) {
    std::vector<platform::UUID> result;
    for (const auto& t : types) result.push_back(t.uuid);
    return result;
}

/// The fixture's database, calling a hook each time an operation takes its connection.
class ObservedDatabase : public referencedatabase::ReferenceDatabase {
public:
    ObservedDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> inner, std::function<void()> hook)
        : inner_(std::move(inner)), hook_(std::move(hook)) {}
    std::optional<std::filesystem::path> databaseURL() const override { return inner_->databaseURL(); }
    referencedatabase::ConnectionPointer database() const override {
        if (hook_) hook_();
        return inner_->database();
    }
    bool databaseAvailable() const override { return true; }

private:
    std::shared_ptr<referencedatabase::ReferenceDatabase> inner_;
    std::function<void()> hook_;
};

class DatabaseIsotopologuesTest : public testing::MaintenanceTest {
protected:
    // ¹²C and ¹³C: the isotopologues of carbon down to 1e-4.
    LineType light = store(type("!U12!NC"));
    LineType heavy = store(type("!U13!NC"));
};

TEST_F(DatabaseIsotopologuesTest, FindsTheStoredTypesOfTheOtherIsotopologuesAndCachesThem) {
    EXPECT_EQ(uuids(databaseIsotopologues(light, 1e-4, *database.database)), std::vector{heavy.uuid});
    EXPECT_EQ(uuids(databaseIsotopologues(heavy, 1e-4, *database.database)), std::vector{light.uuid})
        << "a label does not fix the atom: ¹³C has ¹²C as its other isotopologue";
    EXPECT_EQ(uuids(IsotopologueCache::entry(light.uuid).value()), std::vector{heavy.uuid});

    // A hit answers whatever the minimum and the database, without a query.
    EXPECT_EQ(uuids(databaseIsotopologues(light, 0.5, *chemistry::MockAppDataBase::shared())), std::vector{heavy.uuid});

    // A refresh asks again.
    chemistry::deleteLineType(*database.database, heavy);
    EXPECT_EQ(uuids(databaseIsotopologues(light, 1e-4, *database.database)), std::vector{heavy.uuid});
    IsotopologueCache::remove(light.uuid);
    EXPECT_TRUE(databaseIsotopologues(light, 1e-4, *database.database).empty());
    EXPECT_EQ(IsotopologueCache::entry(light.uuid), std::vector<LineType>{}) << "the empty list is cached too";
}

TEST_F(DatabaseIsotopologuesTest, DropsOnlyTheIsotopologueWithinATenthOfAMicroUnitOfTheTypesMass) {
    // ¹²C itself is looked up once the type's mass lies 2e-7 u away; its stored type is `light`.
    for (const auto& [offset, expected] : std::vector<std::pair<double, std::vector<platform::UUID>>>{
             {0.5e-7, {heavy.uuid}}, {1e-7 * 0.999, {heavy.uuid}}, {2e-7, {light.uuid, heavy.uuid}}}) {
        auto shifted = light;
        shifted.uuid = platform::UUID::random();
        shifted.setMass(light.mass() + offset);
        EXPECT_EQ(uuids(databaseIsotopologues(shifted, 1e-4, *database.database)), expected) << offset;
    }
}

TEST_F(DatabaseIsotopologuesTest, FallsBackToTheExactMassOnlyWhenTheMoleculeQueryFindsNothing) {
    chemistry::deleteLineType(*database.database, heavy);
    // Two stored types of ¹³C's mass under other formulas: the first found is taken.
    auto first = typeWithMass("N", heavy.mass());
    auto second = typeWithMass("O", heavy.mass());
    store(first);
    store(second);
    auto other = typeWithMass("N", heavy.mass(), testing::IonType::anion);
    store(other);
    EXPECT_EQ(uuids(databaseIsotopologues(light, 1e-4, *database.database)), std::vector{first.uuid});

    // With ¹³C stored again the molecule query finds it, and the mass query is not asked.
    store(heavy);
    IsotopologueCache::remove(light.uuid);
    EXPECT_EQ(uuids(databaseIsotopologues(light, 1e-4, *database.database)), std::vector{heavy.uuid});
}

TEST_F(DatabaseIsotopologuesTest, AFailedQueryLeavesTheCacheAndRestoresTheLimit) {
    const auto before = IsotopologueCache::snapshot();
    EXPECT_THROW(databaseIsotopologues(light, 1e-4, *chemistry::MockAppDataBase::shared()),
                 referencedatabase::ReferenceDatabaseError);
    EXPECT_EQ(IsotopologueCache::snapshot().size(), before.size());
    EXPECT_FALSE(IsotopologueCache::entry(light.uuid));
    EXPECT_EQ(Molecule::maximumMultiplicity(), 20);
    EXPECT_EQ(uuids(databaseIsotopologues(light, 1e-4, *database.database)), std::vector{heavy.uuid})
        << "the next call queries again";
}

TEST_F(DatabaseIsotopologuesTest, TheLimitStaysRaisedWhileAnyLookupRunsAndFallsWhenNoneDoes) {
    // A lookup of ¹²C holds its first query until a second lookup (of ¹³C) has finished all of
    // its own; the limit must read 30 in every query of both, and 20 once both have ended.
    std::mutex mutex;
    std::condition_variable changed;
    bool secondDone = false;
    std::vector<std::int64_t> seen;
    bool holding = true;
    auto first = std::make_shared<ObservedDatabase>(database.database, [&] {
        std::unique_lock lock(mutex);
        seen.push_back(Molecule::maximumMultiplicity());
        if (!holding) return;
        holding = false;
        changed.notify_all();
        changed.wait(lock, [&] { return secondDone; });
        seen.push_back(Molecule::maximumMultiplicity());
    });
    auto second = std::make_shared<ObservedDatabase>(database.database, [&] {
        std::lock_guard lock(mutex);
        seen.push_back(Molecule::maximumMultiplicity());
    });
    std::thread one([&] { databaseIsotopologues(light, 1e-4, *first); });
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return !holding; });
    }
    databaseIsotopologues(heavy, 1e-4, *second);
    EXPECT_EQ(Molecule::maximumMultiplicity(), 30) << "the first lookup still runs";
    {
        std::lock_guard lock(mutex);
        secondDone = true;
    }
    changed.notify_all();
    one.join();
    EXPECT_EQ(Molecule::maximumMultiplicity(), 20);
    ASSERT_FALSE(seen.empty());
    for (const auto value : seen) EXPECT_EQ(value, 30);
}

TEST_F(DatabaseIsotopologuesTest, DecidesTheMainIsotopologueByAbundance) {
    // Lists put into the cache stand for the database's answer; the mock database fails every
    // query, so a case that reads it throws.
    struct Case {
        double abundance;
        std::optional<std::vector<double>> others; // none: nothing cached, the database is asked
        std::optional<bool> expected;              // none: throws
    };
    const std::vector<Case> cases = {
        {0.6, std::nullopt, true},
        {0.00005, std::nullopt, false},
        {0.0001, std::nullopt, std::nullopt},
        {0.5, std::nullopt, std::nullopt},
        {0.0001, std::vector<double>{0.0002}, false},
        {0.5, std::vector<double>{0.5, 0.1}, true},
        {0.3, std::vector<double>{}, true},
        {0.3, std::vector<double>{0.2, 0.30000000000000004}, false},
    };
    for (const auto& c : cases) {
        auto t = type("!U12!NC");
        t.abundance = c.abundance;
        if (c.others) {
            std::vector<LineType> others;
            for (const double a : *c.others) {
                others.push_back(type("!U13!NC"));
                others.back().abundance = a;
            }
            IsotopologueCache::insert(t.uuid, others);
        }
        const auto& mock = *chemistry::MockAppDataBase::shared();
        if (c.expected)
            EXPECT_EQ(checkMainIsotopologue(t, false, mock, 1e-4), *c.expected) << c.abundance;
        else
            EXPECT_THROW(checkMainIsotopologue(t, false, mock, 1e-4), referencedatabase::ReferenceDatabaseError)
                << c.abundance;
    }

    // Refreshing drops the cached list and reads the database.
    auto t = heavy;
    t.abundance = 0.3;
    IsotopologueCache::insert(t.uuid, {});
    EXPECT_TRUE(checkMainIsotopologue(t, false, *database.database, 1e-4));
    EXPECT_FALSE(checkMainIsotopologue(t, true, *database.database, 1e-4)) << "the stored ¹²C is more abundant";
}

} // namespace
} // namespace chemistryui
