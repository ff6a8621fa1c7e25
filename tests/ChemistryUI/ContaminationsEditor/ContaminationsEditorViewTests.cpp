/*
 * Drives the contaminations editor through its own controls, inside a shown host widget and
 * against a catalog of two cations saved to the test database. An action such as choose() or
 * commit() changes a control, the editor hands the changed Contamination to a callback that
 * appends it to edits, and a named step lands on undoStack. The tests compare those two records
 * with the view model and with what the controls display. Each test first calls editor(), which
 * builds and settles the view, and several drain the executor between actions. The cases cover
 * species pickers, thresholds, model parameters and a catalog that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../FormInput.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorContaminationView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorControlParameterView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorModelView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorView.hpp"
#include "ChemistryUI/ContaminationsEditor/ParameterView.hpp"
#include "ChemistryUI/ContaminationsEditor/SpeciesPicker.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using testing::choose;
using testing::commit;
using chemistry::Contamination;
using chemistry::ContaminationModel;
using chemistry::ControlParameter;
using chemistry::LineType;
using customunits::IonType;

class ContaminationsEditorViewTest : public uiextensions::testing::WidgetTest {
protected:
    ContaminationsEditorViewTest() {
        auto sodium = LineType();
        sodium.shortName = "Na";
        sodium.ionType = IonType::cation;
        sodium.setMass(22.98977);
        auto potassium = LineType();
        potassium.shortName = "K";
        potassium.ionType = IonType::cation;
        potassium.setMass(38.96371);
        catalog->setName("Cations");
        // The order matters to the tests: the pickers are expected to list sodium before
        // potassium, and catalogItems()[1] is taken to be potassium.
        catalog->setCatalogItems({sodium, potassium});
        // The editor receives only the catalog's UUID, so the catalog has to be in the database
        // before a view is built.
        catalog->save(std::nullopt, false);
        uiextensions::setUndoStack(host.get(), &undoStack);
        host->resize(460, 330);
    }
    // Destroys the host, and the editor inside it, while edits, undoStack and the base class are
    // still alive; the editor's callback writes to edits through this.
    ~ContaminationsEditorViewTest() override { host.reset(); }

    // Without a catalogID the editor gets the fixture's catalog; a test passes another ID to make
    // the load fail. The layout reparents the view to host, so host deletes it and the returned
    // pointer must not be deleted. Call it once per test, since a QWidget takes only one layout.
    ContaminationsEditorView* editor(const Contamination& contamination, std::optional<platform::UUID> catalogID = {}) {
        auto* view = new ContaminationsEditorView(contamination, catalogID.value_or(catalog->uuid()),
                                                  customunits::Polarity::positive, false,
                                                  [this](const Contamination& c) { edits.push_back(c); });
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(view);
        host->show();
        // Runs the queued work before returning, so that callers see pickers and alerts in their
        // settled state.
        executor->runUntilIdle();
        return view;
    }
    // Keeps entries without text as empty strings, so the expected lists also fix where such an
    // entry stands between the fixed choices and the species.
    static std::vector<std::string> texts(const QComboBox& box) {
        std::vector<std::string> result;
        for (int i = 0; i < box.count(); ++i) result.push_back(box.itemText(i).toStdString());
        return result;
    }

    testing::CatalogDatabase database;
    std::shared_ptr<chemistry::LineTypeLibrary> catalog = std::make_shared<chemistry::LineTypeLibrary>();
    QUndoStack undoStack;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::vector<Contamination> edits;
};

TEST_F(ContaminationsEditorViewTest, SpeciesPickersOfferTheCatalogAndAMissingSpeciesAsNotInCatalog) {
    Contamination contamination;
    contamination.specieUUID = platform::UUID::random(); // not in the catalog
    auto* view = editor(contamination);
    auto* picker = view->contaminationView()->contaminantPicker();
    // Masses are rounded to four decimals: 22.98977 reads 22.9898 and 38.96371 reads 38.9637. "Not
    // in Catalog" is listed only because this contamination's species is unknown; the reference
    // picker, with nothing stored, lacks it.
    EXPECT_EQ(texts(*picker), (std::vector<std::string>{"Undefined", "Not in Catalog", "", "Na (22.9898 u)", "K (38.9637 u)"}));
    EXPECT_EQ(picker->currentText(), "Not in Catalog");
    EXPECT_EQ(texts(*view->modelView()->referencePicker()), (std::vector<std::string>{"Undefined", "", "Na (22.9898 u)", "K (38.9637 u)"}));
    EXPECT_EQ(view->modelView()->referencePicker()->currentText(), "Undefined");

    // This entry is already current, so setCurrentIndex() changes nothing and it is the activated
    // signal from choose() that puts the editor to the test.
    choose(*picker, "Not in Catalog"); // keeps the stored species
    EXPECT_TRUE(edits.empty());
    choose(*picker, "K (38.9637 u)");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].specieUUID, catalog->catalogItems()[1].uuid);
    EXPECT_FALSE(picker->showsNotInCatalog());
    EXPECT_EQ(undoStack.undoText(), "Contaminant");
    undoStack.undo();
    EXPECT_EQ(picker->currentText(), "Not in Catalog");
    EXPECT_EQ(view->model()->specie.value(), contamination.specieUUID);

    // Another contamination clears the window's undo stack; the same one again does not.
    executor->runUntilIdle();
    choose(*picker, "Na (22.9898 u)");
    // The count is 1, not 2: the undone "Contaminant" step was still on the stack, and pushing a
    // new step onto a QUndoStack discards the steps that could be redone.
    ASSERT_EQ(undoStack.count(), 1);
    // The argument still carries the random species while the editor now shows sodium, so a
    // difference in content alone must not clear the stack.
    view->setContamination(contamination);
    EXPECT_EQ(undoStack.count(), 1);
    view->setContamination(Contamination());
    EXPECT_EQ(undoStack.count(), 0);
    EXPECT_EQ(picker->currentText(), "Undefined");

    view->tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    saveScreenshot(*host, "contaminations-editor-contamination");
}

TEST_F(ContaminationsEditorViewTest, ThresholdsFollowTheirTogglesAndTheControlParametersUnit) {
    Contamination contamination;
    contamination.hasLowerThreshold = true;
    contamination.lowerThreshold = 2.5;
    auto* view = editor(contamination);
    // isVisible() is true only if all ancestors are shown too, so the pane's tab has to be current
    // before the fields are checked.
    view->tabs()->setCurrentIndex(1);
    auto* pane = view->controlParameterView();
    EXPECT_EQ(pane->dependsOnPicker()->currentText(), "Speed");
    EXPECT_TRUE(pane->lowerThresholdField()->isVisible());
    EXPECT_FALSE(pane->upperThresholdField()->isVisible());
    EXPECT_EQ(pane->lowerThresholdField()->text(), "2.50 km/s");
    QApplication::processEvents();
    saveScreenshot(*host, "contaminations-editor-dependency");

    choose(*pane->dependsOnPicker(), "Energy");
    EXPECT_EQ(pane->lowerThresholdField()->text(), "2.50 J");
    EXPECT_EQ(view->model()->contamination.lowerThreshold, 2.5) << "the number is not converted";
    choose(*pane->dependsOnPicker(), "Fixed");
    EXPECT_EQ(pane->lowerThresholdField()->text(), "2.5") << "no unit, and the digits the value needs";
    executor->runUntilIdle();

    pane->upperThresholdToggle()->click();
    EXPECT_TRUE(pane->upperThresholdField()->isVisible());
    EXPECT_EQ(undoStack.undoText(), "Upper Threshold");
    executor->runUntilIdle();
    commit(pane->upperThresholdField(), "0.5");
    EXPECT_EQ(edits.back().upperThreshold, 0.5) << "below the lower threshold: accepted";
    EXPECT_EQ(undoStack.undoText(), "Upper Threshold");
    executor->runUntilIdle();
    // Hiding and showing again changes the flag only; the stored 2.5 is untouched by the toggle
    // and comes back in the field.
    pane->lowerThresholdToggle()->click();
    EXPECT_EQ(undoStack.undoText(), "Has Lower Threshold");
    EXPECT_FALSE(pane->lowerThresholdField()->isVisible());
    pane->lowerThresholdToggle()->click();
    EXPECT_EQ(pane->lowerThresholdField()->text(), "2.5") << "hidden values stay";
}

TEST_F(ContaminationsEditorViewTest, TheModelPaneShowsOneSectionPerParameterOfTheModel) {
    Contamination contamination;
    contamination.contaminationModelParameters = {1.5, 2.0};
    contamination.contaminationModelParametersSigma = {0.1, 0.2};
    auto* view = editor(contamination);
    // The sections' isVisible() checks below need this tab to be the current one.
    view->tabs()->setCurrentIndex(2);
    auto* pane = view->modelView();
    struct Case {
        const char* model;
        bool first, second;
    };
    // "None" comes last and hides both sections, which is why Power Law is chosen again
    // afterwards. That second parameter still reads 2 then, so switching models does not discard
    // the stored values.
    for (const auto& [model, first, second] : {Case{"Constant", true, false}, Case{"Power Law", true, true}, Case{"None", false, false}}) {
        SCOPED_TRACE(model);
        choose(*pane->modelPicker(), model);
        EXPECT_EQ(pane->parameter1()->isVisible(), first);
        EXPECT_EQ(pane->parameter2()->isVisible(), second);
    }
    choose(*pane->modelPicker(), "Power Law");
    EXPECT_EQ(pane->parameter1()->title(), "Parameter 1");
    EXPECT_EQ(pane->parameter2()->valueField()->text(), "2");
    executor->runUntilIdle();
    commit(pane->parameter2()->sigmaField(), "0.25");
    EXPECT_EQ(undoStack.undoText(), "Parameter 2Δ");
    // The edit carries the whole list: only the second uncertainty moves from 0.2 to 0.25, and the
    // first keeps its 0.1.
    EXPECT_EQ(edits.back().contaminationModelParametersSigma, (std::vector<double>{0.1, 0.25}));
    executor->runUntilIdle();
    commit(pane->parameter1()->valueField(), "1.75");
    EXPECT_EQ(undoStack.undoText(), "Parameter 1");
    QApplication::processEvents();
    saveScreenshot(*host, "contaminations-editor-model");
}

TEST_F(ContaminationsEditorViewTest, AMissingCatalogIsShownAsAnAlertAndTheEditorStaysUsable) {
    // A random UUID matches no saved catalog, so loading fails while the editor opens.
    auto* view = editor(Contamination(), platform::UUID::random());
    auto* box = testing::shownBox(view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Failed to load line catalog");
    EXPECT_EQ(box->buttons().size(), 1);
    testing::answer(view, "OK");
    // Answering the box has to clear both the flag that presents the alert and the alert itself.
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_FALSE(view->model()->alert);
    EXPECT_EQ(texts(*view->contaminationView()->contaminantPicker()), (std::vector<std::string>{"Undefined", ""}));
    commit(view->contaminationView()->massField(), "57.5");
    EXPECT_EQ(edits.back().mass, 57.5);
    const auto count = edits.size();
    // One entry is below 0 and one far above any accepted mass. Neither adds an edit, and the
    // field returns to the last accepted 57.5, shown with three decimals.
    for (const char* typed : {"-5", "1e39"}) commit(view->contaminationView()->massField(), typed);
    EXPECT_EQ(edits.size(), count) << "a mass no ion has is no edit";
    EXPECT_EQ(view->contaminationView()->massField()->text(), "57.500 u");
}

} // namespace
} // namespace chemistryui
