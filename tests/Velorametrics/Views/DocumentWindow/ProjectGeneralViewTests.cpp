/*
 * Checks that the general page of a project writes its fields into the project and offers the
 * right backbone choices. The fixture fills a project without a cluster catalog, and page() builds
 * a view over it in a shown window and runs the executor until idle. The tests then act on the
 * widgets and read the project, the undo stack or the options back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUndoStack>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "../QtTestApplication.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"

namespace velorametrics {
namespace {

class ProjectGeneralPage : public ::testing::Test {
protected:
    ProjectGeneralPage() {
        project_->projectName = "Enceladus plume";
        project_->projectDescription = "Flyby E5";
        project_->projectGenerated = platform::Date(7.0e8);
        project_->setLineTypeLibrary(nullptr); // no cluster catalog
        project_->clusterBackbone.reset();
    }
    // The caller owns the view. As a local of the test it is destroyed before window_, which
    // belongs to the fixture.
    std::unique_ptr<ProjectGeneralView> page() {
        auto view = std::make_unique<ProjectGeneralView>(std::make_shared<ProjectViewModel>(project_), &window_);
        window_.show();
        executor_->runUntilIdle();
        return view;
    }

    QApplication& application_ = testsupport::qtApplication(); // before any widget
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
    QWidget window_;
    QUndoStack undo_;
};

TEST_F(ProjectGeneralPage, EditsWriteThroughAndDatesUndo) {
    uiextensions::setUndoStack(&window_, &undo_);
    auto view = page();
    EXPECT_EQ(view->nameField()->text(), "Enceladus plume");
    EXPECT_EQ(view->descriptionField()->toPlainText(), "Flyby E5");
    testsupport::writeScreenshot(*view, "ProjectGeneralView");

    view->nameField()->setText("Plume");
    // QLineEdit sends textEdited only for typing and not for setText, so the test emits it. The
    // description needs no such step.
    emit view->nameField()->textEdited("Plume");
    view->descriptionField()->setPlainText("Flyby E7");
    EXPECT_EQ(project_->projectName, "Plume");
    EXPECT_EQ(project_->projectDescription, "Flyby E7");
    EXPECT_EQ(undo_.count(), 0) << "name and description register no undo step here";

    const double before = project_->projectGenerated.timeIntervalSinceReferenceDate();
    view->generatedPicker()->setDateTime(view->generatedPicker()->dateTime().addDays(1));
    // One day is 86400 s. The tolerance of 60 s applies to the picker's value only: undo has to
    // bring back the stored date itself.
    EXPECT_NEAR(project_->projectGenerated.timeIntervalSinceReferenceDate(), before + 86400, 60);
    executor_->runUntilIdle();
    ASSERT_EQ(undo_.count(), 1);
    EXPECT_EQ(undo_.undoText(), "Generated");
    undo_.undo();
    EXPECT_DOUBLE_EQ(project_->projectGenerated.timeIntervalSinceReferenceDate(), before);
}

TEST_F(ProjectGeneralPage, MainClusterMoleculeOptions) {
    auto view = page();
    EXPECT_EQ(view->backboneOptions(), (QStringList{"None", "-"}));

    // With no catalog, a random ID matches no molecule, so the picker gains an entry for it
    // between "None" and "-".
    const auto stored = platform::UUID::random();
    project_->clusterBackbone = stored;
    auto withStored = page();
    EXPECT_EQ(withStored->backboneOptions(), (QStringList{"None", "Not in Catalog", "-"}));
    EXPECT_EQ(withStored->backbonePicker()->currentText(), "Not in Catalog");
    // Emitted by hand, since QComboBox sends activated only when a user chooses. Index 0 is
    // "None".
    emit withStored->backbonePicker()->activated(0);
    EXPECT_FALSE(project_->clusterBackbone) << "None removes the backbone";
    EXPECT_EQ(withStored->backboneOptions(), (QStringList{"None", "-"}));
}

} // namespace
} // namespace velorametrics
