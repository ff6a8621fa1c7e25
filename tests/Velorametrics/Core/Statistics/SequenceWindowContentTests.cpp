/*
 * Checks how a window's content is chosen from a project identifier and a spectrum identifier, and
 * how the window model passes changes of that choice on. The fixture builds two documents without
 * opening them; the tests add them to the app model and make them current step by step, because
 * the order of these steps decides the branch. The first test calls the resolver after a step,
 * while the second listens to the window model's signals and compares the branches it collected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"
#include "Velorametrics/Core/Statistics/StatisticsWindowModel.hpp"

namespace velorametrics {
namespace {

using Branch = SequenceWindowContent::Branch;

class SequenceWindowContentTest : public ::testing::Test {
protected:
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    // The members are built in the order of their declaration: the defaults need the folder's
    // path, the preferences need the defaults, and the app model needs the preferences and the
    // center.
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager preferences{defaults};
    platform::NotificationCenter center;
    VelorametricsAppModel appModel{preferences, center};
    std::shared_ptr<VelorametricsDocument> located = std::make_shared<VelorametricsDocument>();
    std::shared_ptr<VelorametricsDocument> current = std::make_shared<VelorametricsDocument>();
};

TEST_F(SequenceWindowContentTest, LocatedProjectElseCurrentDocumentElseEmpty) {
    const auto spectrum = platform::UUID::random(), selected = platform::UUID::random();
    current->project->windowState().selectedSpectrumIDSubject.send(selected);
    const auto id = located->project->id;

    EXPECT_EQ(SequenceWindowContent::resolve(appModel, id, spectrum).branch, Branch::empty) << "nothing open";

    appModel.add(current);
    appModel.setCurrentDocument(current);
    auto content = SequenceWindowContent::resolve(appModel, id, spectrum);
    EXPECT_EQ(content.branch, Branch::current) << "the located project is not open";
    EXPECT_EQ(content.project, current->project);
    EXPECT_EQ(content.spectrumID, selected) << "the current project's selected spectrum, not the requested one";

    appModel.add(located);
    content = SequenceWindowContent::resolve(appModel, id, spectrum);
    EXPECT_EQ(content.branch, Branch::located);
    EXPECT_EQ(content.project, located->project);
    EXPECT_EQ(content.spectrumID, spectrum);

    // A cluster locator without spectrum falls through to the current document.
    content = SequenceWindowContent::resolve(appModel, id, std::nullopt);
    // The same two documents are open as in the step before, so the missing spectrum alone turns
    // the branch from located to current.
    EXPECT_EQ(content.branch, Branch::current);
    EXPECT_EQ(content.project, current->project);

    appModel.removeDocument(current);
    // The located document is still open here, yet without a spectrum identifier it does not
    // count, and no current document is left to fall back on.
    EXPECT_EQ(SequenceWindowContent::resolve(appModel, id, std::nullopt).branch, Branch::empty);
}

TEST_F(SequenceWindowContentTest, TheWindowModelSendsEachNewBranchAndClosesWithItsOwnProject) {
    const auto model = StatisticsWindowModel::make(appModel, located->project->id, platform::UUID::random());
    std::vector<Branch> shown;
    int closings = 0;
    auto contents = model->content.sink([&](const SequenceWindowContent& content) { shown.push_back(content.branch); });
    auto closing = model->shouldClose.sink([&](const auto&) { ++closings; });

    appModel.add(current);
    appModel.setCurrentDocument(current);
    // Adding the document is enough to move from current to located; it becomes the current
    // document one line later, which sends nothing more.
    appModel.add(located);
    appModel.setCurrentDocument(located);
    appModel.setCurrentDocument(current); // still located: no new content
    EXPECT_EQ(shown, (std::vector<Branch>{Branch::empty, Branch::current, Branch::located}));

    // The request carries a project identifier and reaches the model whatever the project, so the
    // model has to compare it with its own.
    appModel.requestDismiss.send(current->project->id);
    EXPECT_EQ(closings, 0) << "another project's window went";
    appModel.requestDismiss.send(located->project->id);
    EXPECT_EQ(closings, 1);
    EXPECT_NE(model->presentations(), nullptr);
}

} // namespace
} // namespace velorametrics
