/*
 * Runs the maintenance table widget against a real view model and a test database, covering cells,
 * sorting, selection, scrolling, column layout, editors and row menus. User actions enter through
 * the header, the selection model or the table's own methods, and the tests then read the view
 * model or the stored types; changes also go the other way, from the view model to the table. Time
 * and deferred work are driven by hand through the fixture's executor, often together with Qt's
 * event loop. After a sort or filter change the tests call refresh() before they read cells or the
 * selection.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QDir>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include <QPushButton>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "MaintenanceFixture.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using testing::IonType;
using Table = LineTypeMaintenanceTableModel;

// Holds what must outlast a single table: the view model and the saved column layout. Tables are
// locals of the tests, so they are destroyed before these members, which their layout callbacks
// reach through this.
class LineTypeMaintenanceTableTest : public testing::MaintenanceTest {
protected:
    // Qt requires an application object before the first widget is created, and the tests create
    // theirs after this constructor.
    LineTypeMaintenanceTableTest() { uiextensions::testing::application(); }
    // The opener is static and outlives a test. The one installed below captures a local vector by
    // reference, so leaving it in place would let a later test write into a destroyed object.
    ~LineTypeMaintenanceTableTest() override { LineTypeMaintenanceTableView::setLineTypeEditorOpener({}); }

    // The rows argument is not read: the table takes its rows from the view model, so setRows or a
    // send must come first. The two layout callbacks read and write kept in place of persistent
    // settings.
    std::unique_ptr<LineTypeMaintenanceTableView> tableOn(const LineTypeMaintenanceViewModel::Rows&) {
        auto table = std::make_unique<LineTypeMaintenanceTableView>(
            model, uiextensions::TableLayoutStore{[this] { return kept; }, [this](const auto& r) { kept = r; }});
        table->resize(900, 300);
        table->refresh();
        return table;
    }
    QString cell(const LineTypeMaintenanceTableView& table, int row, int column, int role = Qt::DisplayRole) const {
        return table.tableModel()->index(row, column).data(role).toString();
    }
    // Translates selected row numbers into ids through shownRows(), so the result stays meaningful
    // when sorting or filtering moves rows. Hidden rows cannot appear in it.
    std::vector<platform::UUID> tableSelection(const LineTypeMaintenanceTableView& table) const {
        std::vector<platform::UUID> ids;
        for (const auto& index : table.selectionModel()->selectedRows())
            ids.push_back(table.tableModel()->shownRows()[std::size_t(index.row())]->id());
        return ids;
    }

    std::shared_ptr<LineTypeMaintenanceViewModel> model = makeModel();
    // Stays empty until a table saves its layout; a table created later reads it back.
    std::optional<platform::PlistValue> kept;
};

TEST_F(LineTypeMaintenanceTableTest, ShowsTheCellsAndSortsThroughTheViewModel) {
    auto magnesium = typeWithMass("!U24!NMg", 23.98504);
    magnesium.molecule.abundance = magnesium.abundance = 0.0123;
    magnesium.isMainIsotopologue = true;
    auto carbon = typeWithMass("C", 12, IonType::anion);
    // An engaged but empty list, which must show as an empty cell. Magnesium is given no list here
    // and shows "-", so the two states stay distinguishable.
    carbon.alternatives = std::vector<chemistry::Molecule>{};
    const auto rows = setRows(*model, {magnesium, carbon});
    rows[0]->update(magnesium);
    const auto table = tableOn(rows);

    // Three decimals are expected: 23.98504 becomes "23.985 u", and the fraction 0.0123 becomes
    // "1.230 %".
    EXPECT_EQ(cell(*table, 0, Table::mass), "23.985 u");
    EXPECT_EQ(cell(*table, 0, Table::abundance), "1.230 %");
    EXPECT_EQ(cell(*table, 1, Table::mass), "12.000 u");
    EXPECT_EQ(cell(*table, 0, Table::alternatives), "-");
    EXPECT_EQ(cell(*table, 1, Table::alternatives), "");
    EXPECT_EQ(cell(*table, 0, Table::ionType, Table::symbolRole), "plus.circle.fill");
    EXPECT_EQ(cell(*table, 1, Table::ionType, Table::symbolRole), "minus.circle.fill");
    EXPECT_EQ(cell(*table, 0, Table::isMainIsotopologue, Table::symbolRole), "checkmark.circle.fill");
    // Carbon's flag was not set here, and undecided has a symbol of its own.
    EXPECT_EQ(cell(*table, 1, Table::isMainIsotopologue, Table::symbolRole), "questionmark.circle");
    EXPECT_EQ(cell(*table, 0, Table::line), "²⁴Mg");
    // Pins both the spelling, including the capitals in "Line", "Mass" and "Abundance", and the
    // position of each column.
    const std::vector<std::string> identifiers{"ionType", "Line", "shortName", "chemicalFormula", "Mass", "Abundance",
                                               "isMainIsotopologue", "mainIsotopologue", "alternatives", "clusterIon",
                                               "clusterLength", "isDefault"};
    for (std::size_t i = 0; i < identifiers.size(); ++i) EXPECT_EQ(Table::columns()[i].identifier, identifiers[i]);
    EXPECT_EQ(table->tableModel()->headerData(Table::clusterLength, Qt::Horizontal, Qt::DisplayRole).toString(), "#");

    // A header click sets the view model's order; the model sorts its rows, the table follows.
    table->horizontalHeader()->sectionClicked(Table::mass);
    // The first click on Mass sorts descending, so magnesium at 23.985 stays above carbon at 12.
    EXPECT_EQ(model->sortOrder.value(), (LineTypeSortOrder{{LineTypeRowComparator::Key::mass, false}}));
    table->refresh();
    EXPECT_EQ(cell(*table, 0, Table::line), "²⁴Mg");
    table->horizontalHeader()->sectionClicked(Table::line);
    // The Line column sorts by the formula key and, unlike Mass, starts ascending.
    EXPECT_EQ(model->sortOrder.value().front().key, LineTypeRowComparator::Key::formula);
    EXPECT_TRUE(model->sortOrder.value().front().ascending);
    table->horizontalHeader()->sectionClicked(Table::alternatives);
    // A click on a column without a sort key leaves the previous order in force.
    EXPECT_EQ(model->sortOrder.value().front().key, LineTypeRowComparator::Key::formula) << "not sortable";
}

// Lengths are compared as strings, character by character: "10" comes before "2" because '1' is
// less than '2', and a missing length counts as "" and comes first. Numeric order would give 2, 9,
// 10.
TEST_F(LineTypeMaintenanceTableTest, TheClusterLengthSortsAsText) {
    std::vector<LineType> types;
    for (const std::optional<std::int64_t> length : {std::optional<std::int64_t>(9), std::optional<std::int64_t>(2),
                                                     std::optional<std::int64_t>(), std::optional<std::int64_t>(10)}) {
        auto t = type("Na");
        if (length) t.clusterIon = chemistry::ClusterIon(std::nullopt, *length);
        types.push_back(t);
    }
    setRows(*model, types);
    const auto table = tableOn(model->rows.value());
    table->horizontalHeader()->sectionClicked(Table::clusterLength);
    table->refresh();
    std::vector<std::string> shown;
    for (int r = 0; r < 4; ++r) shown.push_back(cell(*table, r, Table::clusterLength).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"", "10", "2", "9"}));
}

TEST_F(LineTypeMaintenanceTableTest, KeepsTheSelectionEqualBothWaysAndThroughAFilter) {
    const auto rows = setRows(*model, {type("Na"), type("K"), type("Li")});
    const auto table = tableOn(rows);
    // The range covers column 0 of rows 0 and 1; the Rows flag widens it to full rows, which
    // selectedRows() needs in order to report them.
    table->selectionModel()->select(QItemSelection(table->tableModel()->index(0, 0), table->tableModel()->index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(model->selectedRowIDs.value().size(), 2u);

    model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{rows[2]->id(), rows[0]->id()});
    auto shown = tableSelection(*table);
    // Both lists are sorted because the order of selected rows is not part of what is checked, and
    // random ids have no useful order.
    std::sort(shown.begin(), shown.end());
    auto expected = std::vector{rows[2]->id(), rows[0]->id()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);

    // A filter hides one selected row: the view model keeps it, the table shows the other.
    model->setFilter("Li");
    table->refresh();
    EXPECT_EQ(tableSelection(*table), std::vector{rows[2]->id()});
    // The table now shows one selected row, but that smaller selection must not be written back,
    // or the hidden row would be lost from the selection.
    EXPECT_EQ(model->selectedRowIDs.value().size(), 2u);
    EXPECT_EQ(model->visibleRowIDs, std::vector{rows[2]->id()});
    model->setFilter("");
    table->refresh();
    // Removing the filter rebuilds the rows once more, and this must not shrink the selection
    // either.
    EXPECT_EQ(model->selectedRowIDs.value().size(), 2u);
}

TEST_F(LineTypeMaintenanceTableTest, ScrollsATenthOfASecondAfterARequest) {
    std::vector<LineType> many;
    for (int i = 0; i < 200; ++i) many.push_back(typeWithMass("Na", 1.0 + i));
    const auto rows = setRows(*model, many);
    const auto table = tableOn(rows);
    // Scrolling needs a laid-out viewport, hence the show and the event processing before the
    // request. At a height of 300, 200 rows are far more than fit.
    table->show();
    QApplication::processEvents();
    model->scrollToRowSubject.send(rows[150]->id());
    model->scrollToRowSubject.send(platform::UUID::random()); // unknown: nowhere
    // The two steps straddle the delay: at 0.09 s nothing has moved, and at 0.11 s the scroll has
    // happened.
    executor->advance(0.09);
    EXPECT_EQ(table->rowAt(0), 0);
    executor->advance(0.02);
    QApplication::processEvents();
    // rowAt(0) is the row at the top edge of the viewport, so row 150 must be aligned to the top,
    // not merely visible. The unknown id sent after it must not cancel the valid request.
    EXPECT_EQ(table->rowAt(0), 150);
}

TEST_F(LineTypeMaintenanceTableTest, KeepsTheColumnLayoutByIdentifier) {
    const auto rows = setRows(*model, {type("Na")});
    {
        // The inner scope destroys the first table, so the second can get the layout only from
        // kept.
        const auto table = tableOn(rows);
        // moveSection takes visual positions. Nothing has been moved yet, so the column number
        // still equals its visual position.
        table->horizontalHeader()->moveSection(Table::mass, 0);
        table->setColumnHidden(Table::alternatives, true);
        // Lets deferred work run while the table still exists, so that the layout has been saved
        // before the scope ends.
        executor->runUntilIdle();
        QApplication::processEvents();
    }
    ASSERT_TRUE(kept);
    const auto table = tableOn(rows);
    QApplication::processEvents();
    EXPECT_EQ(table->horizontalHeader()->logicalIndex(0), Table::mass);
    EXPECT_TRUE(table->isColumnHidden(Table::alternatives));
    // Created without a parent, so the test owns the menu and deletes it below.
    auto* columns = table->makeColumnsMenu(nullptr);
    EXPECT_EQ(columns->actions().size(), 12);
    EXPECT_FALSE(columns->actions()[Table::alternatives]->isChecked());
    // Changing the check mark in code is enough to show the column again; no click is needed.
    columns->actions()[Table::alternatives]->setChecked(true);
    EXPECT_FALSE(table->isColumnHidden(Table::alternatives));
    delete columns;
}

TEST_F(LineTypeMaintenanceTableTest, OpensTheEditorsAndTheirSavesReachTheViewModel) {
    auto a = store(typeWithMass("Na", 23.0));
    auto b = store(typeWithMass("Na", 23.01));
    auto main = typeWithMass("Na", 24.0);
    main.isMainIsotopologue = true;
    // Stored and also among the rows, so that the edit request has one main isotopologue to offer.
    store(main);
    const auto rows = setRows(*model, {a, b, main});
    std::vector<MaintenanceEditorRequest> requests;
    LineTypeMaintenanceTableView::setLineTypeEditorOpener(
        [&](QWidget&, MaintenanceEditorRequest request) { requests.push_back(std::move(request)); });
    const auto table = tableOn(rows);

    table->openEditor(0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lineType.uuid, a.uuid);
    EXPECT_FALSE(requests[0].alwaysAllowSave);
    ASSERT_EQ(requests[0].mainIsotopologues.size(), 1u);
    EXPECT_EQ(requests[0].mainIsotopologues[0].uuid, main.uuid);
    auto edited = a;
    edited.shortName = "edited";
    // Calls the callback as the editor would; reading the type back from the database shows that
    // the save went all the way through.
    requests[0].save(edited);
    EXPECT_EQ(stored(a.uuid)->shortName, "edited");

    // The merged-type editor: no candidates, saving without change; the save commits the merge and
    // answers the editor (a refused one keeps it open).
    model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{a.uuid, b.uuid});
    const auto menu = table->rowMenu(0);
    const auto merge = std::find_if(menu.begin(), menu.end(), [](const auto& e) { return e.label == "Merge Types"; });
    ASSERT_NE(merge, menu.end());
    merge->action();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].alwaysAllowSave);
    EXPECT_TRUE(requests[1].mainIsotopologues.empty());
    // False is the answer to a successful save: the editor has no reason to stay open.
    EXPECT_FALSE(requests[1].save(requests[1].lineType)) << "written";
    EXPECT_EQ(model->rows.value().size(), 2u);
    // After the merge three rows have become two, and the id of b now leads to a, so references to
    // the merged type still resolve.
    EXPECT_EQ(chemistry::compatibleType(*database.database, b.uuid), a.uuid);

    // Without an opener of its own the table shows the line type editor sheet.
    LineTypeMaintenanceTableView::setLineTypeEditorOpener({});
    table->show();
    table->openEditor(0);
    // Alternates between the executor and Qt's event loop, so that work queued by one for the
    // other gets its turn before the sheet is looked up.
    for (int i = 0; i < 3; ++i) {
        executor->runUntilIdle();
        QApplication::processEvents();
    }
    const auto* sheet = table->window()->findChild<LineTypeEditorDialog*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "an unchanged type cannot be saved";

    // A row whose type is no longer among the rows opens nothing.
    LineTypeMaintenanceTableView::setLineTypeEditorOpener(
        [&](QWidget&, MaintenanceEditorRequest request) { requests.push_back(std::move(request)); });
    model->rows.send({});
    table->openEditor(0);
    // Still the edit and the merge from above; the sheet went past this recorder because no opener
    // was set at the time.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(LineTypeMaintenanceTableTest, TheDefaultCheckBoxShowsTheStoredFlag) {
    const auto sodium = store(type("Na")), potassium = store(type("K"));
    auto rows = setRows(*model, {sodium, potassium});
    rows.push_back(std::make_shared<LineTypeTableRow>(type("Li"), nullptr)); // no callback
    model->rows.send(rows);
    // Set after both types were stored, so that it affects the edit under test and not the setup.
    refuseWrites(potassium.uuid);
    const auto table = tableOn(rows);
    // Writes a check mark and then reads the cell again, so the result is what the model shows
    // after the attempt, not what was asked for.
    const auto check = [&](int row) {
        table->tableModel()->setData(table->tableModel()->index(row, Table::isDefault), Qt::Checked, Qt::CheckStateRole);
        return table->tableModel()->index(row, Table::isDefault).data(Qt::CheckStateRole).toInt();
    };
    EXPECT_EQ(check(0), Qt::Checked);
    EXPECT_TRUE(stored(sodium.uuid)->isDefault);
    EXPECT_EQ(check(1), Qt::Unchecked) << "a failed write snaps back";
    EXPECT_EQ(model->alert.value()->title, "Failed to write edited type");
    EXPECT_EQ(check(2), Qt::Unchecked) << "no callback: nothing";
}

TEST_F(LineTypeMaintenanceTableTest, RowMenusOpenOnTheirColumnsOnly) {
    // By the column list checked above, 1 to 5 run from Line to Abundance and 7 is
    // mainIsotopologue. The symbol columns 0 and 6 and those from 8 on have no row menu.
    for (int column = 0; column < Table::columnCount_; ++column)
        EXPECT_EQ(Table::hasRowMenu(column), (column >= 1 && column <= 5) || column == 7) << column;
    const auto rows = setRows(*model, {type("Na")});
    // Selected before the menu is built, since the labels checked below name the type.
    model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{rows[0]->id()});
    const auto table = tableOn(rows);
    table->show();
    QMenu* menu = table->makeMenu(table->rowMenu(0), table.get());
    EXPECT_EQ(menu->actions().front()->text(), "Edit Na");
    EXPECT_EQ(menu->actions().back()->text(), "Update Na");
    // popup() returns at once, whereas exec() would block the test until someone closed the menu.
    menu->popup(table->mapToGlobal(QPoint(120, 40)));
    QApplication::processEvents();
    const QString folder = QStringLiteral(VELO_SCREENSHOTS_DIR);
    // Saving an image does not create missing folders, so the path is made first. The images
    // themselves are not compared with anything.
    QDir().mkpath(folder);
    menu->grab().save(folder + "/line-type-maintenance-menu.png");
    table->grab().save(folder + "/line-type-maintenance-table.png");
    // Deleted by hand while the table is alive; Qt then removes it from its parent, so it is not
    // deleted twice.
    delete menu;
}

} // namespace
} // namespace chemistryui
