// Every chemistry kind reaches the reference database through plain calls on the database it is
// given, so a database without connection fails the same way whatever ran before. Run by CTest,
// each test is a process of its own: the first round runs before any set-up of the module.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../ProgramDatabaseFixture.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {
namespace {

/// What the call's failure says of the database; a text naming the fault otherwise.
std::string databaseFailure(const std::function<void()>& call) {
    // Failures arrive in two forms, wrapped in a catalog error or as the bare database error, and
    // both are reduced to the database's own description so that they can be compared. An
    // exception of another type passes through and fails the test.
    try {
        call();
    } catch (const TypeCatalogError& error) {
        return error.databaseError() ? error.databaseError()->description()
                                     : "a catalog error without database error: " + error.description();
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        return error.description();
    }
    // A call that succeeds gives this text, which differs from the expected message, so a missing
    // failure shows up in the same comparison.
    return "no error";
}

// One way of reaching the database, with the name that the failure message prints.
struct Road {
    const char* name;
    std::function<void()> call;
};

// Builds the calls without running them. The captures are by value because the functions outlive
// this scope, and a reference to the local UUID would dangle.
std::vector<Road> roads() {
    const auto uuid = platform::UUID::random();
    // The mock is asked for when a call runs, not when the list is built.
    const auto database = [] { return std::shared_ptr<referencedatabase::ReferenceDatabase>(MockAppDataBase::shared()); };
    return {
        {"line catalog load", [=] { LineTypeLibrary().load(uuid, true, CatalogSource::dataBase); }},
        {"line catalog load through a window's database",
         [=] {
             // With the program's database taken away, the error can only come from the database
             // passed as the last argument.
             setProgramDatabase(nullptr);
             LineTypeLibrary().load(uuid, false, CatalogSource::dataBase, database());
         }},
        {"line catalog save", [] { LineTypeLibrary().save(std::nullopt, false); }},
        {"line catalog list", [] { LineTypeLibrary::catalogList(false); }},
        {"line catalog delete", [] { LineTypeLibrary::delete_(std::make_shared<LineTypeLibrary>(), false); }},
        {"cluster catalog load", [=] { ClusterTypeLibrary().load(std::optional(uuid), false); }},
        {"cluster catalog list", [] { ClusterTypeLibrary::catalogList(CatalogSource::dataBase); }},
        {"composition catalog load", [=] { CompositionTypeLibrary().load(std::optional(uuid), CatalogSource::dataBase); }},
        {"composition catalog save", [] { CompositionTypeLibrary().save(std::nullopt, false); }},
        {"target load", [=] { Target::withUUID(uuid, CatalogSource::dataBase); }},
        {"target save", [] { Target().save(std::nullopt, false); }},
        {"spectrum template load", [=] { SpectrumTemplate::withUUID(uuid, CatalogSource::dataBase); }},
        {"spectrum template save", [] { SpectrumTemplate().save(std::nullopt, false); }},
        {"reference library load", [=] { ReferenceLibrary().load(uuid); }},
        {"line type lookup", [=] { LineType::referenceType(uuid); }},
        {"cluster type lookup", [=] { ClusterType::getClusterType(uuid); }},
        {"composition type lookup", [=] { CompositionType::getType(uuid); }},
        {"material lookup", [=] { Material::load(uuid); }},
        {"contamination lookup", [=] { Contamination::referenceContamination(uuid); }},
        {"template type lookup", [=] { TemplateType::fromReferenceDatabase(uuid); }},
    };
}

// Runs the whole list once; the text passed in tells the rounds apart in a failure message.
void expectNoConnectionOnEveryRoad(const char* when) {
    for (const auto& road : roads()) {
        // Set anew before each call, because one of them clears the program database and would
        // otherwise change the conditions for those after it.
        setProgramDatabase(MockAppDataBase::shared());
        EXPECT_EQ(databaseFailure(road.call), "No connection to reference data base") << road.name << ", " << when;
    }
    // Leaves no program database behind for what follows, here the set-up between the two rounds.
    setProgramDatabase(nullptr);
}

TEST(NoConnection, EveryKindSaysTheSameWhateverRanBefore) {
    expectNoConnectionOnEveryRoad("before any set-up");
    {
        // The inner block ends the connected program database before the second round starts. That
        // round would give another answer if a call still held on to the earlier connection.
        testing::ProgramDatabase program;
        program.connect();
        setUpReferenceDatabase(nullptr);
    }
    expectNoConnectionOnEveryRoad("after a set-up and its undoing");
}

} // namespace
} // namespace chemistry
