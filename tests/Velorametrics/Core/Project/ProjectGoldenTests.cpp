/*
 * Pins the byte form of project files and checks that the faster ways of writing and reading give
 * what the generic coders give. A fixed project is compared with a committed file in both
 * directions; larger projects with random ids are encoded by two routes in the same run and their
 * bytes compared. Reading is checked in the same manner, also for older record forms and for files
 * with single bytes changed. Tests of parallel encoding install a four-thread executor and put the
 * previous executors back as their last step, so that later tests do not run on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "TemporaryFolder.hpp"
#include "ThreadExecutor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

// Takes well-formed UUID text only, since the parse result is dereferenced without a check.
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
    // The ids are numbered in the order of the predefined settings, so a change of that order
    // changes the golden bytes.
    for (const auto& [instrument, settings] : Spectrometer::predefinedSettings()) {
        project->changeSpectrometer(instrument, [&](Spectrometer& s) {
            // One digit completes the last group of the UUID: the entry with n = 3 ends in 0003.
            // The scheme holds for ten instruments; n = 10 would make the text one character too
            // long.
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
    // Encodes a copy, so the committed bytes also depend on copy() carrying the fixed ids and
    // dates over.
    const auto bytes = VelorametricsDocument::fileData(*goldenProject()->copy(false));
    // Regenerate after an intended change of the file form: VELO_UPDATE_GOLDEN=1.
    if (std::getenv("VELO_UPDATE_GOLDEN")) platform::writeFileAtomically(goldenFile(), bytes);
    // When the golden file has just been regenerated, this compares the new bytes with themselves.
    // Only a run without the variable tests the encoder.
    EXPECT_EQ(bytes, platform::readWholeFile(goldenFile()));
}

TEST(ProjectGolden, TheCommittedFileReadsBack) {
    // The file has two layers: a keyed archive whose root is a data object, and inside that data
    // the property list of the project. Each is opened by its own decoder.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(goldenFile()), {"NSData"});
    ASSERT_TRUE(root.data());
    const auto project = platform::PropertyListDecoder().decode<std::shared_ptr<Project>>(*root.data());
    const auto expected = goldenProject();
    EXPECT_EQ(project->id, expected->id);
    EXPECT_EQ(project->projectName, "Golden");
    EXPECT_EQ(project->projectGenerated, expected->projectGenerated);
    // Asserts rather than expects, because the next lines index the first spectrum.
    ASSERT_EQ(project->spectra().size(), 1u);
    EXPECT_EQ(project->spectra()[0]->impactSpeed, expected->spectra()[0]->impactSpeed);
    // Heights are working values, neither stored nor recomputed on reading.
    EXPECT_EQ(plistOf(project->spectra()[0]->lines()).toBinary(), plistOf(expected->spectra()[0]->lines()).toBinary());
    for (const auto& [instrument, settings] : expected->spectrometers()) EXPECT_EQ(project->spectrometers().at(instrument)->id, settings->id);
}

TEST(ProjectGolden, SpectraWrittenSideBySideGiveTheBytesOfTheListWrittenWhole) {
    // The call returns the executors that were installed before; they are kept for the last line
    // of the test.
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    auto project = goldenProject();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 40; ++s) {
        std::vector<Line> lines{gaussianLine(10.0 + s, 1.0), gaussianLine(20.0 + s, 2.0)};
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
    }
    // An empty entry between real spectra shows that it is written too and keeps its place when
    // the others are encoded in parallel.
    spectra.insert(spectra.begin() + 7, nullptr);
    project->setSpectra(spectra);

    const platform::detail::EncodingContext context{};
    platform::detail::Node sideBySide, whole;
    platform::detail::encodeInto(sideBySide, nullptr, context, *project);
    platform::detail::encodeInto(whole, nullptr, context, *project);
    // The second tree's list is encoded again from the plain vector, under the same key path. The
    // trees then differ only in how their lists were made, and equal bytes show that the route
    // does not matter.
    auto& list = std::get<platform::detail::Node::Object>(whole.value).at("spectra");
    platform::detail::encodeInto(list, platform::detail::appendPath(nullptr, "spectra"), context, project->spectra());
    EXPECT_EQ(platform::detail::binaryPlistOfNode(sideBySide), platform::detail::binaryPlistOfNode(whole));
    platform::installExecutors(previous);
}

TEST(ProjectGolden, AFileWrittenABatchOfSpectraAtATimeHasTheBytesOfTheWholeTree) {
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    auto project = goldenProject();
    // Keeps the golden spectrum at the front, so the list has 152 entries with the 150 added here
    // and the empty one.
    auto spectra = writable(project->spectra());
    for (int s = 0; s < 150; ++s) {
        std::vector<Line> lines{gaussianLine(10.0 + s, 1.0), gaussianLine(20.0 + s, 2.0)};
        // Binary property lists store ASCII and other text in different forms, so alternating
        // molecules brings both into the list.
        lines[0].molecule = s % 2 ? "H₂O" : "Na";
        // Titles repeat after nine spectra, so equal strings lie far apart in the list and still
        // have to come out as they do when the whole tree is written at once.
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s % 9), 4.71e-7, std::nullopt));
    }
    spectra.insert(spectra.begin() + 70, nullptr);
    project->setSpectra(spectra);
    // The reference is built in memory in two steps, the whole property list first and the archive
    // around it second.
    const auto whole = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::binaryPropertyList(*project)));
    EXPECT_EQ(VelorametricsDocument::fileData(*project), whole);
    platform::installExecutors(previous);
}

/// Lines with every field set and every field absent, every kind of shape model and imported fit.
std::vector<Line> linesOfEveryKind(int s) {
    Line full(LineParameters::make(chemistry::LineShapeModel::emg2, {2e-6, 1e-9, 8e-9, 9e-9, 0.4, 3e4}, 3e-9,
                                   {12.0, 0.5}, {11.0}));
    full.lineTypeUUID = chemistry::LineType::waterUUID(); // also the project's cluster backbone
    full.molecule = "H\u2082O\u207a";
    full.isIgnored = true;
    full.shapeModel = chemistry::LineShapeModel::emg2;
    // The last parameter has the opposite sign of the one in the imported fit above, so taking one
    // list for the other changes the bytes.
    full.shapeParameter = {2e-6, 1e-9, 8e-9, 9e-9, 0.4, -3e4};
    full.ionRetentionTime = 8e-9;
    full.ionDecayTime = 9e-9;
    // Extreme values that a careless conversion would lose. Negative zero equals zero when
    // compared as a number, so only the comparison of bytes can show that its sign was kept.
    full.ionRetentionTimeMinus = 1e-300;
    full.ionDecayTimeMinus = -0.0;
    full.mixing = 0.4;
    full.area = 12.0;
    full.deltaArea = 0.5;
    full.sensitivity = 0.25;
    full.ionType = customunits::IonType::anion;
    // Depends on s, so that the lines of different spectra are not all alike.
    full.massAtPeak = 18.02 + s;
    full.deltaMass = 0.01;
    full.deltaTime = 2e-9;
    // The second id is random and is used again in `mergedWith`, so one line refers to the same id
    // from two lists.
    full.isotopologues = {fixed("11111111-2222-4333-8444-555555555555"), platform::UUID::random()};
    full.mergedWith = {full.isotopologues[1]};
    full.source = LineDataSource::fitted;
    full.useForFit = false;
    // An imported fit with an area but an empty last list, next to a shape model given by id and
    // no shape parameters.
    Line user(LineParameters::make(chemistry::LineShapeModel::gs, {1e-5, 1e-9, 0.3}, 1e-9, {0.25}, {}));
    user.shapeModel = chemistry::LineShapeModel::user(fixed("ABCDEF00-1234-4321-8888-000000000001"));
    user.shapeParameter = {};
    user.molecule = "";
    Line plain = gaussianLine(10.0 + s, 1.0);
    plain.shapeModel = chemistry::LineShapeModel::gsRinging;
    plain.source = LineDataSource::predicted;
    // The default line at the end stands for a record in which nothing was filled in.
    return {full, user, plain, Line()};
}

TEST(ProjectGolden, RecordsWrittenStraightIntoTheListGiveTheBytesOfTheGenericCoders) {
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    auto project = goldenProject();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    // The remainders mix the cases: spectrum 3 has no lines, every fifth title is not ASCII, odd
    // ones have a speed and every third one is not selected. Titles and speeds thus meet in
    // different combinations.
    for (int s = 0; s < 50; ++s) {
        auto spectrum = std::make_shared<Spectrum>(
            platform::UUID::random(), s == 3 ? std::vector<Line>{} : linesOfEveryKind(s),
            s % 5 ? "Impact " + std::to_string(s % 4) : "Einschlag \u00e4\u00f6", 4.71e-7 + s * 1e-9,
            s % 2 ? std::optional(customunits::measurement::kilometersPerSecond(3.5 + s)) : std::nullopt);
        spectrum->isSelected = s % 3 != 0;
        spectrum->clusterSequence = platform::UUID::random();
        spectra.push_back(std::move(spectrum));
    }
    spectra.insert(spectra.begin() + 20, nullptr);
    project->setSpectra(spectra);
    // The reference for both halves of the test: the project's whole property list, wrapped in an
    // archive.
    const auto generic = [](const Project& p) {
        return platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::binaryPropertyList(p)));
    };
    EXPECT_EQ(VelorametricsDocument::fileData(*project), generic(*project));

    // A file of an earlier version, read and saved again: its fix-ups (the shape model as an
    // integer, one area instead of a list, no total area, the project's cluster sequence) are
    // written the way the generic coders write them.
    platform::detail::Node tree;
    const platform::detail::EncodingContext context{};
    platform::detail::encodeInto(tree, nullptr, context, *project);
    auto& top = std::get<platform::detail::Node::Object>(tree.value);
    top["clusterSequence"].value = std::string("E88DB8F8-84A8-4C76-9659-E2707BF1B807");
    for (auto& spectrum : std::get<platform::detail::Node::Array>(top.at("spectra").value)) {
        // The empty entry is not an object in the tree and has no fields to rewrite.
        auto* fields = std::get_if<platform::detail::Node::Object>(&spectrum.value);
        if (!fields) continue;
        fields->erase("totalArea");
        for (auto& line : std::get<platform::detail::Node::Array>(fields->at("lines").value)) {
            auto& lineFields = std::get<platform::detail::Node::Object>(line.value);
            // The index is tested first because std::get throws when the variant holds another
            // alternative, as it may for models not written as an object. Only emg2 lines get the
            // older integer form; the others keep their key.
            if (lineFields.at("shapeModelWithUser").value.index() == 9 &&
                std::get<platform::detail::Node::Object>(lineFields.at("shapeModelWithUser").value).contains("emg2")) {
                lineFields.erase("shapeModelWithUser");
                lineFields["shapeModel"].value = std::int64_t{6};
            }
            lineFields.erase("isIgnored");
            // Lines without an imported fit hold no object here, so get_if passes them over.
            if (auto* parameters = std::get_if<platform::detail::Node::Object>(&lineFields.at("lineParameters").value)) {
                parameters->erase("area");
                parameters->erase("areaCorrected");
                (*parameters)["relativeArea"].value = 0.75;
            }
        }
    }
    // Both writers are given this one decoded project, so a difference can only come from how they
    // write the fixed-up values.
    const auto old = platform::decodePropertyList<std::shared_ptr<Project>>(platform::detail::binaryPlistOfNode(tree));
    EXPECT_EQ(VelorametricsDocument::fileData(*old), generic(*old));
    platform::installExecutors(previous);
}

/// The bytes of a project's property list of `spectra` spectra with lines of every kind.
platform::Data projectOfEveryKind(int spectra) {
    auto project = goldenProject();
    std::vector<std::shared_ptr<Spectrum>> list;
    for (int s = 0; s < spectra; ++s)
        list.push_back(std::make_shared<Spectrum>(platform::UUID::random(), linesOfEveryKind(s), "Impact", 4.71e-7,
                                                  s % 2 ? std::optional(customunits::measurement::kilometersPerSecond(3.5))
                                                        : std::nullopt));
    // Adds an empty entry after the real ones, so the list is one longer than `spectra` says.
    list.push_back(nullptr);
    project->setSpectra(list);
    return platform::binaryPropertyList(*project);
}

/// What reading element i gives: the generic coders' bytes of the spectrum, or the error's text;
/// `straight` counts the elements read straight from the bytes.
std::string readElement(const platform::DeferredPropertyList& list, std::size_t i, std::size_t* straight) {
    try {
        const auto spectrum =
            straight ? list.decodeElement<std::shared_ptr<Spectrum>>(
                           i, [&](platform::PlistObjectReader& reader, std::uint64_t element) {
                               // The count goes up only after the decode has returned, so an
                               // element that throws is not counted.
                               auto read = Spectrum::decode(reader, element);
                               ++*straight;
                               return read;
                           })
                     : list.decodeElement<std::shared_ptr<Spectrum>>(i);
        // A text of its own keeps an empty entry apart from an error and from a spectrum's bytes.
        if (!spectrum) return "none";
        // Comparing encoded bytes is stricter than comparing values: it tells negative zero from
        // zero and lets a NaN match itself.
        const auto bytes = platform::binaryPropertyList(*spectrum);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& error) {
        // The message becomes part of the result, so two readers agree on a broken element only if
        // they fail with the same text.
        return std::string("error: ") + error.what();
    }
}

TEST(ProjectGolden, SpectraReadStraightFromTheBytesAreThoseOfTheGenericCoders) {
    auto current = projectOfEveryKind(6);
    // The forms of older files: the shape model as an integer, one area instead of a list, no
    // total area, no flags.
    auto tree = platform::detail::nodeOfPlistBytes(current);
    for (auto& spectrum : std::get<platform::detail::Node::Array>(std::get<platform::detail::Node::Object>(tree.value).at("spectra").value)) {
        auto* fields = std::get_if<platform::detail::Node::Object>(&spectrum.value);
        if (!fields) continue;
        fields->erase("totalArea");
        fields->erase("isSelected");
        for (auto& line : std::get<platform::detail::Node::Array>(fields->at("lines").value)) {
            auto& lineFields = std::get<platform::detail::Node::Object>(line.value);
            lineFields.erase("shapeModelWithUser");
            // Every line gets the same integer whatever its model was. What matters is that both
            // readers understand the older form alike, not that the old model returns.
            lineFields["shapeModel"].value = std::int64_t{2};
            lineFields.erase("isIgnored");
            lineFields.erase("mass");
            if (auto* parameters = std::get_if<platform::detail::Node::Object>(&lineFields.at("lineParameters").value)) {
                parameters->erase("area");
                parameters->erase("areaCorrected");
                (*parameters)["relativeArea"].value = 0.75;
            }
        }
    }
    // Runs the same comparison over the current form and the older one.
    for (const auto& bytes : {current, platform::detail::binaryPlistOfNode(tree)}) {
        const platform::DeferredPropertyList list(std::make_shared<const platform::Data>(bytes), "spectra");
        // Six spectra and the empty entry make seven.
        ASSERT_EQ(list.deferredCount(), 7u);
        std::size_t straight = 0;
        for (std::size_t i = 0; i < list.deferredCount(); ++i)
            EXPECT_EQ(readElement(list, i, &straight), readElement(list, i, nullptr)) << "spectrum " << i;
        // Proves that each element, the empty one included, really took the straight route. If the
        // list had quietly used the generic coders, the comparison above would hold without
        // testing anything.
        EXPECT_EQ(straight, 7u);
    }
}

// Every byte of a small file changed in turn: a spectrum read straight from the bytes is the one
// the generic coders read, and where they fail (bounds, kinds, cycles, values) it fails with
// their error.
TEST(ProjectGolden, ChangedBytesReadStraightGiveTheResultOrErrorOfTheGenericCoders) {
    // The spectra alone under the list's key: the project's other values need not be read again.
    auto tree = platform::detail::nodeOfPlistBytes(projectOfEveryKind(2));
    // A smaller file means fewer positions to change, and every change then falls on the spectra
    // or on the structure that holds them.
    platform::detail::Node spectraOnly;
    spectraOnly.value = platform::detail::Node::Object{
        {"spectra", std::move(std::get<platform::detail::Node::Object>(tree.value).at("spectra"))}};
    const auto bytes = platform::detail::binaryPlistOfNode(spectraOnly);
    std::size_t compared = 0;
    // Starts after the eight bytes of the binary property list's header.
    for (std::size_t at = 8; at < bytes.size(); ++at) {
        // Here 0x00 and 0xFF are values to store, while 0x01 asks for the lowest bit to be
        // flipped. A byte 0x5A is thus tried as 0x00, 0x5B and 0xFF.
        for (const std::uint8_t change : {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
            // A fresh copy each time, so a file differs from the good one in at most one byte.
            auto changed = bytes;
            changed[at] = change == 0x01 ? static_cast<std::uint8_t>(changed[at] ^ 0x01) : change;
            std::unique_ptr<platform::DeferredPropertyList> list;
            try {
                // Opening the list already reads the outer structure, so damage there throws
                // before there is an element to compare.
                list = std::make_unique<platform::DeferredPropertyList>(
                    std::make_shared<const platform::Data>(std::move(changed)), "spectra");
            } catch (const platform::DecodingError&) {
                continue; // the project itself does not read
            }
            // Needed only to select the straight route; its count is not checked, since damaged
            // elements may fail.
            std::size_t straight = 0;
            for (std::size_t i = 0; i < list->deferredCount(); ++i, ++compared)
                ASSERT_EQ(readElement(*list, i, &straight), readElement(*list, i, nullptr))
                    << "byte " << at << " set to " << int(change) << ", spectrum " << i;
        }
    }
    // Guards against a loop that skips nearly everything. An undamaged list has three entries and
    // each byte is changed three ways, so up to nine comparisons per position are usual and more
    // than one on average is required.
    EXPECT_GT(compared, bytes.size());
}

// A file written as its spectra are encoded has the bytes of the file made in memory: below
// and above 65,536 objects (where the list goes to the file before its length is known) and
// over a file that was there; a spectrum that cannot be written leaves that file as it was.
TEST(ProjectGolden, AFileWrittenWhileItsSpectraEncodeHasTheBytesOfTheFileInMemory) {
    const auto previous = platform::installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    const testsupport::TemporaryFolder folder;
    const auto path = folder.path / "project.vlr";
    // Builds projects of any size: `count` spectra with `lines` lines each, heights rising with
    // the spectrum's number.
    const auto project = [](int count, int lines) {
        auto p = goldenProject();
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (int s = 0; s < count; ++s) {
            std::vector<Line> list;
            for (int l = 0; l < lines; ++l) list.push_back(gaussianLine(10.0 + l, 1.0 + s));
            spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(list),
                                                         "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
        }
        p->setSpectra(spectra);
        return p;
    };
    // The sizes are an empty list, a handful, and 400 spectra with 4,800 lines together, which
    // pass 65,536 objects at about 14 objects a line. Beyond that number a reference no longer
    // fits into two bytes. All three go to the same path, so the later two replace an existing
    // file.
    for (const auto& [count, lines] : {std::pair{0, 0}, {3, 2}, {400, 12}}) {
        const auto snapshot = project(count, lines);
        VelorametricsDocument::write(*snapshot, path);
        const auto written = platform::readWholeFile(path);
        EXPECT_TRUE(written == VelorametricsDocument::fileData(*snapshot)) << count << " spectra";
    }

    // The good file of the last round, which the failing write below must leave in place.
    const auto before = platform::readWholeFile(path);
    auto broken = project(400, 12);
    auto spectra = writable(broken->spectra());
    // The byte 0xFF cannot occur in UTF-8, so this title cannot be encoded. At position 350 of 400
    // the failure comes late in the list, with many good spectra before it.
    spectra[350] = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, "\xff", 4.71e-7, std::nullopt);
    broken->setSpectra(spectra);
    EXPECT_THROW(VelorametricsDocument::write(*broken, path), platform::EncodingError);
    EXPECT_TRUE(platform::readWholeFile(path) == before);
    // The project file is the only entry left in the folder, so the failed write has left no
    // partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    platform::installExecutors(previous);
}

} // namespace
} // namespace velorametrics
