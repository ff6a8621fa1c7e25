/*
 * Checks how a view model's observable fields and a shared Project stay in step. Tests build a
 * project, hand it to the constructor or to setup, send values through the model's fields and read
 * the project back, or change the project and run setup again to see what is shown. Spectrometer
 * settings go to the entry of the instrument selected in the model, which need not be the one the
 * project names. The catalog tests install a reference database first, and the one about notices
 * also needs a test executor that is run by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "../FileReferenceDatabase.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {
namespace {

std::shared_ptr<Project> projectNamed(const std::string& name) {
    auto project = Project::makeNew();
    project->projectName = name;
    project->instrument = Instrument::nesk;
    return project;
}

TEST(ProjectViewModel, LoadingWritesNothingAndEveryLaterAssignmentIsWritten) {
    const auto a = projectNamed("A");
    const auto b = projectNamed("B");
    b->minimumAbundance = 0.5;
    // projectNamed selects nesk, so a value set on the nesk entry is the one the model shows after
    // setup.
    b->changeSpectrometer(Instrument::nesk, [&](Spectrometer& s) { s.massResolution = 777; });
    ProjectViewModel model;
    model.setup(a);
    model.setup(b); // A's write-backs end before B's values are loaded
    // The model was bound to a first, so a leak from loading b would show here as the name B, an
    // abundance of 0.5 or a mass resolution of 777.
    EXPECT_EQ(a->projectName, "A");
    EXPECT_EQ(a->minimumAbundance, 1e-6);
    EXPECT_NE(a->spectrometers().at(Instrument::nesk)->massResolution, 777);
    EXPECT_EQ(model.massResolution.value(), 777);

    model.projectName.send("Enceladus");
    model.minimumAbundance.send(0.01);
    model.mixing.send(0.25);
    model.ionType.send(customunits::IonType::anion);
    model.accelerationVoltage.send(2500);
    model.plasmaTemperature.send(2);
    model.ionDecayTimeMinus.send(3e-9);
    // The model holds the line profile as an index while the project holds the shape model itself,
    // so the value has to be converted on its way through.
    model.defaultLineProfileIndex.send(chemistry::LineShapeModel::emg.index());
    model.driftLength.send(0.811);
    model.stretchParameter.send(5e-7);
    EXPECT_EQ(b->projectName, "Enceladus");
    EXPECT_EQ(b->minimumAbundance, 0.01);
    EXPECT_EQ(b->mixing, 0.25);
    EXPECT_EQ(b->ionType, customunits::IonType::anion);
    EXPECT_EQ(b->accelerationVoltage.value(), 2500);
    EXPECT_EQ(b->plasmaTemperature.value(), 2);
    EXPECT_EQ(b->ionDecayTimeMinus, 3e-9);
    EXPECT_EQ(b->defaultLineProfile, chemistry::LineShapeModel::emg);
    // Drift length and stretch parameter are read from the entry of the selected instrument, not
    // from the project's own fields.
    const auto& nesk = *b->spectrometers().at(Instrument::nesk);
    EXPECT_EQ(nesk.driftLength.value(), 0.811);
    EXPECT_EQ(nesk.stretchParameter, 5e-7);

    // An unchanged value is written too.
    b->projectName = "changed elsewhere";
    // The model holds "Enceladus" already. If equal values were filtered out, "changed elsewhere"
    // would survive in the project.
    model.projectName.send("Enceladus");
    EXPECT_EQ(b->projectName, "Enceladus");
}

TEST(ProjectViewModel, TheInstrumentChoosesWhoseEntryIsEditedAndIsNotWritten) {
    const auto project = projectNamed("P");
    project->changeSpectrometer(Instrument::kevu, [&](Spectrometer& s) { s.massResolution = 1111; });
    // A null spectrometer leaves waterBeam without an entry. The contains check further down
    // relies on this, because an edit must not create one.
    project->setSpectrometer(Instrument::waterBeam, nullptr);
    ProjectViewModel model(project);

    // Selecting an instrument loads its entry into the fields, so 1111 appears, and it redirects
    // later edits, so 2222 lands in the kevu entry.
    model.instrument.send(Instrument::kevu);
    EXPECT_EQ(model.currentInstrument, Instrument::kevu);
    EXPECT_EQ(model.massResolution.value(), 1111);
    model.massResolution.send(2222);
    EXPECT_EQ(project->spectrometers().at(Instrument::kevu)->massResolution, 2222);
    EXPECT_EQ(project->instrument, Instrument::nesk) << "only whose settings are edited";

    // No entry: the values shown stay, their edits go nowhere.
    model.instrument.send(Instrument::waterBeam);
    EXPECT_EQ(model.massResolution.value(), 2222);
    // The 2222 on display came from kevu, so this value would turn up there if the model still
    // wrote to the entry it loaded last.
    model.massResolution.send(3333);
    EXPECT_EQ(project->spectrometers().at(Instrument::kevu)->massResolution, 2222);
    EXPECT_FALSE(project->spectrometers().contains(Instrument::waterBeam));

    // A new set-up shows the copy's instrument again; the edits made stay.
    model.setup(project);
    EXPECT_EQ(model.instrument.value(), Instrument::nesk);
    EXPECT_EQ(model.currentInstrument, Instrument::nesk);
    EXPECT_EQ(project->spectrometers().at(Instrument::kevu)->massResolution, 2222);
}

TEST(ProjectViewModel, DefaultsOfTheUserInstrumentAreThePlainSettings) {
    const auto project = projectNamed("P");
    project->changeSpectrometer(Instrument::user, [](Spectrometer& user) {
        user.type = InstrumentType::linear;
        user.massResolution = 42;
    });
    // Taken before the reset, since the entry is looked up afresh afterwards and its id is what
    // shows that it is still the same one.
    const auto id = project->spectrometers().at(Instrument::user)->id;
    ProjectViewModel model(project);
    model.instrument.send(Instrument::user);
    // The reset acts on the selected instrument, so user has to be sent first. It must reach the
    // project and not just the fields: linear becomes reflectron there, and 42 becomes 3000.
    model.setToDefaults();
    const Spectrometer& user = *project->spectrometers().at(Instrument::user);
    EXPECT_EQ(user.type, InstrumentType::reflectron);
    EXPECT_EQ(user.resolutionType, ResolutionType::detectorLimited);
    EXPECT_EQ(user.driftLength.value(), 0.6);
    EXPECT_EQ(user.detectorResponse, 1e-8);
    EXPECT_EQ(user.massResolution, 3000);
    EXPECT_EQ(user.stretchParameter, 4.71e-7);
    EXPECT_EQ(user.referenceVoltage.value(), 1000);
    EXPECT_EQ(user.id, id) << "the entry keeps its identity";

    // Gone, the project is left alone.
    ProjectViewModel detached(projectNamed("gone"));
    // The temporary pointer was the test's only one to that project and ended with the statement
    // above, so the model's own value is what is left to check.
    detached.projectName.send("nowhere");
    EXPECT_EQ(detached.projectName.value(), "nowhere");
}

// Installs a fresh file-backed reference database before each test and removes it afterwards,
// because the database is shared state: the catalogs below are saved without being handed one.
class ProjectViewModelCatalogs : public ::testing::Test {
protected:
    void SetUp() override { chemistry::setUpReferenceDatabase(database); }
    void TearDown() override { chemistry::setUpReferenceDatabase(nullptr); }

    // The cluster names its ion and backbone by uuid only, so the line types have to be saved to
    // the database separately.
    static chemistry::ClusterType clusterOf(const chemistry::LineType& ion, const chemistry::LineType& backbone,
                                            const std::string& name) {
        return chemistry::ClusterType(std::nullopt, -1, ion.uuid, std::nullopt, backbone.uuid, "W", name,
                                      platform::PlatformColor::sRGB(0.2, 0.4, 0.8, 1), "", false, false);
    }

    // Declared before the database because members are built in this order and destroyed in
    // reverse: the path must exist when the file is named, and the folder goes after the fixture's
    // hold on the database.
    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FileReferenceDatabase> database =
        std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite");
};

TEST_F(ProjectViewModelCatalogs, BackbonesAreListedOnceInCatalogOrder) {
    const auto hydrogen = chemistry::LineType::hydrogen();
    const auto water = chemistry::LineType::water();
    const auto ammonia =
        chemistry::LineType::fromDescriptiveString("!U14!NN!U1!NH!L3!N", std::nullopt, customunits::IonType::cation);
    for (const auto* type : {&hydrogen, &water, &ammonia}) chemistry::saveLineType(*database, *type);
    auto clusters = std::make_shared<chemistry::ClusterTypeLibrary>();
    // The backbones run ammonia, water, ammonia, water, so the first appearances give ammonia,
    // then water. The types were saved with water before ammonia, so a list in order of storage
    // would fail the checks.
    clusters->setCatalogItems({clusterOf(hydrogen, ammonia, "AxH"), clusterOf(hydrogen, water, "WxH"),
                               clusterOf(ammonia, ammonia, "AxA"), clusterOf(water, water, "WxW")});
    const auto project = projectNamed("P");
    const auto library = std::make_shared<chemistry::LineTypeLibrary>();
    // The model finds the clusters through the project's line library, so both links are made
    // before the model is built.
    library->setClusterTypeLibrary(clusters);
    project->setLineTypeLibrary(library);

    ProjectViewModel model(project);
    ASSERT_EQ(model.clusterBackbones.size(), 2u);
    EXPECT_EQ(model.clusterBackbones[0].uuid, ammonia.uuid);
    EXPECT_EQ(model.clusterBackbones[1].uuid, water.uuid);

    // Without a cluster catalog the list stays as it was.
    library->setClusterTypeLibrary(nullptr);
    model.setup(project);
    EXPECT_EQ(model.clusterBackbones.size(), 2u);
}

TEST_F(ProjectViewModelCatalogs, WithoutACatalogOfItsOwnTheFirstListedIsShownAndNotWritten) {
    // Saved against the alphabet, so that "Enceladus" in front can be told from mere order of
    // saving.
    for (const auto* name : {"Titan", "Enceladus"}) {
        auto catalog = std::make_shared<chemistry::LineTypeLibrary>();
        catalog->setName(name);
        catalog->save(std::nullopt, false);
    }
    const auto project = projectNamed("P");
    project->lineCatalogUUID.reset();
    ProjectViewModel model(project);
    ASSERT_GE(model.lineCatalogMapping.size(), 2u);
    EXPECT_EQ(model.lineCatalogMapping.front().first, "Enceladus") << "sorted by name";
    EXPECT_EQ(model.lineCatalogUUID.value(), model.lineCatalogMapping.front().second);
    EXPECT_FALSE(project->lineCatalogUUID.has_value()) << "showing it writes nothing";

    const auto titan = model.lineCatalogMapping.back().second;
    model.lineCatalogUUID.send(titan);
    EXPECT_EQ(project->lineCatalogUUID, titan);

    // A project with its own catalog shows that one, listed or not.
    const auto gone = platform::UUID::random();
    project->lineCatalogUUID = gone;
    model.setup(project);
    EXPECT_EQ(model.lineCatalogUUID.value(), gone);
}

// The picker offers the catalogs as stored: one deleted (or renamed, or made) in another window
// after the sheet was shown is offered no more, without a new set-up; what the project names
// stays, and nothing is written.
TEST_F(ProjectViewModelCatalogs, TheListFollowsAnotherWindowsDeletionAndRename) {
    // Installed before the model is built, so that the reload stays queued until runUntilIdle and
    // the test can look at the list both before and after it.
    const auto executor = platform::TestExecutor::install();
    std::vector<std::shared_ptr<chemistry::LineTypeLibrary>> made;
    for (const auto* name : {"Lines", "Lines Renamed"}) {
        made.push_back(std::make_shared<chemistry::LineTypeLibrary>());
        made.back()->setName(name);
        made.back()->save(std::nullopt, false);
    }
    const auto project = projectNamed("P");
    project->lineCatalogUUID = made[1]->uuid();
    ProjectViewModel model(project);
    int told = 0;
    const auto subscription = model.lineCatalogMappingDidChange.sink([&](const std::monostate&) { ++told; });
    // Searches the model's current mapping at each call. Entries pair a name with a uuid, and the
    // uuid decides, as names can change.
    const auto listed = [&](const platform::UUID& uuid) {
        return std::any_of(model.lineCatalogMapping.begin(), model.lineCatalogMapping.end(),
                           [&](const auto& entry) { return entry.second == uuid; });
    };
    ASSERT_TRUE(listed(made[1]->uuid()));

    // As a catalog window deletes: the deletion, then its notice.
    chemistry::LineTypeLibrary::delete_(made[1], false);
    // Callers delete or save first and post afterwards, because the model reads the stored
    // catalogs in answer to the notice.
    const auto post = [](const std::shared_ptr<chemistry::LineTypeLibrary>& catalog) {
        platform::NotificationCenter::defaultCenter().post(chemistry::LineTypeLibrary::didChangeNotification(),
                                                           {{"UUID", std::any(catalog->uuid())}}, std::any(catalog));
    };
    post(made[1]);
    EXPECT_TRUE(listed(made[1]->uuid())) << "read on the main queue, after the notice";
    executor->runUntilIdle();
    EXPECT_FALSE(listed(made[1]->uuid()));
    // Counting began after the model was built, so the 1 stands for this reload alone and not for
    // the first filling of the list.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(model.lineCatalogUUID.value(), made[1]->uuid()) << "the project's choice is shown as it is";
    EXPECT_EQ(project->lineCatalogUUID, made[1]->uuid()) << "nothing is written";

    made[0]->setName("Lines 2027");
    made[0]->save(std::nullopt, false);
    post(made[0]);
    executor->runUntilIdle();
    EXPECT_TRUE(std::any_of(model.lineCatalogMapping.begin(), model.lineCatalogMapping.end(),
                            [](const auto& entry) { return entry.first == "Lines 2027"; }));
}

} // namespace
} // namespace velorametrics
