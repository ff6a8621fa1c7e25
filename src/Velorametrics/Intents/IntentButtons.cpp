/*
 * Gives the buttons their fixed titles and settles what they open. A statistics button fixes its
 * project and spectrum once, at construction, while a catalog button builds a new intent at every
 * intent() call.
 */
#include "Velorametrics/Intents/IntentButtons.hpp"

#include <array>

#include "Velorametrics/Model/Project/Project.hpp"

namespace velorametrics {

std::string_view statisticsButtonTitle(StatisticsViewer statistics) noexcept {
    // The enumerator's numeric value is the index, so value 2 yields "Composition Speed
    // Dependence". Valid values are 0 to 4, and reordering the enumeration means reordering this
    // table.
    static constexpr std::array<std::string_view, 5> titles{"Ion Cluster Sequence", "Molecule Sequence",
                                                            "Composition Speed Dependence",
                                                            "Line Area Speed Dependence", "Sequence Speed Dependence"};
    return titles[static_cast<std::size_t>(statistics)];
}

std::string_view catalogButtonTitle(CatalogType catalog) noexcept {
    static constexpr std::array<std::string_view, 7> titles{"Line Catalogs", "Composition Types", "Cluster Catalogs",
                                                            "Instruments",   "Targets",           "Materials",
                                                            "Spectrum Templates"};
    return titles[static_cast<std::size_t>(catalog)];
}

OpenStatisticsButton::OpenStatisticsButton(StatisticsViewer statistics, std::shared_ptr<Project> project,
                                           std::shared_ptr<Spectrum> spectrum, std::optional<std::string> icon,
                                           const std::shared_ptr<Project>& currentDocumentProject)
    : statistics(statistics), icon(std::move(icon)), project(std::move(project)), spectrum(std::move(spectrum)) {
    // The parameters share the members' names and were moved from above, so this-> is needed to
    // test what was really stored.
    if (!this->project) this->project = currentDocumentProject;
    if (!this->spectrum && currentDocumentProject)
        this->spectrum = findSpectrum(currentDocumentProject->spectra(),
                                      currentDocumentProject->selectedSpectrumIDSubject.value());
}

OpenCatalogIntent CatalogButton::intent() const {
    // The entity gets a new random id at each call; the window is named by catalog type and
    // project id, so repeated calls still give equal locators.
    return OpenCatalogIntent(CatalogEntity{platform::UUID::random(), std::nullopt, std::string(title()), catalog},
                             project);
}

} // namespace velorametrics
