#pragma once

// The program's catalog windows: the chemistry module's line, cluster and composition type
// catalog windows bound to their window models (Core/Catalogs), over the reference database the
// program gives them; and the document window's catalog button, which opens the line catalog
// window through its intent. Main thread only.

#include <functional>
#include <memory>

#include "Velorametrics/Core/Catalogs/CatalogWindowModels.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

class QAbstractButton;
class QWidget;

namespace platform {
class UserDefaults;
}

namespace velorametrics {

class Project;
class VelorametricsAppModel;

/// The line catalog window of `model`, its table's column layout kept in `defaults`.
QWidget* makeLineCatalogWindow(const LineCatalogWindowModel& model, platform::UserDefaults& defaults);
/// The window over `database`, or none while there is no current document: its line catalog
/// (the default one when the project names none that is stored), the project's ion type, archive
/// mode, default entries and developer mode off, minimum abundance 0.01.
QWidget* makeLineCatalogWindow(VelorametricsAppModel& appModel, LineCatalogWindowModel::Database database,
                               std::optional<LineCatalogWindowLocator> locator = std::nullopt);
/// The cluster type catalog window: the default catalog kept read-only, minimum isotopologue
/// abundance 0.02.
QWidget* makeClusterCatalogWindow(const ClusterCatalogWindowModel& model);
QWidget* makeCompositionTypeCatalogWindow(const CompositionTypeCatalogWindowModel& model);

/// Enables `button` and makes each click perform the line catalog button's intent for the
/// project `project` gives then.
void connectLineCatalogButton(QAbstractButton& button, std::function<std::shared_ptr<Project>()> project,
                              AppIntentService& service = AppIntentService::shared());

} // namespace velorametrics
