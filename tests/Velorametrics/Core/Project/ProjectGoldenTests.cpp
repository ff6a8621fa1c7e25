#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ThreadExecutor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

platform::UUID fixed(const char* text) { return *platform::UUID::fromString(text); }

/// A small project with every identity and date fixed, so that its file is always the same bytes.
std::shared_ptr<Project> goldenProject() {
    auto project = Project::makeNew();
    project->id = fixed("0E1C9D46-7F53-4A39-9E1F-2B2B6A0B9A11");
    project->projectName = "Golden";
    project->projectVersion = "1.0";
    project->projectBuild = "100";
    project->projectGenerated = platform::Date(800000000.0);
    project->projectLastChanged = platform::Date(800000600.0);
    int n = 0;
    for (const auto& [instrument, settings] : Spectrometer::predefinedSettings()) {
        project->changeSpectrometer(instrument, [&](Spectrometer& s) {
            s.id = fixed(("5A0B0000-0000-4000-8000-00000000000" + std::to_string(n++)).c_str());
        });
    }
    Line line = gaussianLine(18.0106, 2.5, 3.0);
    line.id = fixed("11111111-2222-4333-8444-555555555555");
    line.lineTypeUUID = chemistry::LineType::waterUUID();
    line.molecule = "H2O";
    auto spectrum = std::make_shared<Spectrum>(fixed("99999999-8888-4777-8666-555555555555"), std::vector<Line>{line},
                                               "Impact 1", 4.71e-7, customunits::measurement::kilometersPerSecond(3.5));
    project->setSpectra({spectrum});
    return project;
}

std::filesystem::path goldenFile() { return std::filesystem::path(VELO_FIXTURES_DIR) / "Velorametrics" / "golden-project.vlr"; }

TEST(ProjectGolden, OurEncoderWritesTheCommittedBytes) {
    const auto bytes = VelorametricsDocument::fileData(*goldenProject()->copy(false));
    // Regenerate after an intended change of the file form: VELO_UPDATE_GOLDEN=1.
    if (std::getenv("VELO_UPDATE_GOLDEN")) platform::writeFileAtomically(goldenFile(), bytes);
    EXPECT_EQ(bytes, platform::readWholeFile(goldenFile()));
}

TEST(ProjectGolden, TheCommittedFileReadsBack) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(goldenFile()), {"NSData"});
    ASSERT_TRUE(root.data());
    const auto project = platform::PropertyListDecoder().decode<std::shared_ptr<Project>>(*root.data());
    const auto expected = goldenProject();
    EXPECT_EQ(project->id, expected->id);
    EXPECT_EQ(project->projectName, "Golden");
    EXPECT_EQ(project->projectGenerated, expected->projectGenerated);
    ASSERT_EQ(project->spectra().size(), 1u);
    EXPECT_EQ(project->spectra()[0]->impactSpeed, expected->spectra()[0]->impactSpeed);
    // Heights are working values, neither stored nor recomputed on reading.
    EXPECT_EQ(plistOf(project->spectra()[0]->lines()).toBinary(), plistOf(expected->spectra()[0]->lines()).toBinary());
    for (const auto& [instrument, settings] : expected->spectrometers()) EXPECT_EQ(project->spectrometers().at(instrument)->id, settings->id);
}

TEST(ProjectGolden, SpectraWrittenSideBySideGiveTheBytesOfTheListWrittenWhole) {
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    auto project = goldenProject();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 40; ++s) {
        std::vector<Line> lines{gaussianLine(10.0 + s, 1.0), gaussianLine(20.0 + s, 2.0)};
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
    }
    spectra.insert(spectra.begin() + 7, nullptr);
    project->setSpectra(spectra);

    const platform::detail::EncodingContext context{};
    platform::detail::Node sideBySide, whole;
    platform::detail::encodeInto(sideBySide, nullptr, context, *project);
    platform::detail::encodeInto(whole, nullptr, context, *project);
    auto& list = std::get<platform::detail::Node::Object>(whole.value).at("spectra");
    platform::detail::encodeInto(list, platform::detail::appendPath(nullptr, "spectra"), context, project->spectra());
    EXPECT_EQ(platform::detail::binaryPlistOfNode(sideBySide), platform::detail::binaryPlistOfNode(whole));
    platform::installExecutors(previous);
}

TEST(ProjectGolden, AFileWrittenABatchOfSpectraAtATimeHasTheBytesOfTheWholeTree) {
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    auto project = goldenProject();
    auto spectra = writable(project->spectra());
    for (int s = 0; s < 150; ++s) {
        std::vector<Line> lines{gaussianLine(10.0 + s, 1.0), gaussianLine(20.0 + s, 2.0)};
        lines[0].molecule = s % 2 ? "H₂O" : "Na";
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s % 9), 4.71e-7, std::nullopt));
    }
    spectra.insert(spectra.begin() + 70, nullptr);
    project->setSpectra(spectra);
    const auto whole = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::binaryPropertyList(*project)));
    EXPECT_EQ(VelorametricsDocument::fileData(*project), whole);
    platform::installExecutors(previous);
}

} // namespace
} // namespace velorametrics
