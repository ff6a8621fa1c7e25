#pragma once

// The buttons that open a project's statistics and catalog windows, as values: what they show
// and the intent a click performs. The widgets that draw them are in Views/IntentButtonViews.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Velorametrics/Core/Intents/WindowIntents.hpp"

namespace velorametrics {

/// "Ion Cluster Sequence", "Molecule Sequence", "Composition Speed Dependence",
/// "Line Area Speed Dependence", "Sequence Speed Dependence": the button titles of their window
/// kinds.
std::string_view statisticsButtonTitle(StatisticsViewer statistics) noexcept;
/// "Line Catalogs", "Composition Types", "Cluster Catalogs", "Instruments", "Targets",
/// "Materials", "Spectrum Templates": the button titles of their window kinds (WindowKindRegistry),
/// and the buttons' own names for the catalogs without a window.
std::string_view catalogButtonTitle(CatalogType catalog) noexcept;

/// Opens one of the five statistics windows.
struct OpenStatisticsButton {
    StatisticsViewer statistics;
    /// A symbol name (icon theme) or an image of the program's own; none for a text button.
    std::optional<std::string> icon;
    std::shared_ptr<const Project> project;
    std::shared_ptr<const Spectrum> spectrum;

    /// Absent values are settled now, from the current document's project: the project itself,
    /// and its selected spectrum (taken from there even when a project is given).
    OpenStatisticsButton(StatisticsViewer statistics, std::shared_ptr<const Project> project,
                         std::shared_ptr<const Spectrum> spectrum, std::optional<std::string> icon,
                         const std::shared_ptr<const Project>& currentDocumentProject);

    std::string_view title() const noexcept { return statisticsButtonTitle(statistics); }
    OpenStatisticsViewerIntent intent() const { return OpenStatisticsViewerIntent(statistics, project, spectrum); }
    /// Performs the intent, whatever the project: without one it carries no locator and opens
    /// nothing.
    void click(AppIntentService& service = AppIntentService::shared()) const { intent().perform(service); }
};

/// Opens the catalog window of a project; only for the line, composition and cluster type
/// catalogs.
struct CatalogButton {
    CatalogType catalog;
    std::optional<std::string> icon;
    std::shared_ptr<const Project> project;

    std::string_view title() const noexcept { return catalogButtonTitle(catalog); }
    /// A new catalog entity (new id) named by the button's title each time.
    OpenCatalogIntent intent() const;
    void click(AppIntentService& service = AppIntentService::shared()) const { intent().perform(service); }
};

} // namespace velorametrics
