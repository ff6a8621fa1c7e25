/*
 * Checks the functions that turn a spectrum's lines into table rows and keep both in step.
 * makeRows colours the rows by molecule and flags weak lines, and on the way writes strongest-line
 * marks and mass groups into the spectrum. Rows hold copies of their lines: setIgnored and remove
 * change the spectrum alone, and followLines or refreshRows then carries changes over to existing
 * rows. updateLines refits the lines and returns new rows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

// area is passed on twice, so a single number sets how strong a line is.
Line moleculeLine(const std::string& molecule, double mass, double area) {
    Line line = gaussianLine(mass, area, area);
    line.molecule = molecule;
    return line;
}

std::shared_ptr<Spectrum> spectrumOf(std::vector<Line> lines) {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt);
}

// rows must hold a row for the line and must outlive the returned reference. With several rows of
// one line the first is returned.
const LineTableRow& rowFor(const std::vector<LineTableRow>& rows, const Line& line) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const LineTableRow& row) { return row.id() == line.id; });
    EXPECT_NE(it, rows.end());
    return *it;
}

class SpectrumRows : public ::testing::Test {
protected:
    // Declared first, so the executor is in place before project_ is made and stays until project_
    // is gone.
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
};

TEST_F(SpectrumRows, ColoursFlagsAndMarksOfTheSpectrum) {
    std::vector<Line> lines{moleculeLine("A", 12, 4.0), moleculeLine("B", 16, 2.0), moleculeLine("A", 13, 1.0),
                            moleculeLine("C", 20, 1e-9)};
    // With A, B and C this makes 17 molecules in 18 lines. M13 is lines[17] and has colour index
    // 16, which comes out as colour 0 again.
    for (int i = 0; i < 14; ++i) lines.push_back(moleculeLine("M" + std::to_string(i), 30.0 + i, 1.0));
    const auto spectrum = spectrumOf(lines);
    // About 21: 4 + 2 + 1 + 14 and the 1e-9 of C, whose share is thus near 5e-11.
    const double area = spectrum->area;

    Line stranger = moleculeLine("gone", 99, 1.0); // its molecule is not in the spectrum
    auto given = lines;
    given.push_back(stranger);
    const auto rows = makeRows(*spectrum, given, *project_);
    ASSERT_EQ(rows.size(), given.size());

    EXPECT_EQ(rowFor(rows, lines[0]).color.kind(), support::Color::plotColor(0).kind());
    EXPECT_EQ(rowFor(rows, lines[1]).color.kind(), support::Color::plotColor(1).kind());
    EXPECT_EQ(rowFor(rows, lines[2]).color.kind(), support::Color::plotColor(0).kind());
    EXPECT_EQ(rowFor(rows, lines[17]).color.kind(), support::Color::plotColor(0).kind()) << "the 17th molecule wraps";
    EXPECT_EQ(rowFor(rows, lines[17]).line.molecule, "M13");
    EXPECT_EQ(rowFor(rows, stranger).color.kind(), support::Color::plotColor(0).kind());

    EXPECT_TRUE(rowFor(rows, lines[3]).isIgnored) << "relative area below the minimum abundance";
    EXPECT_FALSE(rowFor(rows, lines[0]).isIgnored);
    EXPECT_TRUE(rowFor(rows, lines[0]).isSelected);
    EXPECT_EQ(rowFor(rows, lines[0]).spectrumArea, area);
    EXPECT_EQ(rowFor(rows, lines[0]).stretchParameter, 4.71e-7);

    const auto stored = spectrum->lines();
    const auto strongest = std::count_if(stored.begin(), stored.end(), [](const Line& l) { return l.isStrongestLine; });
    EXPECT_EQ(strongest, 17) << "one per molecule";
    // Groups count from 0 by rising mass, not by position: 12 is 0, 13 is 1, and 16 is 2 although
    // it is the second line.
    EXPECT_EQ(stored[1].massGroup, 2) << "mass groups written to the spectrum (12, 13, 16, ...)";
    EXPECT_EQ(rowFor(rows, lines[1]).line.massGroup, 0) << "the rows carry the lines as given";
}

TEST_F(SpectrumRows, NoRowsForNoLinesOrAStoppedTask) {
    const auto spectrum = spectrumOf({moleculeLine("A", 12, 4.0), moleculeLine("A", 14, 1.0)});
    EXPECT_TRUE(makeRows(*spectrum, {}, *project_).empty());
    EXPECT_TRUE(spectrum->lines()[0].isStrongestLine) << "marks are refreshed all the same";
    EXPECT_EQ(spectrum->lines()[1].massGroup, 1);

    std::stop_source stop;
    // Stopped before the call, so makeRows returns no rows although it is given two lines.
    stop.request_stop();
    EXPECT_TRUE(makeRows(*spectrum, spectrum->lines(), *project_, stop.get_token()).empty());
}

TEST_F(SpectrumRows, IgnoringRemovingAndRefreshing) {
    const Line a = moleculeLine("A", 12, 3.0), b = moleculeLine("B", 16, 1.0);
    const auto spectrum = spectrumOf({a, b});
    auto rows = makeRows(*spectrum, spectrum->lines(), *project_);

    // An ignored line no longer counts towards the area, which falls from 3.0 + 1.0 to 3.0.
    setIgnored(*spectrum, true, b.id);
    EXPECT_TRUE(spectrum->lines()[1].isIgnored);
    EXPECT_EQ(spectrum->area, 3.0);
    EXPECT_FALSE(rowFor(rows, b).line.isIgnored) << "the rows are not written";
    // Copies the changed line and the new area into the rows. The row's own isIgnored is separate
    // from line.isIgnored and remains false.
    followLines(*spectrum, *project_, rows);
    EXPECT_TRUE(rowFor(rows, b).line.isIgnored);
    EXPECT_FALSE(rowFor(rows, b).isIgnored) << "the row stays listed";
    for (const auto& row : rows) EXPECT_EQ(row.spectrumArea, 3.0);

    spectrum->setLines({a});
    setIgnored(*spectrum, false, b.id);
    setIgnored(*spectrum, false, std::nullopt);
    EXPECT_EQ(spectrum->lines(), std::vector<Line>{a}) << "a line the spectrum does not hold changes nothing";
    spectrum->setLines({a, b});

    std::vector<LineTableRow> twice{rows[0], rows[0]};
    spectrum->modifyLines([](std::vector<Line>& lines) { lines[0].area = 7.0; });
    refreshRows(*spectrum, twice);
    EXPECT_EQ(twice[0].line.area, 7.0);
    EXPECT_EQ(twice[1].line.area, 3.0) << "only the first row of a line is refreshed";

    // a is held twice under one id; remove takes out both, so one of three lines is left.
    spectrum->setLines({a, b, a});
    remove(*spectrum, a.id);
    ASSERT_EQ(spectrum->lines().size(), 1u);
    EXPECT_EQ(spectrum->lines()[0].id, b.id);
}

TEST_F(SpectrumRows, RefittingGivesNewRowsAndFailsBeforeTouchingThem) {
    const Line a = moleculeLine("A", 12, 3.0);
    const auto spectrum = spectrumOf({a});
    project_->instrument = Instrument::kevu; // not the recording instrument: shapes are computed
    const auto rows = makeRows(*spectrum, spectrum->lines(), *project_);
    // The new shape goes into the spectrum and the returned rows, while the rows passed in keep
    // the old one.
    const auto updated = updateLines(*spectrum, rows, *project_);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_NE(updated[0].line.shapeParameter, rows[0].line.shapeParameter);
    EXPECT_EQ(updated[0].line.shapeParameter, spectrum->lines()[0].shapeParameter);

    // With null as the spectrometer there is nothing to compute the shapes from, so the refit
    // throws instead of returning rows.
    project_->setSpectrometer(Instrument::kevu, nullptr);
    EXPECT_THROW(updateLines(*spectrum, rows, *project_), ProjectError);
}

} // namespace
} // namespace velorametrics
