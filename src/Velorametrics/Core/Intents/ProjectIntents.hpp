#pragma once

// The intents that act on a project's document window: create the project's content from a data
// file, and show the project settings dialog. Performing one posts it on the intent service; the
// document window of the named project carries it out (an intent that names no open project
// reaches no window).

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEntities.hpp"

namespace velorametrics {

/// "Create Project from Data": the window of `project` reads `file` into its project.
class CreateProjectIntent : public AppIntentBase<CreateProjectIntent> {
public:
    static constexpr std::string_view staticTitle = "Create Project from Data";

    /// "Source": empty only while the intent system fills the parameters.
    std::optional<ProjectSource> source;
    /// "File".
    std::optional<URLEntity> file;
    /// "Project".
    std::optional<ProjectEntity> project;

    CreateProjectIntent() = default;
    /// An H5 data file for a project; either may be absent.
    CreateProjectIntent(const std::optional<std::filesystem::path>& url, const std::shared_ptr<const Project>& project)
        : source(ProjectSource::h5Data), file(URLEntity::of(url)), project(ProjectEntity::of(project)) {}

    std::optional<platform::UUID> projectID() const override { return projectIDOf(project); }
    bool isForDocumentWindow() const override { return true; }

    /// Publishes a copy on the service. Main thread; never fails.
    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// "Open Project Dialog": the window of `project` shows its project settings sheet.
class OpenProjectIntent : public AppIntentBase<OpenProjectIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Project Dialog";

    /// "Project".
    std::optional<ProjectEntity> project;

    OpenProjectIntent() = default;
    explicit OpenProjectIntent(const std::shared_ptr<const Project>& project) : project(ProjectEntity::of(project)) {}

    std::optional<platform::UUID> projectID() const override { return projectIDOf(project); }
    bool isForDocumentWindow() const override { return true; }

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics
