/*
 * Exercises a project from creation to file: its defaults and copies, its coded form including
 * older layouts, the notices sent when an edited copy is taken over, and the reading of whole
 * documents. The coding tests edit a property list by hand to imitate records of earlier builds.
 * The database tests first store the line types they need, then resolve lines directly or through
 * VelorametricsDocument::read, which reconciles and refreshes the lines of the spectra. Several
 * tests swap the installed executors and put the previous ones back after reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "../ReferenceDatabaseFixture.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "LogCapture.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"
#include "ThreadExecutor.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
namespace units = customunits::measurement;
using Kind = ProjectStatus::Kind;

/// Collects the notices a project sends.
struct Notices {
    // Declared before the subscription, so it exists before the first notice can arrive and is
    // destroyed after the subscription. The sink captures this, so a Notices has to stay where it
    // was built.
    std::vector<ProjectStatus> received;
    platform::Cancellable subscription;
    explicit Notices(const Project& project)
        : subscription(project.statusSubject().sink([this](const ProjectStatus& s) { received.push_back(s); })) {}
};

TEST(Project, NewProjectValuesAndDerivedSettings) {
    const auto project = Project::makeNew();
    EXPECT_EQ(project->projectName, "Untitled");
    EXPECT_EQ(project->lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(project->lineCatalogName, "Water+Aminoacids");
    EXPECT_EQ(project->instrument, Instrument::nesk);
    EXPECT_EQ(project->accelerationVoltage, units::volts(2000));
    EXPECT_EQ(project->csvExportItems, (std::map<CSVExportItem, bool>{
                                           {CSVExportItem::lineName, true}, {CSVExportItem::mass, true}, {CSVExportItem::area, true}}));
    EXPECT_EQ(project->projectBuild, applicationBuild());
    ASSERT_TRUE(project->lineTypeLibrary());
    // The settings are this project's own: editing them leaves the shared table alone.
    for (const auto& [instrument, settings] : project->spectrometers())
        EXPECT_NE(settings.get(), Spectrometer::predefinedSettings().at(instrument).get());
    // changeSpectrometer puts 9 m into this project's entry. A project made afterwards still has
    // the 0.811 m of the predefined settings.
    project->changeSpectrometer(Instrument::nesk, [&](Spectrometer& s) { s.driftLength = units::meters(9); });
    EXPECT_EQ(Project::makeNew()->spectrometers().at(Instrument::nesk)->driftLength.value(), 0.811);

    // For a new project the stretch is computed from the drift length and the acceleration
    // voltage: 9 * 0.000144 / sqrt(2000) is about 2.90e-5.
    EXPECT_DOUBLE_EQ(*project->stretchParameter(), 9 * 0.000144 / std::sqrt(2000.0));
    project->recordedWith = Instrument::ykt;
    EXPECT_EQ(*project->stretchParameter(), 2.336e-6); // the stored value, whatever the voltage
    EXPECT_EQ(project->resolutionType(), ResolutionType::detectorLimited);
    // Removes the entry of the current instrument while recordedWith is still ykt. The stretch has
    // no value either, so recordedWith picks how it is obtained, while the entry is looked up by
    // instrument.
    project->setSpectrometer(Instrument::nesk, nullptr);
    EXPECT_FALSE(project->resolutionType() || project->detectorResponse() || project->driftLength() ||
                 project->stretchParameter() || project->reflectronLength());
    EXPECT_TRUE(project->clusterTypes().empty());
}

TEST(Project, CopiesShareWhatTheyShould) {
    const auto source = Project::makeNew();
    source->windowState().plotRange = dataplot::PlotRange(1.0, 2.0);
    source->windowState().isFiltering = true;
    // One spectrum is enough to tell shared pointers from copied objects below.
    source->setSpectra({Spectrum::makeUntitled()});
    Notices notices(*source);

    const auto shallow = source->copy(false);
    const auto deep = source->copy(true);
    EXPECT_EQ(shallow->id, source->id);
    // Even a deep copy holds the same Spectrum objects. What it gets of its own are the
    // spectrometer entries, with new ids, and a window state back at its defaults.
    EXPECT_EQ(deep->spectra()[0].get(), source->spectra()[0].get());
    EXPECT_EQ(deep->windowState().plotRange.x1, 0.0);
    EXPECT_FALSE(deep->windowState().isFiltering);
    EXPECT_NE(deep->spectrometers().at(Instrument::kevu)->id, source->spectrometers().at(Instrument::kevu)->id);
    EXPECT_EQ(shallow->spectrometers().at(Instrument::kevu)->id, source->spectrometers().at(Instrument::kevu)->id);
    // Sent on the copy but received by the source's subscriber: copy() shares the status subject,
    // so notices from either project reach the same listeners.
    deep->send(Kind::linesDidChange);
    ASSERT_EQ(notices.received.size(), 1u);

    // A settings copy to write holds no spectra and tells no one of its own notices.
    const auto settings = source->settingsCopy(true);
    EXPECT_EQ(settings->id, source->id);
    EXPECT_TRUE(settings->spectra().empty());
    EXPECT_EQ(settings->lineTypeLibrary(), source->lineTypeLibrary());
    // The count stays at the one notice from the deep copy above, so this one did not reach the
    // source's subscribers.
    settings->send(Kind::projectDidChange);
    EXPECT_EQ(notices.received.size(), 1u);
}

TEST(Project, WritingACopyLeavesTheOriginalAsItWas) {
    const auto source = Project::makeNew();
    const double resolution = source->spectrometers().at(Instrument::kevu)->massResolution;
    // Keeps the entry's pointer, so the loop can tell an entry that was replaced from one that was
    // written in place.
    const auto entry = source->spectrometers().at(Instrument::kevu);
    // Both depths are tried because a shallow copy starts out with the same entry objects as its
    // source. Writing must therefore give the copy a new entry and leave the shared one alone.
    for (const bool deep : {false, true}) {
        const auto copy = source->settingsCopy(deep);
        copy->changeSpectrometer(Instrument::kevu, [](Spectrometer& s) { s.massResolution = 1; });
        copy->setSpectrometer(Instrument::nesk, nullptr);
        EXPECT_EQ(copy->spectrometers().at(Instrument::kevu)->massResolution, 1);
        EXPECT_EQ(source->spectrometers().at(Instrument::kevu), entry) << deep;
        EXPECT_EQ(entry->massResolution, resolution) << deep;
        EXPECT_TRUE(source->spectrometers().contains(Instrument::nesk)) << deep;
    }
}

// ---- Coded form -------------------------------------------------------------------------------

std::shared_ptr<Project> sampleProject() {
    // Moves many fields away from their defaults, so that a field lost in coding shows up as a
    // difference. Three optional fields are cleared to test how a missing value is written and
    // read.
    auto project = Project::makeNew();
    project->projectName = "Set";
    project->projectDescription = "Ice grains";
    project->lineCatalogUUID.reset();
    project->ionType = customunits::IonType::anion;
    project->instrument = Instrument::kevu;
    project->recordedWith = Instrument::ykt;
    project->mixing = 0.4;
    project->speedStatisticsReferenceCluster.reset();
    project->clusterBackbone.reset();
    project->removedClusters = {platform::UUID::random()};
    project->csvExportItems[CSVExportItem::height] = true;
    project->lineTypeColors.insert_or_assign(platform::UUID::random(), support::Color(support::Color::Kind::macOsSystemGreen, 1.0));
    auto spectrum = Spectrum::makeUntitled();
    // Given out of mass order, 18 before 12, so that a document read from a file can show that it
    // sorts the lines.
    spectrum->setLines({gaussianLine(18, 1), gaussianLine(12, 2)});
    project->setSpectra({spectrum, Spectrum::makeUntitled()});
    return project;
}

TEST(ProjectCoding, RoundTripAndNullsOfOptionalFields) {
    const auto project = sampleProject();
    const auto plist = plistOf(project);
    // Fixes the number of keys in the coded form, so a field added to or dropped from the record
    // has to be reflected here.
    EXPECT_EQ(keysOf(plist).size(), 36u);
    // The instrument is stored under "instrument1", and the plain key must not be written beside
    // it.
    EXPECT_NE(plist.find("instrument1"), nullptr);
    EXPECT_EQ(plist.find("instrument"), nullptr);
    EXPECT_TRUE(isNullMarker(plist.find("lineCatalogUUID")));

    const auto back = fromPlist<std::shared_ptr<Project>>(plist);
    EXPECT_EQ(back->id, project->id);
    EXPECT_FALSE(back->lineCatalogUUID); // written as null, read as none
    EXPECT_EQ(back->projectDescription, "Ice grains");
    EXPECT_EQ(back->ionType, customunits::IonType::anion);
    EXPECT_EQ(back->instrument, Instrument::kevu);
    EXPECT_EQ(back->recordedWith, Instrument::ykt);
    EXPECT_EQ(back->mixing, 0.4);
    EXPECT_EQ(back->removedClusters, project->removedClusters);
    EXPECT_EQ(back->csvExportItems, project->csvExportItems);
    // The colors are compared through their coded bytes, with the count checked separately below.
    EXPECT_EQ(plistOf(back->lineTypeColors).toBinary(), plistOf(project->lineTypeColors).toBinary());
    EXPECT_EQ(back->lineTypeColors.size(), 1u);
    // The sample cleared this field and the backbone, yet both read back with a default. Unlike
    // the catalog identifier above, an absent value does not survive the round trip for these two.
    EXPECT_EQ(back->speedStatisticsReferenceCluster, chemistry::ClusterType::wxH());
    EXPECT_EQ(back->clusterBackbone, chemistry::LineType::waterUUID());
    ASSERT_EQ(back->spectra().size(), 2u);
    EXPECT_EQ(back->spectra()[0]->id(), project->spectra()[0]->id());
    EXPECT_EQ(back->spectra()[0]->lines(), project->spectra()[0]->lines());
    // Entries are compared by value, since decoding creates new Spectrometer objects.
    for (const auto& [instrument, settings] : project->spectrometers()) EXPECT_EQ(*back->spectrometers().at(instrument), *settings);
}

TEST(ProjectCoding, OlderFormsAndDefaults) {
    auto plist = plistOf(sampleProject());
    // A reference into plist, so every erase and assignment below changes the record that is
    // decoded next.
    auto& d = plist.asDictionary();
    for (const char* key : {"instrument1", "recordedWith", "mixing", "ionRetentionTime", "minimumAbundance", "spectra"})
        d.erase(key);
    // A copy of the array, which is why it has to be assigned back after the pair is removed.
    auto spectrometers = d.at("spectrometers").asArray();
    // Drop the ice-target pair of the alternating list.
    for (std::size_t i = 0; i + 1 < spectrometers.size(); i += 2)
        if (spectrometers[i].find("iceTarget")) {
            spectrometers.erase(spectrometers.begin() + static_cast<std::ptrdiff_t>(i), spectrometers.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    d["spectrometers"] = spectrometers;
    const auto older = fromPlist<std::shared_ptr<Project>>(plist);
    // The sample had kevu here, ykt as recordedWith and 0.4 as mixing. The values now read are
    // therefore the defaults for missing keys.
    EXPECT_EQ(older->instrument, Instrument::nesk);
    EXPECT_EQ(older->recordedWith, Instrument::nesk);
    EXPECT_EQ(older->mixing, 0.3);
    EXPECT_EQ(older->ionRetentionTime, 1e-8);
    EXPECT_EQ(older->minimumAbundance, 1e-6);
    EXPECT_TRUE(older->spectra().empty());
    // The pair removed above is filled in again while reading, so a record written without this
    // instrument still ends up with an entry for it.
    EXPECT_TRUE(older->spectrometers().contains(Instrument::iceTarget));

    // One spectrometer and the lines of one spectrum, with a cluster sequence for all spectra.
    const auto sequence = platform::UUID::random();
    // "recordedWith" is still missing from the record. This time it is read as ykt, the instrument
    // given here, and not as nesk.
    d["instrument1"] = plistOf(Instrument::ykt);
    d["userSpectrometer"] = plistOf(Spectrometer());
    d["lines"] = plistOf(std::vector<Line>{gaussianLine(12, 1)});
    // Two spectra are supplied next to "lines" on purpose. The single spectrum read below shows
    // that the older "lines" key takes precedence over the list.
    d["spectra"] = plistOf(std::vector<std::shared_ptr<Spectrum>>{Spectrum::makeUntitled(), Spectrum::makeUntitled()});
    d["clusterSequence"] = sequence.uuidString();
    const auto legacy = fromPlist<std::shared_ptr<Project>>(plist);
    EXPECT_EQ(legacy->recordedWith, Instrument::ykt);
    EXPECT_EQ(legacy->spectrometers().size(), 6u);
    EXPECT_TRUE(legacy->spectrometers().at(Instrument::nesk)->isPredefined());
    ASSERT_EQ(legacy->spectra().size(), 1u);
    EXPECT_EQ(legacy->spectra()[0]->name, "Untitled");
    // The sequence was stored once for the whole project and is handed down to the spectrum built
    // from the lines.
    EXPECT_EQ(legacy->spectra()[0]->clusterSequence, sequence);
    EXPECT_EQ(legacy->spectra()[0]->lines().size(), 1u);

    // A missing key falls back to a default, but a key holding a value of the wrong type makes the
    // whole read fail.
    d["projectTimeZone"] = 3;
    EXPECT_THROW(fromPlist<std::shared_ptr<Project>>(plist), platform::DecodingError);
}

TEST(Project, BuildNumbersAreParsedStrictly) {
    EXPECT_EQ(parseBuildNumber("+7"), 7);
    EXPECT_EQ(parseBuildNumber("-3"), -3);
    EXPECT_EQ(parseBuildNumber("12"), 12);
    // Empty text, a lone sign, blanks on either side, trailing characters and fractions are all
    // rejected. The last text has twenty digits and exceeds even an unsigned 64-bit integer, so
    // overflow gives no value and not a clipped one.
    for (const char* text : {"", "+", "7a", " 7", "7 ", "1.5", "99999999999999999999"}) EXPECT_EQ(parseBuildNumber(text), std::nullopt) << text;
}

// ---- Taking over an edited copy ---------------------------------------------------------------

std::vector<Kind> kinds(const Notices& notices) {
    // Keeps the kinds and drops the instrument a notice names, so tests that care about the
    // instrument look at the notices themselves.
    std::vector<Kind> result;
    for (const auto& status : notices.received) result.push_back(status.kind());
    return result;
}

TEST(ProjectMigration, NoticesOfEachKindOfChange) {
    // One project runs through all the blocks, so each starts from what the previous one took
    // over. Every block makes a fresh copy and a fresh list of notices.
    const auto q = Project::makeNew();
    {
        Notices notices(*q);
        auto p = q->settingsCopy(true);
        p->projectName = "Renamed";
        q->migrate(*p);
        // A changed name is taken over silently, without even the surrounding pair of project
        // notices.
        EXPECT_TRUE(notices.received.empty());
        EXPECT_EQ(q->projectName, "Renamed");
    }
    {
        Notices notices(*q);
        auto p = q->settingsCopy(true);
        p->changeSpectrometer(Instrument::iceTarget, [&](Spectrometer& s) { s.massResolution = 7; });
        q->migrate(*p);
        // The closing project notice comes before the closing spectrometer notice, so the pairs
        // overlap and are not nested.
        EXPECT_EQ(notices.received, (std::vector<ProjectStatus>{Kind::projectWillChange, ProjectStatus::spectrometerWillChange(Instrument::iceTarget),
                                                                Kind::projectDidChange, ProjectStatus::spectrometerDidChange(Instrument::iceTarget)}));
        // The project takes over the copy's entry object itself instead of cloning it.
        EXPECT_EQ(q->spectrometers().at(Instrument::iceTarget).get(), p->spectrometers().at(Instrument::iceTarget).get());
    }
    {
        Notices notices(*q);
        auto p = q->settingsCopy(true);
        // Edited as kevu, then nesk, then user, but announced as nesk, kevu, user: the notices
        // follow the order of the instruments, not of the edits. Removing an entry is announced
        // like changing one.
        p->changeSpectrometer(Instrument::kevu, [&](Spectrometer& s) { s.massResolution = 7; });
        p->changeSpectrometer(Instrument::nesk, [&](Spectrometer& s) { s.massResolution = 7; });
        p->setSpectrometer(Instrument::user, nullptr);
        q->migrate(*p);
        EXPECT_EQ(notices.received[1], ProjectStatus::spectrometerWillChange(Instrument::nesk));
        EXPECT_EQ(notices.received[2], ProjectStatus::spectrometerWillChange(Instrument::kevu));
        EXPECT_EQ(notices.received[3], ProjectStatus::spectrometerWillChange(Instrument::user));
        EXPECT_FALSE(q->spectrometers().contains(Instrument::user));
    }
    {
        Notices notices(*q);
        auto p = q->settingsCopy(true);
        // The entries still count as equal, so no spectrometer notice is sent and the project
        // keeps its own entry object. The stretch is compared on its own, and that comparison
        // causes the two stretch notices.
        p->changeSpectrometer(q->instrument, [&](Spectrometer& s) { s.stretchParameter = 1e-6; }); // not part of the settings' equality
        const auto own = q->spectrometers().at(q->instrument);
        q->migrate(*p);
        EXPECT_EQ(kinds(notices), (std::vector<Kind>{Kind::projectWillChange, Kind::stretchWillChange, Kind::projectDidChange,
                                                     Kind::stretchDidChange}));
        EXPECT_EQ(q->spectrometers().at(q->instrument), own);
    }
    {
        Notices notices(*q);
        auto p = q->settingsCopy(true);
        p->lineCatalogUUID = platform::UUID::random();
        q->migrate(*p);
        // For the catalog the closing notice comes before projectDidChange, so this pair is nested
        // inside the project's pair, unlike the spectrometer and stretch pairs above.
        EXPECT_EQ(kinds(notices), (std::vector<Kind>{Kind::projectWillChange, Kind::lineCatalogWillChange,
                                                     Kind::lineCatalogDidChange, Kind::projectDidChange}));
    }
}

TEST(ProjectMigration, EveryKindOfChangeAtOnceInItsOrderAndWhatStaysBehind) {
    const auto q = Project::makeNew();
    auto p = q->settingsCopy(true);
    // The id, instrument and build are changed as well, to show further down that migrate leaves
    // them behind.
    p->id = platform::UUID::random();
    p->instrument = Instrument::kevu;
    p->projectBuild = "1";
    p->accelerationVoltage = units::volts(2500);
    p->reflectronVoltage = units::volts(1200);
    p->plasmaTemperature = units::volts(3);
    p->minimumAbundance = q->minimumAbundance + 0.01;
    p->mixing = 0.2;
    p->ionDecayTime = 9e-9;
    p->clusterBackbone = platform::UUID::random();
    p->dynamicRange = 250;
    p->ionType = customunits::IonType::anion;
    p->changeSpectrometer(Instrument::waterBeam, [&](Spectrometer& s) { s.massResolution = 11; });
    p->lineCatalogUUID = platform::UUID::random();
    Notices notices(*q);
    q->migrate(*p);
    // The closing notices do not simply mirror the opening ones. The catalog closes before the
    // project does, the others close after it, and the spectrum closes before the line shapes
    // although it was announced after them.
    EXPECT_EQ(kinds(notices),
              (std::vector<Kind>{Kind::projectWillChange, Kind::stretchWillChange, Kind::lineShapesWillChange,
                                 Kind::spectrumWillChange, Kind::lineParametersWillChange,
                                 Kind::clusterBackboneWillChange, Kind::spectrometerWillChange,
                                 Kind::lineCatalogWillChange, Kind::lineCatalogDidChange, Kind::projectDidChange,
                                 Kind::stretchDidChange, Kind::spectrumDidChange, Kind::lineShapesDidChange,
                                 Kind::lineParametersDidChange, Kind::clusterBackboneDidChange,
                                 Kind::spectrometerDidChange}));
    // kinds() drops the instrument, so the seventh notice is looked at directly to see that it
    // names the changed entry.
    EXPECT_EQ(notices.received[6], ProjectStatus::spectrometerWillChange(Instrument::waterBeam));
    EXPECT_EQ(q->accelerationVoltage, p->accelerationVoltage);
    EXPECT_EQ(q->reflectronVoltage, p->reflectronVoltage);
    EXPECT_EQ(q->mixing, 0.2);
    EXPECT_EQ(q->ionDecayTime, 9e-9);
    EXPECT_EQ(q->dynamicRange, 250);
    EXPECT_EQ(q->ionType, customunits::IonType::anion);
    EXPECT_EQ(q->clusterBackbone, p->clusterBackbone);
    EXPECT_EQ(q->lineCatalogUUID, p->lineCatalogUUID);
    // Identity, instrument and saving history are the project's own.
    EXPECT_NE(q->id, p->id);
    EXPECT_NE(q->instrument, Instrument::kevu);
    EXPECT_NE(q->projectBuild, "1");

    // Taken over again with the same instrument (the stretch compares each project's own
    // instrument's entry): nothing differs, so nothing is announced.
    p->instrument = q->instrument;
    // A second listener is used so that the notices of the first takeover are not counted again.
    Notices again(*q);
    q->migrate(*p);
    EXPECT_TRUE(again.received.empty());
}

// ---- With a reference database ----------------------------------------------------------------

class ProjectWithDatabase : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test stores the line types it
    // relies on itself.
    testing::ReferenceDatabaseFixture reference_;
};

TEST_F(ProjectWithDatabase, ReconcilingLineTypes) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);

    Line known = gaussianLine(18, 1);
    known.lineTypeUUID = water.uuid;
    // Without carried types, the line's identifier can be matched only against the reference
    // database and its compatibility table.
    known.resolveLineType(std::nullopt);
    EXPECT_EQ(known.lineTypeUUID, water.uuid);

    const auto superseded = platform::UUID::random();
    // Records superseded as an earlier identifier of water. Resolving a line with that identifier
    // rewrites it to water's current one.
    reference_.database->perform([&](referencedatabase::Connection& c) { chemistry::CompatibilityTable::insert(superseded, water.uuid, c); });
    Line compatible = gaussianLine(18, 1);
    compatible.lineTypeUUID = superseded;
    compatible.resolveLineType(std::nullopt);
    EXPECT_EQ(compatible.lineTypeUUID, water.uuid);

    // An unknown id is kept. An unidentified line with one (every imported line that no type
    // names) is normal data and logs at debug level; an identified line's lost type is an error.
    testsupport::LogCapture log(std::string(applicationIdentifier), "Line", spdlog::level::debug);
    Line unknown = gaussianLine(18, 1);
    const auto unknownID = platform::UUID::random();
    unknown.lineTypeUUID = unknownID;
    unknown.molecule.clear(); // as the import leaves a line that no type names
    unknown.resolveLineType(std::nullopt);
    EXPECT_EQ(unknown.lineTypeUUID, unknownID);
    // The molecule is printed after the arrow, so the entry of an unidentified line ends in a
    // blank. take() also empties the capture, which lets the next comparison expect a single
    // entry.
    EXPECT_EQ(log.take(), std::vector<std::string>{"debug|unknown line type id " + unknownID.uuidString() + " <- "});
    unknown.molecule = "H2O";
    unknown.resolveLineType(std::nullopt);
    EXPECT_EQ(unknown.lineTypeUUID, unknownID);
    EXPECT_EQ(log.take(), std::vector<std::string>{"error|unknown line type id " + unknownID.uuidString() + " <- H2O"});

    // A carried type of a stored molecule is replaced by the stored one.
    auto carriedWater = chemistry::LineType::water();
    // The same molecule under another identifier, as if the type came from a different database.
    // The match is made by molecule, and the line ends up with the stored identifier.
    carriedWater.uuid = platform::UUID::random();
    Line replaced = gaussianLine(18, 1);
    replaced.lineTypeUUID = carriedWater.uuid;
    replaced.resolveLineType(std::vector<chemistry::LineType>{carriedWater});
    EXPECT_EQ(replaced.lineTypeUUID, water.uuid);

    // A carried type of an unknown molecule is added; an incomplete one is not.
    auto carbon = chemistry::LineType::fromDescriptiveString("C", std::nullopt, customunits::IonType::cation);
    Line added = gaussianLine(12, 1);
    added.lineTypeUUID = carbon.uuid;
    // Carbon is not in the database yet, so resolving the line also writes the carried type there.
    // The line's own identifier stays valid.
    added.resolveLineType(std::vector<chemistry::LineType>{carbon});
    EXPECT_EQ(added.lineTypeUUID, carbon.uuid);
    EXPECT_TRUE(chemistry::LineType::fromReferenceDatabase(carbon.uuid));

    auto broken = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, customunits::IonType::cation);
    // Sodium has a mass of about 23, far outside this range. Such a type is not stored, while the
    // line still keeps its identifier.
    broken.massRange = {1.0, 2.0};
    Line kept = gaussianLine(23, 1);
    kept.lineTypeUUID = broken.uuid;
    kept.resolveLineType(std::vector<chemistry::LineType>{broken});
    EXPECT_EQ(kept.lineTypeUUID, broken.uuid);
    EXPECT_FALSE(chemistry::LineType::fromReferenceDatabase(broken.uuid));
}

// Opening reads each identifier once for all spectra (several runs of them, side by side): the
// lines come out as reconciling them one by one gives, a carried type that many spectra name is
// added once, not by two spectra at the same time, and a lost type is told once, however many
// lines name it.
TEST_F(ProjectWithDatabase, OpeningReconcilesAndRefreshesEveryLineOfManySpectra) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);
    const auto superseded = platform::UUID::random();
    reference_.database->perform([&](referencedatabase::Connection& c) { chemistry::CompatibilityTable::insert(superseded, water.uuid, c); });
    const auto carbon = chemistry::LineType::fromDescriptiveString("C", std::nullopt, customunits::IonType::cation);

    auto project = Project::makeNew();
    // Carbon travels with the project but is not stored, so reading the document has to add it to
    // the database.
    project->usedLineTypes = std::vector<chemistry::LineType>{carbon};
    std::vector<std::shared_ptr<Spectrum>> spectra;
    // Per spectrum, the ids of its lines of each kind (the spectrum orders its lines itself).
    struct Kinds {
        platform::UUID known, compatible, carried, unknown, unknownType, lost, compatibleAgain;
    };
    std::vector<Kinds> kinds;
    // One identifier for all 60 spectra, in contrast to the fresh one each spectrum gets for its
    // fourth line. This separates one message per identifier from one message per line.
    const auto lostType = platform::UUID::random();
    for (int s = 0; s < 60; ++s) {
        std::vector<Line> lines;
        for (int l = 0; l < 6; ++l) lines.push_back(gaussianLine(10.0 + 3 * l, 1));
        lines[0].lineTypeUUID = water.uuid;
        lines[1].lineTypeUUID = superseded;
        lines[2].lineTypeUUID = carbon.uuid;
        lines[3].lineTypeUUID = platform::UUID::random();
        // An empty molecule makes the missing type ordinary, to be logged at debug level. The
        // fifth line names H2O, so its lost type counts as an error.
        lines[3].molecule.clear();
        lines[4].lineTypeUUID = lostType;
        lines[4].molecule = "H2O";
        lines[5].lineTypeUUID = superseded;
        // Every line gets an identifier of its own, since lines are looked up by id after reading
        // and not by position.
        for (auto& line : lines) line.id = platform::UUID::random();
        // Has to run before the lines are moved into the spectrum below, because it reads their
        // ids and the type of the fourth line.
        kinds.push_back({lines[0].id, lines[1].id, lines[2].id, lines[3].id, *lines[3].lineTypeUUID, lines[4].id,
                         lines[5].id});
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt));
    }
    project->setSpectra(spectra);
    const auto bytes = VelorametricsDocument::fileData(*project);

    testsupport::LogCapture log(std::string(applicationIdentifier), "Line", spdlog::level::debug);
    // Gives the read four worker threads, so that spectra are really handled at the same time. The
    // previous executors are put back right after reading.
    const auto previous = platform::installExecutors({platform::installedMainQueue(), std::make_shared<testsupport::ThreadExecutor>(4)});
    const auto document = VelorametricsDocument::read(bytes);
    platform::installExecutors(previous);
    std::map<std::string, int> entries;
    // The text up to the first blank serves as the key, so "debug|unknown line type id ..." is
    // counted under "debug|unknown", whatever identifier follows.
    for (const auto& entry : log.take()) ++entries[entry.substr(0, entry.find(' '))];
    // All 60 spectra name carbon, yet it is added once. Two spectra adding it separately would
    // give a higher count here.
    EXPECT_EQ(entries["info|added"], 1);
    EXPECT_EQ(entries["debug|unknown"], 60); // one unidentified line of a type of its own per spectrum
    // 60 lines name the lost type, but it is reported a single time.
    EXPECT_EQ(entries["error|unknown"], 1);
    const auto read = document->project->spectra();
    ASSERT_EQ(read.size(), 60u);
    for (std::size_t s = 0; s < read.size(); ++s) {
        const auto lines = read[s]->lines();
        ASSERT_EQ(lines.size(), 6u);
        const auto line = [&](const platform::UUID& id) {
            // Dereferences the result without checking for the end, so it relies on every line id
            // having survived the file.
            return *std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.id == id; });
        };
        EXPECT_EQ(line(kinds[s].known).lineTypeUUID, water.uuid);
        EXPECT_EQ(line(kinds[s].compatible).lineTypeUUID, water.uuid);
        EXPECT_EQ(line(kinds[s].compatibleAgain).lineTypeUUID, water.uuid);
        EXPECT_EQ(line(kinds[s].lost).lineTypeUUID, lostType);
        EXPECT_EQ(line(kinds[s].carried).lineTypeUUID, carbon.uuid);
        EXPECT_EQ(line(kinds[s].unknown).lineTypeUUID, kinds[s].unknownType);
        // Refreshed from the stored types, the one added while opening among them.
        EXPECT_EQ(line(kinds[s].known).typeMass, water.mass());
        EXPECT_EQ(line(kinds[s].compatible).typeMass, water.mass());
        // Asserted before the next line dereferences it. This type was added during the same read,
        // so its mass shows that refreshing comes after adding.
        ASSERT_TRUE(line(kinds[s].carried).typeMass);
        EXPECT_NEAR(*line(kinds[s].carried).typeMass, carbon.mass(), 1e-9);
        // A type that is not stored leaves the line without a type mass and with an abundance of
        // 1.
        EXPECT_FALSE(line(kinds[s].unknown).typeMass);
        EXPECT_EQ(line(kinds[s].unknown).abundance, 1.0);
    }
    EXPECT_TRUE(chemistry::LineType::fromReferenceDatabase(carbon.uuid));
}

TEST_F(ProjectWithDatabase, IsotopologueLines) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);
    Line parent = gaussianLine(18, 1);
    parent.lineTypeUUID = water.uuid;
    parent.shapeModel = chemistry::LineShapeModel::emg;
    // The argument is the smallest abundance to include, so the number of lines depends on it. At
    // least two are expected for water at 1e-4.
    const auto lines = parent.isotopologueLines(1e-4);
    ASSERT_GE(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.source, LineDataSource::predicted);
        EXPECT_EQ(line.shapeModel, chemistry::LineShapeModel::emg);
        EXPECT_TRUE(line.shapeParameter.empty());
        // Every line lists as many entries as there are lines, plus the parent at the end. With
        // two predicted lines that makes three entries, the last being the parent's id.
        EXPECT_EQ(line.isotopologues.size(), lines.size() + 1);
        EXPECT_EQ(line.isotopologues.back(), parent.id);
        // The parent's own mass must not come back as one of the predicted lines.
        EXPECT_GT(std::abs(line.massAtPeak - water.mass()), 1e-7);
        // The types of the predicted lines are found in the database afterwards, although the test
        // stored only water.
        const auto stored = chemistry::LineType::fromReferenceDatabase(line.lineTypeUUID);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->mass(), line.massAtPeak);
        EXPECT_LT(line.area, 1.0);
    }
    EXPECT_TRUE(gaussianLine(18, 1).isotopologueLines(1e-4).empty()); // unidentified
}

TEST_F(ProjectWithDatabase, DocumentsRoundTripThroughTheFile) {
    VelorametricsDocument document(sampleProject());
    const auto path = reference_.folder.path / "project.vlr";
    document.save(path);
    const auto read = VelorametricsDocument::read(path);
    EXPECT_FALSE(read->isNew());
    // A document gets a new identity each time it is read, while the project keeps the one in the
    // file.
    EXPECT_NE(read->id(), document.id());
    EXPECT_EQ(read->project->id, document.project->id);
    ASSERT_EQ(read->project->spectra().size(), 2u);
    // Reading recomputes heights and the order by mass.
    const auto lines = read->project->spectra()[0]->lines();
    // The sample listed 18 first, so finding 12 at the front shows the sorting.
    EXPECT_EQ(lines[0].massAtPeak, 12);
    EXPECT_TRUE(lines[0].height);
    // A project without a catalog identifier takes its library's, unless it is named "Default".
    EXPECT_TRUE(read->project->lineCatalogUUID);
    // The name is all that changes between the two saves. The read above produced a separate
    // project, so this one still has no catalog identifier.
    testing::writable(document.project)->lineCatalogName = "Default";
    document.save(path);
    EXPECT_FALSE(VelorametricsDocument::read(path)->project->lineCatalogUUID);

    document.save(path); // replaces the file
    EXPECT_NO_THROW(VelorametricsDocument::read(path));
}

// Alike untitled spectra are small, their strings stored once: a file of a thousand of them
// reads back whole, its spectra read one by one.
TEST_F(ProjectWithDatabase, AProjectOfManyAlikeUntitledSpectraReadsBack) {
    auto project = sampleProject();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 1000; ++s) spectra.push_back(Spectrum::makeUntitled());
    // Replaces the two spectra of the sample, so the file holds exactly these thousand.
    project->setSpectra(spectra);
    VelorametricsDocument document(project);
    const auto path = reference_.folder.path / "untitled.vlr";
    document.save(path);
    const auto read = VelorametricsDocument::read(path);
    const auto readSpectra = read->project->spectra();
    ASSERT_EQ(readSpectra.size(), spectra.size());
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        // The spectra share their name and content, so the ids are what proves that none was
        // dropped, doubled or moved.
        EXPECT_EQ(readSpectra[i]->id(), spectra[i]->id());
        EXPECT_EQ(readSpectra[i]->name, "Untitled");
    }
}

TEST_F(ProjectWithDatabase, ReadingSpectraSideBySideGivesWhatReadingThemOneByOneGives) {
    // Spectra that share stored line types, with a line of a type that is not stored and one
    // without type; read once on the calling thread alone and once with workers beside it.
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);
    auto carbon = chemistry::LineType::carbon();
    chemistry::insertLineType(*reference_.database, carbon);
    // Reads carbon back, because the lines are later expected to carry the abundance and mass
    // exactly as the database holds them.
    const auto storedCarbon = chemistry::LineType::fromReferenceDatabase(carbon.uuid);
    ASSERT_TRUE(storedCarbon);
    auto project = sampleProject();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 40; ++s) {
        std::vector<Line> lines;
        for (int l = 0; l < 12; ++l) {
            // Masses fall as l grows, so the lines go in unsorted. For s = 1 and l = 2 the mass is
            // 30 - 2 + 0.1 = 28.1.
            Line line = gaussianLine(30.0 - l + 0.1 * s, 1.0 + l);
            if (l % 3 == 0) line.lineTypeUUID = water.uuid;
            if (l % 3 == 1) line.lineTypeUUID = carbon.uuid;
            if (l == 11) line.lineTypeUUID = platform::UUID::random();
            lines.push_back(std::move(line));
        }
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
    }
    project->setSpectra(spectra);
    const auto bytes = VelorametricsDocument::fileData(*project);

    // A null worker executor makes the read run on the calling thread alone. Its result is the
    // reference for the threaded read.
    const auto previous = platform::installExecutors({platform::installedMainQueue(), nullptr});
    const auto alone = VelorametricsDocument::read(bytes);
    // Reads the same bytes again with four workers, keeping the main queue that was installed at
    // the start.
    platform::installExecutors({previous.main, std::make_shared<testsupport::ThreadExecutor>(4)});
    const auto beside = VelorametricsDocument::read(bytes);
    platform::installExecutors(previous);

    ASSERT_EQ(beside->project->spectra().size(), spectra.size());
    for (std::size_t s = 0; s < spectra.size(); ++s) {
        const auto& expected = *alone->project->spectra()[s];
        const auto& read = *beside->project->spectra()[s];
        EXPECT_EQ(read.id(), spectra[s]->id());
        // Floating-point values are compared exactly here and below: spreading the work over
        // threads must not change even the last digit.
        EXPECT_EQ(read.area, expected.area);
        EXPECT_EQ(read.largestLineAmplitude, expected.largestLineAmplitude);
        const auto lines = read.lines(), expectedLines = expected.lines();
        ASSERT_EQ(lines.size(), expectedLines.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            EXPECT_EQ(lines[l].id, expectedLines[l].id);
            EXPECT_EQ(lines[l].abundance, expectedLines[l].abundance);
            EXPECT_EQ(lines[l].typeMass, expectedLines[l].typeMass);
            EXPECT_EQ(lines[l].height, expectedLines[l].height);
        }
    }
    // The stored types reached the lines; the type that is not stored leaves them as none.
    std::size_t carbons = 0, waters = 0, unknown = 0;
    for (const auto& line : beside->project->spectra()[0]->lines()) {
        if (line.lineTypeUUID == carbon.uuid) {
            ++carbons;
            EXPECT_EQ(line.abundance, storedCarbon->abundance);
            EXPECT_EQ(line.typeMass, storedCarbon->mass());
        } else if (line.lineTypeUUID == water.uuid) {
            ++waters;
            EXPECT_EQ(line.typeMass, water.mass());
        } else if (line.lineTypeUUID) {
            ++unknown;
            EXPECT_FALSE(line.typeMass);
            EXPECT_EQ(line.abundance, 1.0);
        }
    }
    // Four carbon, four water and one unknown line of the twelve. The three lines without a type
    // are counted nowhere.
    EXPECT_EQ(std::make_tuple(carbons, waters, unknown), std::make_tuple(std::size_t{4}, std::size_t{4}, std::size_t{1}));
}

TEST_F(ProjectWithDatabase, AnOlderBuildsDocumentIsRepairedOnOpening) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);
    // The record as an early build wrote it: one spectrum's lines, one spectrometer, build 2.
    auto plist = plistOf(sampleProject());
    auto& d = plist.asDictionary();
    // Removes the current keys, so that the reader has to work from the older ones added below.
    d.erase("spectra");
    d.erase("spectrometers");
    d.erase("instrument1");
    // Together with the older keys, this build number makes the record one that needs repair.
    d["projectBuild"] = "2";
    d["ionRetentionTime"] = 3e-9;
    d["userSpectrometer"] = plistOf(Spectrometer());
    // Lies half a mass unit away from a water line on purpose, so the repair to water's own mass
    // is visible.
    Line line = gaussianLine(18.5, 1);
    line.lineTypeUUID = water.uuid;
    d["lines"] = plistOf(std::vector<Line>{line});
    // A document file is a keyed archive around one data value, and that value is the project's
    // binary property list. The edited record has to be wrapped the same way.
    const auto bytes = platform::KeyedArchiver::archivedData(
        platform::ArchiveValue(plist.toBinary()));
    const auto document = VelorametricsDocument::read(bytes);
    const auto lines = document->project->spectra().at(0)->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].massAtPeak, water.mass());
    // The retention time belonged to the whole project in such a record and is copied to the line
    // on opening.
    EXPECT_EQ(lines[0].ionRetentionTime, 3e-9);
}

TEST_F(ProjectWithDatabase, AnOlderBuildsSpectraAreRepairedAsTheyLoad) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*reference_.database, water);
    // A list of spectra from build 2, with one cluster sequence for all of them.
    Line line = gaussianLine(18.5, 1);
    // The same line goes into all three spectra, so each of them needs the same repair.
    line.lineTypeUUID = water.uuid;
    auto plist = plistOf(sampleProject());
    auto& d = plist.asDictionary();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 3; ++s)
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{line},
                                                     "S" + std::to_string(s), 4.71e-7, std::nullopt));
    d["spectra"] = plistOf(spectra);
    // The spectra are in the current layout here and just the build number is old, so the repair
    // does not depend on the "lines" key.
    d["projectBuild"] = "2";
    d["ionRetentionTime"] = 3e-9;
    const auto sequence = platform::UUID::random();
    d["clusterSequence"] = sequence.uuidString();
    const auto document = VelorametricsDocument::read(platform::KeyedArchiver::archivedData(platform::ArchiveValue(plist.toBinary())));
    ASSERT_EQ(document->project->spectra().size(), 3u);
    // Every spectrum is checked, not just the first: each receives the shared sequence and has its
    // line moved to water's mass.
    for (const auto& spectrum : document->project->spectra()) {
        EXPECT_EQ(spectrum->clusterSequence, sequence);
        const auto lines = spectrum->lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].massAtPeak, water.mass());
        EXPECT_EQ(lines[0].ionRetentionTime, 3e-9);
    }
}

TEST(ProjectDocument, UnreadableFilesNameTheReason) {
    testsupport::TemporaryFolder folder;
    EXPECT_THROW(VelorametricsDocument::read(folder.path), DocumentFileError);
    // A missing file is called missing, not something else.
    for (const auto& missing : {folder.path / "missing.vlr", folder.path / "missing" / "a.vlr"}) {
        try {
            VelorametricsDocument::open(missing);
            // Reached only if open() returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "opened " << missing;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(std::string(error.what()), "The file \"" + missing.string() + "\" does not exist.");
        }
    }
    // Each of the next three inputs fails one layer further in: bytes that are no archive, an
    // archive holding text instead of data, and an archive whose data is no project record.
    EXPECT_THROW(VelorametricsDocument::read(platform::Data{1, 2, 3}), platform::Error);
    const auto notData = platform::KeyedArchiver::archivedData(platform::ArchiveValue(std::string("text")));
    EXPECT_THROW(VelorametricsDocument::read(notData), platform::Error);
    const auto notAProject = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::Data{1, 2, 3}));
    EXPECT_THROW(VelorametricsDocument::read(notAProject), platform::Error);
}

TEST(ProjectDocument, ExtractedProjectsGoIntoNewDocumentsOnlyAsOneStep) {
    auto executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    VelorametricsDocument document;
    const auto before = document.project->lineCatalogUUID;
    auto extracted = Project::makeNew();
    extracted->projectName = "From H5";
    // The extracted project has no catalog, so the document must keep its own and not be left
    // without one.
    extracted->lineCatalogUUID.reset();
    extracted->instrument = Instrument::ykt;
    extracted->minimumAbundance = 0.5; // not taken over
    std::vector<ProjectStatus::Kind> notices;
    // Declared after the list it fills, so the subscription is destroyed before the list is.
    auto watch = document.project->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });
    document.assignExtractedProject(*extracted);
    EXPECT_EQ(document.project->projectName, "From H5");
    EXPECT_EQ(document.project->lineCatalogUUID, before);
    EXPECT_EQ(document.project->instrument, Instrument::ykt);
    // Stays at the default of 1e-6 although the extracted project had 0.5: assigning takes over
    // selected settings, not the whole project.
    EXPECT_EQ(document.project->minimumAbundance, 1e-6);
    EXPECT_TRUE(document.isNew());
    // Name and instrument change together, yet there is just one pair of notices, matching the
    // single step in the history.
    EXPECT_EQ(notices, (std::vector<ProjectStatus::Kind>{ProjectStatus::Kind::projectWillChange, ProjectStatus::Kind::projectDidChange}));
    EXPECT_FALSE(document.history()->isClean()) << "the document is edited";
    EXPECT_EQ(document.history()->undoName(), "Create Project");
    // One undo brings back both the name and the instrument.
    document.history()->undo();
    EXPECT_EQ(document.project->projectName, "Untitled");
    EXPECT_EQ(document.project->instrument, Instrument::nesk);

    // Once saved, the document keeps its settings as the file holds them.
    document.history()->redo();
    document.save(folder.path / "saved.vlr");
    extracted->projectName = "Again";
    // The document is no longer new after the save, so this call leaves the project as it is and
    // "Again" does not appear.
    document.assignExtractedProject(*extracted);
    EXPECT_EQ(document.project->projectName, "From H5");
    EXPECT_FALSE(document.isNew());
}

} // namespace
} // namespace velorametrics
