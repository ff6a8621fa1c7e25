/*
 * Settles what the statistics and catalog buttons show and carry. Titles are looked up in the
 * window kind registry at each call, whereas a statistics button fixes its project and spectrum
 * once, in its constructor, so a later change of selection does not reach it.
 */
#include "Velorametrics/Core/Intents/IntentButtons.hpp"

#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

std::string_view statisticsButtonTitle(StatisticsViewer statistics) noexcept {
    const WindowKind* kind = WindowKindRegistry::shared().kind(statistics);
    // A viewer without a registered kind gets an empty title.
    return kind ? std::string_view(kind->buttonTitle) : std::string_view();
}

std::string_view catalogButtonTitle(CatalogType catalog) noexcept {
    if (const WindowKind* kind = WindowKindRegistry::shared().kind(catalog)) return kind->buttonTitle;
    // The catalogs that have no window yet keep their buttons' names.
    switch (catalog) {
    case CatalogType::instrumentsCatalog: return "Instruments";
    case CatalogType::targetsCatalog: return "Targets";
    case CatalogType::materialsCatalog: return "Materials";
    case CatalogType::spectrumTemplate: return "Spectrum Templates";
    // Reached by a catalog that has neither a registered kind nor a name above.
    default: return {};
    }
}

OpenStatisticsButton::OpenStatisticsButton(StatisticsViewer statistics, std::shared_ptr<const Project> project,
                                           std::shared_ptr<const Spectrum> spectrum, std::optional<std::string> icon,
                                           const std::shared_ptr<const Project>& currentDocumentProject)
    : statistics(statistics), icon(std::move(icon)), project(std::move(project)), spectrum(std::move(spectrum)) {
    // The parameters of the same names have been moved from and are null by now, so the members
    // must be tested through this. Both may stay null when no document project is given.
    if (!this->project) this->project = currentDocumentProject;
    if (!this->spectrum && currentDocumentProject)
        // Found in place: a menu makes a button for each statistics window at each showing.
        this->spectrum = currentDocumentProject->spectrum(
            currentDocumentProject->windowState().selectedSpectrumIDSubject.value());
}

OpenCatalogIntent CatalogButton::intent() const {
    return OpenCatalogIntent(CatalogEntity{platform::UUID::random(), std::nullopt, std::string(title()), catalog},
                             project);
}

} // namespace velorametrics
