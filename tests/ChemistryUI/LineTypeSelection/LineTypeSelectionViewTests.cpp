#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionPanel.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionTableModel.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "LineCatalogFixture.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;
using Values = LineTypeSelectionViewModel::Values;

class LineTypeSelectionViewTest : public uiextensions::testing::WidgetTest {
protected:
    ~LineTypeSelectionViewTest() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// A shown picker whose callback records what it is handed (and the flag at that moment).
    LineTypeSelectionView& shown(Values values, bool withCallback = true) {
        LineTypeSelectionView::OnDismiss onDismiss;
        if (withCallback)
            onDismiss = [this](const std::optional<LineType>& chosen) {
                handed.push_back(chosen ? chosen->shortName : std::string("nothing"));
                flagAtCallback = flag.get();
            };
        view = std::make_unique<LineTypeSelectionView>(flag, std::move(values), onDismiss);
        view->show();
        QApplication::processEvents();
        return *view;
    }
    Values catalog(std::optional<platform::UUID> typeUUID = std::nullopt) const {
        return {.typeUUID = typeUUID, .lineTypeLibrary = fixture.catalog->uuid(), .ionType = IonType::cation,
                .title = "Add Line"};
    }
    static QStringList column(const LineTypeSelectionView& picker, int column) {
        const auto& model = picker.tableModel();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) texts << model.data(model.index(row, column)).toString();
        return texts;
    }
    static void clickRow(LineTypeSelectionView& picker, const QString& name) {
        const int row = int(column(picker, LineTypeSelectionTableModel::name).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        picker.table()->selectRow(row);
    }

    testing::LineCatalog fixture;
    uiextensions::Binding<bool> flag = uiextensions::Binding<bool>::stored(true);
    std::unique_ptr<LineTypeSelectionView> view;
    std::vector<std::string> handed;
    std::optional<bool> flagAtCallback;
};

TEST_F(LineTypeSelectionViewTest, ShowsTheTitleTheRowsAndTheirMassesAndPreselects) {
    auto& picker = shown(catalog(fixture.water.uuid));
    ASSERT_TRUE(picker.titleLabel());
    EXPECT_EQ(picker.titleLabel()->text(), "Add Line");
    EXPECT_EQ(picker.size(), QSize(394, 310));
    EXPECT_EQ(picker.table()->size(), QSize(354, 192));
    EXPECT_EQ(picker.searchField()->placeholder(), "Search...");
    const auto& model = picker.tableModel();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Molecule");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Mass");
    EXPECT_EQ(column(picker, 1), (QStringList{"Carbon", "Hydroxyl", "Water", "Na"}));
    EXPECT_EQ(column(picker, 0)[2], "H₂O");
    EXPECT_EQ(column(picker, 2)[2], "18.015 u") << "the natural water's mass through the formatter";
    EXPECT_EQ(picker.table()->selectionModel()->selectedRows().value(0).row(), 2) << "the preselected row shows selected";
    EXPECT_TRUE(picker.okButton()->isDefault());

    for (const auto& [mass, text] : {std::pair{1234.5, "1234.500 u"}, {18.0106, "18.011 u"}, {0.0, "0.000 u"}})
        EXPECT_EQ(LineTypeSelectionView::massText(mass), text);

    auto& untitled = shown({.presentedTypes = std::vector{fixture.carbon}});
    EXPECT_FALSE(untitled.titleLabel()) << "an empty title shows no heading";
    EXPECT_EQ(column(untitled, 1), QStringList{"Carbon"});
}

TEST_F(LineTypeSelectionViewTest, OKHandsBackTheRowLastSelected) {
    struct Case {
        const char* what;
        std::optional<platform::UUID> typeUUID;
        std::function<void(LineTypeSelectionView&)> act;
        std::string handed;
    };
    const Case cases[] = {
        {"right after opening", std::nullopt, [](auto&) {}, "Carbon"},
        {"right after opening with a preselection", fixture.hydroxyl.uuid, [](auto&) {}, "Hydroxyl"},
        {"a preselection that is not offered", fixture.oxide.uuid, [](auto&) {}, "Carbon"},
        {"a clicked row", std::nullopt, [](auto& p) { clickRow(p, "Na"); }, "Na"},
        {"a row clicked and then the selection cleared", std::nullopt,
         [](auto& p) {
             clickRow(p, "Water");
             p.table()->clearSelection();
         },
         "Water"},
        {"a search that hides the selected row", std::nullopt,
         [](auto& p) {
             clickRow(p, "Water");
             QTest::keyClicks(p.searchField()->textField(), "Na");
             ASSERT_EQ(p.tableModel().rowCount(), 1);
         },
         "Water"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        flag.set(true);
        auto& picker = shown(catalog(c.typeUUID));
        c.act(picker);
        picker.okButton()->click();
        EXPECT_EQ(handed, std::vector<std::string>{c.handed});
        EXPECT_EQ(flagAtCallback, false) << "the flag is cleared before the callback runs";
    }
}

TEST_F(LineTypeSelectionViewTest, CancelEscapeAndAnEmptyTableHandBackNothing) {
    auto& picker = shown(catalog());
    clickRow(picker, "Na");
    picker.cancelButton()->click();
    EXPECT_EQ(handed, std::vector<std::string>{"nothing"});
    EXPECT_FALSE(flag.get());
    EXPECT_TRUE(picker.isVisible()) << "the opener's flag ends the sheet, not the sheet itself";

    flag.set(true);
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_EQ(handed, (std::vector<std::string>{"nothing", "nothing"}));
    EXPECT_FALSE(flag.get());

    handed.clear();
    flag.set(true);
    auto& empty = shown({.presentedTypes = std::vector<LineType>{}});
    EXPECT_EQ(empty.tableModel().rowCount(), 0);
    empty.okButton()->click();
    EXPECT_EQ(handed, std::vector<std::string>{"nothing"});
    EXPECT_FALSE(flag.get());
}

TEST_F(LineTypeSelectionViewTest, WithoutACallbackTheButtonsOnlyClearTheFlag) {
    auto& picker = shown(catalog(), false);
    auto& model = *picker.viewModel();
    model.selectedLineType.reset();
    picker.okButton()->click();
    EXPECT_FALSE(flag.get());
    EXPECT_FALSE(model.selectedLineType) << "OK without a callback leaves the model's selection alone";
    flag.set(true);
    picker.cancelButton()->click();
    EXPECT_FALSE(flag.get());
}

TEST_F(LineTypeSelectionViewTest, EveryHeaderSortsByMass) {
    auto& picker = shown(catalog());
    auto* header = picker.table()->horizontalHeader();
    for (int section : {LineTypeSelectionTableModel::name, LineTypeSelectionTableModel::molecule}) {
        header->setSortIndicator(section, Qt::DescendingOrder);
        EXPECT_EQ(column(picker, 1), (QStringList{"Na", "Water", "Hydroxyl", "Carbon"})) << section;
        header->setSortIndicator(section, Qt::AscendingOrder);
        EXPECT_EQ(column(picker, 1), (QStringList{"Carbon", "Hydroxyl", "Water", "Na"})) << section;
    }
    // A prepared model keeps its order when the picker starts.
    auto model = std::make_shared<LineTypeSelectionViewModel>(catalog());
    model->sortOrder.send({{LineTypeSelectionViewModel::ItemComparator::Order::reverse}});
    view = std::make_unique<LineTypeSelectionView>(flag, model, nullptr);
    view->show();
    EXPECT_EQ(column(*view, 1), (QStringList{"Na", "Water", "Hydroxyl", "Carbon"}));
    EXPECT_FALSE(view->viewModel()->noUndefinedLineType) << "a prepared model is used as it is";
}

TEST_F(LineTypeSelectionViewTest, ThePickerAlwaysAsksForNoUndefinedLineType) {
    Values values = catalog();
    values.noUndefinedLineType = false;
    auto& picker = shown(values);
    EXPECT_TRUE(picker.viewModel()->noUndefinedLineType);
}

TEST_F(LineTypeSelectionViewTest, AFailedLoadShowsOneAlertWithTheErrorsText) {
    auto& picker = shown({.lineTypeLibrary = platform::UUID::random(), .title = "Add Line"});
    QApplication::processEvents();
    auto* box = picker.alertBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Failed to load line types!");
    EXPECT_EQ(box->informativeText(), "Undefined archive");
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(picker.tableModel().rowCount(), 0);
    box->buttons().front()->click();
    QApplication::processEvents();
    EXPECT_FALSE(picker.viewModel()->alert.value()) << "closing the alert clears it";
    EXPECT_FALSE(picker.alertBox());
}

TEST_F(LineTypeSelectionViewTest, ScreenshotWithASearchText) {
    auto& picker = shown(catalog());
    QTest::keyClicks(picker.searchField()->textField(), "a");
    QApplication::processEvents();
    EXPECT_EQ(column(picker, 1), (QStringList{"Carbon", "Water", "Na"}));
    saveScreenshot(picker, "line-type-selection-search");
}

// ---- Panel ------------------------------------------------------------------------------------

class LineTypeSelectionPanelTest : public uiextensions::testing::WidgetTest {
protected:
    LineTypeSelectionPanelTest() : defaults(fixture.database.folder.path / "defaults.plist") {
        parent = std::make_unique<QWidget>();
        parent->resize(700, 500);
        parent->show();
    }
    ~LineTypeSelectionPanelTest() override {
        panel.reset();
        parent.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open() {
        panel = LineTypeSelectionPanel::make(
            {.lineTypeLibrary = fixture.catalog->uuid(), .ionType = IonType::cation, .title = "Add Line"}, &defaults);
        panel->beginSheet(parent.get(), [this](const std::optional<LineType>& chosen) {
            completed.push_back(chosen ? chosen->shortName : std::string("nothing"));
        });
        QApplication::processEvents();
    }

    testing::LineCatalog fixture;
    platform::UserDefaults defaults;
    std::unique_ptr<QWidget> parent;
    std::shared_ptr<LineTypeSelectionPanel> panel;
    std::vector<std::string> completed;
};

TEST_F(LineTypeSelectionPanelTest, OKAndCancelEndTheSheetAndRunTheCompletion) {
    open();
    auto* sheet = panel->viewWindow();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), parent.get());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(panel->isPresented());
    sheet->table()->selectRow(2);
    sheet->okButton()->click();
    EXPECT_EQ(completed, std::vector<std::string>{"Water"});
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(panel->isPresented());
    EXPECT_TRUE(defaults.object(LineTypeSelectionPanel::frameName)) << "the frame is kept";

    open();
    panel->viewWindow()->cancelButton()->click();
    EXPECT_EQ(completed, (std::vector<std::string>{"Water", "nothing"}));
    EXPECT_FALSE(panel->viewWindow()->isVisible());
}

TEST_F(LineTypeSelectionPanelTest, TheCompletionRunsAfterTheParentHasGoneAndAGonePanelCallsNothing) {
    open();
    parent.reset();
    EXPECT_FALSE(panel->sheetParent());
    EXPECT_FALSE(panel->viewWindow()) << "the sheet went with its window";
    panel->dismiss(fixture.carbon);
    EXPECT_EQ(completed, std::vector<std::string>{"Carbon"});

    parent = std::make_unique<QWidget>();
    parent->show();
    open();
    QPointer<LineTypeSelectionView> sheet = panel->viewWindow();
    panel.reset();
    ASSERT_TRUE(sheet);
    sheet->okButton()->click();
    EXPECT_EQ(completed, std::vector<std::string>{"Carbon"}) << "a panel that is gone calls nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "the sheet goes with its panel";
}

} // namespace
} // namespace chemistryui
