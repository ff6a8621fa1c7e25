/*
 * Follows the line catalog picker of the reference pane through one sequence: a stored catalog
 * missing from the list, a choice, its undo and redo, and a list that shrinks. The picker shows
 * names, but the model and the project hold the catalog's UUID, and index -1 stands for a UUID
 * without an entry.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QUndoStack>

#include "../QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectReferenceView.hpp"

namespace velorametrics {
namespace {

TEST(ProjectReferencePane, ChoicesAreUndoneAndUnlistedCatalogsShowNoEntry) {
    QApplication& application = testsupport::qtApplication();
    (void)application;
    auto executor = platform::TestExecutor::install();
    auto project = Project::makeNew();
    auto model = std::make_shared<ProjectViewModel>(project);
    const auto first = platform::UUID::random(), second = platform::UUID::random(), gone = platform::UUID::random();
    // Two catalogs of one name: told apart by position only.
    model->lineCatalogMapping = {{"Ice", first}, {"Ice", second}};
    model->lineCatalogUUID.send(gone);

    QWidget window;
    QUndoStack undo;
    uiextensions::setUndoStack(&window, &undo);
    // The window owns the pane as its parent, and the pane's choices land on the stack set on that
    // window.
    auto* pane = new ProjectReferenceView(model, &window);
    window.show();
    executor->runUntilIdle();
    ASSERT_EQ(pane->catalogPicker()->count(), 2);
    EXPECT_EQ(pane->catalogPicker()->itemText(1), "Ice");
    EXPECT_EQ(pane->catalogPicker()->currentIndex(), -1);
    EXPECT_EQ(model->lineCatalogUUID.value(), gone) << "showing the pane changes nothing";
    testsupport::writeScreenshot(window, "project-settings-reference");

    pane->catalogPicker()->setCurrentIndex(1);
    // The signal is emitted by hand because setCurrentIndex alone does not send activated. Row 1
    // must give second, although both rows read Ice.
    emit pane->catalogPicker()->activated(1);
    executor->runUntilIdle();
    EXPECT_EQ(model->lineCatalogUUID.value(), second);
    EXPECT_EQ(project->lineCatalogUUID, second) << "written back to the edited project";
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), "Line Catalog");
    undo.undo();
    EXPECT_EQ(model->lineCatalogUUID.value(), gone);
    EXPECT_EQ(pane->catalogPicker()->currentIndex(), -1);
    undo.redo();
    EXPECT_EQ(pane->catalogPicker()->currentIndex(), 1);

    // The model's list read again (a catalog deleted in another window): the entries follow.
    model->lineCatalogMapping = {{"Ice", first}};
    // Announces the new list, and the picker's entries follow it. The stored choice is not
    // replaced by the one catalog left.
    model->lineCatalogMappingDidChange.send({});
    ASSERT_EQ(pane->catalogPicker()->count(), 1);
    EXPECT_EQ(pane->catalogPicker()->currentIndex(), -1) << "the deleted choice shows no entry";
    EXPECT_EQ(model->lineCatalogUUID.value(), second);

    model->lineCatalogMapping.clear();
    ProjectReferenceView empty(model);
    EXPECT_EQ(empty.catalogPicker()->count(), 0);
}

} // namespace
} // namespace velorametrics
