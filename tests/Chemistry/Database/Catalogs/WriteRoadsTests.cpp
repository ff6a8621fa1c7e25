#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "../DatabaseFixture.hpp"

namespace chemistry::testing {
namespace {

using namespace std::chrono_literals;

// Every road by which the windows write the reference database, each with what it writes and how
// to tell that it was written.
struct Road {
    const char* name;
    std::function<void()> write;
    std::function<bool()> written;
};

class WriteRoadsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        prepareReferenceDatabase(database());
        saveClusterType(database(), water);
    }
    void TearDown() override {
        LineType::clearReferenceTypes();
        DatabaseTest::TearDown();
    }

    std::vector<Road> roads() {
        material.material = "Olivine";
        material.name = "sample";
        spectrumTemplate.uuid = platform::UUID();
        spectrumTemplate.name = "Ice grains";
        spectrumTemplate.identifier = "ice";
        target.id = platform::UUID();
        target.name = "Water beam";
        target.identifier = "beam";
        contamination.mass = 28.0;
        catalog.uuid = platform::UUID();
        catalog.name = "Clusters of the beam";
        catalog.identifier = "beam";
        catalog.catalogItems = {water};
        const auto read = *readClusterType(database(), water.uuid);
        return {
            {"material", [this] { saveMaterial(database(), material); },
             [this] { return chemistry::material(database(), material.id()).has_value(); }},
            {"spectrum template", [this] { saveSpectrumTemplate(database(), spectrumTemplate); },
             [this] { return containsSpectrumTemplate(database(), spectrumTemplate.uuid); }},
            {"target", [this] { saveTarget(database(), target); }, [this] { return containsTarget(database(), target.id); }},
            {"contamination", [this] { saveContamination(database(), contamination); },
             [this] { return containsContamination(database(), contamination.uuid); }},
            {"catalog", [this] { saveClusterTypeLibrary(database(), catalog); },
             [this] { return clusterTypeLibrary(database(), catalog.uuid).has_value(); }},
            {"store",
             [this, read] {
                 auto renamed = read.value;
                 renamed.name = "WxK_one";
                 writeClusterTypeEdit(database(), read.value, renamed, read.revision);
             },
             [this] { return chemistry::clusterType(database(), water.uuid)->name == "WxK_one"; }},
            {"merge record", [this] { setCompatible(database(), merged, water.uuid); },
             [this] { return compatibleType(database(), merged).has_value(); }},
        };
    }

    ClusterType water = clusterType("WxK");
    Material material;
    SpectrumTemplateRecord spectrumTemplate;
    TargetRecord target;
    Contamination contamination;
    ClusterTypeCatalogRecord catalog;
    platform::UUID merged;
};

// Another connection holds a write transaction, as an update does. Every road waits its turn and
// lands once the other commits; one that waited past the busy timeout is refused in words that
// say what was not written, without SQL, and leaves nothing behind.
TEST_F(WriteRoadsTest, EveryRoadWaitsForAnotherWriterOrIsRefusedInWords) {
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    // The other writer waits for its commit as an update does: a waiting road that looks for its
    // turn holds a read lock for a moment, which a database with a rollback journal lets no commit
    // pass (on a loaded machine that moment can be the commit's).
    sqlite3_busy_timeout(other->getHandle(), 10'000);
    for (const auto& road : roads()) {
        sqlite3_busy_timeout(db().getHandle(), 50);
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        std::string reason = "not refused";
        try {
            road.write();
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            reason = error.what();
        }
        referencedatabase::execute(*other, "ROLLBACK");
        EXPECT_NE(reason.find("was not written"), std::string::npos) << road.name << ": " << reason;
        for (const char* sql : {"INSERT", "UPDATE", "SAVEPOINT", "Optional("})
            EXPECT_EQ(reason.find(sql), std::string::npos) << road.name << ": " << reason;
        EXPECT_FALSE(road.written()) << road.name;

        sqlite3_busy_timeout(db().getHandle(), 10'000);
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        auto waiting = std::async(std::launch::async, road.write);
        EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout) << road.name << " waits its turn";
        referencedatabase::execute(*other, "COMMIT");
        EXPECT_NO_THROW(waiting.get()) << road.name;
        EXPECT_TRUE(road.written()) << road.name;
    }
}

} // namespace
} // namespace chemistry::testing
