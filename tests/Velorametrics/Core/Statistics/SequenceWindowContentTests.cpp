#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"

namespace velorametrics {
namespace {

using Branch = SequenceWindowContent::Branch;

class SequenceWindowContentTest : public ::testing::Test {
protected:
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager preferences{defaults};
    platform::NotificationCenter center;
    VelorametricsAppModel appModel{preferences, center};
    std::shared_ptr<VelorametricsDocument> located = std::make_shared<VelorametricsDocument>();
    std::shared_ptr<VelorametricsDocument> current = std::make_shared<VelorametricsDocument>();
};

TEST_F(SequenceWindowContentTest, LocatedProjectElseCurrentDocumentElseEmpty) {
    const auto spectrum = platform::UUID::random(), selected = platform::UUID::random();
    current->project->selectedSpectrumIDSubject.send(selected);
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
    EXPECT_EQ(content.branch, Branch::current);
    EXPECT_EQ(content.project, current->project);

    appModel.removeDocument(current);
    EXPECT_EQ(SequenceWindowContent::resolve(appModel, id, std::nullopt).branch, Branch::empty);
}

} // namespace
} // namespace velorametrics
