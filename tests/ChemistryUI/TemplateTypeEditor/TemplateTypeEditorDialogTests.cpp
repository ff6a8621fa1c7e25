/*
 * Exercises the template type dialog tab by tab and checks the edited copy in its model, the names
 * of its undo steps and what it hands over on Save. The fixture supplies two line types and a host
 * widget that owns the dialogs, and its helper opens a dialog whose save callback appends to a
 * list. Tests look at the model while a dialog is open and at that list after its buttons have
 * closed it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../FormInput.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Kit/ColorWell.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorDialog.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorLineTypeView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProbabilityView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProfileView.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using testing::choose;
using testing::commit;
using chemistry::ControlParameter;
using chemistry::LineType;
using chemistry::TemplateType;
using chemistry::ThresholdModel;

class TemplateTypeEditorDialogTest : public uiextensions::testing::WidgetTest {
protected:
    TemplateTypeEditorDialogTest() {
        // The order matters to the tests: index 0 is Na, from which they build their templates,
        // and index 1 is K, to which they switch.
        for (const auto& [name, mass] : {std::pair{"Na", 22.98977}, std::pair{"K", 38.96371}}) {
            LineType type;
            type.shortName = name;
            type.setMass(mass);
            lineTypes.push_back(type);
        }
        auto catalog = std::make_shared<chemistry::LineTypeLibrary>();
        catalog->setName("Cations");
        catalog->setCatalogItems(lineTypes);
        catalog->save(std::nullopt, false);
        host->show();
    }
    // The dialogs are children of the host and their callbacks refer to `saved`. Members are
    // destroyed in reverse order, so without this reset `saved` would be gone before the dialogs
    // are.
    ~TemplateTypeEditorDialogTest() override { host.reset(); }

    // The host owns the dialog, so a test may open several and deletes none itself. `offered` is
    // the list for the line type picker and may be empty.
    TemplateTypeEditorDialog* dialog(const TemplateType& type, std::vector<LineType> offered) {
        auto* made = new TemplateTypeEditorDialog(type, false, std::move(offered),
                                                  [this](const TemplateType& t) { saved.push_back(t); }, host.get());
        // open() returns at once, whereas exec() would block the test until somebody closed the
        // dialog.
        made->open();
        executor->runUntilIdle();
        return made;
    }

    testing::CatalogDatabase database;
    std::vector<LineType> lineTypes;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::vector<TemplateType> saved;
};

TEST_F(TemplateTypeEditorDialogTest, SaveIsEnabledByAnEditAndHandsTheEditedCopyOverAfterClosing) {
    TemplateType type(lineTypes[0]);
    auto* d = dialog(type, lineTypes);
    EXPECT_EQ(d->selectedTab(), TemplateTypeEditorDialog::Tab::lineType);
    EXPECT_EQ(d->tabBar()->tabText(0), "Line Type");
    EXPECT_EQ(d->tabBar()->tabText(1), "Probability");
    EXPECT_EQ(d->tabBar()->tabText(2), "Line Profile");
    EXPECT_LT(d->saveButton()->x(), d->cancelButton()->x());
    EXPECT_FALSE(d->saveButton()->isEnabled()) << "the first-display copy is no edit";
    EXPECT_EQ(d->model()->templateType.value().uuid, type.uuid);
    auto* lineTab = d->lineTypeView();
    EXPECT_EQ(lineTab->footer()->text().toStdString(), type.uuid.uuidString());
    EXPECT_EQ(lineTab->massField()->text(), "22.98977 u") << "the mass's digits, not another mass";
    EXPECT_FALSE(lineTab->massField()->isEnabled());
    QApplication::processEvents();
    saveScreenshot(*d, "template-type-editor-line-type");

    // The mass field is disabled, so choosing another line type is how its value changes here:
    // from 22.98977 u to 38.96371 u.
    choose(*lineTab->lineTypePicker(), "K");
    EXPECT_EQ(lineTab->massField()->text(), "38.96371 u") << "the mass follows the chosen line type";
    EXPECT_EQ(d->undoStack()->undoText(), "Line Type");
    EXPECT_TRUE(d->saveButton()->isEnabled());
    executor->runUntilIdle();
    commit(lineTab->massMarginField(), "0.25");
    EXPECT_EQ(d->undoStack()->undoText(), "Mass Margin");
    executor->runUntilIdle();
    lineTab->colorWell()->openDialog();
    ASSERT_NE(lineTab->colorWell()->dialog(), nullptr);
    // The signal is emitted by hand in place of a user's choice in the colour dialog. The alpha of
    // 128 is there to show that transparency is carried over too.
    emit lineTab->colorWell()->dialog()->colorSelected(QColor(200, 30, 30, 128));
    lineTab->colorWell()->dialog()->close();
    EXPECT_EQ(d->undoStack()->undoText(), "Label Color");

    d->selectTab(TemplateTypeEditorDialog::Tab::probability);
    d->selectTab(TemplateTypeEditorDialog::Tab::lineType);
    EXPECT_EQ(lineTab->massMarginField()->text(), "0.250 u") << "edits stay across tab switches";

    d->saveButton()->click();
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(saved.size(), 1u);
    // The uuid and the creation time must remain those of the original, so that the result is the
    // same template edited and not a new one.
    EXPECT_EQ(saved[0].uuid, type.uuid);
    EXPECT_EQ(saved[0].lineTypeUUID, lineTypes[1].uuid);
    EXPECT_EQ(saved[0].massMargin, 0.25);
    // 128/255 is about 0.50196. One step of an 8-bit alpha is about 0.0039, so the tolerance
    // absorbs rounding but would still catch a neighbouring alpha value.
    EXPECT_NEAR(saved[0].color.alpha, 128.0 / 255.0, 1e-4);
    EXPECT_EQ(saved[0].createdOn, type.createdOn);

    // `type` itself still has Na, because the first dialog worked on a copy. Choosing K is
    // therefore a real edit that Cancel has to drop.
    auto* cancelled = dialog(type, lineTypes);
    choose(*cancelled->lineTypeView()->lineTypePicker(), "K");
    cancelled->cancelButton()->click();
    EXPECT_EQ(saved.size(), 1u) << "Cancel hands nothing over";
}

TEST_F(TemplateTypeEditorDialogTest, TheLineTypeSectionNeedsLineTypesToOffer) {
    auto* d = dialog(TemplateType(lineTypes[0]), {});
    EXPECT_EQ(d->lineTypeView()->lineTypePicker(), nullptr);
    EXPECT_TRUE(d->lineTypeView()->massMarginField()->isVisible());
    EXPECT_TRUE(d->lineTypeView()->footer()->isVisible());

    TemplateType unlisted; // its line type is not among those offered
    auto* e = dialog(unlisted, lineTypes);
    // An index of -1 means that nothing is selected. Showing the first entry instead would suggest
    // a line type that the template does not have.
    EXPECT_EQ(e->lineTypeView()->lineTypePicker()->currentIndex(), -1);
}

TEST_F(TemplateTypeEditorDialogTest, ThresholdRowsFollowTheControlParameterAndTheModel) {
    TemplateType type(lineTypes[0]);
    type.controlParameter = ControlParameter::speed;
    type.thresholdModel = ThresholdModel::fermi;
    // Two different values, so that a mix-up of the two threshold fields would show.
    type.controlParameterThresholds = {2.0, 8.0};
    auto* d = dialog(type, lineTypes);
    d->selectTab(TemplateTypeEditorDialog::Tab::probability);
    auto* tab = d->probabilityView();
    EXPECT_TRUE(tab->rowShown(tab->thresholdParameter2Field()));
    EXPECT_EQ(tab->thresholdParameter1Field()->text(), "2.00 km/s");
    QApplication::processEvents();
    saveScreenshot(*d, "template-type-editor-probability");

    choose(*tab->controlParameterPicker(), "Energy");
    // Another control parameter changes the unit but does not convert the number: 2.00 km/s
    // becomes 2.00 J, and the stored thresholds stay 2 and 8.
    EXPECT_EQ(tab->thresholdParameter1Field()->text(), "2.00 J");
    EXPECT_EQ(d->model()->templateType.value().controlParameterThresholds, (std::vector<double>{2.0, 8.0}));
    EXPECT_EQ(d->undoStack()->undoText(), "Control Parameter");
    // Pairs a threshold model's display name with whether it needs the second threshold row; the
    // first row is expected for all four.
    struct Case {
        const char* model;
        bool second;
    };
    // Fermi Model comes last so that the loop ends with both rows in use, which the Energy Density
    // check further down needs.
    for (const auto& [model, second] : {Case{"Lower Threshold", false}, Case{"Upper Threshold", false},
                                        Case{"Undefined", false}, Case{"Fermi Model", true}}) {
        SCOPED_TRACE(model);
        choose(*tab->thresholdModelPicker(), model);
        EXPECT_TRUE(tab->rowShown(tab->thresholdParameter1Field()));
        EXPECT_EQ(tab->rowShown(tab->thresholdParameter2Field()), second);
    }
    EXPECT_EQ(d->undoStack()->undoText(), "Threshold Model");
    // A fixed control parameter has no threshold at all, so the model picker disappears together
    // with both value rows.
    choose(*tab->controlParameterPicker(), "Fixed");
    EXPECT_FALSE(tab->rowShown(tab->thresholdModelPicker()));
    EXPECT_FALSE(tab->rowShown(tab->thresholdParameter1Field()));
    EXPECT_FALSE(tab->rowShown(tab->thresholdParameter2Field()));
    choose(*tab->controlParameterPicker(), "Energy Density");
    EXPECT_EQ(tab->thresholdParameter2Field()->text(), "8.00 J/m²") << "hidden rows keep their values";

    executor->runUntilIdle();
    // Taken as a baseline once pending work has run, so that the accepted 0.75 and the three
    // refused inputs can all be shown to add no step.
    const int steps = d->undoStack()->count();
    commit(tab->detectionProbabilityField(), "0.75");
    EXPECT_EQ(d->model()->templateType.value().detectionProbability, 0.75);
    // Values above one and below zero are refused and the previous 0.75 stays, rather than being
    // clamped to the nearest limit.
    for (const char* typed : {"1.5", "-0.1", "1e39"}) {
        commit(tab->detectionProbabilityField(), typed);
        EXPECT_EQ(d->model()->templateType.value().detectionProbability, 0.75) << typed << " is no probability";
    }
    EXPECT_EQ(d->undoStack()->count(), steps) << "the probability has no undo step";
    executor->runUntilIdle();
    commit(tab->thresholdParameter2Field(), "9");
    EXPECT_EQ(d->undoStack()->undoText(), "Threshold Parameter 2");
}

TEST_F(TemplateTypeEditorDialogTest, TheProfilePickerListsEveryModelByShortName) {
    auto* d = dialog(TemplateType(lineTypes[0]), lineTypes);
    d->selectTab(TemplateTypeEditorDialog::Tab::profile);
    auto* picker = d->profileView()->profilePicker();
    // The picker must list the models in the order of allModels(), because the checks match a row
    // with a model by index.
    const auto models = chemistry::LineShapeModel::allModels();
    ASSERT_EQ(picker->count(), static_cast<int>(models.size()));
    EXPECT_EQ(picker->itemText(0).toStdString(), models[0].shortName());
    QApplication::processEvents();
    saveScreenshot(*d, "template-type-editor-profile");
    // The entry is chosen by its text, and the model then has to hold the second element of the
    // list.
    choose(*picker, picker->itemText(1));
    EXPECT_EQ(d->model()->templateType.value().lineShapeModel, models[1]);
    EXPECT_EQ(d->undoStack()->undoText(), "Profile Model");
}

} // namespace
} // namespace chemistryui
