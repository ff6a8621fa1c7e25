#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

#include <algorithm>
#include <utility>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

/// Subscribes to the values set after now (the current value is skipped).
template <class T, class Write>
platform::Cancellable writeBack(platform::Published<T>& published, std::weak_ptr<Project> project, Write write) {
    auto first = std::make_shared<bool>(true);
    return published.sink([first, project, write](const T& value) {
        if (std::exchange(*first, false)) return;
        if (auto target = project.lock()) write(*target, value);
    });
}

} // namespace

ProjectViewModel::ProjectViewModel(const std::shared_ptr<Project>& project) : project_(project) {
    projectName.send(project->projectName);
    generated.send(project->projectGenerated);
    changed.send(project->projectLastChanged);
    projectDescription.send(project->projectDescription);
    clusterBackbone.send(project->clusterBackbone);
    if (project->lineTypeLibrary)
        if (const auto clusters = project->lineTypeLibrary->clusterTypeLibrary())
            for (const auto& clusterType : clusters->catalogItems()) {
                auto backbone = clusterType.cluster();
                const bool listed = std::any_of(clusterBackbones.begin(), clusterBackbones.end(),
                                                [&](const auto& type) { return type.uuid == backbone.uuid; });
                if (!listed) clusterBackbones.push_back(std::move(backbone));
            }
    subscriptions_.push_back(writeBack(projectName, project_, [](Project& p, const std::string& v) { p.projectName = v; }));
    subscriptions_.push_back(writeBack(generated, project_, [](Project& p, const platform::Date& v) { p.projectGenerated = v; }));
    subscriptions_.push_back(writeBack(changed, project_, [](Project& p, const platform::Date& v) { p.projectLastChanged = v; }));
    subscriptions_.push_back(
        writeBack(projectDescription, project_, [](Project& p, const std::string& v) { p.projectDescription = v; }));
    subscriptions_.push_back(writeBack(clusterBackbone, project_,
                                       [](Project& p, const std::optional<platform::UUID>& v) { p.clusterBackbone = v; }));
}

} // namespace velorametrics
