/*
 * Checks the table model's text formatting, then runs three stored lines through a catalog, a view
 * model and the table. The second test is cumulative: each sort or filter acts on the state left
 * by the previous one, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogTableModel.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;

TEST(LineCatalogTableModel, CellTexts) {
    EXPECT_EQ(LineCatalogTableModel::massText(18.0106), "18.011 u");
    // The input is a fraction, so 0.0123 is scaled by 100 before three decimals are shown.
    EXPECT_EQ(LineCatalogTableModel::abundanceText(0.0123), "1.230 %");
}

class LineCatalogTableModelTest : public uiextensions::testing::WidgetTest {};

TEST_F(LineCatalogTableModelTest, ShowsTheFilteredRowsAndSortsThroughTheViewModel) {
    testing::CatalogDatabase db;
    auto water = LineType::fromDescriptiveString("H!L2!NO", std::nullopt, IonType::cation);
    water.shortName = "Zeta water";
    // Oxide gets no short name, which later exercises the fallback in the name sort.
    auto oxide = LineType::fromDescriptiveString("O", std::nullopt, IonType::anion);
    auto sodium = LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
    sodium.shortName = "Alpha";
    auto catalog = db.store<chemistry::LineTypeLibrary>("Dust");
    catalog->setCatalogItems({water, oxide, sodium});
    catalog->save(std::nullopt, false);
    const auto model = LineCatalogViewModel::make(catalog->uuid(), db.database, IonType::undefined, {});
    model->loadLineCatalog();
    LineCatalogTableModel table(model);
    table.refresh();

    // Reads the table afresh on each call, so the result reflects the current sort and filters.
    const auto column = [&table](int c) {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row) texts << table.index(row, c).data().toString();
        return texts;
    };
    EXPECT_EQ(table.headerData(1, Qt::Horizontal).toString(), "Short Name");
    EXPECT_EQ(table.headerData(2, Qt::Horizontal).toString(), "Chemical Formula");
    // Rows differ from the stored order water, oxide, sodium; they agree with ascending mass,
    // roughly 16, 18 and 23 u.
    EXPECT_EQ(column(1), (QStringList{"", "Zeta water", "Alpha"}));
    EXPECT_EQ(column(2)[1], "H₂O");
    EXPECT_EQ(table.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(table.index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // The formula column sorts by the ion name: the short name where there is one.
    table.sort(LineCatalogTableModel::line, Qt::AscendingOrder);
    // Oxide sorts under its formula, between Alpha and Zeta; comparing its blank short name would
    // put it first.
    EXPECT_EQ(column(1), (QStringList{"Alpha", "", "Zeta water"}));
    table.sort(LineCatalogTableModel::ionType, Qt::AscendingOrder);
    EXPECT_EQ(column(0), (QStringList{"⊕", "⊕", "⊖"})) << "cations together, then anions";

    // No refresh call follows: the table must track the view model itself.
    model->ionType.send(IonType::cation);
    EXPECT_EQ(table.rowCount(), 2);
    // Filters combine: cation leaves water and sodium, then the text leaves sodium.
    model->filter.send("Alp");
    EXPECT_EQ(column(1), QStringList{"Alpha"});
    EXPECT_EQ(table.rowOf(sodium.uuid), 0);
    // A filtered-out line must test false, distinct from the valid row 0 above.
    EXPECT_FALSE(table.rowOf(water.uuid));
}

} // namespace
} // namespace chemistryui
