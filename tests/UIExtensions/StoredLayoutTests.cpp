/*
 * Checks that table columns and window frames come back from what was stored in the user defaults.
 * A table's layout is kept as one record with an entry for each column identifier, so it can be
 * applied to a table whose model has its columns in another order. A window's frame is kept under
 * a name and read back when the same name is set on another window. The tests also feed in damaged
 * records, which must be skipped or refused without upsetting the rest.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <string>
#include <vector>

#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WindowFrameAutosave.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

class TableColumnLayoutTest : public testing::WidgetTest {
protected:
    /// A table whose model columns carry `titles` in this order.
    static void setColumns(QTableView& table, const std::vector<std::string>& titles) {
        // The table is the model's parent, so the model is deleted with it.
        auto* model = new QStandardItemModel(2, int(titles.size()), &table);
        for (std::size_t i = 0; i < titles.size(); ++i)
            model->setHorizontalHeaderItem(int(i), new QStandardItem(QString::fromStdString(titles[i])));
        table.setModel(model);
    }
    /// The descriptions of `titles` at their model positions, each 10...400 points.
    static std::vector<TableColumnDescription> described(const std::vector<std::string>& titles) {
        std::vector<TableColumnDescription> columns;
        // After the position and identifier come the smallest, ideal and largest width.
        for (std::size_t i = 0; i < titles.size(); ++i) columns.push_back({int(i), titles[i], 10, 60, 400});
        return columns;
    }
    /// The identifiers in visual order, hidden ones in brackets.
    static std::vector<std::string> visualOrder(const QTableView& table) {
        std::vector<std::string> order;
        const QHeaderView* header = table.horizontalHeader();
        for (int place = 0; place < header->count(); ++place) {
            // The header counts places as seen on screen, but titles and hidden flags are asked
            // for by model column, so each place is translated first.
            const int column = header->logicalIndex(place);
            auto title = table.model()->headerData(column, Qt::Horizontal).toString().toStdString();
            order.push_back(header->isSectionHidden(column) ? "[" + title + "]" : title);
        }
        return order;
    }
    testsupport::TemporaryFolder folder;
};

TEST_F(TableColumnLayoutTest, LayoutIsRestoredByIdentifierInATableWhoseColumnsMoved) {
    platform::UserDefaults defaults(folder.path / "settings.plist");
    const std::vector<std::string> titles{"name", "mass", "formula", "note"};
    {
        QTableView table;
        setColumns(table, titles);
        keepTableLayout(table, described(titles), TableLayoutStore::inDefaults(defaults, "CatalogTable"));
        // moveSection() takes places on screen, while the two calls after it take model columns.
        // Column 1 is therefore still mass and column 2 still formula after the move.
        table.horizontalHeader()->moveSection(3, 0); // note first
        table.setColumnWidth(1, pointsToPixels(table, 150));
        table.setColumnHidden(2, true);
        QApplication::processEvents();
        EXPECT_EQ(visualOrder(table), (std::vector<std::string>{"note", "name", "mass", "[formula]"}));
    }
    ASSERT_TRUE(defaults.object("CatalogTable"));

    // A later build: the model's columns come in another order, and one is new.
    const std::vector<std::string> later{"formula", "new", "mass", "name", "note"};
    QTableView table;
    setColumns(table, later);
    keepTableLayout(table, described(later), TableLayoutStore::inDefaults(defaults, "CatalogTable"));
    // The stored order is note, name, mass, formula, found here at model columns 4, 3, 2 and 0.
    // Column 1, "new", has no entry and goes behind them. Matching by position instead would have
    // hidden mass, which now stands at index 2.
    EXPECT_EQ(visualOrder(table), (std::vector<std::string>{"note", "name", "mass", "[formula]", "new"}));
    EXPECT_EQ(table.columnWidth(2), pointsToPixels(table, 150)) << "mass keeps its width";
    EXPECT_EQ(table.columnWidth(1), pointsToPixels(table, 60)) << "a new column starts at its ideal width";
}

TEST_F(TableColumnLayoutTest, ColumnsThatAreNotDescribedKeepTheirPlacesAndDamagedEntriesAreSkipped) {
    QTableView table;
    setColumns(table, {"fixed", "a", "b", "c"});
    // Model column 0, "fixed", is left out on purpose: the layout must not move it.
    std::vector<TableColumnDescription> columns{{1, "a", 10, 60, 100}, {2, "b", 10, 60, 100}, {3, "c", 10, 60, 100}};
    platform::PlistValue::Dictionary record;
    auto entry = [](std::int64_t order, std::int64_t width) {
        platform::PlistValue::Dictionary e;
        e["order"] = platform::PlistValue(order);
        e["width"] = platform::PlistValue(width);
        return platform::PlistValue(std::move(e));
    };
    record["c"] = entry(1, 5000); // wider than allowed
    record["b"] = platform::PlistValue(std::string("damaged"));
    record["a"] = entry(3, 50);
    record["gone"] = entry(0, 50);
    applyTableLayout(table, columns, platform::PlistValue(std::move(record)));
    // Orders 1 and 3 put c before a, and gaps in the numbers do not matter. The entry for b is not
    // a dictionary, so b counts as having none and follows them. "gone" has the lowest order but
    // no column, so it takes no place.
    EXPECT_EQ(visualOrder(table), (std::vector<std::string>{"fixed", "c", "a", "b"}));
    // Column 3 is c: its stored 5000 is cut to the largest width allowed, 100.
    EXPECT_EQ(table.columnWidth(3), pointsToPixels(table, 100));

    // A record of the wrong type leaves the layout applied before as it is.
    applyTableLayout(table, columns, platform::PlistValue(std::string("not a record")));
    EXPECT_EQ(visualOrder(table), (std::vector<std::string>{"fixed", "c", "a", "b"}));
}

TEST_F(TableColumnLayoutTest, AWindowGetsBackTheFrameKeptUnderItsNameAndDamagedFramesAreRefused) {
    platform::UserDefaults defaults(folder.path / "settings.plist");
    {
        QWidget window;
        // The name is set before the window gets its geometry, so the frame kept is the one from
        // the later change.
        setFrameAutosaveName(window, "Select Line Window", defaults);
        window.setGeometry(40, 50, 420, 310);
        window.show();
        window.close();
    }
    QWidget window;
    // This size differs from the stored one, so 420 by 310 can only come from the restored frame.
    window.resize(100, 100);
    setFrameAutosaveName(window, "Select Line Window", defaults);
    EXPECT_EQ(window.size(), QSize(420, 310));
    QWidget other;
    other.resize(100, 100);
    setFrameAutosaveName(other, "MaterialsDialog", defaults);
    EXPECT_EQ(other.size(), QSize(100, 100)) << "another name, no frame";

    EXPECT_EQ(windowFrame(windowFrameRecord(QRect(-5, 7, 30, 40))), QRect(-5, 7, 30, 40));
    // The record is valid except for one field, so each refusal has a single cause: first a width
    // of zero, then a width given as text.
    auto zeroWidth = windowFrameRecord(QRect(0, 0, 30, 40)).asDictionary();
    zeroWidth["width"] = platform::PlistValue(std::int64_t(0));
    EXPECT_EQ(windowFrame(platform::PlistValue(zeroWidth)), std::nullopt);
    auto text = zeroWidth;
    text["width"] = platform::PlistValue(std::string("30"));
    EXPECT_EQ(windowFrame(platform::PlistValue(text)), std::nullopt);
    EXPECT_EQ(windowFrame(platform::PlistValue(true)), std::nullopt);
}

} // namespace
} // namespace uiextensions
