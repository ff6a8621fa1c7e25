/*
 * Checks how missing isotopologue lines are derived and added to a spectrum, how an edit to one
 * line spreads to its group, and how plot points are read. The tests put lines into a Spectrum,
 * pass it with a Project to one of the functions and look the lines up again by id. Areas follow
 * one rule: the main line's area divided by its abundance, times the isotopologue's abundance. A
 * group is held together by a list of ids that ends with the main line's own. The project supplies
 * the minimum abundance and the spectrometers, without which shapes cannot be computed and
 * ProjectError is thrown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Lines/LinePlotData.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "../ViewModelFixtures.hpp"
#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

// 4.71e-7 is the spectrum's own stretch parameter, the factor in time = factor × √mass that the
// shape tests calculate with.
std::shared_ptr<Spectrum> spectrumOf(std::vector<Line> lines) {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt);
}

// Returns a pointer into the given vector, or null if no line has the id. The vector must outlive
// the pointer, so a call on a temporary is good only within its own statement.
const Line* lineWithID(const std::vector<Line>& lines, const platform::UUID& id) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.id == id; });
    return it == lines.end() ? nullptr : &*it;
}

// Members are built in this order, so the database is ready before water is stored in it. The
// project's minimum abundance of 1e-4 decides which isotopologues are common enough to become
// lines, and several counts below depend on it.
class SpectrumIsotopologues : public ::testing::Test {
protected:
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    ReferenceDatabaseFixture database_;
    chemistry::LineType water_ = database_.store(chemistry::LineType::water());
    std::shared_ptr<Project> project_ = [] {
        auto project = Project::makeNew();
        project->minimumAbundance = 1e-4;
        return project;
    }();
};

TEST_F(SpectrumIsotopologues, ExtractingAddsWhatIsMissingOnce) {
    Line source = lineOfType(water_, 2.0);
    source.isIgnored = true; // ignored lines contribute like any other
    // Its type is not in the database. Such a line must neither stop the extraction nor bring in
    // lines of its own.
    Line unknown = gaussianLine(40, 1, 1.0);
    unknown.lineTypeUUID = platform::UUID::random();
    const auto spectrum = spectrumOf({source, unknown});

    const auto added = extractIsotopologueLines(*spectrum, *project_, ReportingLevel::debug);
    ASSERT_FALSE(added.empty());
    const auto lines = spectrum->lines();
    EXPECT_EQ(lines.size(), 2 + added.size());
    const Line* stored = lineWithID(lines, source.id);
    ASSERT_TRUE(stored);
    // The source line and the lines derived from it carry the same list of ids, with the source
    // last.
    EXPECT_EQ(stored->isotopologues, added.front().isotopologues);
    EXPECT_EQ(stored->isotopologues.back(), source.id);
    for (const auto& line : added) {
        EXPECT_NE(line.lineTypeUUID, water_.uuid);
        // Dividing by water's abundance gives the area of all isotopologues together, and each new
        // line takes its share. With abundances of 0.8 and 0.1, say, an area of 2.0 would give 2.0
        // / 0.8 × 0.1 = 0.25.
        EXPECT_DOUBLE_EQ(line.area, 2.0 / water_.abundance * line.abundance);
        EXPECT_FALSE(line.shapeParameter.empty());
        EXPECT_TRUE(lineWithID(lines, line.id));
    }

    // A second pass adds only types the spectrum lacks (isotopologues of the new lines, if any).
    extractIsotopologueLines(*spectrum, *project_, ReportingLevel::debug);
    std::vector<std::optional<platform::UUID>> types;
    for (const auto& line : spectrum->lines()) {
        EXPECT_EQ(std::count(types.begin(), types.end(), line.lineTypeUUID), 0) << "no type twice";
        types.push_back(line.lineTypeUUID);
    }
    // stored points into the copy taken after the first pass, so this compares the group before
    // and after the second one.
    EXPECT_EQ(lineWithID(spectrum->lines(), source.id)->isotopologues, stored->isotopologues);
}

TEST_F(SpectrumIsotopologues, AddedIsotopologuesAreAsWideAsTheirMeasuredLine) {
    // A measured line much narrower than the project's nominal resolution makes it.
    Line source = lineOfType(water_, 2.0);
    const double t = 4.71e-7 * std::sqrt(water_.mass());
    // The three values are time, width and height of a Gaussian, whose area is height × √(2π) ×
    // width. The width is a thousandth of the time, and that ratio must return in each new line
    // although their times differ.
    source.shapeParameter = {t, t * 1e-3, 1.0};
    const auto expectWidthOfSource = [&](const std::vector<Line>& added) {
        ASSERT_FALSE(added.empty());
        for (const auto& line : added) {
            ASSERT_EQ(line.shapeParameter.size(), 3u);
            EXPECT_NEAR(line.shapeParameter[1] / line.shapeParameter[0], 1e-3, 1e-12) << line.mass();
            EXPECT_NEAR(line.shapeParameter[2] * std::sqrt(2 * M_PI) * line.shapeParameter[1], line.area,
                        1e-9 * line.area)
                << "the area is kept";
        }
    };
    expectWidthOfSource(extractIsotopologueLines(*spectrumOf({source}), *project_, ReportingLevel::debug));
    // Uses a new spectrum, since the one before already holds the isotopologues and would give an
    // empty result.
    expectWidthOfSource(addIsotopologueLinesOf(*spectrumOf({source}), source, *project_, ReportingLevel::debug));
}

TEST_F(SpectrumIsotopologues, AFailureChangesNothing) {
    const Line source = lineOfType(water_, 2.0);
    const auto spectrum = spectrumOf({source});
    project_->setSpectrometers({}); // shapes cannot be computed
    EXPECT_THROW(extractIsotopologueLines(*spectrum, *project_, ReportingLevel::debug), ProjectError);
    // The exception must come before anything is stored: still one line, and no group ids on it.
    ASSERT_EQ(spectrum->lines().size(), 1u);
    EXPECT_TRUE(spectrum->lines()[0].isotopologues.empty());
    EXPECT_THROW(addLineTypeLines(*spectrumOf({}), water_, *project_, ReportingLevel::debug), ProjectError);
}

TEST_F(SpectrumIsotopologues, AddingALineType) {
    const auto spectrum = spectrumOf({gaussianLine(40, 1, 1.0)});
    // Having no type is not an error; the spectrum just gains nothing.
    EXPECT_TRUE(addLineTypeLines(*spectrum, std::nullopt, *project_, ReportingLevel::debug).empty());

    const auto added = addLineTypeLines(*spectrum, water_, *project_, ReportingLevel::debug);
    ASSERT_GE(added.size(), 2u);
    // The line of the requested type is itself among those returned, and it comes last, after its
    // isotopologues.
    const Line& main = added.back();
    EXPECT_EQ(main.lineTypeUUID, water_.uuid);
    EXPECT_EQ(main.typeMass, water_.mass());
    EXPECT_EQ(main.isotopologues, added.front().isotopologues);
    EXPECT_EQ(spectrum->lines().size(), 1 + added.size());

    // Each new line stands at the time of flight the spectrum draws its mass at (its own stretch
    // parameter, whatever the project's settings give before they are applied to it).
    ASSERT_NE(project_->stretchParameter().value_or(0), spectrum->stretchParameter);
    // The project's stretch parameter was just shown to differ from the spectrum's. Were they
    // equal, this loop could not tell which one the times were computed with.
    for (const auto& line : added) {
        // The position of the time of flight among the parameters is asked of the line's shape
        // model, and it is checked against the list's size before it is used.
        const auto index = static_cast<std::size_t>(line.shapeModel.tofIndex());
        ASSERT_LT(index, line.shapeParameter.size());
        EXPECT_DOUBLE_EQ(line.shapeParameter[index], spectrum->stretchParameter * std::sqrt(line.mass()));
    }

    EXPECT_TRUE(addLineTypeLines(*spectrum, water_, *project_, ReportingLevel::debug).empty()) << "already held";
    // No other isotopologue that abundant: the line of the type alone, not nothing.
    project_->minimumAbundance = 0.5;
    const auto alone = addLineTypeLines(*spectrumOf({}), water_, *project_, ReportingLevel::debug);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].lineTypeUUID, water_.uuid);
}

TEST_F(SpectrumIsotopologues, AnElementOfOneIsotopeIsOneLineCountedOnce) {
    const auto aluminium =
        database_.store(chemistry::LineType::fromDescriptiveString("Al", std::nullopt, customunits::IonType::cation));
    const auto spectrum = spectrumOf({});
    const auto added = addLineTypeLines(*spectrum, aluminium, *project_, ReportingLevel::debug);
    ASSERT_EQ(added.size(), 1u) << "Al and its only isotopologue 27Al are one line";
    EXPECT_EQ(added[0].lineTypeUUID, aluminium.uuid);
    ASSERT_EQ(spectrum->lines().size(), 1u);
    // A separate line for 27Al next to the one for Al would count the same ions twice in the
    // spectrum's area.
    EXPECT_DOUBLE_EQ(spectrum->area, spectrum->lines()[0].area) << "its area is the spectrum's, once";
}

TEST_F(SpectrumIsotopologues, ALineOfAverageMassIsTakenAsItsMostAbundantIsotopologue) {
    // K (39.098 u, abundance 1) stands for ³⁹K, ⁴⁰K and ⁴¹K; its line is measured at the ³⁹K peak.
    const auto potassium =
        database_.store(chemistry::LineType::fromDescriptiveString("K", std::nullopt, customunits::IonType::cation));
    // Stored besides K because a K line is turned into this type, and its uuid, mass and abundance
    // are what the result is compared with.
    const auto k39 = database_.store(chemistry::LineType::potassium());
    // The shares start from the abundance of ³⁹K, not from K's 1. With 0.9326 for ³⁹K and 0.0673
    // for ⁴¹K, an area of 2.0 gives ⁴¹K 2.0 / 0.9326 × 0.0673, about 0.144.
    const auto expectShares = [&](const std::vector<Line>& lines, const Line& main, double area) {
        for (const auto& line : lines) {
            if (line.id == main.id) continue;
            // Neighbouring isotopes lie about 1 u apart, so a margin of half a unit separates ³⁹K
            // from the two heavier ones.
            EXPECT_GT(line.mass(), k39.mass() + 0.5) << "⁴⁰K and ⁴¹K, not ³⁹K again";
            EXPECT_DOUBLE_EQ(line.area, area / k39.abundance * line.abundance) << "area × abundance ratio";
            EXPECT_EQ(line.isotopologues.back(), main.id);
        }
    };
    const auto expectRetyped = [&](const Line& line) {
        EXPECT_EQ(line.lineTypeUUID, k39.uuid);
        EXPECT_EQ(line.typeMass, k39.mass());
        EXPECT_DOUBLE_EQ(line.abundance, k39.abundance);
    };

    const Line line = lineOfType(potassium, 2.0, "K");
    // Both ways of adding must give the same result, so each gets a fresh spectrum with the same K
    // line.
    for (const bool ofRow : {true, false}) {
        SCOPED_TRACE(ofRow ? "the row's command" : "Add Isotopologues");
        const auto spectrum = spectrumOf({line});
        const auto added = ofRow ? addIsotopologueLinesOf(*spectrum, line, *project_, ReportingLevel::debug)
                                 : extractIsotopologueLines(*spectrum, *project_, ReportingLevel::debug);
        // ⁴⁰K is rare, with an abundance of about 1.17e-4, just above the project's minimum of
        // 1e-4. A slightly higher minimum would drop it and change the counts here and below.
        ASSERT_EQ(added.size(), 2u);
        const auto lines = spectrum->lines();
        ASSERT_EQ(lines.size(), 3u);
        const Line* main = lineWithID(lines, line.id);
        ASSERT_TRUE(main);
        expectRetyped(*main);
        // Retyping changes what the line stands for, not what was measured: area and molecule name
        // stay, and so does the id it was found by.
        EXPECT_EQ(main->area, 2.0);
        EXPECT_EQ(main->molecule, "K");
        EXPECT_EQ(main->isotopologues, added.front().isotopologues);
        expectShares(lines, *main, 2.0);
    }

    // Add Line of K: a ³⁹K line with its isotopologues.
    const auto spectrum = spectrumOf({});
    const auto added = addLineTypeLines(*spectrum, potassium, *project_, ReportingLevel::debug);
    // Three lines here against two above, because the ³⁹K line is new as well.
    ASSERT_EQ(added.size(), 3u);
    expectRetyped(added.back());
    expectShares(added, added.back(), added.back().area);

    // A spectrum whose ³⁹K line is there already keeps its K line as it is: no type twice.
    const Line main = lineOfType(k39, 1.0);
    const auto both = spectrumOf({main, line});
    // Taking K as ³⁹K would make a second ³⁹K line, so the K line is passed over. The extraction
    // that follows also works on the ³⁹K line, and even then K must keep its type.
    EXPECT_TRUE(addIsotopologueLinesOf(*both, line, *project_, ReportingLevel::debug).empty());
    extractIsotopologueLines(*both, *project_, ReportingLevel::debug);
    EXPECT_EQ(lineWithID(both->lines(), line.id)->lineTypeUUID, potassium.uuid);
    std::vector<std::optional<platform::UUID>> types;
    for (const auto& each : both->lines()) {
        EXPECT_EQ(std::count(types.begin(), types.end(), each.lineTypeUUID), 0) << "no type twice";
        types.push_back(each.lineTypeUUID);
    }
    EXPECT_TRUE(addLineTypeLines(*both, potassium, *project_, ReportingLevel::debug).empty());
}

TEST_F(SpectrumIsotopologues, OnlyTheMissingIsotopologuesOfARowsLine) {
    const Line source = lineOfType(water_, 2.0);
    const auto spectrum = spectrumOf({source});
    const auto added = addIsotopologueLinesOf(*spectrum, source, *project_, ReportingLevel::debug);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(lineWithID(spectrum->lines(), source.id)->isotopologues, added.front().isotopologues);
    // source is still the test's own copy, without the group ids, so what is missing has to be
    // judged by the lines in the spectrum and not by the argument.
    EXPECT_TRUE(addIsotopologueLinesOf(*spectrum, source, *project_, ReportingLevel::debug).empty());
}

TEST_F(SpectrumIsotopologues, LinesAreLoggedUnlessTheLevelAsksForLess) {
    testsupport::LogCapture log(std::string(applicationIdentifier), "Spectrum+LineTableRow", spdlog::level::debug);
    const Line source = lineOfType(water_, 2.0);
    // Recognises a line's message by the text "rel. Area", so a change of that wording has to be
    // made here too.
    const auto countAreas = [&] {
        const auto messages = log.messages();
        return std::count_if(messages.begin(), messages.end(),
                             [](const std::string& m) { return m.find("rel. Area") != std::string::npos; });
    };
    ASSERT_TRUE(makeIsotopologueLines(source, *project_, ReportingLevel::info));
    EXPECT_EQ(countAreas(), 0);
    const auto lines = makeIsotopologueLines(source, *project_, ReportingLevel::none);
    // Captured messages add up over the test. The exact match of one message per line holds
    // because the call at level info left none.
    EXPECT_EQ(countAreas(), static_cast<long>(lines->size()));
}

TEST_F(SpectrumIsotopologues, UpdatingALineRescalesItsGroup) {
    Line main = gaussianLine(18, 1, 1.0), first = gaussianLine(19, 1, 1.0), second = gaussianLine(20, 1, 1.0);
    main.abundance = 0.5;
    first.abundance = 0.25;
    second.abundance = 0.1;
    first.source = second.source = LineDataSource::data;
    // The random id belongs to no line in the spectrum and must simply be skipped, while the ids
    // around it still take effect.
    main.isotopologues = {first.id, platform::UUID::random(), second.id, main.id};
    const auto spectrum = spectrumOf({main, first, second});

    main.area = 10;
    main.source = LineDataSource::computed;
    // main is the test's copy, and the call carries its new area into the spectrum. The group
    // total becomes 10 / 0.5 = 20, so first gets 20 × 0.25 = 5 and second 20 × 0.1 = 2. The source
    // passed in, fitted, goes to these two only.
    updateLineAndIsotopologues(*spectrum, main, LineDataSource::fitted, *project_);
    auto lines = spectrum->lines();
    EXPECT_EQ(lineWithID(lines, main.id)->source, LineDataSource::computed) << "the line keeps what it was given";
    EXPECT_EQ(lineWithID(lines, main.id)->area, 10);
    EXPECT_DOUBLE_EQ(lineWithID(lines, first.id)->area, 5);
    EXPECT_DOUBLE_EQ(lineWithID(lines, second.id)->area, 2);
    EXPECT_EQ(lineWithID(lines, first.id)->source, LineDataSource::fitted);

    main.area = 20;
    // Without a source the others keep the one they have, so first stays fitted while its area
    // follows to 20 / 0.5 × 0.25 = 10.
    updateLineAndIsotopologues(*spectrum, main, std::nullopt, *project_);
    EXPECT_DOUBLE_EQ(lineWithID(spectrum->lines(), first.id)->area, 10);
    EXPECT_EQ(lineWithID(spectrum->lines(), first.id)->source, LineDataSource::fitted);

    main.abundance = 0; // no finite ratio: the group is left alone
    main.area = 40;
    updateLineAndIsotopologues(*spectrum, main, std::nullopt, *project_);
    EXPECT_EQ(lineWithID(spectrum->lines(), main.id)->area, 40);
    EXPECT_DOUBLE_EQ(lineWithID(spectrum->lines(), first.id)->area, 10);

    // Brings back a usable ratio, so that the empty set of spectrometers is what makes the call
    // fail. Had it succeeded, main would hold 80 and first 40.
    main.abundance = 0.5;
    main.area = 80;
    project_->setSpectrometers({});
    EXPECT_THROW(updateLineAndIsotopologues(*spectrum, main, std::nullopt, *project_), ProjectError);
    EXPECT_EQ(lineWithID(spectrum->lines(), main.id)->area, 40) << "a failure writes nothing";
    EXPECT_DOUBLE_EQ(lineWithID(spectrum->lines(), first.id)->area, 10);

    Line alone = gaussianLine(30, 1, 3.0); // not in the spectrum: not added
    updateLineAndIsotopologues(*spectrum, alone, std::nullopt, *project_);
    EXPECT_EQ(spectrum->lines().size(), 3u);
}

TEST(LinePlotData, PointsByFieldAndIndex) {
    LinePlotData data;
    data.x = {1.0, 2.0, 3.0};
    data.y = {4.0, 5.0, 6.0};
    // Field 0 reads x and field 1 reads y, with points counted from 0.
    EXPECT_EQ(data.number(0, 2), 3.0);
    EXPECT_EQ(data.number(1, 0), 4.0);
    EXPECT_FALSE(data.number(2, 0));
    EXPECT_FALSE(data.number(7, 99)) << "any other field gives none, whatever the index";
    // For x or y an index past the end breaks a precondition and ends the process with a message,
    // as does a negative field. An unknown field is turned away before its index is looked at,
    // which is why 99 did no harm above. The death checks run the call in a child process, so the
    // test itself goes on.
    EXPECT_DEATH((void)data.number(0, 3), "beyond 3 points");
    EXPECT_DEATH((void)data.number(-1, 0), "negative");
}

} // namespace
} // namespace velorametrics
