/*
 * Checks what the line table shows: LineTableRow derives numbers from a line, cellText() and
 * cellColor() turn them into the text and colour of a column, and sortRows() orders the rows.
 * Names and clusters come from line types in the reference database; update() reads them again for
 * one row, updateRows() for many, and both must give the same texts. A row keeps what its last
 * look-up found, so a type stored later appears only after such an update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReferenceDatabase/Statement.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using ID = LineTableColumnID;
using Kind = support::Color::Kind;

platform::PlatformColor colorOf(Kind kind) { return support::Color(kind, 1.0).nsColor(); }

/// A line with every value the columns show.
Line fullLine() {
    // The peak's mass 28.3 differs from the type's 27.98, so the checks of mass, resolution and
    // time show which of the two was used.
    Line line = gaussianLine(28.3, 1.0, 2.0);
    line.typeMass = 27.98;
    line.abundance = 0.25;
    line.height = 0.5;
    line.deltaMass = 0.02;
    line.sensitivity = 1.0;
    line.source = LineDataSource::fitted;
    line.mergedWith = {platform::UUID::random()};
    line.massGroup = 17;
    line.molecule = "CO";
    return line;
}

// With the default spectrum area 4.0, the area 2.0 of fullLine() is a share of one half. The
// stretch parameter 4.71e-7 gives times in seconds after multiplication with the root of the mass.
LineTableRow rowOf(const Line& line, double spectrumArea = 4.0) {
    return LineTableRow(line, support::Color::plotColor(2), spectrumArea, 4.71e-7, line.isIgnored, true);
}

TEST(LineTableRow, DerivedValuesFollowTheLine) {
    const auto row = rowOf(fullLine());
    EXPECT_EQ(row.id(), row.line.id);
    EXPECT_EQ(row.mass(), 27.98);
    EXPECT_EQ(row.nominalMass(), 28);
    EXPECT_EQ(row.relativeArea(), 0.5);
    EXPECT_DOUBLE_EQ(row.massResolution(), 27.98 / 0.02);
    EXPECT_EQ(row.source, LineDataSource::fitted);

    // The peak's mass stands in for the missing type mass. Missing height and Δm read as 0, and
    // the resolution is then 0 too instead of a division by zero.
    Line plain = gaussianLine(28.5, 1.0); // no type mass, height, Δm
    plain.isIgnored = true;
    const auto ignored = rowOf(plain);
    EXPECT_EQ(ignored.mass(), 28.5);
    EXPECT_EQ(ignored.nominalMass(), 29) << "halves away from zero";
    EXPECT_EQ(ignored.relativeArea(), 0.0) << "ignored line";
    EXPECT_EQ(ignored.height(), 0.0);
    EXPECT_EQ(ignored.deltaMass(), 0.0);
    EXPECT_EQ(ignored.massResolution(), 0.0);

    // The share is a plain floating-point division: 1 / 0 gives infinity and 0 / 0 gives NaN.
    // Sorting has to cope with both.
    EXPECT_TRUE(std::isinf(rowOf(gaussianLine(12, 1, 1.0), 0.0).relativeArea()));
    EXPECT_TRUE(std::isnan(rowOf(gaussianLine(12, 1, 0.0), 0.0).relativeArea()));
}

TEST(LineTableRow, TextsWithoutALineType) {
    const auto row = rowOf(fullLine());
    // The name depends on a line type and falls back on question marks, while the molecule is the
    // text stored in the line itself.
    EXPECT_EQ(row.name, "???");
    EXPECT_EQ(row.molecule, "CO");
    EXPECT_EQ(row.cluster, "");
    EXPECT_EQ(row.clusterColor, textColor());
}

TEST(LineTableRow, NumberTexts) {
    // Exactly 1 prints without decimals whatever number of digits is asked for; other shares get
    // all their digits, and a missing value gives an empty text.
    EXPECT_EQ(percentText(1.0, 5), "100 %");
    EXPECT_EQ(percentText(1.0, 0), "100 %");
    EXPECT_EQ(percentText(0.25, 5), "25.00000 %");
    EXPECT_EQ(percentText(std::nullopt, 2), "");
    EXPECT_EQ(massText(0.02, 5), "0.02000 u");
    EXPECT_EQ(plainText(0.5, 4), "0.5000");
    EXPECT_EQ(plainText(std::nullopt, 4), "");
    // The # in the pattern marks where the rounded number goes.
    EXPECT_EQ(numberText(12.345, 1, "# ns"), "12.3 ns");
}

TEST(LineTableColumns, CatalogueOfColumns) {
    const auto& columns = lineTableColumns();
    std::vector<std::string_view> titles, identifiers;
    for (const auto& column : columns) {
        titles.push_back(column.title);
        identifiers.push_back(column.customizationID);
    }
    // The order matters beyond the display, because the checks below pick columns by position. The
    // title at position 8 is a single blank, unlike the empty one at position 0.
    EXPECT_EQ(titles, (std::vector<std::string_view>{"", "Molecule", "Cluster", "Mass", "Abundance", "Area", "Height",
                                                     "Shape", " ", "m/\u0394m", "\u0394m", "Isotopologue", "Sensitiv.",
                                                     "Time"}));
    EXPECT_EQ(identifiers[0], "");
    EXPECT_EQ(identifiers[8], "isLineIgnored");
    EXPECT_EQ(identifiers[13], "time");
    EXPECT_FALSE(columns[8].sortKey);
    // The time of flight rises with the root of the mass, so ordering by mass also orders the time
    // column.
    for (std::size_t i : {0u, 3u, 11u, 13u}) EXPECT_EQ(columns[i].sortKey, RowSortKey::mass) << i;
    // Equal limits fix the width of the shape column.
    EXPECT_EQ(columns[7].minimumWidth, 53);
    EXPECT_EQ(columns[7].maximumWidth, 53);
}

TEST(LineTableColumns, CellTextsAndColours) {
    const auto row = rowOf(fullLine());
    struct Case {
        ID column;
        std::string text;
    };
    // The time follows from the type's mass: 4.71e-7 × √27.98 ≈ 2.491e-6 s, hence 2491 ns; the
    // peak's 28.3 would give about 2506 ns. The resolution is 27.98 / 0.02 = 1399.
    for (const Case& c : {Case{ID::nominalMass, "28"}, Case{ID::molecule, "CO"}, Case{ID::cluster, ""},
                          Case{ID::mass, "27.9800 u"}, Case{ID::abundance, "25.00000 %"},
                          Case{ID::relativeArea, "50.0000 %"}, Case{ID::height, "0.5000"},
                          Case{ID::shape, row.line.shapeModel.shortName()}, Case{ID::isLineIgnored, ""},
                          Case{ID::massResolution, "1399"}, Case{ID::deltaMass, "0.02000 u"},
                          Case{ID::isotopologue, "???"}, Case{ID::sensitivity, "100 %"}, Case{ID::time, "2491 ns"}})
        EXPECT_EQ(cellText(row, c.column, platform::Locale("en_US")), c.text) << static_cast<int>(c.column);
    EXPECT_EQ(cellText(row, ID::mass, platform::Locale("de_DE")), "27,9800 u") << "the user's notation";
    EXPECT_EQ(cellText(row, ID::relativeArea, platform::Locale("de_DE")), "50,0000 %");

    // Mass groups 17 and 1 share a colour; the source colours area and height; merged lines show Δm in red.
    Line other = fullLine();
    other.massGroup = 1;
    // Group numbers wrap around the plot colours, so distant groups can look alike; both mass
    // columns use the group's colour.
    EXPECT_EQ(cellColor(row, ID::mass), cellColor(rowOf(other), ID::nominalMass));
    EXPECT_EQ(cellColor(row, ID::mass), support::Color::plotColor(1).nsColor());
    EXPECT_EQ(cellColor(row, ID::relativeArea), color(LineDataSource::fitted));
    EXPECT_EQ(cellColor(row, ID::deltaMass), colorOf(Kind::macOsSystemRed));
    other.mergedWith.clear();
    EXPECT_EQ(cellColor(rowOf(other), ID::deltaMass), colorOf(Kind::macOsSystemGreen));
    // The molecule takes the plot colour that rowOf() hands to the row, independent of mass group
    // and source.
    EXPECT_EQ(cellColor(row, ID::molecule), support::Color::plotColor(2).nsColor());
    EXPECT_EQ(cellColor(row, ID::isLineIgnored), colorOf(Kind::macOsSystemGreen));
    EXPECT_EQ(ignoredMarkerSymbol(row), "checkmark.square");
}

TEST(LineTableColumns, IgnoredAndSparseLines) {
    Line line = gaussianLine(100, 1.0, 3.0);
    line.isIgnored = true;
    const auto row = rowOf(line);
    EXPECT_EQ(cellText(row, ID::time), "4710 ns");
    EXPECT_EQ(cellText(row, ID::massResolution), "0");
    // Missing values leave their cells empty, although the row's own methods return 0 for them.
    // The relative area is different: 3 of 4 would be 75 %, but an ignored line has a share of 0,
    // and that is printed.
    EXPECT_EQ(cellText(row, ID::deltaMass), "");
    EXPECT_EQ(cellText(row, ID::height), "");
    EXPECT_EQ(cellText(row, ID::relativeArea), "0.0000 %");
    for (const auto& column : lineTableColumns()) {
        // These two columns are left out because they keep their own colours when the rest of the
        // row turns grey.
        if (column.id == ID::cluster || column.id == ID::isLineIgnored) continue;
        EXPECT_EQ(cellColor(row, column.id), colorOf(Kind::macOsGray)) << column.title;
    }
    EXPECT_EQ(cellColor(row, ID::cluster), row.clusterColor);
    EXPECT_EQ(cellColor(row, ID::isLineIgnored), colorOf(Kind::macOsSystemRed));
    EXPECT_EQ(ignoredMarkerSymbol(row), "x.square");
}

TEST(LineTableColumns, SortingByMassAndWithValuesThatAreNoNumbers) {
    std::vector<LineTableRow> rows;
    for (double mass : {56.0, 12.0, 28.0}) {
        Line line = gaussianLine(mass, 1.0, 1.0);
        line.molecule = mass == 12.0 ? "Z" : "A";
        rows.push_back(rowOf(line));
    }
    sortRows(rows, {{RowSortKey::mass, true}});
    EXPECT_EQ(rows[0].mass(), 12.0);
    EXPECT_EQ(rows[2].mass(), 56.0);
    // The second key only breaks ties of the first: descending by molecule puts Z on top, and the
    // two rows named A follow by ascending mass, 28 before 56.
    sortRows(rows, {{RowSortKey::molecule, false}, {RowSortKey::mass, true}});
    EXPECT_EQ(rows[0].molecule, "Z");
    EXPECT_EQ(rows[1].mass(), 28.0);

    // Relative areas that are not numbers (empty spectrum) sort last instead of breaking the order.
    std::vector<LineTableRow> areas;
    for (double area : {0.0, 2.0, 0.0, 1.0}) areas.push_back(rowOf(gaussianLine(10, 1, area), 0.0));
    // The shares are NaN, infinity, NaN, infinity. Comparing NaN with < is false both ways, which
    // violates the strict weak ordering that std::sort requires, so the comparison has to rank NaN
    // explicitly.
    sortRows(areas, {{RowSortKey::relativeArea, true}});
    EXPECT_TRUE(std::isinf(areas[0].relativeArea()));
    EXPECT_TRUE(std::isnan(areas[2].relativeArea()));
    EXPECT_TRUE(std::isnan(areas[3].relativeArea()));
}

class LineTableRowWithDatabase : public ::testing::Test {
protected:
    ReferenceDatabaseFixture fixture_;
};

TEST_F(LineTableRowWithDatabase, TextsComeFromTheStoredLineType) {
    auto water = chemistry::LineType::water();
    Line line = lineOfType(water, 1.0);
    auto row = rowOf(line);
    EXPECT_EQ(row.name, "???") << "not stored yet";
    water = fixture_.store(water);
    // Storing the type does not touch the existing row; this call repeats the look-up. The empty
    // arguments mean that spectrum area and stretch parameter stay as they are.
    row.update(std::nullopt, std::nullopt);
    EXPECT_EQ(row.name, water.formula());
    EXPECT_EQ(row.cluster, "");
    EXPECT_EQ(row.clusterColor, water.clusterColor());
    EXPECT_EQ(row.spectrumArea, 4.0) << "nothing given, nothing stored";
    row.update(8.0, 1e-7);
    EXPECT_EQ(row.spectrumArea, 8.0);
    EXPECT_EQ(row.stretchParameter, 1e-7);
}

TEST_F(LineTableRowWithDatabase, RowsOfManyLinesTakeTheTextsOneLookUpGives) {
    const auto water = fixture_.store(chemistry::LineType::water());
    const auto clustered = fixture_.storeClusterLineType("CO", "Carbon monoxide");
    auto charged = chemistry::LineType::fromDescriptiveString("(!U13!NCO)!L2!NH", std::nullopt, customunits::IonType::anion);
    charged.degreeOfIonisation = 2;
    charged = fixture_.store(charged);
    auto polymer = chemistry::LineType::fromDescriptiveString("Xy-polymer", 42.0, customunits::IonType::cation);
    // With an unknown structure the name shown is the descriptive text itself, as checked for row
    // 6 below.
    polymer.unknownStructure = true;
    polymer = fixture_.store(polymer);
    const auto damaged = fixture_.store(chemistry::LineType::sodium());
    // Written with plain SQL after the type was stored: the row must exist under its UUID and yet
    // hold a molecule that cannot be decoded.
    fixture_.database->perform([&](referencedatabase::Connection& c) {
        referencedatabase::execute(c, "UPDATE LineType SET molecule = x'0102' WHERE uuid = '" +
                                          damaged.uuid.uuidString() + "'");
    });
    Line untyped = gaussianLine(5, 1, 1);
    untyped.lineTypeUUID.reset();
    // Has a line type UUID that the database lacks, unlike `untyped`, which has none at all; both
    // must end up with question marks.
    Line unknown = lineOfType(chemistry::LineType::carbon(), 1.0); // never stored
    std::vector<LineTableRow> rows;
    // Water occurs twice, so one type has to serve several rows, and rows without a usable type
    // stand among the others: a result assigned to the wrong row would show up.
    for (const auto& line : {lineOfType(water, 1.0), lineOfType(clustered, 2.0), untyped, unknown, lineOfType(water, 3.0),
                             lineOfType(charged, 1.0), lineOfType(polymer, 1.0), lineOfType(damaged, 1.0)})
        rows.push_back(rowOf(line));

    // Copied before any update, so that the joint and the single look-ups start from the same
    // rows.
    auto together = rows;
    updateRows(together, 8.0, 1e-7);
    ASSERT_EQ(together.size(), rows.size());
    EXPECT_EQ(together[1].cluster, "Carbon monoxide");
    EXPECT_EQ(together[2].name, "???");
    EXPECT_EQ(together[3].name, "???");
    EXPECT_EQ(together[5].name, charged.formula());
    EXPECT_EQ(together[6].name, "Xy-polymer");
    EXPECT_EQ(together[7].name, "???") << "a row that cannot be read counts as no line type";
    // The single update is the yardstick: texts and colours of the joint look-up must match it row
    // by row, in the original order.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].update(8.0, 1e-7);
        EXPECT_EQ(together[i].name, rows[i].name) << i;
        EXPECT_EQ(together[i].cluster, rows[i].cluster) << i;
        EXPECT_EQ(together[i].clusterColor, rows[i].clusterColor) << i;
        EXPECT_EQ(together[i].molecule, rows[i].molecule) << i;
        EXPECT_EQ(together[i].spectrumArea, 8.0);
        EXPECT_EQ(together[i].stretchParameter, 1e-7);
    }
}

} // namespace
} // namespace velorametrics
