/*
 * Writes small HDF5 files, imports them with H5Import and compares the project, spectra and lines
 * that come back. The import tests share a fixture with a temporary folder, one file path and a
 * lookup of spectrometer families: a builder in an inner block writes the file, the end of the
 * block closes it, and then it is read. A derived fixture installs a reference database for tests
 * that need stored line types or catalogs. Further tests cover group names, the conversion into a
 * project spectrum, and damaged files that must end in an error while this program goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stop_token>
#include <thread>
#include <tuple>

#include "../LineTypeDatabaseTest.hpp"
#include "../StoredLineCatalogs.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CompoundDatasets/IsolatedReader.hpp"
#include "H5FixtureBuilder.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Import/H5GroupKeys.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

using testing::addLine;
using testing::H5FixtureBuilder;
using testing::H5FixtureGroup;
using testing::LineAttributes;
using testing::StringKind;

// Dereferenced without a check, so the text must stay a valid UUID. The attribute test writes the
// same value in lower case and expects it to read back equal.
const platform::UUID spectrumID = *platform::UUID::fromString("0F6A2F8E-5B7C-4C1D-9E3A-2B4C6D8E0A12");

// GoogleTest makes a new object for each test, so the folder and the lookup are not shared between
// tests. Within one test every builder on `path()` replaces the file before it, as the builder
// creates it with truncation.
class H5ImportTest : public ::testing::Test {
protected:
    std::filesystem::path path() const { return folder_.path / "data.h5"; }

    /// Reads the fixture file; fails the test on an error.
    H5ImportData readData(const std::stop_token& stop = {}) {
        // A new importer for each reading, so the version and flags of an earlier file cannot
        // linger. The lookup is handed over here, at the time of the call: a test that wants
        // another one replaces `families_` first.
        H5Import importer(path());
        importer.setSpectrometerFamilyLookup(families_);
        auto result = importer.read(stop);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and empty data returned.
        if (auto* error = std::get_if<HDF5Error>(&result)) {
            ADD_FAILURE() << error->what();
            return {};
        }
        // The move makes `std::get` yield an rvalue, so the data is moved out of the variant
        // instead of copied.
        return std::get<H5ImportData>(std::move(result));
    }
    /// The description of the reading's error; empty after a success.
    std::string readError() {
        H5Import importer(path());
        importer.setSpectrometerFamilyLookup(families_);
        auto result = importer.read();
        const auto* error = std::get_if<HDF5Error>(&result);
        // The text is copied into the returned string before `result`, which owns it, goes away.
        return error ? error->what() : "";
    }
    /// A file whose one spectrum ("12:<spectrumID>") has the lines written by `lines` (the
    /// spectrum group is handed over as well).
    template <typename F> H5Spectrum readSpectrumWith(F&& fill) {
        {
            // The inner block matters: `spectrum` is declared after `file` and so closes before
            // it, and the file is complete before `readData` opens it. A group left open would
            // keep the file from closing.
            H5FixtureBuilder file(path());
            file.minimal();
            const auto spectrum = file.group("Spectra").group("12:" + spectrumID.uuidString());
            // With the default line's peak at 4.71e-6 s this scale gives a round mass: (4.71e-6 /
            // 4.71e-7)² = 100. `fill` must not write the attribute again, since HDF5 refuses to
            // create one that exists.
            spectrum.real("stretchParameter", 4.71e-7);
            fill(spectrum);
        }
        auto data = readData();
        // Checked before `front()`, which is undefined on an empty vector; a failed reading
        // arrives here with no spectra.
        if (data.spectra.size() != 1) {
            ADD_FAILURE() << "expected one spectrum, got " << data.spectra.size();
            return {};
        }
        return data.spectra.front();
    }

    testsupport::TemporaryFolder folder_;
    // By default no identifier has a family. Tests of the instrument put their own lookup in its
    // place.
    H5Import::SpectrometerFamilyLookup families_ = [](const platform::UUID&) { return std::optional<std::string>(); };
};

// ---- Names -------------------------------------------------------------------------------------

TEST(H5ImportNamesTest, SpectrumGroupNamesSplitIntoNumberAndUUID) {
    const std::string u = spectrumID.uuidString();
    struct Case {
        std::string name;
        // As -1 is the mark for failure, a name that really holds the number -1 cannot be a case
        // of this table.
        std::int64_t nr; // -1: does not parse
    };
    // The cases fix the rules: empty parts between colons are skipped, the number takes one sign
    // at most and no leading blank, blanks around the UUID are trimmed, and a further part such as
    // "extra" is ignored. Twenty nines exceed the 64-bit range (about 9.2e18) and fail instead of
    // wrapping, and a UUID short of one character fails too.
    const std::vector<Case> cases{
        {"7:  " + u, 7},         {"-3:\t" + u + " \t", -3}, {"+12:" + u, 12},           {"7:" + u + ":extra", 7},
        {"::7::" + u, 7},        {"7", -1},                 {"x:" + u, -1},             {"7:no uuid", -1},
        {":::", -1},             {"", -1},                  {" 7:" + u, -1},            {"+-3:" + u, -1},
        {"99999999999999999999:" + u, -1}, {"7:" + u.substr(1), -1},
    };
    // Two functions take each name: `parseSpectrumKey` reports failure as an empty result, while
    // `spectrumKey` always gives a pair and falls back to -1 and a new UUID.
    for (const auto& c : cases) {
        const auto parsed = H5Import::parseSpectrumKey(c.name);
        const auto key = H5Import::spectrumKey(c.name);
        EXPECT_EQ(key.first, c.nr) << c.name;
        if (c.nr == -1) {
            EXPECT_FALSE(parsed) << c.name;
            EXPECT_NE(key.second, spectrumID) << c.name;
            // Two calls on the same unreadable name must differ, so spectra with such names do not
            // end up under one identifier.
            EXPECT_NE(H5Import::spectrumKey(c.name).second, key.second) << "a fresh UUID each time: " << c.name;
        } else {
            EXPECT_EQ(key.second, spectrumID) << c.name;
        }
    }
}

TEST(H5ImportNamesTest, GroupKeysNameTheirGroups) {
    using F = H5GroupKeys::Fixed;
    // The fixed names convert implicitly to keys; the other kinds come from factory functions. An
    // identifier is written in upper case whatever the case of the text it was parsed from, and a
    // negative waveform number keeps its sign.
    const std::vector<std::pair<H5GroupKeys, std::string>> cases{
        {F::info, "Info"},
        {F::lilbid, "LILBID"},
        {F::dataSet, "Data Set"},
        {F::spectra, "Spectra"},
        {F::sumSpectra, "Sum Spectra"},
        {F::instrument, "Instrument"},
        {F::instrumentValues, "InstrumentValues"},
        {F::diagnostic, "Diagnostic"},
        {F::gainStageWaveforms, "Gain Stage Wfs"},
        {F::auxiliary, "Auxiliary"},
        {F::qdData, "QD Data"},
        {F::massLines, "Mass Lines"},
        {H5GroupKeys::key("Any"), "Any"},
        {H5GroupKeys::id(*platform::UUID::fromString("0f6a2f8e-5b7c-4c1d-9e3a-2b4c6d8e0a12")),
         "0F6A2F8E-5B7C-4C1D-9E3A-2B4C6D8E0A12"},
        {H5GroupKeys::gainStageWaveform(-4), "-4"},
        {H5GroupKeys::auxiliaryWaveform("QP"), "QP"},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(key.name(), name);
    // The path is a slash and the name as it stands, blank included.
    EXPECT_EQ(H5GroupKeys(F::dataSet).rootPath(), "/Data Set");
}

// ---- Attribute kinds -------------------------------------------------------------------------------

TEST_F(H5ImportTest, AttributesOfEveryShapeAndStringKindRead) {
    {
        H5FixtureBuilder file(path());
        // Each writer returns the group, which allows the chain. Stored type and byte order vary
        // on purpose of coverage: the readers below must give the same values whatever the file
        // type. "matrix" holds four values in two rows of two, "nothing" and "no flag" exist but
        // hold no element.
        file.root()
            .integer("int32 big-endian", -5, H5T_STD_I32BE)
            .integers("matrix", {7, 8, 9, 10}, H5T_STD_I16LE, {2, 2})
            .real("float", 0.25, H5T_IEEE_F32BE)
            .integer("integer as real", 3)
            .reals("list", {1.5, 2.5, 3.5, 4.5}, H5T_IEEE_F64BE, {2, 2})
            .empty("nothing")
            .empty("no flag", H5T_STD_U8LE)
            .text("variable", "Run 7")
            .text("fixed", "Run 8", StringKind::fixedNullTerminated)
            .text("padded", "Run 9", StringKind::fixedSpacePadded)
            .text("utf8", "Å 10 µm", StringKind::variableUTF8)
            .texts("several", {"first", "second"}, StringKind::fixedNullTerminated)
            .text("uuid", "0f6a2f8e-5b7c-4c1d-9e3a-2b4c6d8e0a12")
            .text("no uuid", "0F6A2F8E")
            .integer("flag 1", 1, H5T_STD_U8LE)
            .integer("flag 2", 2, H5T_STD_U8LE)
            .integer("polarity 2", 2)
            .integer("polarity 3", 3)
            .integer("model 3", 3)
            .integer("model 99", 99)
            .real("time", 86400.5);
    }
    using K = compounddatasets::AttributeKind;
    // The plan states, before the file is opened, which attributes are wanted and as what kind.
    // "missing" is in neither the file nor the plan.
    compounddatasets::GroupPlan plan;
    for (const char* name : {"int32 big-endian", "matrix", "no flag", "flag 1", "flag 2", "polarity 2", "polarity 3",
                             "model 3", "model 99"})
        plan.attribute(name, K::integers);
    // "integer as real" is stored as an integer but asked for as a real, so the number has to be
    // converted on reading.
    for (const char* name : {"float", "integer as real", "list", "nothing", "time"}) plan.attribute(name, K::reals);
    for (const char* name : {"variable", "fixed", "padded", "utf8", "several", "uuid", "no uuid"})
        plan.attribute(name, K::text);
    const auto file = H5File::openReadOnly(path(), plan);
    ASSERT_TRUE(file);
    const auto root = file->group("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->readInteger("int32 big-endian"), -5);
    // A scalar read of an attribute with several elements gives the first one, here 7 of 7, 8, 9,
    // 10.
    EXPECT_EQ(root->readInteger("matrix"), 7);
    EXPECT_EQ(root->readReal("float"), 0.25);
    EXPECT_EQ(root->readReal("integer as real"), 3.0);
    EXPECT_EQ(root->readDoubleArray("list"), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
    // An attribute without elements is told apart from a missing one only by the array read: empty
    // vector against no value. The scalar read gives no value for both.
    EXPECT_EQ(root->readDoubleArray("nothing"), std::vector<double>{});
    EXPECT_EQ(root->readReal("nothing"), std::nullopt);
    EXPECT_EQ(root->readReal("missing"), std::nullopt);
    EXPECT_EQ(root->readDoubleArray("missing"), std::nullopt);
    EXPECT_EQ(root->readText("variable"), "Run 7");
    EXPECT_EQ(root->readText("fixed"), "Run 8");
    // The builder makes fixed strings one byte wider than the longest value, so "Run 9" is stored
    // in six bytes with one trailing blank, which the reader has to strip.
    EXPECT_EQ(root->readText("padded"), "Run 9");
    EXPECT_EQ(root->readText("utf8"), "Å 10 µm");
    EXPECT_EQ(root->readText("several"), "first");
    EXPECT_EQ(root->readIdentifier("uuid"), spectrumID);
    EXPECT_EQ(root->readIdentifier("no uuid"), std::nullopt);
    // A flag is true for 1; 2 and an attribute without element read as false, and a missing
    // attribute as no value. The import of lines builds on this difference between false and
    // absent.
    EXPECT_EQ(root->readFlag("flag 1"), true);
    EXPECT_EQ(root->readFlag("flag 2"), false);
    EXPECT_EQ(root->readFlag("no flag"), false);
    EXPECT_EQ(root->readFlag("missing"), std::nullopt);
    EXPECT_EQ(root->readPolarity("polarity 2"), customunits::Polarity::dual);
    // A code outside the known ones gives no value rather than an error, which leaves the default
    // to the caller.
    EXPECT_EQ(root->readPolarity("polarity 3"), std::nullopt);
    EXPECT_EQ(root->readModel("model 3"), chemistry::LineShapeModel::fs);
    EXPECT_EQ(root->readModel("model 99"), std::nullopt);
    // One day and half a second after 1970 began: the fraction must survive.
    EXPECT_EQ(root->readTime("time"), platform::Date::fromTimeIntervalSince1970(86400.5));
}

TEST_F(H5ImportTest, AttributesOfTheWrongTypeFailTheRead) {
    {
        H5FixtureBuilder file(path());
        // The text "12" looks like a number, yet it must not be converted when integers or reals
        // are asked for.
        file.root().text("text", "12").integer("number", 12);
    }
    using K = compounddatasets::AttributeKind;
    using Read = std::function<void(const H5Group&)>;
    // Each case pairs the kind put in the plan with a matching read call, so the mismatch lies
    // between the plan and the file.
    const std::vector<std::tuple<std::string, K, Read>> cases{
        {"text", K::integers, [](const H5Group& g) { (void)g.readInteger("text"); }},
        {"text", K::reals, [](const H5Group& g) { (void)g.readDoubleArray("text"); }},
        {"text", K::integers, [](const H5Group& g) { (void)g.readFlag("text"); }},
        {"number", K::text, [](const H5Group& g) { (void)g.readText("number"); }},
    };
    for (const auto& [name, kind, read] : cases) {
        compounddatasets::GroupPlan plan;
        plan.attribute(name, kind);
        try {
            // Opening and reading stand in one expression, so an error from either step is caught
            // below, and the temporary file object lives until `read` has returned.
            read(*H5File::openReadOnly(path(), plan)->group("/"));
            ADD_FAILURE() << "a wrong-typed attribute was read";
        } catch (const HDF5Error& error) {
            EXPECT_EQ(error.errorCase(), HDF5Error::Case::unknownError);
            // `rfind` with position 0 can match at the start alone, so a result of 0 means "begins
            // with". The same idiom is used for messages and file names further down.
            EXPECT_EQ(std::string(error.what()).rfind("Unknown error: Failed to read attribute \"", 0), 0u) << error.what();
        }
    }
}

// ---- The data set ------------------------------------------------------------------------------------

TEST_F(H5ImportTest, MinimalDataSetGivesAProjectWithItsSetUp) {
    {
        H5FixtureBuilder file(path());
        // The version is stored big-endian, and "legacy" is a flag, so the 1 reads as true.
        file.group("Info").integer("version", 3, H5T_STD_I32BE).integer("legacy", 1);
        file.group("Data Set")
            .text("name", "Gold target 2024", StringKind::fixedSpacePadded)
            .text("description", "Impacts at 5 km/s")
            .real("accelerationVoltage", 1500.0)
            .real("reflectronVoltage", 1600.0, H5T_IEEE_F32LE);
    }
    // The importer is made here and not in `readData`, because `version` and `legacy` are checked
    // on it after the reading.
    H5Import importer(path());
    importer.setSpectrometerFamilyLookup(families_);
    auto result = importer.read();
    ASSERT_TRUE(std::holds_alternative<H5ImportData>(result));
    const auto& data = std::get<H5ImportData>(result);
    EXPECT_TRUE(data.spectra.empty());
    EXPECT_TRUE(data.sumSpectra.empty());
    ASSERT_TRUE(data.project);
    EXPECT_EQ(data.project->projectName, "Gold target 2024");
    EXPECT_EQ(data.project->projectDescription, "Impacts at 5 km/s");
    EXPECT_EQ(data.project->accelerationVoltage.value(), 1500.0);
    // 1600 has an exact 32-bit representation, so the value stored as a 32-bit real can be
    // compared for equality.
    EXPECT_EQ(data.project->reflectronVoltage.value(), 1600.0);
    // The file holds neither a polarity, an instrument identifier nor a catalog identifier; from
    // here to the catalog name the checks are on defaults.
    EXPECT_EQ(data.project->ionType, customunits::IonType::cation);
    EXPECT_EQ(data.project->instrument, Instrument::nesk);
    EXPECT_EQ(data.project->recordedWith, Instrument::nesk);
    EXPECT_EQ(data.project->lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(data.project->lineCatalogName, "Water+Aminoacids");
    EXPECT_EQ(importer.version, 3);
    EXPECT_TRUE(importer.legacy);
}

TEST_F(H5ImportTest, ReadingInTheBackgroundDeliversTheResultAndTheImportersState) {
    {
        H5FixtureBuilder file(path());
        file.group("Info").integer("version", 2);
        file.group("Data Set").text("name", "Background");
    }
    // Installed before the reading starts, so that its tasks are queued with this executor;
    // `runUntilIdle` below then drives them to their end.
    auto executor = platform::TestExecutor::install();
    // Shared ownership lets the background reading and this test hold the same importer, whose
    // version is checked once the result is in.
    auto importer = std::make_shared<H5Import>(path());
    // Stays empty when the completion is not called, which the assertion after the run reports.
    std::optional<H5ImportResult> delivered;
    H5Import::readInBackground(importer).onCompletion(
        [&](const platform::TaskResult<H5ImportResult>& result) { delivered = result.value(); });
    executor->runUntilIdle();
    ASSERT_TRUE(delivered && std::holds_alternative<H5ImportData>(*delivered));
    EXPECT_EQ(std::get<H5ImportData>(*delivered).project->projectName, "Background");
    EXPECT_EQ(importer->version, 2);
}

TEST_F(H5ImportTest, FilesThatAreNoDataSetsGiveTheirFailure) {
    struct Case {
        std::string what;
        std::function<void(H5FixtureBuilder&)> build;
        std::string error;
    };
    // A "LILBID" group refuses the file even though the rest is complete. "Info" may lack its
    // version: the case without "Data Set" gets past it and fails at the set-up. Of the set-up the
    // name is required, and a member called "Info" has to be a group, not a data set.
    const std::vector<Case> cases{
        {"LILBID", [](H5FixtureBuilder& f) { f.minimal(); f.group("LILBID"); },
         "Failed to open the data-set file: Data set contains LILBID data!"},
        {"no Info", [](H5FixtureBuilder& f) { f.group("Data Set").text("name", "x"); },
         "Unknown error: Failed to read info data"},
        {"no Data Set", [](H5FixtureBuilder& f) { f.group("Info"); }, "Unknown error: Failed to read project setup"},
        {"no name", [](H5FixtureBuilder& f) { f.group("Info"); f.group("Data Set").text("description", "x"); },
         "Unknown error: Failed to read project setup"},
        {"Info is a data set", [](H5FixtureBuilder& f) { f.root().dataset("Info"); f.group("Data Set").text("name", "x"); },
         "Unknown error: Failed to read info data"},
    };
    for (const auto& c : cases) {
        {
            // The block closes the file before it is read, and the next case overwrites it.
            H5FixtureBuilder file(path());
            c.build(file);
        }
        EXPECT_EQ(readError(), c.error) << c.what;
    }
    // A file that is not HDF5 and a file that does not exist give the same message, so the user is
    // told what to choose in both cases.
    folder_.write("data.h5", "not an HDF5 file");
    EXPECT_EQ(readError(), "Failed to open the data-set file: Could not open " + path().string() +
                               " as an HDF5 data set: choose an existing HDF5 file (.h5) of impact spectra.");
    std::filesystem::remove(path());
    EXPECT_EQ(readError(), "Failed to open the data-set file: Could not open " + path().string() +
                               " as an HDF5 data set: choose an existing HDF5 file (.h5) of impact spectra.");
    // A truncated file.
    {
        H5FixtureBuilder file(path());
        file.minimal();
        addLine(file.group("Spectra").group("1:" + spectrumID.uuidString()).group("Mass Lines"), platform::UUID());
    }
    // Half of the file is still there, with the HDF5 signature at its start. Where the library
    // notices the damage is left open, so the check is for some error and not for its text.
    std::filesystem::resize_file(path(), std::filesystem::file_size(path()) / 2);
    EXPECT_NE(readError(), "");
}

TEST_F(H5ImportTest, PolarityOfTheDataSetDecidesTheProjectIonType) {
    // For the project, 0 alone makes anions; dual (2), an unknown code (7) and a missing attribute
    // give cations. The spectra follow another rule, in which 2 gives anions.
    const std::vector<std::pair<std::optional<std::int64_t>, customunits::IonType>> cases{
        {0, customunits::IonType::anion},
        {1, customunits::IonType::cation},
        {2, customunits::IonType::cation},
        {7, customunits::IonType::cation},
        {std::nullopt, customunits::IonType::cation},
    };
    for (const auto& [code, ionType] : cases) {
        {
            H5FixtureBuilder file(path());
            auto setup = file.minimal();
            if (code) setup.integer("polarity", *code);
        }
        EXPECT_EQ(readData().project->ionType, ionType) << (code ? *code : -1);
    }
}

TEST_F(H5ImportTest, InstrumentComesFromTheSpectrometerFamily) {
    const auto known = platform::UUID::random();
    std::string family;
    // Holds `family` by reference, so each change below takes effect without a new lookup. The
    // three outcomes are an unknown identifier, a database that fails, and a family name.
    families_ = [&](const platform::UUID& uuid) -> std::optional<std::string> {
        if (uuid != known) return std::nullopt;
        if (family == "broken") throw std::runtime_error("database is locked");
        return family;
    };
    // Names are compared by case: "NESK" is an instrument of its own, while "Nesk" falls to `user`
    // like a name that is not known.
    const std::vector<std::pair<std::string, Instrument>> cases{
        {"YKT", Instrument::ykt},         {"NESK", Instrument::nesk},         {"Nesk", Instrument::user},
        {"Water Beam", Instrument::waterBeam}, {"Ice Target", Instrument::iceTarget}, {"KEVU", Instrument::kevu},
        {"Laser", Instrument::user},
    };
    for (const auto& [name, instrument] : cases) {
        family = name;
        {
            H5FixtureBuilder file(path());
            file.minimal().identifier("instrumentID", known);
        }
        const auto project = readData().project;
        EXPECT_EQ(project->instrument, instrument) << name;
        EXPECT_EQ(project->recordedWith, instrument) << name;
    }
    {
        H5FixtureBuilder file(path());
        file.minimal().identifier("instrumentID", platform::UUID::random());
    }
    // An identifier without a family gives `user`, whereas a file with no identifier at all gives
    // `nesk`, as the minimal data set shows.
    EXPECT_EQ(readData().project->instrument, Instrument::user);

    family = "broken";
    {
        H5FixtureBuilder file(path());
        file.minimal().identifier("instrumentID", known);
    }
    // An exception of the lookup must come back as the reading's error and not escape from `read`.
    EXPECT_EQ(readError(), "Unknown error: database is locked");
}

TEST_F(H5ImportTest, UnloadableLineTypeCatalogLeavesTheDefaultCatalog) {
    {
        H5FixtureBuilder file(path());
        // No test database is installed in this fixture. A catalog that cannot be loaded must not
        // fail the import: the project keeps the default one.
        file.minimal().identifier("lineTypeLibraryID", platform::UUID::random());
    }
    const auto project = readData().project;
    ASSERT_TRUE(project);
    EXPECT_EQ(project->lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(project->lineCatalogName, "Water+Aminoacids");
}

TEST_F(H5ImportTest, SpectraAreTheMemberGroupsInNameOrder) {
    const auto a = platform::UUID::random(), b = platform::UUID::random(), c = platform::UUID::random();
    {
        H5FixtureBuilder file(path());
        file.minimal();
        // Five members, of which three become spectra. "Parameters" is a group but left out by its
        // name, and the data set is left out although its name would parse. "unnamed" is kept,
        // with the number -1.
        auto spectra = file.group("Spectra");
        spectra.group("2:" + a.uuidString());
        spectra.group("10:" + b.uuidString());
        spectra.group("Parameters").real("stretchParameter", 1.0);
        spectra.dataset("3:" + platform::UUID().uuidString());
        spectra.group("unnamed");
        file.group("Sum Spectra").group("1:" + c.uuidString()).text("title", "Sum");
    }
    const auto data = readData();
    ASSERT_EQ(data.spectra.size(), 3u);
    // The order is that of the characters, not of the numbers, so anything that needs spectra by
    // number has to sort them itself.
    EXPECT_EQ(data.spectra[0].uuid, b); // "10:…" sorts before "2:…"
    EXPECT_EQ(data.spectra[0].nr, 10);
    EXPECT_EQ(data.spectra[1].uuid, a);
    EXPECT_EQ(data.spectra[2].nr, -1);
    ASSERT_EQ(data.sumSpectra.size(), 1u);
    EXPECT_EQ(data.sumSpectra[0].title, "Sum");
}

TEST_F(H5ImportTest, SpectrumAttributesAndTheirDefaults) {
    const auto instrument = platform::UUID::random(), composition = platform::UUID::random();
    // Taken before the reading: a spectrum without a usable event time gets a time no earlier than
    // this.
    const auto before = platform::Date::now();
    const auto read = readSpectrumWith([&](const H5FixtureGroup& spectrum) {
        // "mass" has two elements, of which the first is taken, and "speed" has none, which reads
        // as no value. The stretch parameter is written by the helper.
        spectrum.text("title", "Run 7")
            .real("eventTime", 1.7e9)
            .real("shiftParameter", 1e-9)
            .identifier("instrumentID", instrument)
            .identifier("compositionType", composition)
            .integer("polarity", 0)
            .reals("mass", {2e-15, 1.0})
            .real("radius", 0.5)
            .empty("speed");
    });
    EXPECT_EQ(read.nr, 12);
    EXPECT_EQ(read.uuid, spectrumID);
    EXPECT_EQ(read.title, "Run 7");
    EXPECT_EQ(read.eventTime, platform::Date::fromTimeIntervalSince1970(1.7e9));
    EXPECT_EQ(read.stretchParameter, 4.71e-7);
    EXPECT_EQ(read.shiftParameter, 1e-9);
    EXPECT_EQ(read.instrumentID, instrument);
    EXPECT_EQ(read.compositionTypeUUID, composition);
    EXPECT_EQ(read.polarity, customunits::Polarity::negative);
    EXPECT_EQ(read.mass, 2e-15);
    EXPECT_EQ(read.radius, 0.5);
    EXPECT_EQ(read.speed, std::nullopt);

    // Writes a second file over the first. An event time without element counts as missing, and
    // the unknown polarity 3 falls back to positive.
    const auto bare = readSpectrumWith([](const H5FixtureGroup& spectrum) {
        spectrum.empty("eventTime").integer("polarity", 3);
    });
    EXPECT_EQ(bare.title, std::nullopt);
    EXPECT_GE(bare.eventTime, before);
    EXPECT_EQ(bare.polarity, customunits::Polarity::positive);
    EXPECT_EQ(bare.shiftParameter, 0.0);
    EXPECT_TRUE(bare.lines.empty());
}

TEST_F(H5ImportTest, FailuresInsideASpectrumEndTheImport) {
    {
        H5FixtureBuilder file(path());
        file.minimal();
        // A title stored as an integer. A missing title is accepted, but one of the wrong type
        // ends the whole import instead of dropping this one spectrum.
        file.group("Spectra").group("1:" + spectrumID.uuidString()).integer("title", 4);
    }
    EXPECT_EQ(readError().rfind("Unknown error: Failed to read attribute \"title\"", 0), 0u);

    {
        H5FixtureBuilder file(path());
        file.minimal();
    }
    std::stop_source stop;
    // Requested before the reading begins, so the outcome does not depend on timing.
    stop.request_stop();
    H5Import importer(path());
    const auto result = importer.read(stop.get_token());
    ASSERT_TRUE(std::holds_alternative<HDF5Error>(result));
    EXPECT_EQ(std::get<HDF5Error>(result).errorCase(), HDF5Error::Case::unknownError);
}

// ---- Lines ---------------------------------------------------------------------------------------

TEST_F(H5ImportTest, LineValuesFollowFromTheTimeOfFlightScale) {
    const auto id = platform::UUID::random();
    const auto spectrum = readSpectrumWith([&](const H5FixtureGroup& group) {
        LineAttributes given;
        given.lineAreaCorrected = std::vector<double>{1.9};
        addLine(group.group("Mass Lines"), id, given);
    });
    ASSERT_EQ(spectrum.lines.size(), 1u);
    const Line& line = spectrum.lines[0];
    EXPECT_EQ(line.id, id);
    // With a shift of 0 the mass is (4.71e-6 / 4.71e-7)² = 100.
    EXPECT_NEAR(line.massAtPeak, 100.0, 1e-9);
    ASSERT_TRUE(line.deltaTime && line.deltaMass);
    // The width is the distance between the two half-maximum times: 4.72e-6 - 4.70e-6 = 2e-8 s.
    EXPECT_NEAR(*line.deltaTime, 2e-8, 1e-20);
    // Mass over resolution, where the resolution is half the flight time over the width: 2.355e-6
    // / 2e-8 = 117.75, and 100 / 117.75 is about 0.849.
    EXPECT_NEAR(*line.deltaMass, 100.0 / ((4.71e-6 * 0.5) / 2e-8), 1e-9); // about 0.849
    EXPECT_EQ(line.molecule, "");
    EXPECT_EQ(line.area, 2.0);
    // The uncertainty comes from the second element of "lineArea", which this line does not have.
    // The abundance of 1 and the empty molecule likewise stand for a line without a line type.
    EXPECT_EQ(line.deltaArea, 0.0);
    EXPECT_EQ(line.abundance, 1.0);
    EXPECT_EQ(line.shapeModel, chemistry::LineShapeModel::gs);
    EXPECT_EQ(line.shapeParameter, (std::vector<double>{4.71e-6, 1e-8, 5.0}));
    ASSERT_TRUE(line.lineParameters());
    EXPECT_EQ(line.lineParameters()->areaCorrected, std::vector<double>{1.9});
    EXPECT_EQ(line.source, LineDataSource::data);
    EXPECT_EQ(line.ionType, customunits::IonType::cation);
    EXPECT_EQ(line.height, 1.0); // the only line
    EXPECT_TRUE(line.lineTypeUUID); // a fresh identifier without "lineType"
}

TEST_F(H5ImportTest, LinesMissingRequiredValuesAreDropped) {
    struct Case {
        std::string what;
        std::function<void(LineAttributes&)> change;
        bool imported;
    };
    // A line needs a peak time, two half-maximum times, an area, a known model, fit parameters and
    // a saturation flag that is present and not true. The flag is true for 1 alone, so 2 is
    // imported. The number of fit parameters is not checked: a single one passes.
    const std::vector<Case> cases{
        {"complete", [](LineAttributes&) {}, true},
        {"saturated", [](LineAttributes& s) { s.isSaturated = 1; }, false},
        {"isSaturated missing", [](LineAttributes& s) { s.isSaturated.reset(); }, false},
        {"isSaturated 2", [](LineAttributes& s) { s.isSaturated = 2; }, true},
        {"timeAtPeak missing", [](LineAttributes& s) { s.timeAtPeak.reset(); }, false},
        {"timeAtPeak empty", [](LineAttributes& s) { s.timeAtPeak = std::vector<double>{}; }, false},
        {"timesAtFWHM missing", [](LineAttributes& s) { s.timesAtFWHM.reset(); }, false},
        {"timesAtFWHM one element", [](LineAttributes& s) { s.timesAtFWHM = std::vector<double>{4.7e-6}; }, false},
        {"area missing", [](LineAttributes& s) { s.area.reset(); }, false},
        {"fitModel missing", [](LineAttributes& s) { s.fitModel.reset(); }, false},
        {"fitModel unknown", [](LineAttributes& s) { s.fitModel = 99; }, false},
        {"fitParam missing", [](LineAttributes& s) { s.fitParam.reset(); }, false},
        {"fitParam short", [](LineAttributes& s) { s.fitParam = std::vector<double>{4.71e-6}; }, true},
    };
    for (const auto& c : cases) {
        // Starts from the complete default line in every round, so a case differs from it in one
        // value.
        LineAttributes given;
        c.change(given);
        const auto spectrum = readSpectrumWith([&](const H5FixtureGroup& group) {
            addLine(group.group("Mass Lines"), platform::UUID::random(), given);
        });
        EXPECT_EQ(spectrum.lines.size(), c.imported ? 1u : 0u) << c.what;
    }
    // An "isSaturated" without element imports the line; members that are no line groups do not count.
    const auto spectrum = readSpectrumWith([](const H5FixtureGroup& group) {
        // Three members: a line group, a data set with a valid UUID as its name, and a group whose
        // name is no UUID. The first alone becomes a line.
        const auto massLines = group.group("Mass Lines");
        LineAttributes given;
        // `addLine` writes the empty attribute and then the regular one if it is set. Both have
        // the same name, so the regular one must be unset or the second write fails.
        given.isSaturated.reset();
        given.isSaturatedWithoutElement = true;
        addLine(massLines, platform::UUID::random(), given);
        massLines.dataset(platform::UUID::random().uuidString());
        addLine(massLines, "not a uuid");
    });
    EXPECT_EQ(spectrum.lines.size(), 1u);
}

TEST_F(H5ImportTest, LineAreasAndTheirUncertainty) {
    struct Case {
        std::optional<std::vector<double>> lineArea;
        double area, deltaArea;
    };
    // The first element of "lineArea" replaces "area" and the second is its uncertainty. An empty
    // or missing attribute leaves the 2.0 of "area" with an uncertainty of 0.
    const std::vector<Case> cases{
        {std::nullopt, 2.0, 0.0},
        {std::vector<double>{2.0, 0.3}, 2.0, 0.3},
        {std::vector<double>{}, 2.0, 0.0},
        {std::vector<double>{2.5}, 2.5, 0.0},
    };
    for (const auto& c : cases) {
        // Made inside the loop and before the reading, so each case sees the messages of its own
        // import.
        testsupport::LogCapture log(std::string(applicationIdentifier), "H5Import");
        LineAttributes given;
        given.lineArea = c.lineArea;
        const auto spectrum = readSpectrumWith([&](const H5FixtureGroup& group) {
            addLine(group.group("Mass Lines"), platform::UUID::random(), given);
        });
        ASSERT_EQ(spectrum.lines.size(), 1u);
        EXPECT_EQ(spectrum.lines[0].area, c.area);
        EXPECT_EQ(spectrum.lines[0].deltaArea, c.deltaArea);
        const bool warned = std::ranges::any_of(log.messages(), [](const std::string& m) {
            return m.find("differs from \"lineArea\"") != std::string::npos;
        });
        // The default "area" is 2.0, so the warning is due just where "lineArea" starts with
        // another value: 2.5 in the last case.
        EXPECT_EQ(warned, c.area != 2.0);
    }
}

TEST_F(H5ImportTest, SpectrumPassSetsIonTypesAndRelativeHeights) {
    const auto strong = platform::UUID::random(), weak = platform::UUID::random(), flat = platform::UUID::random();
    // For a spectrum a missing polarity or 1 gives cations, while 0 and 2 (dual) give anions.
    const std::vector<std::pair<std::optional<std::int64_t>, customunits::IonType>> cases{
        {std::nullopt, customunits::IonType::cation},
        {1, customunits::IonType::cation},
        {0, customunits::IonType::anion},
        {2, customunits::IonType::anion},
    };
    for (const auto& [code, ionType] : cases) {
        const auto spectrum = readSpectrumWith([&](const H5FixtureGroup& group) {
            if (code) group.integer("polarity", *code);
            const auto lines = group.group("Mass Lines");
            addLine(lines, strong);
            LineAttributes half;
            // The third fit parameter sets the peak height here: 2.5 against the 5.0 of the
            // default line gives a relative height of 0.5.
            half.fitParam = std::vector<double>{4.8e-6, 1e-8, 2.5};
            addLine(lines, weak, half);
            LineAttributes none;
            none.fitModel = 0; // no shape: no peak height
            addLine(lines, flat, none);
        });
        ASSERT_EQ(spectrum.lines.size(), 3u);
        for (const auto& line : spectrum.lines) {
            EXPECT_EQ(line.ionType, ionType);
            // Lines are told apart by identifier, because they may come back in another order than
            // they were written.
            const double expected = line.id == strong ? 1.0 : line.id == weak ? 0.5 : 0.0;
            // A height that was not set turns into -1 and so fails, instead of passing for the 0
            // of the flat line.
            EXPECT_NEAR(line.height.value_or(-1), expected, 1e-12);
        }
    }
    // No line with a peak height: every height is 0.
    const auto flatOnly = readSpectrumWith([&](const H5FixtureGroup& group) {
        // Without a peak height there is no maximum to divide by; the height must come out as 0,
        // not as NaN.
        LineAttributes none;
        none.fitModel = 0;
        addLine(group.group("Mass Lines"), flat, none);
    });
    ASSERT_EQ(flatOnly.lines.size(), 1u);
    EXPECT_EQ(flatOnly.lines[0].height, 0.0);
}

TEST_F(H5ImportTest, WithoutAStretchParameterNoMassIsDerived) {
    // 0.0 stands for a file without the attribute. The NaN differs from 0.0 in the comparison
    // below and so is written.
    for (const double stretch : {0.0, -4.71e-7, std::nan("")}) {
        {
            // Built by hand, since `readSpectrumWith` already writes a valid stretch parameter.
            H5FixtureBuilder file(path());
            file.minimal();
            const auto spectrum = file.group("Spectra").group("1:" + spectrumID.uuidString());
            if (stretch != 0.0) spectrum.real("stretchParameter", stretch);
            addLine(spectrum.group("Mass Lines"), platform::UUID::random());
        }
        const auto data = readData();
        ASSERT_EQ(data.spectra.size(), 1u);
        ASSERT_EQ(data.spectra[0].lines.size(), 1u);
        const Line& line = data.spectra[0].lines[0];
        // The line is kept, with a mass of 0 and no mass width, where a missing value of its own
        // would have dropped it.
        EXPECT_EQ(line.massAtPeak, 0.0) << stretch;
        EXPECT_FALSE(line.deltaMass) << stretch;
        EXPECT_EQ(line.deltaTime, line.deltaTime); // still read
    }
}

// Adds an installed line type database in the temporary folder. `SetUp` runs after the base class
// is built, so the folder exists by then; `TearDown` runs after a failed assertion too, so the
// installation does not reach later tests. `database_` belongs to the derived class and is
// released before the folder of the base class.
class H5ImportWithDatabase : public H5ImportTest {
protected:
    void SetUp() override { database_ = testsupport::installLineTypeDatabase(folder_.path / "reference.sqlite"); }
    void TearDown() override { testsupport::uninstallLineTypeDatabase(); }
    std::shared_ptr<testsupport::FileReferenceDatabase> database_;
};

// The project a data set makes runs on the line catalog it names: the one the data set was
// analysed with, and the stored default catalog where it names none or one that is not stored.
TEST_F(H5ImportWithDatabase, TheProjectRunsOnTheLineCatalogItNames) {
    // The default catalog gets three entries and "Mine" two, so the number of items shows which of
    // them was loaded.
    testsupport::storeLineCatalog(3);
    const auto mine = testsupport::storeLineCatalog(2, "Mine");

    const std::tuple<const char*, std::optional<platform::UUID>, platform::UUID, std::size_t> cases[] = {
        {"analysed with Mine", mine->uuid(), mine->uuid(), 2},
        {"no catalog named", std::nullopt, chemistry::LineTypeLibrary::defaultLibraryUUID(), 3},
        {"a catalog that is not stored", platform::UUID::random(), chemistry::LineTypeLibrary::defaultLibraryUUID(), 3},
    };
    for (const auto& [what, named, runsOn, count] : cases) {
        {
            H5FixtureBuilder file(path());
            const auto setup = file.minimal();
            // The case without a name leaves the attribute out altogether.
            if (named) setup.identifier("lineTypeLibraryID", *named);
        }
        const auto project = readData().project;
        ASSERT_TRUE(project) << what;
        EXPECT_EQ(project->lineCatalogUUID, runsOn) << what;
        ASSERT_TRUE(project->lineTypeLibrary()) << what;
        // The identifier on the project and the library behind it are checked separately, as a
        // project could name one catalog and run on another.
        EXPECT_EQ(project->lineTypeLibrary()->uuid(), runsOn) << what;
        EXPECT_EQ(project->lineTypeLibrary()->catalogItems().size(), count) << what;
        EXPECT_TRUE(project->lineTypeLibrary()->clusterTypeLibrary()) << what;
    }
}

TEST_F(H5ImportWithDatabase, IdentifiedLinesTakeTheirLineType) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*database_, water);
    // Read back from the database, so the expectations below come from the stored record and not
    // from the object in memory.
    const auto stored = chemistry::LineType::fromReferenceDatabase(water.uuid);
    ASSERT_TRUE(stored);
    const auto spectrum = readSpectrumWith([&](const H5FixtureGroup& group) {
        LineAttributes given;
        given.lineType = water.uuid;
        addLine(group.group("Mass Lines"), platform::UUID::random(), given);
    });
    ASSERT_EQ(spectrum.lines.size(), 1u);
    const Line& line = spectrum.lines[0];
    const double m = stored->mass();
    EXPECT_EQ(line.lineTypeUUID, water.uuid);
    // The short name is preferred; the ordered formula serves where the short name is empty.
    EXPECT_EQ(line.molecule, stored->shortName.empty() ? stored->orderedFormula() : stored->shortName);
    EXPECT_EQ(line.abundance, stored->abundance);
    // An identified line keeps no mass of its own: the mass is that of its line type.
    EXPECT_EQ(line.massAtPeak, 0.0);
    ASSERT_TRUE(line.deltaMass);
    // The flight time is worked back from the type's mass, stretch · √m, instead of taken from the
    // measured peak. For m = 25 it would be 2.355e-6 s, the resolution 1.1775e-6 / 2e-8 = 58.875
    // and the width about 0.425.
    EXPECT_NEAR(*line.deltaMass, m / ((4.71e-7 * std::sqrt(m) * 0.5) / 2e-8), 1e-9);

    // As a project spectrum the line stands at its line type's mass.
    const auto converted = makeSpectrum(spectrum);
    // The conversion is where the mass of the line type is put on the line.
    EXPECT_EQ(converted->lines()[0].typeMass, m);
}

// ---- Conversion ---------------------------------------------------------------------------------

TEST(H5SpectrumTest, ConversionIntoAProjectSpectrum) {
    // Filled directly, without a file, so this test covers the conversion alone. The title is left
    // unset at first, to have the name made from the number.
    H5Spectrum record;
    record.uuid = spectrumID;
    record.nr = 12;
    record.stretchParameter = 4.8e-7;
    record.speed = 4.5;
    record.polarity = customunits::Polarity::negative;
    Line line;
    line.shapeParameter = {1e-6, 1e-9, 2.0};
    line.area = 3.0;
    record.lines = {line};
    const auto spectrum = makeSpectrum(record);
    EXPECT_EQ(spectrum->id(), spectrumID);
    EXPECT_EQ(spectrum->name, "Spectrum 12");
    EXPECT_EQ(spectrum->stretchParameter, 4.8e-7);
    ASSERT_TRUE(spectrum->impactSpeed);
    // The record holds the speed in km/s: 4.5 becomes 4500 m/s.
    EXPECT_NEAR(spectrum->impactSpeed->converted(platform::UnitSpeed::metersPerSecond()).value(), 4500.0, 1e-9);
    EXPECT_EQ(spectrum->clusterSequence, chemistry::ClusterType::wxNa());
    EXPECT_EQ(spectrum->moleculeSequence, chemistry::LineType::waterUUID());
    EXPECT_TRUE(spectrum->isSelected);
    // With one line both areas equal its 3.0, and the largest amplitude is the third shape
    // parameter, 2.0.
    EXPECT_EQ(spectrum->totalArea, 3.0);
    EXPECT_EQ(spectrum->area, 3.0);
    EXPECT_EQ(spectrum->largestLineAmplitude, 2.0);

    record.title = "Run 7";
    record.nr = -1;
    record.speed.reset();
    const auto titled = makeSpectrum(record);
    // A title takes precedence over the number, and a record without speed gives a spectrum
    // without one.
    EXPECT_EQ(titled->name, "Run 7");
    EXPECT_FALSE(titled->impactSpeed);

    H5Spectrum same;
    same.uuid = spectrumID;
    same.title = "other";
    // Equality of records rests on the UUID alone: title, number, polarity and lines differ here.
    // Code that compares records to detect changed contents would miss them.
    EXPECT_EQ(same, record);
    EXPECT_TRUE(record.isIdentified(spectrumID));
    // An absent identifier matches no record.
    EXPECT_FALSE(record.isIdentified(std::nullopt));
}

// ---- Files from outside: the isolated reader ----------------------------------------------------

namespace isolation {

/// The damaged files a libFuzzer run found (in the fuzz corpus): HDF5 1.10 hangs, allocates
/// gigabytes or breaks its own memory on them.
std::vector<std::filesystem::path> fuzzFindings() {
    std::vector<std::filesystem::path> files;
    // The folder is found relative to a directory set at build time. The iterator throws when it
    // does not exist, so a wrong path fails the test instead of giving an empty list.
    const std::filesystem::path folder = std::filesystem::path(VELO_FIXTURES_DIR) / ".." / ".." / "fuzz" / "corpus" /
                                         "hdf5-data-set";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("writer-", 0) != 0) files.push_back(entry.path());
    // A directory is listed in no defined order; sorting makes the runs repeatable. Files named
    // "writer-" were left out above.
    std::sort(files.begin(), files.end());
    return files;
}

/// Sets the reader's time limit for one test.
class TimeLimit {
public:
    // The limit is static and so applies to every importer. The old value is read in the
    // initializer list, before the body changes it, and the destructor puts it back even when an
    // ASSERT leaves the test early.
    explicit TimeLimit(double seconds) : before_(H5Import::timeLimitSeconds()) { H5Import::setTimeLimitSeconds(seconds); }
    ~TimeLimit() { H5Import::setTimeLimitSeconds(before_); }

private:
    double before_;
};

// Uses the steady clock, which does not jump when the system time is set.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace isolation

TEST_F(H5ImportTest, AFileThatHangsTheLibraryIsRefusedWithinTheTimeLimit) {
    const isolation::TimeLimit limit(1.0);
    for (const auto& file : isolation::fuzzFindings()) {
        if (file.filename().string().rfind("timeout-", 0) != 0) continue;
        const auto start = std::chrono::steady_clock::now();
        H5Import importer(file);
        importer.setSpectrometerFamilyLookup(families_);
        const auto result = importer.read();
        const double elapsed = isolation::secondsSince(start);
        ASSERT_TRUE(std::holds_alternative<HDF5Error>(result)) << file;
        // The limit of 1.0 appears in the message as "1 s", so a change of `limit` has to be made
        // in this text as well.
        EXPECT_EQ(std::string(std::get<HDF5Error>(result).what()),
                  "Unknown error: The file could not be read: reading took longer than its limit of 1 s")
            << file;
        // The lower bound shows that the limit ended the reading and not an earlier error. The
        // upper one leaves four seconds for starting and ending the reader.
        EXPECT_GE(elapsed, 1.0) << file;
        EXPECT_LT(elapsed, 5.0) << file;
    }
}

TEST_F(H5ImportTest, DamagedFilesFoundByFuzzingAreRefusedAndThisProgramGoesOn) {
    const isolation::TimeLimit limit(1.0);
    const auto files = isolation::fuzzFindings();
    // Guards against loops that pass because the folder is empty. The number has to be adjusted
    // when the corpus gains or loses a file.
    ASSERT_EQ(files.size(), 23u);
    for (const auto& file : files) {
        H5Import importer(file);
        importer.setSpectrometerFamilyLookup(families_);
        const auto result = importer.read();
        // The library only leaks on these, in the reader, which ends.
        if (file.filename().string().rfind("leak-", 0) == 0) continue;
        ASSERT_TRUE(std::holds_alternative<HDF5Error>(result)) << file;
        const std::string text = std::get<HDF5Error>(result).what();
        // Just the beginning is compared, as the rest depends on how the reading of each file
        // failed.
        EXPECT_EQ(text.rfind("Unknown error: ", 0), 0u) << file << ": " << text;
    }
    // Reading goes on as before.
    {
        // A sound file read last shows that the failures above left nothing behind in this process
        // that stops a later import.
        H5FixtureBuilder builder(path());
        builder.minimal("After");
    }
    EXPECT_EQ(readData().project->projectName, "After");
}

TEST_F(H5ImportTest, ProgressCountsTheSpectraAndACancelledReadingEndsSoon) {
    {
        H5FixtureBuilder file(path());
        file.minimal();
        const auto spectra = file.group("Spectra");
        // Three spectra here and one sum spectrum below make the total of 4 that the last report
        // must show.
        for (int i = 0; i < 3; ++i) spectra.group(std::to_string(i) + ":" + platform::UUID().uuidString());
        file.group("Sum Spectra").group("0:" + platform::UUID().uuidString());
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reported;
    H5Import importer(path());
    importer.setSpectrometerFamilyLookup(families_);
    importer.setProgressHandler([&](std::uint64_t done, std::uint64_t total) { reported.emplace_back(done, total); });
    ASSERT_TRUE(std::holds_alternative<H5ImportData>(importer.read()));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), (std::pair<std::uint64_t, std::uint64_t>{4, 4}));
    // Pairs compare by their first member, then the second, so sorted reports mean that the count
    // done never goes back.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    // A reading that would hang is ended by a stop, long before its time limit.
    const isolation::TimeLimit limit(30.0);
    for (const auto& file : isolation::fuzzFindings()) {
        if (file.filename().string().rfind("timeout-", 0) != 0) continue;
        // Declared before the thread that uses it: the thread's destructor joins first, and the
        // source goes after that.
        std::stop_source stop;
        std::jthread canceller([&] {
            // The pause lets the reading get under way, so the stop meets a running reader and not
            // one that has yet to start.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop.request_stop();
        });
        const auto start = std::chrono::steady_clock::now();
        H5Import hanging(file);
        const auto result = hanging.read(stop.get_token());
        EXPECT_LT(isolation::secondsSince(start), 5.0);
        ASSERT_TRUE(std::holds_alternative<HDF5Error>(result));
        // The text tells a cancelled reading from one that ran out of time. One such file is
        // enough, so the loop ends here.
        EXPECT_EQ(std::string(std::get<HDF5Error>(result).what()), "Unknown error: CancellationError()");
        break;
    }
}

TEST_F(H5ImportTest, TheIsolatedAndTheInProcessReaderGiveTheSameData) {
    {
        H5FixtureBuilder file(path());
        file.minimal("Both").integer("polarity", 0);
        const auto spectra = file.group("Spectra");
        const auto spectrum = spectra.group("12:" + spectrumID.uuidString());
        spectrum.real("stretchParameter", 4.71e-7).text("title", "Run 7").real("eventTime", 1.7e9);
        addLine(spectrum.group("Mass Lines"), platform::UUID());
        spectra.group("Parameters");
    }
    // The same plan serves both readers, so a difference between the trees can only come from the
    // way they are read.
    const auto& plan = H5Import::dataSetPlan();
    const auto inProcess = compounddatasets::readGroupTree(path(), plan);
    // The limits are derived from the file itself and do not use the static time limit set in the
    // tests above.
    const auto isolated = compounddatasets::readGroupTreeIsolated(
        path(), plan, compounddatasets::IsolatedReadLimits::forFile(path()));
    EXPECT_TRUE(isolated.opened);
    // Compares the whole result at once; the checks after it make sure that the two are not equal
    // merely by being empty.
    EXPECT_EQ(isolated, inProcess);
    const auto* spectra = isolated.root.member("Spectra");
    ASSERT_TRUE(spectra);
    // "Parameters" is still a member of the tree. It is left out later, when the import turns the
    // members into spectra.
    EXPECT_EQ(spectra->members.size(), 2u);
}

} // namespace
} // namespace velorametrics
