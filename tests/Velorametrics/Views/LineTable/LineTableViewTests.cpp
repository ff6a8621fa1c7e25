/*
 * Shows a real LineTableView over a fake table of numbered rows and checks both directions between
 * them. Rows, selection and scroll requests are published by the fake and must appear in the view;
 * clicks, header sorting and menus in the view must come back to the fake or the edit handler. The
 * column layout travels through `stored`, which views made by one test share, so a later view
 * reads what an earlier one wrote.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

#include "FakeLineTable.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "../QtTestApplication.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

namespace velorametrics {
namespace {

using velorametrics::testing::FakeLineTable;
// Row i holds molecule "Mi" and mass 10 + i, so expected cell texts follow from the index: row 2
// shows "M2" and "12.0000 u".
class LineTable : public ::testing::Test {
protected:
    LineTable() {
        testsupport::qtApplication();
        for (int i = 0; i < 40; ++i) {
            Line line;
            line.molecule = "M" + std::to_string(i);
            line.massAtPeak = 10 + i;
            table->rows.push_back(line);
        }
        // Published before any view exists; a view built later must still start with these rows.
        table->publishRows();
    }
    // Makes a shown view wired to the fixture. The second sheet handler stays empty, the line type
    // look-up finds nothing, and the locale is fixed so that number formats do not depend on the
    // machine.
    std::unique_ptr<LineTableView> view() {
        LineTableMenuSheets sheets{[this](const LineTableRow& row) { edited.push_back(row.line.molecule); }, {}};
        // Loading and saving both use the fixture's `stored`, which therefore outlives each single
        // view.
        LineTableLayoutStore store{[this] { return stored; },
                                   [this](const platform::PlistValue& record) { stored = record; }};
        auto result = std::make_unique<LineTableView>(
            table, sheets, store, nullptr, [](const auto&) { return false; }, platform::Locale("en_US"));
        // Too low for 40 rows, which gives the scrolling test a range to move in.
        result->resize(900, 300);
        result->show();
        return result;
    }
    // Turns the view's highlighted row number back into a row id. This works only while the view
    // and table->rows have the same order, so a test that reorders the rows must publish them
    // before calling it.
    std::optional<platform::UUID> highlighted(const LineTableView& view) const {
        const auto rows = view.selectionModel()->selectedRows();
        if (rows.isEmpty()) return std::nullopt;
        return table->rows[static_cast<std::size_t>(rows.front().row())].id;
    }

    std::shared_ptr<FakeLineTable> table = std::make_shared<FakeLineTable>();
    // Empty until a view first saves its layout.
    std::optional<platform::PlistValue> stored;
    std::vector<std::string> edited;
};

TEST_F(LineTable, ShowsTheRowsAndKeepsTheSelectionInStep) {
    auto shown = view();
    auto& model = shown->tableModel();
    ASSERT_EQ(model.rowCount(), 40);
    EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), "M2");
    EXPECT_EQ(model.data(model.index(2, 3), Qt::DisplayRole).toString(), "12.0000 u");
    EXPECT_EQ(model.headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), "m/Δm");
    EXPECT_EQ(model.data(model.index(2, 8), Qt::DisplayRole).toString(), "☑") << "the ignored-line marker";
    // An invalid value makes Qt fall back to the palette's text colour; the marker column, in
    // contrast, supplies its own.
    EXPECT_FALSE(model.data(model.index(2, 6), Qt::ForegroundRole).isValid()) << "label colour: the palette's";
    EXPECT_TRUE(model.data(model.index(2, 8), Qt::ForegroundRole).isValid());

    // The user's click selects in the view model; the view model's selection is highlighted.
    shown->selectRow(3);
    EXPECT_EQ(table->selected, table->rows[3].id);
    table->selectRow(table->rows[5].id);
    EXPECT_EQ(highlighted(*shown), table->rows[5].id);
    shown->clearSelection(); // clearing the highlight leaves the view model's selection
    EXPECT_EQ(table->selected, table->rows[5].id);

    // New rows (a re-sort) keep the highlight on the view model's row.
    std::reverse(table->rows.begin(), table->rows.end());
    // The view learns of the new order only here. Reversing 40 rows moves the one at index 5 to 39
    // - 5 = 34, where the highlight is expected.
    table->publishRows();
    EXPECT_EQ(highlighted(*shown), table->rows[34].id);

    // A row the view model highlights by another way, as a load highlights the first row, is the
    // selection the commands act on, as a click would make it.
    table->selection.send(table->rows[7].id);
    EXPECT_EQ(highlighted(*shown), table->rows[7].id);
    EXPECT_EQ(table->selected, table->rows[7].id);
    table->selectRow(table->rows[2].id);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    testsupport::writeScreenshot(*shown, "line-table");
}

TEST_F(LineTable, HeaderClicksSortThroughTheViewModel) {
    auto shown = view();
    QHeaderView* header = shown->horizontalHeader();
    // Changing the indicator makes the header emit the same signal as a click on a section would.
    header->setSortIndicator(13, Qt::DescendingOrder); // "Time" sorts by mass
    header->setSortIndicator(1, Qt::AscendingOrder);
    header->setSortIndicator(8, Qt::AscendingOrder); // the ignored-line marker does not sort
    // Three indicator changes give two sorts, as column 8 is left out. The flag is true for
    // ascending, so the descending "Time" request arrives as mass with false.
    EXPECT_EQ(table->sorts,
              (std::vector<std::pair<RowSortKey, bool>>{{RowSortKey::mass, false}, {RowSortKey::molecule, true}}));
    EXPECT_EQ(shown->tableModel().data(shown->tableModel().index(0, 1), Qt::DisplayRole).toString(), "M0")
        << "the table itself never reorders";
}

TEST_F(LineTable, DoubleClickAndContextMenuActOnTheRowUnderThePointer) {
    table->rows.resize(3); // room below the rows
    table->publishRows();
    auto shown = view();
    const QModelIndex third = shown->tableModel().index(2, 1);
    // The signal is emitted directly, so no mouse events need to be simulated.
    emit shown->doubleClicked(third);
    EXPECT_EQ(edited, std::vector<std::string>{"M2"});

    // visualRect gives viewport coordinates, the same system as the point near the viewport's
    // bottom edge used below.
    const QPoint onThird = shown->visualRect(third).center();
    // The menus are declared after the view and so are destroyed before it.
    std::unique_ptr<QMenu> menu(shown->makeContextMenu(onThird));
    EXPECT_EQ(menu->actions().front()->text(), "Ignore M2");
    std::unique_ptr<QMenu> empty(shown->makeContextMenu(QPoint(5, shown->viewport()->height() - 5)));
    EXPECT_EQ(empty->actions().front()->text(), "Ignore ");
}

TEST_F(LineTable, ScrollRequestsCentreTheirRowAfterADelay) {
    // Installed before the view is made, so that the delayed scroll waits for this executor and
    // runs only when the test advances its time.
    platform::TestExecutor::Installation executor;
    auto shown = view();
    // Lets the view lay out its rows first, so that the scroll bar has its range.
    QApplication::processEvents();
    EXPECT_EQ(shown->verticalScrollBar()->value(), 0);
    table->scrollRequests.send(table->rows[30].id);
    EXPECT_EQ(shown->verticalScrollBar()->value(), 0);
    executor->advance(0.1);
    EXPECT_GT(shown->verticalScrollBar()->value(), 0);
    const int scrolled = shown->verticalScrollBar()->value();
    table->scrollRequests.send(platform::UUID::random()); // no such row: no scrolling
    // Time advances here as well; otherwise an unchanged position would only show that the delay
    // had not run out.
    executor->advance(0.1);
    EXPECT_EQ(shown->verticalScrollBar()->value(), scrolled);
}

TEST_F(LineTable, ColumnLayoutIsStoredAndComesBackWithTheClusterColumnShown) {
    {
        // The inner scope destroys this view before the next one is made, so the layout can pass
        // between them only through `stored`.
        auto first = view();
        ASSERT_TRUE(stored) << "stored when shown";
        first->setColumnHidden(4, true); // Abundance
        first->setColumnHidden(2, true); // Cluster
        // moveSection takes positions on screen, while hiding and resizing take the column's own
        // number. Hence visualIndex(13) looks up where "Time" stands now, and the resize of column
        // 1 below still means the molecule column after the move.
        first->horizontalHeader()->moveSection(first->horizontalHeader()->visualIndex(13), 1); // Time first
        first->horizontalHeader()->resizeSection(1, 190);
        first->horizontalHeader()->moveSection(first->horizontalHeader()->visualIndex(0), 5); // stays first
        EXPECT_EQ(first->horizontalHeader()->visualIndex(0), 0);
        std::unique_ptr<QMenu> columns(first->makeColumnsMenu());
        // With no entry for column 0, entry 5 belongs to column 6, the one checked as "Height" on
        // the second view.
        columns->actions()[5]->toggle(); // "Height" (the menu has no entry for the first column)
    }
    // Refers into `stored`, so it is read only before the next view, which may replace the value.
    const auto& record = stored->asDictionary();
    EXPECT_FALSE(record.contains("")) << "the first column takes no part";
    EXPECT_FALSE(record.at("abundance").asDictionary().at("visible").asBoolean());
    EXPECT_EQ(record.at("time").asDictionary().at("order").asInteger(), 1);
    EXPECT_EQ(record.at("molecule").asDictionary().at("width").asInteger(), 190);

    auto second = view();
    const QHeaderView* header = second->horizontalHeader();
    EXPECT_TRUE(second->isColumnHidden(4)) << "Abundance stays hidden";
    EXPECT_TRUE(second->isColumnHidden(6)) << "Height stays hidden";
    // Hidden in the first view just like "Abundance", yet visible again: the stored state is
    // overruled for this column, and the record is updated to match.
    EXPECT_FALSE(second->isColumnHidden(2)) << "Cluster is shown again";
    EXPECT_EQ(header->visualIndex(13), 1);
    EXPECT_EQ(header->sectionSize(1), 190);
    EXPECT_TRUE(stored->asDictionary().at("cluster").asDictionary().at("visible").asBoolean());

    // A damaged record is skipped where it is damaged.
    stored = platform::PlistValue(platform::PlistValue::Dictionary{
        {"mass", platform::PlistValue(std::string("wide"))},
        {"shape", platform::PlistValue(platform::PlistValue::Dictionary{{"width", platform::PlistValue(true)}})}});
    auto third = view();
    EXPECT_FALSE(third->isColumnHidden(3));
}

} // namespace
} // namespace velorametrics
