#pragma once

// The models of the three catalog windows, opened by their locators (WindowLocators.hpp). Each
// holds the reference database its window reads and edits, given where the window is made (the
// program passes its own database; nothing falls back to a stand-in), and gathers what its
// catalog view is made with, read from the application model each time the window's content is
// built. None of them reads the locator's project id: the line and cluster windows follow the
// current document, and the composition window always shows the default composition catalog.
// The catalog views make their view models from these arguments and the database.
//
//     const auto model = LineCatalogWindowModel::make(appModel, locator, database);
//     if (model) show(model->viewArguments(), model->database());
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "CustomUnits/IonType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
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

/// What the three window models share: the locator and the database.
template <class Locator> class CatalogWindowModelBase {
public:
    using Database = std::shared_ptr<referencedatabase::ReferenceDatabase>;

    const std::optional<Locator>& locator() const noexcept { return locator_; }
    /// The reference database the window reads and edits.
    const Database& database() const noexcept { return database_; }

protected:
    /// Throws std::invalid_argument without a database.
    CatalogWindowModelBase(std::optional<Locator> locator, Database database);

private:
    std::optional<Locator> locator_;
    Database database_;
};

/// "Line Types Catalog": the current document's line catalog (else the default one) with the
/// ion type of its project.
class LineCatalogWindowModel : public CatalogWindowModelBase<LineCatalogWindowLocator> {
public:
    /// None while no document is current: the window then stays empty. Throws
    /// std::invalid_argument without a database.
    static std::optional<LineCatalogWindowModel> make(const VelorametricsAppModel& appModel,
                                                      std::optional<LineCatalogWindowLocator> locator,
                                                      Database database);
    LineCatalogViewArguments viewArguments() const;

private:
    LineCatalogWindowModel(const VelorametricsAppModel& appModel, std::optional<LineCatalogWindowLocator> locator,
                           Database database)
        : CatalogWindowModelBase(std::move(locator), std::move(database)), appModel_(&appModel) {}
    const VelorametricsAppModel* appModel_;
};

/// "Cluster Types Catalog": the cluster catalog linked to the current document's line types,
/// else the default cluster catalog, with the current line catalog.
class ClusterCatalogWindowModel : public CatalogWindowModelBase<ClusterCatalogWindowLocator> {
public:
    /// Throws std::invalid_argument without a database.
    ClusterCatalogWindowModel(const VelorametricsAppModel& appModel, std::optional<ClusterCatalogWindowLocator> locator,
                              Database database)
        : CatalogWindowModelBase(std::move(locator), std::move(database)), appModel_(&appModel) {}
    ClusterCatalogViewArguments viewArguments() const;

private:
    const VelorametricsAppModel* appModel_;
};

/// "Composition Types Catalog": always the default composition type catalog.
class CompositionTypeCatalogWindowModel : public CatalogWindowModelBase<CompositionTypeCatalogWindowLocator> {
public:
    /// Throws std::invalid_argument without a database.
    CompositionTypeCatalogWindowModel(std::optional<CompositionTypeCatalogWindowLocator> locator, Database database)
        : CatalogWindowModelBase(std::move(locator), std::move(database)) {}
    CompositionTypesCatalogViewArguments viewArguments() const;
};

} // namespace velorametrics
