#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"

#include <algorithm>
#include <stdexcept>

namespace velorametrics {

namespace {

using SpectrumID = std::optional<platform::UUID>;

WindowKind singleWindow(AppWindows window, std::string title, std::string buttonTitle = {}) {
    return WindowKind{.key = std::string(rawValue(window)), .title = std::move(title), .buttonTitle = std::move(buttonTitle)};
}

/// A window per project: its locator record has one field, the project's id.
template <class Locator> WindowKind projectWindow(std::string title, std::string buttonTitle, WindowMenuSection menu) {
    return WindowKind{.key = std::string(Locator::windowKind),
                      .title = std::move(title),
                      .buttonTitle = std::move(buttonTitle),
                      .menu = menu,
                      .locator = [](const platform::UUID& project, const SpectrumID&) -> std::optional<WindowLocator> {
                          return Locator{project};
                      }};
}

WindowKind catalogWindow(WindowKind kind, CatalogType catalog) {
    kind.catalog = catalog;
    return kind;
}

WindowKind statisticsWindow(WindowKind kind, StatisticsViewer statistics) {
    kind.statistics = statistics;
    return kind;
}

} // namespace

std::vector<WindowKind> WindowKindRegistry::programKinds() {
    using enum WindowMenuSection;
    // A sequence window needs a spectrum: without one there is nothing to open.
    auto sequenceWindow = [](AppWindows window, std::string title, std::string buttonTitle, auto makeLocator) {
        return WindowKind{.key = std::string(rawValue(window)),
                          .title = std::move(title),
                          .buttonTitle = std::move(buttonTitle),
                          .menu = statistics,
                          .locator = [makeLocator](const platform::UUID& project,
                                                   const SpectrumID& spectrum) -> std::optional<WindowLocator> {
                              if (!spectrum) return std::nullopt;
                              return makeLocator(project, *spectrum);
                          }};
    };
    return {
        singleWindow(AppWindows::fetchRessources, "Fetch Resources"),
        singleWindow(AppWindows::mainView, ""),
        singleWindow(AppWindows::lineDatabaseView, "Line Types Database", "Line Database..."),
        catalogWindow(projectWindow<LineCatalogWindowLocator>("Line Types Catalog", "Line Catalogs", catalogs),
                      CatalogType::lineTypesCatalog),
        catalogWindow(projectWindow<ClusterCatalogWindowLocator>("Cluster Types Catalog", "Cluster Catalogs", catalogs),
                      CatalogType::clusterTypesCatalog),
        catalogWindow(projectWindow<CompositionTypeCatalogWindowLocator>("Composition Types Catalog",
                                                                         "Composition Types", none),
                      CatalogType::compositionTypesCatalog),
        singleWindow(AppWindows::releaseNotesView, "Spectrum Release Notes", "Release Notes..."),
        statisticsWindow(sequenceWindow(AppWindows::clusterSequenceView, "Ion Cluster Sequence",
                                        "Ion Cluster Sequence",
                                        [](const platform::UUID& project, const platform::UUID& spectrum) {
                                            return ClusterSequenceWindowLocator{project, spectrum};
                                        }),
                         StatisticsViewer::clusterSequence),
        statisticsWindow(sequenceWindow(AppWindows::moleculeSequenceView, "Molecule Cluster Sequence",
                                        "Molecule Sequence",
                                        [](const platform::UUID& project, const platform::UUID& spectrum) {
                                            return MoleculeSequenceWindowLocator{project, spectrum};
                                        }),
                         StatisticsViewer::moleculeSequence),
        statisticsWindow(projectWindow<CompositionSpeedDependenceWindowLocator>(
                             "Composition Speed Dependence", "Composition Speed Dependence", speedDependence),
                         StatisticsViewer::compositionSpeedDependence),
        statisticsWindow(projectWindow<LineAreaSpeedDependenceWindowLocator>(
                             "Line Area Speed Dependence", "Line Area Speed Dependence", speedDependence),
                         StatisticsViewer::lineAreaSpeedDependence),
        statisticsWindow(projectWindow<MoleculeSpeedDependenceWindowLocator>(
                             "Sequence Speed Dependence", "Sequence Speed Dependence", speedDependence),
                         StatisticsViewer::moleculeSpeedDependence),
        singleWindow(AppWindows::aboutView, "About Velorametrics", "About Velorametrics"),
        singleWindow(AppWindows::settingsView, "Settings", "Settings..."),
    };
}

WindowKindRegistry& WindowKindRegistry::shared() {
    static WindowKindRegistry registry(programKinds());
    return registry;
}

WindowKindRegistry::WindowKindRegistry(std::vector<WindowKind> kinds) {
    for (auto& kind : kinds) add(std::move(kind));
}

void WindowKindRegistry::add(WindowKind kind) {
    if (kind.key.empty()) throw std::invalid_argument("a window kind needs a key");
    if (this->kind(kind.key)) throw std::invalid_argument("the window kind \"" + kind.key + "\" is registered already");
    if ((kind.statistics && this->kind(*kind.statistics)) || (kind.catalog && this->kind(*kind.catalog)))
        throw std::invalid_argument("another window kind answers the intent of \"" + kind.key + "\"");
    kinds_.push_back(std::make_unique<const WindowKind>(std::move(kind)));
}

void WindowKindRegistry::remove(std::string_view key) {
    std::erase_if(kinds_, [key](const auto& kind) { return kind->key == key; });
}

namespace {

template <class Kinds, class Matches> const WindowKind* findKind(const Kinds& kinds, Matches matches) noexcept {
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return matches(*kind); });
    return found == kinds.end() ? nullptr : found->get();
}

} // namespace

const WindowKind* WindowKindRegistry::kind(std::string_view key) const noexcept {
    return findKind(kinds_, [key](const WindowKind& kind) { return kind.key == key; });
}

const WindowKind* WindowKindRegistry::kind(StatisticsViewer statistics) const noexcept {
    return findKind(kinds_, [statistics](const WindowKind& kind) { return kind.statistics == statistics; });
}

const WindowKind* WindowKindRegistry::kind(CatalogType catalog) const noexcept {
    return findKind(kinds_, [catalog](const WindowKind& kind) { return kind.catalog == catalog; });
}

std::vector<const WindowKind*> WindowKindRegistry::kinds() const {
    std::vector<const WindowKind*> all;
    for (const auto& kind : kinds_) all.push_back(kind.get());
    return all;
}

std::vector<const WindowKind*> WindowKindRegistry::menuKinds(WindowMenuSection section) const {
    std::vector<const WindowKind*> offered;
    for (const auto& kind : kinds_)
        if (kind->menu == section && section != WindowMenuSection::none) offered.push_back(kind.get());
    return offered;
}

} // namespace velorametrics
