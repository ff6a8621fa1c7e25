/*
 * Exercises Spectrum and the free functions on line arrays: derived heights and areas, sorting and
 * grouping by mass, merged neighbours, strongest lines, times of flight, coding and the refresh
 * from the line type database. Most tests build lines with gaussianLine, hand them to a spectrum
 * and read a copy back through lines(), because changes to the local lines do not reach the
 * spectrum. Two tests run threads against one spectrum, to check that no change is lost and that
 * encoding can go on while lines are added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "../LineTypeDatabaseTest.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

// The fixed name and stretch parameter are relied on by the coding test, which expects "S" back.
// The id is random, so no two spectra from here share one.
std::shared_ptr<Spectrum> spectrumOf(std::vector<Line> lines) {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt);
}

std::vector<double> masses(const std::vector<Line>& lines) {
    std::vector<double> result;
    for (const auto& line : lines) result.push_back(line.mass());
    return result;
}

TEST(Spectrum, NewSpectrumDefaults) {
    const auto spectrum = Spectrum::makeUntitled();
    EXPECT_EQ(spectrum->name, "Untitled");
    EXPECT_EQ(spectrum->stretchParameter, 4.71e-7);
    EXPECT_TRUE(spectrum->isSelected);
    // New spectra start from fixed sequence ids. A decoded spectrum whose clusterSequence key is
    // missing gets a different one, as the coding test below shows.
    EXPECT_EQ(spectrum->clusterSequence.uuidString(), "1281DC86-2195-43D7-B1B8-2CEBA385D6E9");
    EXPECT_EQ(spectrum->moleculeSequence.uuidString(), "6A3E2450-645E-4746-B6C2-E7E0AA7A9D14");
    spectrum->update();
    EXPECT_EQ(spectrum->largestLineAmplitude, 0);
    EXPECT_EQ(spectrum->area, 0);
    EXPECT_EQ(spectrum->totalArea, 0);
    EXPECT_TRUE(spectrum->clusterTypes().empty());
}

TEST(Spectrum, HeightsAreasAndIgnoredLines) {
    // The arguments are mass, amplitude and area. The ignored third line has the largest
    // amplitude, 8, yet the heights are scaled by 4: 4/4 = 1 and 1/4 = 0.25. Its area 5 is left
    // out of area (2 + 3 = 5) but counts in totalArea (10).
    auto a = gaussianLine(12, 4.0, 2.0);
    auto b = gaussianLine(16, 1.0, 3.0);
    auto c = gaussianLine(18, 8.0, 5.0);
    c.isIgnored = true;
    const auto spectrum = spectrumOf({a, b, c});
    EXPECT_EQ(spectrum->largestLineAmplitude, 4.0);
    EXPECT_EQ(spectrum->area, 5.0);
    EXPECT_EQ(spectrum->totalArea, 10.0);
    const auto lines = spectrum->lines();
    EXPECT_EQ(lines[0].height, 1.0);
    EXPECT_EQ(lines[1].height, 0.25);
    EXPECT_EQ(lines[2].height, 0.0);

    // The first spectrum took copies, so these flags affect the second one alone. With all lines
    // ignored there is no amplitude to divide by, and the heights must come out as 0 instead of
    // NaN.
    a.isIgnored = b.isIgnored = true;
    const auto ignored = spectrumOf({a, b, c});
    EXPECT_EQ(ignored->largestLineAmplitude, 0);
    EXPECT_EQ(ignored->area, 0);
    EXPECT_EQ(ignored->totalArea, 10.0);
    for (const auto& line : ignored->lines()) EXPECT_EQ(line.height, 0.0);
}

TEST(Spectrum, HeightsAreZeroWhenNoLineHasAPeakHeight) {
    auto line = gaussianLine(12, 1.0);
    // Without a shape model the line has no peak height, so the largest amplitude is 0 although
    // the line was made with amplitude 1, and the division has to be avoided again.
    line.shapeModel = chemistry::LineShapeModel::none;
    const auto spectrum = spectrumOf({line});
    EXPECT_EQ(spectrum->largestLineAmplitude, 0);
    EXPECT_EQ(spectrum->lines()[0].height, 0.0);
}

TEST(Spectrum, UpdateSortsStablyByMassAndGroups) {
    auto heavy = gaussianLine(14, 1);
    // A type mass takes precedence over the line's own 14, both for the sorting and in mass(),
    // which is why three values of 12 are expected.
    heavy.typeMass = 12; // sorts as 12
    auto first12 = gaussianLine(12, 1);
    auto second12 = gaussianLine(12, 1);
    auto light = gaussianLine(2.5, 1);
    auto nearLight = gaussianLine(3.4, 1);
    const auto spectrum = spectrumOf({first12, heavy, second12, nearLight, light});
    spectrum->update();
    const auto lines = spectrum->lines();
    EXPECT_EQ(masses(lines), (std::vector<double>{2.5, 3.4, 12, 12, 12}));
    // Three lines tie at 12 and keep the order in which they were passed: first12, heavy,
    // second12. An unstable sort could swap them.
    EXPECT_EQ(lines[2].id, first12.id);
    EXPECT_EQ(lines[3].id, heavy.id);
    EXPECT_EQ(lines[4].id, second12.id);
    EXPECT_EQ(lines[0].massGroup, 0); // 2.5 rounds away from zero to 3
    // 3.4 rounds to 3 as well, so it shares group 0 with 2.5. Groups are numbered by position
    // among the masses present, so 12 is group 1 and not 12.
    EXPECT_EQ(lines[1].massGroup, 0);
    EXPECT_EQ(lines[2].massGroup, 1);
}

TEST(LineArrayHelpers, MassGroupsMergedNeighboursAndLargest) {
    std::vector<Line> empty;
    updateMassGroups(empty);
    EXPECT_EQ(largestAmplitude(empty), 0);

    // The list is deliberately unsorted: 13.1 rounds to 13, while 12.4 and 11.6 both round to 12.
    // Numbers follow ascending mass, not list order, so 12 becomes group 0 and 13 group 1.
    std::vector<Line> groups{gaussianLine(13.1, 1), gaussianLine(12.4, 1), gaussianLine(11.6, 1), gaussianLine(NAN, 1)};
    updateMassGroups(groups);
    EXPECT_EQ(groups[0].massGroup, 1);
    EXPECT_EQ(groups[1].massGroup, 0);
    EXPECT_EQ(groups[2].massGroup, 0);
    EXPECT_EQ(groups[3].massGroup, 2); // no integer mass: after every group

    std::vector<Line> one{gaussianLine(12, 1)};
    // However wide a line is, it needs a neighbour to be merged with.
    one[0].deltaMass = 5;
    updateMergedWith(one);
    EXPECT_TRUE(one[0].mergedWith.empty());

    std::vector<Line> three{gaussianLine(12.0, 1), gaussianLine(12.1, 1), gaussianLine(12.2, 1)};
    // Lines merge when their distance is below the mean of their widths, here 0.1 against 0.3. The
    // outer two are also closer than that, at 0.2, but are not listed for each other, since just
    // adjacent lines are compared. The middle line lists its lower neighbour first.
    for (auto& line : three) line.deltaMass = 0.3;
    updateMergedWith(three);
    EXPECT_EQ(three[1].mergedWith, (std::vector<platform::UUID>{three[0].id, three[2].id}));
    EXPECT_EQ(three[0].mergedWith, std::vector<platform::UUID>{three[1].id});
    EXPECT_EQ(three[2].mergedWith, std::vector<platform::UUID>{three[1].id});

    std::vector<Line> exact{gaussianLine(12.0, 1), gaussianLine(12.5, 1)};
    exact[0].deltaMass = exact[1].deltaMass = 0.5; // difference equals the mean: not merged
    updateMergedWith(exact);
    EXPECT_TRUE(exact[0].mergedWith.empty());

    std::vector<Line> areas{gaussianLine(1, 1, 2), gaussianLine(2, 1, 5), gaussianLine(3, 1, 5)};
    // Areas 5 and 5 tie, and the first of them wins. The result points into the vector, so it must
    // not be used after the vector has changed.
    EXPECT_EQ(elementWithLargest(areas, &Line::area), &areas[1]);
    std::vector<double> withNaN{NAN, 3, 4};
    // Comparisons with NaN are false, so a NaN in first place is not displaced by 3 or 4.
    EXPECT_EQ(elementWithLargest(withNaN, [](double v) { return v; }), &withNaN[0]);

    EXPECT_EQ(firstLine(areas, std::nullopt), nullptr);
}

TEST(Spectrum, StrongestLineAndTimesOfFlight) {
    // a and b tie at area 3 and are both marked. The carbon line has a larger area, 9, but belongs
    // to another molecule: it neither competes with the water lines nor loses the mark it was
    // given.
    auto a = gaussianLine(18, 1, 3);
    auto b = gaussianLine(19, 1, 3);
    auto c = gaussianLine(20, 1, 1);
    auto other = gaussianLine(12, 1, 9);
    a.molecule = b.molecule = c.molecule = "H2O";
    other.molecule = "C";
    other.isStrongestLine = true;
    const auto spectrum = spectrumOf({a, b, c, other});
    spectrum->updateStrongestLine("H2O");
    const auto lines = spectrum->lines();
    EXPECT_TRUE(lines[0].isStrongestLine);
    EXPECT_TRUE(lines[1].isStrongestLine);
    EXPECT_FALSE(lines[2].isStrongestLine);
    EXPECT_TRUE(lines[3].isStrongestLine);

    auto none = gaussianLine(4, 1);
    none.shapeModel = chemistry::LineShapeModel::none;
    auto bare = gaussianLine(9, 1);
    bare.shapeParameter.clear();
    const auto timed = spectrumOf({gaussianLine(16, 1), none, bare});
    timed->stretchParameter = 1e-6;
    // Installed before the asynchronous update starts. Waiting for its result is needed before the
    // lines are read.
    auto executor = platform::TestExecutor::install();
    timed->updateTimesOfFlight().result();
    const auto after = timed->lines();
    // The time is the stretch parameter times the square root of the mass: for mass 16 that is
    // 4e-6.
    EXPECT_EQ(after[0].shapeParameter[0], 1e-6 * 4);
    EXPECT_EQ(after[1].shapeParameter[0], 1e-6); // left alone
    // A line without parameters has no first element to overwrite, and none may be added.
    EXPECT_TRUE(after[2].shapeParameter.empty());
}

TEST(Spectrum, ConcurrentChangesAreNeverLost) {
    const auto spectrum = spectrumOf({});
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            // The 4 × 200 masses run from 0 to 799 without repeats. The lambda changes the lines
            // inside modifyLines; reading a copy and setting it back would let two writers
            // overwrite each other's additions.
            for (int i = 0; i < 200; ++i)
                spectrum->modifyLines([&](std::vector<Line>& lines) { lines.push_back(gaussianLine(t * 200 + i, 1)); });
        });
    // These calls rework the whole list while others append to it. If one of them wrote back an
    // outdated copy, the final count would fall short of 800.
    std::thread updater([&] {
        for (int i = 0; i < 100; ++i) {
            spectrum->update();
            spectrum->updateStrongestLine("C");
            spectrum->applyTimesOfFlight();
        }
    });
    for (auto& writer : writers) writer.join();
    updater.join();
    EXPECT_EQ(spectrum->lines().size(), 800u);
}


// A snapshot shares the lines until one side writes them; neither write reaches the other, and
// a snapshot read on another thread stays as it was while the spectrum is written (the checker
// runs of this test see no race).
TEST(Spectrum, ASnapshotKeepsItsLinesWhateverIsWrittenAfterwards) {
    const auto spectrum = spectrumOf({gaussianLine(12, 4.0, 2.0), gaussianLine(16, 1.0, 3.0)});
    const auto lines = spectrum->lines();
    const auto taken = spectrum->snapshot();
    const auto again = taken->snapshot();

    spectrum->modifyLines([](std::vector<Line>& l) { l.front().area = 99; });
    EXPECT_EQ(taken->lines(), lines) << "a write in place copies first";
    spectrum->setLines({});
    // Now both sides have written: the spectrum is empty, the first snapshot is down to one line,
    // and the second snapshot must still hold the original two.
    taken->modifyLines([](std::vector<Line>& l) { l.pop_back(); });
    EXPECT_TRUE(spectrum->lines().empty());
    EXPECT_EQ(taken->lines().size(), 1u);
    EXPECT_EQ(again->lines(), lines) << "a snapshot of a snapshot is as independent";

    // A spectrum encoded on one thread while another writes it: the encoder reads lines that
    // stay as they were.
    const auto encoded = spectrumOf(lines);
    // The encoder captures by reference, so it has to be joined before the spectrum goes out of
    // scope.
    std::thread encoder([&] {
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(platform::binaryPropertyList(*encoded).empty());
    });
    for (int i = 0; i < 200; ++i)
        encoded->modifyLines([&](std::vector<Line>& l) { l.push_back(gaussianLine(20 + i, 1)); });
    encoder.join();
    EXPECT_EQ(encoded->lines().size(), lines.size() + 200);
}
TEST(SpectrumCoding, KeysDefaultsAndNoRecomputation) {
    auto line = gaussianLine(12, 2);
    const auto spectrum = spectrumOf({line});
    spectrum->impactSpeed = customunits::measurement::kilometersPerSecond(4.2);
    auto plist = plistOf(spectrum);
    // The property named area is stored under the key spectrumArea.
    EXPECT_NE(plist.find("spectrumArea"), nullptr);
    EXPECT_EQ(plist.find("area"), nullptr);
    const auto back = fromPlist<std::shared_ptr<Spectrum>>(plist);
    EXPECT_EQ(back->id(), spectrum->id());
    EXPECT_EQ(back->impactSpeed, spectrum->impactSpeed);
    EXPECT_EQ(back->area, spectrum->area);
    EXPECT_EQ(back->name, "S");
    EXPECT_FALSE(back->lines()[0].height); // heights are not stored and not recomputed on reading

    spectrum->impactSpeed.reset();
    plist = plistOf(spectrum);
    // A missing speed is written as an explicit null marker; the key is not left out.
    EXPECT_TRUE(isNullMarker(plist.find("impactSpeed")));
    // A reference into plist, so the edits below change what is decoded next, including the
    // removal after the first decoding.
    auto& d = plist.asDictionary();
    for (const char* key : {"totalArea", "isSelected", "name", "clusterSequence", "moleculeSequence"}) d.erase(key);
    // 99 differs from the area of the single line, so finding it again shows that a stored area is
    // used as it stands. The absent totalArea does not pick it up.
    d["spectrumArea"] = 99.0;
    const auto older = fromPlist<std::shared_ptr<Spectrum>>(plist);
    EXPECT_FALSE(older->impactSpeed);
    EXPECT_EQ(older->totalArea, 1.0);
    EXPECT_EQ(older->area, 99.0);
    EXPECT_TRUE(older->isSelected);
    EXPECT_EQ(older->name, "Untitled");
    EXPECT_EQ(older->clusterSequence.uuidString(), "E88DB8F8-84A8-4C76-9659-E2707BF1B807");
    // Unlike the keys removed above, this one has no default, and decoding fails without it.
    d.erase("largestLineAmplitude");
    EXPECT_THROW(fromPlist<std::shared_ptr<Spectrum>>(plist), platform::DecodingError);
}

using SpectrumWithDatabase = testsupport::LineTypeDatabaseTest;

TEST_F(SpectrumWithDatabase, RefreshReadsAbundanceAndTypeMass) {
    const auto water = chemistry::LineType::water();
    chemistry::insertLineType(*database_, water);
    const auto stored = chemistry::LineType::fromReferenceDatabase(water.uuid);
    ASSERT_TRUE(stored);
    // If the stored abundance were 1.0, it could not be told from the fallback that a line with an
    // unknown type receives.
    ASSERT_NE(stored->abundance, 1.0);

    auto identified = gaussianLine(18.02, 1);
    identified.lineTypeUUID = water.uuid;
    // Both lines start with abundances that must be replaced: this one by the value from the
    // database, the other one, whose type is not found, by 1.0.
    identified.abundance = 0.5;
    auto unknown = gaussianLine(17.5, 1);
    unknown.lineTypeUUID = platform::UUID::random();
    unknown.typeMass = 30; // stale: the type is not found
    unknown.abundance = 0.2;
    const auto spectrum = spectrumOf({identified, unknown});
    spectrum->refreshLineTypes();
    const auto lines = spectrum->lines();
    ASSERT_EQ(lines.size(), 2u);
    // With the stale type mass of 30 this line would sort last. Once that is cleared, its 17.5
    // comes before water, so the refresh has to sort after updating the masses.
    EXPECT_EQ(lines[0].id, unknown.id); // sorts by its mass at peak now
    EXPECT_EQ(lines[0].abundance, 1.0);
    EXPECT_FALSE(lines[0].typeMass);
    EXPECT_EQ(lines[1].abundance, stored->abundance);
    EXPECT_EQ(lines[1].typeMass, water.mass());
}

} // namespace
} // namespace velorametrics
