/*
 * Keeps the program's window kinds in one ordered list and finds them by key, statistics viewer,
 * window type or catalog type. programKinds() builds the list, and shared() passes it once through
 * the constructor to add(), which lets no key or intent case in twice. The look-ups can therefore
 * stop at the first match, because there is no second. Each entry is a separate constant heap
 * object owned by the registry, and callers get plain pointers that end with the entry.
 */
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"

#include <algorithm>
#include <stdexcept>

namespace velorametrics {

// The order here matters beyond this function: add() appends and menuKinds() keeps the order, so
// it is also the order within a menu section. Fields an entry leaves out keep their defaults, so
// one without a menu stays in `none`. The catalog and speed-dependence entries bring no locator,
// because byLocator makes one from the project id alone; the two sequence records also hold a
// spectrum id and need their own.
std::vector<WindowKind> WindowKindRegistry::programKinds() {
    using enum WindowMenuSection;
    using Kind = WindowKind;
    // A sequence window needs a spectrum: without one there is nothing to open.
    const auto ofSpectrum = [](auto makeLocator) {
        // makeLocator is captured by copy, since the parameter is gone by the time the returned
        // function is called.
        return [makeLocator](const platform::UUID& project,
                             const std::optional<platform::UUID>& spectrum) -> std::optional<WindowLocator> {
            if (!spectrum) return std::nullopt;
            return makeLocator(project, *spectrum);
        };
    };
    // In the order in which the scenes declare them.
    return {
        Kind::single(AppWindows::fetchRessources, {.title = "Fetch Resources"}),
        Kind::single(AppWindows::mainView, {}),
        Kind::single(AppWindows::lineDatabaseView, {.title = "Line Types Database",
                                                    .buttonTitle = "Line Database...",
                                                    .windowTypes = {WindowType::lineDatebase}}),
        Kind::byLocator<LineCatalogWindowLocator>({.title = "Line Types Catalog",
                                                   .buttonTitle = "Line Catalogs",
                                                   .menu = catalogs,
                                                   .catalog = CatalogType::lineTypesCatalog}),
        Kind::byLocator<ClusterCatalogWindowLocator>({.title = "Cluster Types Catalog",
                                                      .buttonTitle = "Cluster Catalogs",
                                                      .menu = catalogs,
                                                      .catalog = CatalogType::clusterTypesCatalog}),
        Kind::byLocator<CompositionTypeCatalogWindowLocator>({.title = "Composition Types Catalog",
                                                              .buttonTitle = "Composition Types",
                                                              .menu = catalogs,
                                                              .catalog = CatalogType::compositionTypesCatalog}),
        // There is no separate what's-new window: the release notes say what is new.
        Kind::single(AppWindows::releaseNotesView,
                     {.title = "Spectrum Release Notes",
                      .buttonTitle = "Release Notes...",
                      .windowTypes = {WindowType::whatsNew, WindowType::releaseNotes}}),
        Kind::byLocator<ClusterSequenceWindowLocator>(
            {.title = "Ion Cluster Sequence",
             .buttonTitle = "Ion Cluster Sequence",
             .menu = statistics,
             .statistics = StatisticsViewer::clusterSequence,
             .locator = ofSpectrum([](const platform::UUID& project, const platform::UUID& spectrum) {
                 // The record itself would accept an absent spectrum, but ofSpectrum has already
                 // returned none in that case, so a locator made here carries both ids.
                 return ClusterSequenceWindowLocator{project, spectrum};
             })}),
        Kind::byLocator<MoleculeSequenceWindowLocator>(
            {.title = "Molecule Cluster Sequence",
             .buttonTitle = "Molecule Sequence",
             .menu = statistics,
             .statistics = StatisticsViewer::moleculeSequence,
             .locator = ofSpectrum([](const platform::UUID& project, const platform::UUID& spectrum) {
                 return MoleculeSequenceWindowLocator{project, spectrum};
             })}),
        Kind::byLocator<CompositionSpeedDependenceWindowLocator>({.title = "Composition Speed Dependence",
                                                                  .buttonTitle = "Composition Speed Dependence",
                                                                  .menu = speedDependence,
                                                                  .statistics =
                                                                      StatisticsViewer::compositionSpeedDependence}),
        Kind::byLocator<LineAreaSpeedDependenceWindowLocator>({.title = "Line Area Speed Dependence",
                                                               .buttonTitle = "Line Area Speed Dependence",
                                                               .menu = speedDependence,
                                                               .statistics = StatisticsViewer::lineAreaSpeedDependence}),
        Kind::byLocator<MoleculeSpeedDependenceWindowLocator>({.title = "Sequence Speed Dependence",
                                                               .buttonTitle = "Sequence Speed Dependence",
                                                               .menu = speedDependence,
                                                               .statistics = StatisticsViewer::moleculeSpeedDependence}),
        Kind::single(AppWindows::aboutView, {.title = "About Velorametrics",
                                             .buttonTitle = "About Velorametrics",
                                             .windowTypes = {WindowType::about}}),
        Kind::single(AppWindows::settingsView,
                     {.title = "Settings", .buttonTitle = "Settings...", .windowTypes = {WindowType::settings}}),
    };
}

WindowKindRegistry& WindowKindRegistry::shared() {
    // Built on the first call. A key or intent case listed twice in programKinds() makes that call
    // throw, and the next call tries again.
    static WindowKindRegistry registry(programKinds());
    return registry;
}

// Goes through add() one by one, so a list given at construction obeys the same rules as later
// additions; one refused kind makes the whole construction fail.
WindowKindRegistry::WindowKindRegistry(std::vector<WindowKind> kinds) {
    for (auto& kind : kinds) add(std::move(kind));
}

// All checks come before the list is touched, so a refused kind leaves the registry as it was. The
// parameter hides the member functions of the same name, hence `this->kind`.
void WindowKindRegistry::add(WindowKind kind) {
    if (kind.key.empty()) throw std::invalid_argument("a window kind needs a key");
    if (this->kind(kind.key)) throw std::invalid_argument("the window kind \"" + kind.key + "\" is registered already");
    // One shared window type is enough for a refusal: a second kind listing {about, settings}
    // would collide with the About entry on `about` alone.
    const bool typeTaken = std::any_of(kind.windowTypes.begin(), kind.windowTypes.end(),
                                       [this](WindowType type) { return this->kind(type) != nullptr; });
    if ((kind.statistics && this->kind(*kind.statistics)) || (kind.catalog && this->kind(*kind.catalog)) || typeTaken)
        throw std::invalid_argument("another window kind answers the intent of \"" + kind.key + "\"");
    // The vector holds pointers, so its growth moves those and not the kinds; addresses given out
    // earlier stay valid.
    kinds_.push_back(std::make_unique<const WindowKind>(std::move(kind)));
}

// At most one entry can match, as keys are unique. Pointers to it obtained earlier dangle
// afterwards.
void WindowKindRegistry::remove(std::string_view key) {
    std::erase_if(kinds_, [key](const auto& kind) { return kind->key == key; });
}

namespace {

// Hands the predicate the kind itself rather than the owning pointer, and returns null when
// nothing matches.
template <class Kinds, class Matches> const WindowKind* findKind(const Kinds& kinds, Matches matches) noexcept {
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return matches(*kind); });
    return found == kinds.end() ? nullptr : found->get();
}

} // namespace

const WindowKind* WindowKindRegistry::kind(std::string_view key) const noexcept {
    return findKind(kinds_, [key](const WindowKind& kind) { return kind.key == key; });
}

// A kind without a statistics viewer holds an empty optional, which equals no value, so it is
// never found here.
const WindowKind* WindowKindRegistry::kind(StatisticsViewer statistics) const noexcept {
    return findKind(kinds_, [statistics](const WindowKind& kind) { return kind.statistics == statistics; });
}

const WindowKind* WindowKindRegistry::kind(WindowType type) const noexcept {
    return findKind(kinds_, [type](const WindowKind& kind) {
        return std::find(kind.windowTypes.begin(), kind.windowTypes.end(), type) != kind.windowTypes.end();
    });
}

const WindowKind* WindowKindRegistry::kind(CatalogType catalog) const noexcept {
    return findKind(kinds_, [catalog](const WindowKind& kind) { return kind.catalog == catalog; });
}

// The result is a snapshot: kinds added later do not appear in it.
std::vector<const WindowKind*> WindowKindRegistry::kinds() const {
    std::vector<const WindowKind*> all;
    for (const auto& kind : kinds_) all.push_back(kind.get());
    return all;
}

// Asking for `none` gives an empty list, although entries such as Settings carry that value: it
// marks kinds that no section offers.
std::vector<const WindowKind*> WindowKindRegistry::menuKinds(WindowMenuSection section) const {
    std::vector<const WindowKind*> offered;
    for (const auto& kind : kinds_)
        if (kind->menu == section && section != WindowMenuSection::none) offered.push_back(kind.get());
    return offered;
}

} // namespace velorametrics
