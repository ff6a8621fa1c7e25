/*
 * Checks that a settings sheet works on a copy of the project: edits reach the project on
 * confirm(), and dropping the sheet discards them. The cancel and confirm tests take a Settings
 * snapshot of the project, edit through the sheet's copy, and compare a later snapshot with the
 * first. The fixture shares one project and one edit history between the sheet and the assertions,
 * and records the project's notices, so a confirmed edit can be undone, redone and counted from
 * outside the sheet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {
namespace {

using Kind = ProjectStatus::Kind;

/// The values the sheet can change, with the spectrometer entry's object and values.
struct Settings {
    std::string name, description;
    double generated = 0, changed = 0, minimumAbundance = 0;
    std::shared_ptr<const Spectrometer> user;
    double userStretch = 0;
    // Compares the user entry by pointer, so a restored project must hold the very same
    // Spectrometer object. The stretch is compared by value as well, which catches a write made
    // into that object in place.
    bool operator==(const Settings&) const = default;

    static Settings of(const Project& p) {
        const auto& user = p.spectrometers().at(Instrument::user);
        return {p.projectName,
                p.projectDescription,
                p.projectGenerated.timeIntervalSinceReferenceDate(),
                p.projectLastChanged.timeIntervalSinceReferenceDate(),
                p.minimumAbundance,
                user,
                user->stretchParameter};
    }
};

class ProjectSheet : public ::testing::Test {
protected:
    ProjectSheet() {
        project_->projectName = "Enceladus plume";
        // Subscribes in the constructor body, when seen_ already exists, and after the rename
        // above, so seen_ starts empty for the test.
        notices_ = project_->statusSubject().sink([this](const ProjectStatus& s) { seen_.push_back(s.kind()); });
    }
    /// Edits on two panes: the general page's fields and, as the instrument pane does, the
    /// spectrometer entry of the copy.
    static void edit(ProjectSheetModel& sheet) {
        sheet.settings().projectName.send("Plume");
        sheet.settings().projectDescription.send("Flyby E7");
        sheet.settings().generated.send(platform::Date(7.0e8));
        sheet.copy()->minimumAbundance = 1e-4;
        // The user entry is held as a pointer to const, so it is changed through this callback and
        // not by writing to the entry directly.
        sheet.copy()->changeSpectrometer(Instrument::user, [&](Spectrometer& s) { s.stretchParameter = 5e-7; });
    }

    // Comes first because members are built in declaration order: the executor is installed before
    // the project and its history are made.
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    platform::Cancellable notices_;
    std::vector<Kind> seen_;
};

TEST_F(ProjectSheet, CancelLeavesTheProjectAndItsHistoryUntouched) {
    const auto before = Settings::of(*project_);
    {
        ProjectSheetModel sheet(project_, history_);
        edit(sheet);
        EXPECT_EQ(sheet.copy()->projectName, "Plume");
        EXPECT_EQ(Settings::of(*project_), before) << "the panes edit the copy only";
    } // Cancel: the sheet and its copy are dropped
    EXPECT_EQ(Settings::of(*project_), before);
    EXPECT_TRUE(history_->isClean());
    EXPECT_TRUE(seen_.empty());
}

TEST_F(ProjectSheet, OKIsOneNamedEditThatUndoesAndRedoesExactly) {
    const auto before = Settings::of(*project_);
    ProjectSheetModel sheet(project_, history_);
    edit(sheet);
    EXPECT_TRUE(sheet.confirm());
    const auto after = Settings::of(*project_);
    // Writes to the sheet's copy after it was confirmed. The project must stay at the confirmed
    // 5e-7 and not follow the copy to 6e-7.
    sheet.copy()->changeSpectrometer(Instrument::user, [](Spectrometer& s) { s.stretchParameter = 6e-7; });
    EXPECT_EQ(Settings::of(*project_), after) << "the copy taken over shares nothing writable";
    EXPECT_EQ(after.name, "Plume");
    EXPECT_EQ(after.description, "Flyby E7");
    EXPECT_EQ(after.generated, 7.0e8);
    EXPECT_EQ(after.minimumAbundance, 1e-4);
    EXPECT_EQ(after.userStretch, 5e-7);
    EXPECT_EQ(history_->count(), 1u);
    EXPECT_EQ(history_->undoName(), "Project Settings");
    EXPECT_FALSE(history_->isClean());
    ASSERT_FALSE(seen_.empty());
    // The other notices must lie between these two, so the first and last entries are checked by
    // position and the inner ones by searching.
    EXPECT_EQ(seen_.front(), Kind::projectWillChange);
    EXPECT_EQ(seen_.back(), Kind::projectDidChange);
    // What the settings change is announced too, so that the windows recompute.
    EXPECT_NE(std::find(seen_.begin(), seen_.end(), Kind::spectrumDidChange), seen_.end());
    EXPECT_NE(std::find(seen_.begin(), seen_.end(), Kind::spectrometerDidChange), seen_.end());

    history_->undo();
    EXPECT_EQ(Settings::of(*project_), before) << "the entry's own object and values come back";
    EXPECT_TRUE(history_->isClean());
    history_->redo();
    EXPECT_EQ(Settings::of(*project_), after);

    // A second sheet starts from the project as redone, so its copy equals the project. confirm()
    // then returns false and the history stays at one step.
    ProjectSheetModel unchanged(project_, history_);
    EXPECT_FALSE(unchanged.confirm()) << "OK without an edit records no step";
    EXPECT_EQ(history_->count(), 1u);
}

TEST_F(ProjectSheet, TheSheetNeverMakesAHistoryOfItsOwn) {
    // The constructor is expected to end the process here. EXPECT_DEATH runs the statement in a
    // child process and matches the text against its error output, so this fixture's project is
    // not affected.
    EXPECT_DEATH(ProjectSheetModel(project_, std::make_shared<ProjectEditHistory>(Project::makeNew())),
                 "another project's edit history");
    EXPECT_DEATH(ProjectSheetModel(project_, nullptr), "without the document's edit history");
}

} // namespace
} // namespace velorametrics
