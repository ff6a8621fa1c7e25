// Each chemistry window as it first opens, saved as a picture for a reviewer, with the checks
// that a window which opens too small for its content would fail: no table scrolls sideways.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <string>

#include "../CatalogDatabaseFixture.hpp"
#include "../ClusterCatalog/ClusterCatalogFixture.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogDefinitionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogDefinitionView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "ChemistryUI/Materials/MaterialsDialog.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;

// The bases supply db, ions, executor and saveScreenshot. The constructor fills the database
// before a test opens a window, because the windows receive a library's uuid rather than the
// library object and so depend on what was stored.
class ChemistryWindowScreenshotTest : public uiextensions::testing::WidgetTest, protected testing::ClusterCatalogFixture {
protected:
    ChemistryWindowScreenshotTest() {
        lines = db.store<chemistry::LineTypeLibrary>("Dust Salts");
        std::vector<LineType> items;
        for (const char* markup : {"!U23!NNa", "!U39!NK", "H!L2!NO", "!U12!NC!L8!NH!L10!NN!L4!NO!L2!N", "Na!U35!NCl"}) {
            auto type = LineType::fromDescriptiveString(markup, std::nullopt, IonType::cation);
            // Each line type is stored by itself first, and the same objects then become the
            // library's items, so an entry of the library and its stored line type share one uuid.
            chemistry::saveLineType(*db.database, type);
            items.push_back(type);
        }
        lines->setCatalogItems(items);
        lines->save(std::nullopt, false);
        auto compositions = std::make_shared<chemistry::CompositionTypeLibrary>();
        compositions->loadDefault();
        // The uuid has to be set before the save: the composition window is opened by
        // defaultLibraryUUID(), and this is the library it must find.
        compositions->setUUID(chemistry::CompositionTypeLibrary::defaultLibraryUUID());
        compositions->save(std::nullopt, false);
    }
    ~ChemistryWindowScreenshotTest() override {
        // This body runs before the members and bases are destroyed, so a dialog left open by a
        // test is closed while defaults and the database still exist.
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->close();
        // A widget released with deleteLater waits for a DeferredDelete event. Sending those
        // events here deletes it now instead of during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Shows the window as a user first sees it and saves its picture.
    void shoot(QWidget& window, const std::string& name) {
        window.show();
        QApplication::processEvents();
        // The first pass over the events lays out and paints the window, the executor then runs
        // work queued by the models, and the second pass brings the results of that work into the
        // picture.
        executor->runUntilIdle();
        QApplication::processEvents();
        // Widths in pixels follow the font size, which depends on the dpi. A different value is
        // reported, but the picture is still saved.
        EXPECT_EQ(window.logicalDpiX(), 96) << "the pictures are taken at 96 dpi";
        saveScreenshot(window, name);
    }
    /// Every column of the table is in view without scrolling sideways.
    static void expectWholeWidth(const QTableView& table, const std::string& name) {
        // isVisible() is true only while the window itself is shown, so call this after shoot();
        // on a hidden window this line would pass whatever the width.
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible()) << name << ": the table scrolls sideways";
        // Compares the summed column widths with the visible area, which also catches columns cut
        // off without a scroll bar. Columns of 200, 300 and 250 need 750 pixels: a viewport of 760
        // passes, one of 740 fails.
        EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width()) << name;
    }
    // Reading yields an empty value and writing does nothing, so column widths kept from an
    // earlier run cannot change a picture.
    uiextensions::TableLayoutStore noLayout() {
        return {[] { return platform::PlistValue(); }, [](const platform::PlistValue&) {}};
    }

    std::shared_ptr<chemistry::LineTypeLibrary> lines;
    // The file lies in the folder of the test database, which belongs to a base class and
    // therefore exists before this member is built.
    platform::UserDefaults defaults{db.folder.path / "defaults.plist"};
};

TEST_F(ChemistryWindowScreenshotTest, TheCatalogWindowsShowTheirTablesWhole) {
    LineCatalogView lineCatalog(lines->uuid(), IonType::undefined, db.database, {}, {}, {}, noLayout());
    shoot(lineCatalog, "chemistry-line-catalog-window");
    expectWholeWidth(*lineCatalog.definitionView()->table(), "line catalog");

    ClusterCatalogView clusterCatalog(ions->uuid(), lines->uuid(), db.database, false, false, false, {}, 0.02, noLayout());
    shoot(clusterCatalog, "chemistry-cluster-catalog-window");
    expectWholeWidth(*clusterCatalog.catalogTab()->table(), "cluster catalog");

    CompositionTypesCatalogView compositions(chemistry::CompositionTypeLibrary::defaultLibraryUUID(), db.database, false,
                                             false, {});
    shoot(compositions, "chemistry-composition-catalog-window");
    EXPECT_FALSE(compositions.model()->presentAlert.value()) << "the default catalog opens";
}

TEST_F(ChemistryWindowScreenshotTest, TheMaintenanceWindowOpensAtTheSizeOfItsTable) {
    LineTypeMaintenanceView maintenance(db.database, nullptr, noLayout());
    // Qt limits a top-level widget shown without a size of its own to two thirds of the screen,
    // here about 533 by 400, so the hint is applied explicitly before show().
    maintenance.resize(maintenance.sizeHint());
    shoot(maintenance, "chemistry-line-type-maintenance-window");
    // The offscreen screen is 800 by 600: the window takes nine tenths of it, not one column.
    EXPECT_GT(maintenance.width(), 700);
    // Nine tenths of the screen is 720 by 540, which leaves the two limits a margin of 20 and 40
    // pixels.
    EXPECT_GT(maintenance.height(), 500);
}

TEST_F(ChemistryWindowScreenshotTest, TheSheetsAsTheyOpen) {
    MaterialsDialog materials(&defaults);
    shoot(*materials.viewWindow(), "chemistry-materials-window");

    auto water = LineType::fromDescriptiveString("H!L2!NO", std::nullopt, IonType::cation);
    // The binding holds its own true value, so the editor starts as presented without an owner
    // behind it. The save action is empty, as the test only opens the editor.
    LineTypeEditorDialog editor({.lineType = water,
                                 .isPresented = uiextensions::Binding<bool>::stored(true),
                                 .clusterTypes = {},
                                 .mainIsotopologues = {},
                                 .hasTitle = false,
                                 .developer = false,
                                 .alwaysAllowSave = false,
                                 .saveAction = {},
                                 .title = {}});
    shoot(editor, "chemistry-line-type-editor");
}

} // namespace
} // namespace chemistryui
