#pragma once

// The catalog windows' factories: each window of a catalog locator shows the catalog view of the
// chemistry interface, made with the arguments its window gathers from the application model
// (Core/Intents/CatalogWindows). A kind whose view is not provided gets no factory, so its
// commands stay disabled; the line catalog window of a program without a current document is
// an empty window.

#include <functional>

#include <QWidget>

#include "Velorametrics/Core/Intents/CatalogWindows.hpp"

namespace velorametrics {

class VelorametricsAppModel;
class WindowManager;

/// The catalog views, each made from its arguments; an empty one has no window yet.
struct CatalogViews {
    std::function<QWidget*(const LineCatalogViewArguments&)> lineCatalog;
    std::function<QWidget*(const ClusterCatalogViewArguments&)> clusterCatalog;
    std::function<QWidget*(const CompositionTypesCatalogViewArguments&)> compositionTypesCatalog;
};

/// Sets the locator factories of the provided views; the model must outlive the windows.
void registerCatalogWindows(WindowManager& windows, VelorametricsAppModel& appModel, CatalogViews views);

} // namespace velorametrics
