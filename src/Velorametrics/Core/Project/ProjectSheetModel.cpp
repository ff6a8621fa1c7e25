#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"

#include <utility>

#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {

ProjectSheetModel::ProjectSheetModel(const std::shared_ptr<const Project>& project, std::shared_ptr<ProjectEditHistory> history)
    : project_(project),
      history_(requireHistory(history, project)),
      copy_(project->settingsCopy(true)), settings_(std::make_unique<ProjectViewModel>(copy_)) {}

ProjectSheetModel::~ProjectSheetModel() = default;

bool ProjectSheetModel::confirm() {
    const std::shared_ptr<const Project> edited = copy_;
    return history_->apply({"Project Settings", ProjectStatus::Kind::projectDidChange, {},
                            [edited](const ProjectWriter& w) {
                                Project& project = w.project();
                                // The settings with the notices of what they change, then the
                                // dates of the general page, which those notices leave out.
                                project.migrate(*edited);
                                project.projectGenerated = edited->projectGenerated;
                                project.projectLastChanged = edited->projectLastChanged;
                                // Taking over the settings compares the entries' physics only: an
                                // edited stretch parameter or reference voltage of an entry must
                                // not be lost, so such entries are taken over here, announced the
                                // same way.
                                for (const auto& [instrument, entry] : edited->spectrometers()) {
                                    const auto current = project.spectrometer(instrument);
                                    if (!entry || (current && Spectrometer::sameValues(*current, *entry))) continue;
                                    project.send(ProjectStatus::spectrometerWillChange(instrument));
                                    project.setSpectrometer(instrument, entry);
                                    project.send(ProjectStatus::spectrometerDidChange(instrument));
                                }
                            }});
}

} // namespace velorametrics
