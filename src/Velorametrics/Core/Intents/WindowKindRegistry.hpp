#pragma once

// The kinds of the program's windows, one entry each: the key a window is opened and
// remembered by, its title, where the main menu offers it, and the intent cases that open it.
// The window manager keys its factories and windows by these keys, the main menu builds its
// window items from the entries, and the open-window, statistics and catalog intents find their
// window here. A new kind of window is one entry (and, for a window per value, its locator
// record); the shell registers the factory that makes its widget under the entry's key.
//
//     registry.add(WindowKind::byLocator<InstrumentCatalogWindowLocator>(
//         {.title = "Instruments Catalog", .buttonTitle = "Instruments",
//          .menu = WindowMenuSection::catalogs, .catalog = CatalogType::instrumentsCatalog}));
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Velorametrics/Core/Intents/AppWindows.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {

/// The groups of window items in the main menu's product menu.
enum class WindowMenuSection {
    none,
    /// After "Update Database..."'s group: the catalog windows of the current project.
    catalogs,
    /// The sequence statistics of the current project's selected spectrum.
    statistics,
    /// The speed-dependence studies, offered only where the program can show them.
    speedDependence,
};

struct WindowKind {
    /// The identifier: an `AppWindows` raw value for the program's own windows. A window per
    /// value has the same key as its locator record's `windowKind`.
    std::string key{};
    /// The window's title; empty where the window names itself (a document window).
    std::string title{};
    /// The text of the buttons and menu items that open the window.
    std::string buttonTitle{};
    WindowMenuSection menu = WindowMenuSection::none;
    /// The statistics or catalog kind whose intent opens this window.
    std::optional<StatisticsViewer> statistics{};
    std::optional<CatalogType> catalog{};
    /// The window types whose open-window intent opens this window.
    std::vector<WindowType> windowTypes{};
    /// For a window per value: the value for a project (and its spectrum); none where the ids do
    /// not suffice. Empty for a single window.
    std::function<std::optional<WindowLocator>(const platform::UUID& projectID,
                                               const std::optional<platform::UUID>& spectrumID)>
        locator{};

    bool opensByLocator() const noexcept { return static_cast<bool>(locator); }

    /// The kind of a single window: its key is the identifier's raw value.
    static WindowKind single(AppWindows window, WindowKind kind) {
        kind.key = std::string(rawValue(window));
        return kind;
    }
    /// The kind of a window per value of the locator record `L`, keyed by the record's kind.
    /// A record that holds one project id alone (`projectID` or `id`) is made for a project
    /// unless `kind` brings its own `locator`; any other record needs one.
    template <WindowLocatorRecord L> static WindowKind byLocator(WindowKind kind) {
        kind.key = std::string(L::windowKind);
        if (kind.locator) return kind;
        if constexpr (requires(platform::UUID id) { L{.projectID = id}; })
            kind.locator = [](const platform::UUID& project, const std::optional<platform::UUID>&)
                -> std::optional<WindowLocator> { return L{.projectID = project}; };
        else if constexpr (requires(platform::UUID id) { L{.id = id}; } && !requires(L l) { l.spectrumID; })
            kind.locator = [](const platform::UUID& project, const std::optional<platform::UUID>&)
                -> std::optional<WindowLocator> { return L{.id = project}; };
        return kind;
    }
};

class WindowKindRegistry {
public:
    /// The program's window kinds, in the order in which its scenes declare them.
    static WindowKindRegistry& shared();
    static std::vector<WindowKind> programKinds();

    explicit WindowKindRegistry(std::vector<WindowKind> kinds = {});

    /// Adds a kind at the end. Throws `std::invalid_argument` for an empty or taken key, or an
    /// intent case another kind answers already.
    void add(WindowKind kind);
    /// Removes the kind of the key, if there is one.
    void remove(std::string_view key);

    /// The kinds in registry order. Entries stay in place until they are removed, so pointers and
    /// views of their texts stay valid while other kinds come and go.
    std::vector<const WindowKind*> kinds() const;
    const WindowKind* kind(std::string_view key) const noexcept;
    const WindowKind* kind(AppWindows window) const noexcept { return kind(rawValue(window)); }
    const WindowKind* kind(const WindowLocator& locator) const noexcept { return kind(locator.kind()); }
    /// The single window an open-window intent of the type opens.
    const WindowKind* kind(WindowType type) const noexcept;
    const WindowKind* kind(StatisticsViewer statistics) const noexcept;
    const WindowKind* kind(CatalogType catalog) const noexcept;
    /// The kinds offered in a section of the menu, in registry order.
    std::vector<const WindowKind*> menuKinds(WindowMenuSection section) const;

private:
    std::vector<std::unique_ptr<const WindowKind>> kinds_;
};

} // namespace velorametrics
