#pragma once

// The three catalog windows, opened by their locators (WindowLocators.hpp): each only gathers
// what its catalog view is made with. The views come from the chemistry interface; a window
// hands them these arguments, read from the application model each time the window's content
// is built. None of them reads the locator's project id: the line and cluster windows follow the
// current document, and the composition window always shows the default composition catalog.
// The reference database is always the application's (AppDatabase::shared()).
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "CustomUnits/IonType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {

class VelorametricsAppModel;

/// What the line types catalog view is made with.
struct LineCatalogViewArguments {
    std::optional<platform::UUID> catalogID;
    customunits::IonType ionType = customunits::IonType::cation;
    bool archive = false;
    bool canEditDefault = false;
    bool developerMode = false;
    /// Run when the view finishes; none here.
    std::function<void()> completion;
    double minimumAbundance = 0.01;
};

/// What the cluster types catalog view is made with.
struct ClusterCatalogViewArguments {
    std::optional<platform::UUID> clusterCatalogID;
    std::optional<platform::UUID> lineCatalogID;
    bool archive = false;
    bool canEditDefault = false;
    bool developerMode = false;
    std::function<void()> completion;
    double minimumIsotopologueAbundance = 0.02;
};

/// What the composition types catalog view is made with.
struct CompositionTypesCatalogViewArguments {
    std::optional<platform::UUID> catalogID;
    bool archive = false;
    bool canEditDefault = false;
    std::function<void()> completion;
};

/// "Line Types Catalog": the current document's line catalog (else the default one) with the
/// ion type of its project.
class LineCatalogWindow {
public:
    /// None while no document is current: the window then stays empty.
    static std::optional<LineCatalogWindow> make(const VelorametricsAppModel& appModel,
                                                 std::optional<LineCatalogWindowLocator> locator);
    const std::optional<LineCatalogWindowLocator>& locator() const noexcept { return locator_; }
    LineCatalogViewArguments viewArguments() const;

private:
    LineCatalogWindow(const VelorametricsAppModel& appModel, std::optional<LineCatalogWindowLocator> locator)
        : appModel_(&appModel), locator_(std::move(locator)) {}
    const VelorametricsAppModel* appModel_;
    std::optional<LineCatalogWindowLocator> locator_;
};

/// "Cluster Types Catalog": the cluster catalog linked to the current document's line types,
/// else the default cluster catalog, with the current line catalog.
class ClusterCatalogWindow {
public:
    ClusterCatalogWindow(const VelorametricsAppModel& appModel, std::optional<ClusterCatalogWindowLocator> locator)
        : appModel_(&appModel), locator_(std::move(locator)) {}
    const std::optional<ClusterCatalogWindowLocator>& locator() const noexcept { return locator_; }
    ClusterCatalogViewArguments viewArguments() const;

private:
    const VelorametricsAppModel* appModel_;
    std::optional<ClusterCatalogWindowLocator> locator_;
};

/// "Composition Types Catalog": always the default composition type catalog.
class CompositionTypeCatalogWindow {
public:
    explicit CompositionTypeCatalogWindow(std::optional<CompositionTypeCatalogWindowLocator> locator)
        : locator_(std::move(locator)) {}
    const std::optional<CompositionTypeCatalogWindowLocator>& locator() const noexcept { return locator_; }
    CompositionTypesCatalogViewArguments viewArguments() const;

private:
    std::optional<CompositionTypeCatalogWindowLocator> locator_;
};

} // namespace velorametrics
