#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"

#include <utility>

#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

namespace velorametrics {
namespace {

/// The values of two settings objects, not only the physics their equality compares (the copy's
/// objects have identities of their own, which do not count).
bool sameValues(const Spectrometer& a, const Spectrometer& b) {
    return a == b && a.stretchParameter == b.stretchParameter && a.referenceVoltage == b.referenceVoltage;
}

} // namespace

ProjectSheetModel::ProjectSheetModel(const std::shared_ptr<Project>& project, std::shared_ptr<ProjectEditHistory> history)
    : project_(project),
      history_(requireHistory(history, project)),
      copy_(project->copy(true)), settings_(std::make_unique<ProjectViewModel>(copy_)) {}

ProjectSheetModel::~ProjectSheetModel() = default;

bool ProjectSheetModel::confirm() {
    const std::shared_ptr<Project> edited = copy_;
    return history_->apply({"Project Settings", ProjectStatus::Kind::projectDidChange, {}, true,
                            [edited](Project& project) {
                                // The settings with the notices of what they change, then the
                                // dates of the general page, which those notices leave out.
                                project.migrate(*edited);
                                project.projectGenerated = edited->projectGenerated;
                                project.projectLastChanged = edited->projectLastChanged;
                                // Taking over the settings compares the entries' physics only: an
                                // edited stretch parameter or reference voltage of an entry must
                                // not be lost, so such entries are taken over here, announced the
                                // same way.
                                for (const auto& [instrument, entry] : edited->spectrometers) {
                                    const auto found = project.spectrometers.find(instrument);
                                    const bool same = found != project.spectrometers.end() && found->second &&
                                                      entry && sameValues(*found->second, *entry);
                                    if (same || !entry) continue;
                                    project.send(ProjectStatus::spectrometerWillChange(instrument));
                                    project.spectrometers[instrument] = entry;
                                    project.send(ProjectStatus::spectrometerDidChange(instrument));
                                }
                            }});
}

} // namespace velorametrics
