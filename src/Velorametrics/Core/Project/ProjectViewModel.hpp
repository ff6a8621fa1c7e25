#pragma once

// The model of the project settings sheet's general page: the project's name, dates,
// description and main cluster molecule. Each value written after loading reaches the project
// it was made for at once: the sheet's private copy (`ProjectSheetModel`), never the document's
// own project, which changes only by the sheet's edit on "OK". The model holds the project
// weakly and writes nothing once it is gone. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace velorametrics {

class Project;

class ProjectViewModel {
public:
    explicit ProjectViewModel(const std::shared_ptr<Project>& project);
    ProjectViewModel(const ProjectViewModel&) = delete;
    ProjectViewModel& operator=(const ProjectViewModel&) = delete;

    platform::Published<std::string> projectName{std::string()};
    platform::Published<platform::Date> generated{platform::Date()};
    platform::Published<platform::Date> changed{platform::Date()};
    platform::Published<std::string> projectDescription{std::string()};
    platform::Published<std::optional<platform::UUID>> clusterBackbone{std::nullopt};
    /// The backbone line type of each cluster type of the project's cluster catalog, in catalog
    /// order, each identifier once; empty without a cluster catalog.
    std::vector<chemistry::LineType> clusterBackbones;

private:
    std::weak_ptr<Project> project_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
