#pragma once

// The state of the project settings sheet: a private deep copy of the document's project (its
// own spectrometer settings too), the settings model that the panes edit it through, and the
// sheet's two ends. "OK" applies the copy's settings to the document's project as one named edit
// of the document's history ("Project Settings", undone and redone as one step); "Cancel" drops
// the copy, and the document's project never saw an edit. The panes' own undo steps belong to
// the sheet's stack, not to the window's.
//
//     ProjectSheetModel sheet(document->project, document->history());
//     sheet.settings().projectName.send("Plume");   // the copy changes, the project does not
//     sheet.confirm();                              // one edit of the document
//
// Main thread only.

#include <memory>

namespace velorametrics {

class Project;
class ProjectEditHistory;
class ProjectViewModel;

class ProjectSheetModel {
public:
    /// Copies `project` (deep); the edit goes through `history`, the document's (without one, or
    /// with one of another project, a history of its own).
    ProjectSheetModel(const std::shared_ptr<const Project>& project, std::shared_ptr<ProjectEditHistory> history);
    ~ProjectSheetModel();
    ProjectSheetModel(const ProjectSheetModel&) = delete;
    ProjectSheetModel& operator=(const ProjectSheetModel&) = delete;

    /// The sheet's private copy; the panes' edits land here.
    /// The sheet's own copy, which its fields write; the document's project changes on `confirm()`.
    const std::shared_ptr<Project>& copy() const noexcept { return copy_; }
    /// The settings model over the copy.
    ProjectViewModel& settings() noexcept { return *settings_; }
    const std::shared_ptr<ProjectEditHistory>& history() const noexcept { return history_; }

    /// "OK": the copy's descriptive values and settings become the project's, between the
    /// project's notices, as the edit "Project Settings". True when anything changed (a step was
    /// recorded). Throws what loading a changed line catalog throws; the project is then as it
    /// was.
    bool confirm();

private:
    std::shared_ptr<const Project> project_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<Project> copy_;
    std::unique_ptr<ProjectViewModel> settings_;
};

} // namespace velorametrics
