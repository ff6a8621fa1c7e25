/*
 * Follows a CSV export from the column choice to the finished text. The helpers build a project
 * with one spectrum, and a view model on it keeps toggle flags of its own, apart from the choice
 * stored in the project. csvText renders the stored choice, while prepareExport hands the toggles
 * over to the project and fills csvDocument. Toggles start out false, so a test that exports calls
 * loadSelection or selectAll, or sets them itself, beforehand. Names with a line type are looked
 * up in a reference database, which the CSVExportNames fixture supplies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../LineTypeDatabaseTest.hpp"
#include "../ModelFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"

namespace velorametrics {
namespace {

using Item = CSVExportItem;

/// The line of the worked example: no line type, type mass 16, abundance 0.5, sensitivity 2,
/// area 1234.5, no height.
Line exampleLine() {
    Line line;
    line.typeMass = 16.0;
    // Differs from the type mass so that a row shows which of the two was used: 16.000 means the
    // type mass won.
    line.massAtPeak = 15.9;
    line.abundance = 0.5;
    line.sensitivity = 2.0;
    line.area = 1234.5;
    return line;
}

/// A project without spectrometer settings (so its stretch parameter yields nothing) holding
/// one spectrum (stretch parameter 4.71e-7 s/√u, the times its plot and table show) with these
/// lines and this area.
std::shared_ptr<Project> projectWith(std::vector<Line> lines, double spectrumArea = 4938.0) {
    // With the default area, the example line's share is 1234.5 / 4938 = 25 %. Its time is 4.71e-7
    // × √16 = 1.884e-6 s, written in microseconds as 1.884.
    auto project = std::make_shared<Project>();
    auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, "S", 4.71e-7, std::nullopt);
    spectrum->setLines(std::move(lines)); // as given: no heights computed
    spectrum->area = spectrumArea;
    project->setSpectra({spectrum});
    return project;
}

// Writes straight into the project, past the view model and its toggles. The clear is needed
// because a new project already has name, mass and area chosen, and these would otherwise add
// columns to the expected rows.
void choose(Project& project, const std::vector<Item>& items) {
    project.csvExportItems.clear();
    for (const auto item : items) project.csvExportItems[item] = true;
}

TEST(CSVExportText, WorkedExampleWithAllColumnsAndWithTheDefaultChoice) {
    // Declared first so that it is destroyed last, after the project and the model that may still
    // use it.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install(); // the edit's main thread
    auto project = projectWith({exampleLine()});
    CSVExportViewModel model(project, std::make_shared<ProjectEditHistory>(project));
    EXPECT_EQ(model.csvText(), "???, 16.000, 1234.5\n"); // a new project's choice: name, mass, area

    model.selectAll();
    ASSERT_TRUE(model.prepareExport());
    EXPECT_EQ(model.csvDocument.csv, "???, 1.884, 16.000, 0.5000, 2.00, 1234.5, 25.000, 0.0000\n");
}

// The chosen lists are deliberately out of column order: mass before time still gives time first.
// With no column chosen, a line still produces a row, which is just the line feed.
TEST(CSVExportText, ColumnsFollowTheColumnOrderNotTheToggleOrder) {
    const struct {
        std::vector<Item> chosen;
        const char* row;
    } cases[]{
        {{Item::mass, Item::timeOfFlight}, "1.884, 16.000\n"},
        {{Item::relativeArea, Item::area}, "1234.5, 25.000\n"},
        {{Item::relativeArea}, "25.000\n"},
        {{Item::height, Item::lineName}, "???, 0.0000\n"},
        {{}, "\n"},
    };
    for (const auto& c : cases) {
        auto project = projectWith({exampleLine()});
        choose(*project, c.chosen);
        EXPECT_EQ(CSVExportViewModel(project, std::make_shared<ProjectEditHistory>(project)).csvText(), c.row);
    }
    // A false entry is the same as none.
    auto project = projectWith({exampleLine()});
    project->csvExportItems = {{Item::mass, true}, {Item::area, false}};
    EXPECT_EQ(CSVExportViewModel(project, std::make_shared<ProjectEditHistory>(project)).csvText(), "16.000\n");
}

TEST(CSVExportText, RowsAreSortedByMassStablyAndUseTheMassAtPeakWithoutTypeMass) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install(); // the edit's main thread
    auto a = exampleLine(); // 16
    auto b = exampleLine();
    b.typeMass.reset();
    // The time for mass 4 is 4.71e-7 × 2 s, hence 0.942 in the second row. A time taken from the
    // type mass would have nothing to work with here.
    b.massAtPeak = 4.0; // its time of flight comes from the mass at peak too
    b.area = 1000;
    auto c = exampleLine(); // 16 again, stored after a
    c.area = 0.5;
    c.height = 0.25;
    auto d = exampleLine();
    d.typeMass = 1.0;
    d.isIgnored = true; // ignored lines are written too
    d.area = 0.00001;
    // Comes out as -1.00, not -1.01, because the nearest double to -1.005 lies slightly closer to
    // zero than the decimal tie.
    d.sensitivity = -1.005;
    auto project = projectWith({a, b, c, d});
    choose(*project, {Item::timeOfFlight, Item::mass, Item::sensitivity, Item::area, Item::height});
    CSVExportViewModel model(project, std::make_shared<ProjectEditHistory>(project));
    // Without this call the toggles would all be false, and the export would replace the choice
    // made above with no columns at all.
    model.loadSelection();
    ASSERT_TRUE(model.prepareExport());
    EXPECT_EQ(model.csvDocument.csv, "0.471, 1.000, -1.00, 1e-05, 0.0000\n"
                                     "0.942, 4.000, 2.00, 1000.0, 0.0000\n"
                                     "1.884, 16.000, 2.00, 1234.5, 0.0000\n"
                                     "1.884, 16.000, 2.00, 0.5, 0.2500\n");
    EXPECT_EQ(model.csvText(), model.csvDocument.csv); // a second export writes the same text
    // Sorting must work on a copy or an index, since the spectrum's own line order belongs to the
    // project and an export may not change it.
    EXPECT_EQ(project->spectra().front()->lines().front().id, a.id); // the spectrum keeps its order
}

TEST(CSVExportText, NonFiniteValuesAreWrittenAsTheirNames) {
    auto negative = exampleLine();
    negative.typeMass = -4.0; // √ of a negative mass
    negative.area = -1;
    auto zeroArea = exampleLine();
    zeroArea.area = 0; // 0 / 0
    // The spectrum area of 0 drives the relative areas: -1 / 0 gives -inf and 0 / 0 gives nan. The
    // line of mass -4 sorts first, so its row with the nan time leads.
    auto project = projectWith({negative, zeroArea}, 0.0);
    choose(*project, {Item::timeOfFlight, Item::relativeArea});
    EXPECT_EQ(CSVExportViewModel(project, std::make_shared<ProjectEditHistory>(project)).csvText(), "nan, -inf\n1.884, nan\n");
}

// The shortest form keeps a .0 on whole numbers and changes to an exponent between 0.0001 and
// 0.00001. The fixed form rounds to the given digits, so 0.0005 becomes 0.001 with three. The sign
// of a zero is kept, while that of a nan is dropped.
TEST(CSVExportText, NumberForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* shortest;
        const char* fixed3;
    } cases[]{
        {1234.5, "1234.5", "1234.500"}, {100, "100.0", "100.000"},   {0, "0.0", "0.000"},
        {-0.0, "-0.0", "-0.000"},       {0.5, "0.5", "0.500"},       {0.00001, "1e-05", "0.000"},
        {0.0001, "0.0001", "0.000"},    {3.25e-9, "3.25e-09", "0.000"}, {0.0005, "0.0005", "0.001"},
        {-nan, "nan", "nan"},           {inf, "inf", "inf"},         {-inf, "-inf", "-inf"},
        {1e300, "1e+300", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvShortest(c.value), c.shortest) << c.shortest;
        // The row for 1e300 has no fixed text, as that would run to 301 digits before the point.
        if (c.fixed3) {
            EXPECT_EQ(csvFixed(c.value, 3), c.fixed3) << c.shortest;
        }
    }
    EXPECT_EQ(csvFixed(2.0, 2), "2.00");
    EXPECT_EQ(csvFixed(0.5, 4), "0.5000");
}

TEST(CSVExportText, NoSpectrumGivesNothingAndASpectrumWithoutLinesTheEmptyText) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install(); // the edit's main thread
    auto empty = std::make_shared<Project>();
    CSVExportViewModel none(empty, std::make_shared<ProjectEditHistory>(empty));
    EXPECT_FALSE(none.spectrum());
    // Only height is switched on and nothing is loaded first, so the stored choice has height true
    // and mass false, although a new project starts with mass chosen.
    none.setSelected(Item::height, true);
    EXPECT_FALSE(none.prepareExport());
    EXPECT_EQ(none.csvDocument.csv, "");
    EXPECT_EQ(empty->csvExportItems.size(), 8u); // the choice is stored all the same
    EXPECT_TRUE(empty->csvExportItems.at(Item::height));
    EXPECT_FALSE(empty->csvExportItems.at(Item::mass));

    auto project = projectWith({});
    CSVExportViewModel noLines(project, std::make_shared<ProjectEditHistory>(project));
    // An empty text alone does not mean failure. Callers have to look at the result, which is true
    // here and false above where there is no spectrum.
    EXPECT_TRUE(noLines.prepareExport());
    EXPECT_EQ(noLines.csvDocument.csv, "");
}

// The spectrum name is appended unless the project name already ends with it. An empty project
// name leaves no leading space, and a slash becomes a hyphen, since it would otherwise split the
// name into a folder and a file.
TEST(CSVExportFile, TheProposedNameNamesTheSpectrumOnce) {
    const auto project = projectWith({exampleLine()});
    testing::writable(project->spectra()[0])->name = "Impact 001";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Sample campaign", "Sample campaign Impact 001.csv"},
        {"Sample campaign Impact 001", "Sample campaign Impact 001.csv"}, // named after it by the import
        {"", "Impact 001.csv"},
        {"a/b", "a-b Impact 001.csv"},
    };
    for (const auto& [name, proposed] : cases) {
        project->projectName = name;
        EXPECT_EQ(CSVExportViewModel(project, std::make_shared<ProjectEditHistory>(project)).proposedFileName(), proposed);
    }
}

TEST(CSVExportSelection, LoadsTheStoredChoiceAndStoresAllEightFlagsOnExport) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install(); // the edit's main thread
    auto project = projectWith({exampleLine()});
    project->csvExportItems = {{Item::lineName, true}, {Item::height, false}, {Item::relativeArea, true}};
    CSVExportViewModel model(project, std::make_shared<ProjectEditHistory>(project));
    // A new model ignores the stored choice until loadSelection runs, even though two columns are
    // stored as true.
    for (const auto item : csvColumnOrder) EXPECT_FALSE(model.isSelected(item));
    EXPECT_FALSE(model.anySelected());

    model.loadSelection();
    std::vector<Item> selected;
    for (const auto item : csvColumnOrder)
        if (model.isSelected(item)) selected.push_back(item);
    EXPECT_EQ(selected, (std::vector<Item>{Item::lineName, Item::relativeArea}));
    EXPECT_TRUE(model.anySelected());

    model.setSelected(Item::lineName, false);
    model.setSelected(Item::relativeArea, false);
    EXPECT_FALSE(model.anySelected());
    // Still the three entries set above, which shows that the toggles live in the model until an
    // export.
    EXPECT_EQ(project->csvExportItems.size(), 3u); // toggling alone stores nothing

    model.selectAll();
    // One column is left out so that the check below can tell stored flags from a blanket true.
    model.setSelected(Item::abundance, false);
    ASSERT_TRUE(model.prepareExport());
    ASSERT_EQ(project->csvExportItems.size(), 8u);
    for (const auto item : csvColumnOrder) EXPECT_EQ(project->csvExportItems.at(item), item != Item::abundance);

    // The spectrum is the first one when the sheet opened, whatever happens later.
    project->setSpectra({});
    // The model holds on to its spectrum, so emptying the project's list neither removes the text
    // nor leaves the model with a dangling reference.
    EXPECT_TRUE(model.csvText().has_value());
}

TEST(CSVExportSelection, TheStoredChoiceChangesOnlyByExportAndIsNoEdit) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    auto project = projectWith({exampleLine()});
    choose(*project, {Item::lineName, Item::mass, Item::area});
    // A copy of the three entries, taken before the export. Comparing against it later shows that
    // the map was left untouched, not merely that it still means the same.
    const auto stored = project->csvExportItems;
    const auto history = std::make_shared<ProjectEditHistory>(project);
    CSVExportViewModel model(project, history);
    model.loadSelection();

    // The same choice, spelt out for all eight columns, is no change of the document.
    ASSERT_TRUE(model.prepareExport());
    // The eight toggles hold three true and five false flags. A false flag equals a missing entry,
    // so the choice counts as unchanged and the map is not rewritten to eight entries.
    EXPECT_TRUE(history->isClean());
    EXPECT_EQ(project->csvExportItems, stored);

    model.selectAll();
    EXPECT_TRUE(history->isClean()) << "toggles are export choices, not edits";
    ASSERT_TRUE(model.prepareExport());
    EXPECT_EQ(model.csvDocument.csv, "???, 1.884, 16.000, 0.5000, 2.00, 1234.5, 25.000, 0.0000\n");
    // Kept for the next export, but no edit: nothing to undo, nothing unsaved.
    const auto exported = project->csvExportItems;
    // Now the choice really differs, with eight columns against three, so the full set of flags is
    // stored.
    EXPECT_EQ(exported.size(), 8u);
    EXPECT_TRUE(history->isClean());
    EXPECT_FALSE(history->canUndo());

    // An edit made after it and undone leaves the choice alone.
    history->apply({"Rename", ProjectStatus::Kind::projectDidChange, {},
                    [](const ProjectWriter& w) { w.project().projectName = "Renamed"; }});
    // Undo must take back the rename only. If the export had been recorded as an edit, or if undo
    // reset the choice, the comparison below would fail.
    history->undo();
    EXPECT_TRUE(history->isClean());
    EXPECT_EQ(project->csvExportItems, exported);
}

/// Lines named through the reference database.
class CSVExportNames : public testsupport::LineTypeDatabaseTest {
protected:
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    // Inserts the type into the database and links the line to it by UUID only, so the name has to
    // be found by a lookup. The type must not be inserted twice by the same test, and the call has
    // to come before any change of the program database.
    Line lineOf(const chemistry::LineType& type, double mass) {
        chemistry::insertLineType(*database_, type);
        auto line = exampleLine();
        line.lineTypeUUID = type.uuid;
        line.typeMass = mass;
        return line;
    }
    static chemistry::LineType water() {
        return chemistry::LineType::fromDescriptiveString("H!L2!NO", std::nullopt, customunits::IonType::cation);
    }
    // Makes a type whose name is free text, which lets a test supply commas, quotes, line breaks
    // or nothing at all as the name.
    static chemistry::LineType unknownStructure(std::string text) {
        chemistry::LineType type{platform::UUID::random()};
        type.unknownStructure = true;
        type.descriptiveString = std::move(text);
        return type;
    }
};

TEST_F(CSVExportNames, WholeTextOfASmallProjectByteForByte) {
    auto unknownType = exampleLine();
    unknownType.lineTypeUUID = platform::UUID::random(); // not in the database
    unknownType.typeMass = 40;
    // The masses are given as 56, 18, 60, 40, 70, 23, and the rows must come out in ascending
    // order. The spectrum area of 2469 makes each share 1234.5 / 2469 = 50 %.
    auto project = projectWith({lineOf(unknownStructure("Fe, Ni"), 56), lineOf(water(), 18),
                                lineOf(unknownStructure("say \"hi\"\nthere"), 60), unknownType,
                                lineOf(unknownStructure(""), 70), lineOf(unknownStructure("Na+"), 23)},
                               2469.0);
    CSVExportViewModel model(project, std::make_shared<ProjectEditHistory>(project));
    model.selectAll();
    ASSERT_TRUE(model.prepareExport());
    // Names with a comma, a quote or a line break are quoted; a name without text keeps its place.
    EXPECT_EQ(model.csvDocument.csv,
              "H!L2!NO, 1.998, 18.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n"
              "Na+, 2.259, 23.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n"
              "???, 2.979, 40.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n"
              "\"Fe, Ni\", 3.525, 56.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n"
              "\"say \"\"hi\"\"\nthere\", 3.648, 60.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n"
              ", 3.941, 70.000, 0.5000, 2.00, 1234.5, 50.000, 0.0000\n");
}

TEST_F(CSVExportNames, IsotopesAndChargesKeepTheirMarkup) {
    auto carbon13 = chemistry::LineType::fromDescriptiveString("!U13!NC", std::nullopt, customunits::IonType::cation);
    // The markup is passed on as stored: what went into fromDescriptiveString comes back character
    // for character.
    EXPECT_EQ(CSVExportViewModel::lineName(lineOf(carbon13, 13)), "!U13!NC");
}

TEST_F(CSVExportNames, AFailingLookupNamesOnlyThatLine) {
    auto line = lineOf(water(), 18);
    // Swaps in a database file without tables, so the lookup itself fails instead of finding
    // nothing. The line has to be made first, because lineOf inserts its type into the working
    // database.
    chemistry::setProgramDatabase(
        std::make_shared<testsupport::FileReferenceDatabase>(folder_.path / "no-tables.sqlite"));
    EXPECT_EQ(CSVExportViewModel::lineName(line), "???");
    line.lineTypeUUID.reset();
    EXPECT_EQ(CSVExportViewModel::lineName(line), "???");
}

TEST(CSVExportColumnTexts, TogglesAndUndoNames) {
    std::vector<std::string_view> titles, undoNames;
    // The toggle order is not the column order: Mass stands before Time here, while a row has the
    // time before the mass. Reusing one order for the other would swap these two.
    for (const auto item : csvToggleOrder) {
        titles.push_back(csvToggleTitle(item));
        undoNames.push_back(csvUndoActionName(item));
    }
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Specie", "Mass", "Time", "Abundance", "Sensitivity", "Area",
                                                     "Relative Area", "Height"}));
    EXPECT_EQ(undoNames,
              (std::vector<std::string_view>{"Export Specie Name", "Export Type Mass", "Export Time", "Export Abundance",
                                             "Export Sensitivity", "Export Area", "Export Relative Area",
                                             "Export Height"}));
}

} // namespace
} // namespace velorametrics
