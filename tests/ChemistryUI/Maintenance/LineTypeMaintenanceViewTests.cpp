#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include "../CatalogDatabaseFixture.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;

/// A column layout kept in memory (nothing goes to the user's settings).
uiextensions::TableLayoutStore memoryLayout(std::shared_ptr<std::optional<platform::PlistValue>> kept =
                                                std::make_shared<std::optional<platform::PlistValue>>()) {
    return {[kept] { return *kept; }, [kept](const platform::PlistValue& record) { *kept = record; }};
}

class LineTypeMaintenanceViewTest : public uiextensions::testing::WidgetTest {
protected:
    LineTypeMaintenanceViewTest() {
        for (const auto& [markup, ionType] : std::vector<std::pair<const char*, IonType>>{
                 {"H!L2!NO", IonType::cation}, {"Na", IonType::cation}, {"!U13!NC", IonType::cation},
                 {"CO!L2!N", IonType::anion}, {"OH", IonType::anion}}) {
            auto type = LineType::fromDescriptiveString(markup, std::nullopt, ionType);
            chemistry::saveLineType(*database.database, type);
            types.push_back(type);
        }
    }
    /// Runs the model's work and the widgets' pending events until both are idle.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            executor->runUntilIdle();
            QApplication::processEvents();
        }
    }
    std::unique_ptr<LineTypeMaintenanceView> shownView() {
        auto view = std::make_unique<LineTypeMaintenanceView>(database.database, nullptr, memoryLayout());
        view->resize(640, 420);
        view->show();
        settle();
        return view;
    }

    testing::CatalogDatabase database;
    std::vector<LineType> types;
};

TEST_F(LineTypeMaintenanceViewTest, ANewWindowLoadsAndShowsEveryTypeUnfiltered) {
    const auto view = shownView();
    EXPECT_EQ(view->polarityPicker()->currentText(), "All");
    EXPECT_EQ(view->polarityPicker()->count(), 3);
    EXPECT_EQ(view->polarityPicker()->itemText(1), "Cations");
    EXPECT_EQ(view->polarityPicker()->itemText(2), "Anions");
    EXPECT_EQ(view->searchField()->findChild<QLineEdit*>()->text(), "");
    EXPECT_FALSE(view->busyIndicator()->isVisible());
    EXPECT_EQ(view->table()->model()->rowCount(), int(types.size()));
    EXPECT_EQ(view->updateButton()->toolTip(), "");
    EXPECT_EQ(view->updateButton()->property("systemSymbol").toString(), "arrow.triangle.2.circlepath.circle");
    // Sorted by mass: the lightest type (¹³C) first.
    EXPECT_EQ(view->table()->model()->index(0, 1).data().toString(), "¹³C");
    saveScreenshot(*view, "line-type-maintenance");
}

TEST_F(LineTypeMaintenanceViewTest, TakesNoInputWhileTheModelIsBusy) {
    const auto view = shownView();
    view->model()->isProcessing.send(true);
    QApplication::processEvents();
    EXPECT_TRUE(view->busyIndicator()->isVisible());
    EXPECT_FALSE(view->polarityPicker()->isEnabled());
    EXPECT_FALSE(view->table()->isEnabled());
    EXPECT_FALSE(view->searchField()->isEnabled());
    EXPECT_FALSE(view->updateButton()->isEnabled());
    saveScreenshot(*view, "line-type-maintenance-busy");
    view->model()->isProcessing.send(false);
    EXPECT_FALSE(view->busyIndicator()->isVisible());
    EXPECT_TRUE(view->updateButton()->isEnabled());
}

TEST_F(LineTypeMaintenanceViewTest, ForwardsTheSearchTextAndThePolarity) {
    const auto view = shownView();
    auto* field = view->searchField()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Na");
    EXPECT_EQ(view->model()->filter.value(), "Na");
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 1);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(view->model()->filter.value(), "N");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(view->model()->filter.value(), "");

    view->polarityPicker()->setCurrentIndex(2);
    EXPECT_EQ(view->model()->ionType.value(), IonType::anion);
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 2);
    view->model()->ionType.send(IonType::cation);
    EXPECT_EQ(view->polarityPicker()->currentText(), "Cations");
}

TEST_F(LineTypeMaintenanceViewTest, ShowsTheModelsAlertAndOKClearsIt) {
    const auto view = shownView();
    view->model()->showAlert("Failed to update types in database!", LineTypeMaintenanceError::differentIonTypes());
    settle();
    auto* box = testing::shownBox(view.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Failed to update types in database!");
    EXPECT_EQ(box->informativeText(), "Types must have same polarity");
    saveScreenshot(*box, "line-type-maintenance-alert");
    testing::answer(view.get(), "OK");
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_FALSE(view->model()->alert.value());
}

TEST_F(LineTypeMaintenanceViewTest, TheUpdateButtonWritesEveryType) {
    auto stale = types[1];
    stale.molecule.abundance = stale.abundance = 0.5;
    chemistry::saveLineType(*database.database, stale);
    const auto view = shownView();
    view->updateButton()->click();
    settle();
    EXPECT_FALSE(view->model()->isProcessing.value());
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_EQ(chemistry::lineType(*database.database, stale.uuid)->abundance, 1.0);
}

} // namespace
} // namespace chemistryui
