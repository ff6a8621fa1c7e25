#include "Velorametrics/Core/Intents/IntentEntities.hpp"

#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

std::optional<ProjectEntity> ProjectEntity::of(const std::shared_ptr<Project>& project) {
    if (!project) return std::nullopt;
    return ProjectEntity{project->id, project->projectName};
}

std::string ProjectEntity::description() const { return project + " (" + id.uuidString() + ")"; }

std::optional<SpectrumEntity> SpectrumEntity::of(const std::shared_ptr<Spectrum>& spectrum) {
    if (!spectrum) return std::nullopt;
    return SpectrumEntity{spectrum->id(), spectrum->name};
}

std::string SpectrumEntity::description() const { return spectrum + " (" + id.uuidString() + ")"; }

std::optional<URLEntity> URLEntity::of(const std::optional<std::filesystem::path>& url) {
    if (!url) return std::nullopt;
    return URLEntity{*url, url->filename().string()};
}

} // namespace velorametrics
