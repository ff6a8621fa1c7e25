#pragma once

// The intents that open statistics and catalog windows; the application scene opens the window
// of a posted intent's locator (VelorametricsAppScene::openWindowForIntent).

#include <memory>
#include <optional>

#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEntities.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {

/// Asks for one of the five statistics windows of a project (and, for the sequence windows, of
/// a spectrum). The window is opened by the observers of the intent service.
class OpenStatisticsViewerIntent : public AppIntentBase<OpenStatisticsViewerIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Event Statistics";

    /// "Statistics": required; empty only while the intent system fills the parameters.
    std::optional<StatisticsViewer> statistics;
    /// "Project".
    std::optional<ProjectEntity> project;
    /// "Spectrum".
    std::optional<SpectrumEntity> spectrum;
    /// The window to open; not a parameter.
    std::optional<WindowLocator> locator;

    /// Empty parameters and no locator (the intent system fills the parameters).
    OpenStatisticsViewerIntent() = default;
    /// Without a spectrum the project's selected spectrum stands for it.
    OpenStatisticsViewerIntent(StatisticsViewer statistics, const std::shared_ptr<const Project>& project,
                               const std::shared_ptr<const Spectrum>& spectrum);

    std::optional<platform::UUID> projectID() const override { return projectIDOf(project); }

    /// The locator of the window kind registered for `statistics`: none without a project id or
    /// such a kind; the sequence windows also need a spectrum id.
    static std::optional<WindowLocator> windowLocator(StatisticsViewer statistics,
                                                      const std::optional<platform::UUID>& projectID,
                                                      const std::optional<platform::UUID>& spectrumID);

    /// Publishes a copy on the service. Main thread.
    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// Asks for the catalog window of a project.
class OpenCatalogIntent : public AppIntentBase<OpenCatalogIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Catalog";

    /// "Catalog": required; empty only while the intent system fills the parameters.
    std::optional<CatalogEntity> catalog;
    /// "Project".
    std::optional<ProjectEntity> project;
    std::optional<WindowLocator> locator;

    OpenCatalogIntent() = default;
    /// With a project, the locator of the window kind of the catalog's type (the line,
    /// composition and cluster type catalogs have one); a type without a window kind is logged
    /// and gets no locator, so the intent opens nothing. Without a project there is no locator.
    OpenCatalogIntent(CatalogEntity catalog, const std::shared_ptr<const Project>& project);

    std::optional<platform::UUID> projectID() const override { return projectIDOf(project); }

    /// The locator of a catalog kind's window for a project; none for the catalog kinds without
    /// a registered window kind.
    static std::optional<WindowLocator> windowLocator(CatalogType type, const platform::UUID& projectID);

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics
