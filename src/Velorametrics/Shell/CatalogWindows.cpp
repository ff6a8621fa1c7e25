/*
 * Registers a locator factory for each catalog view supplied and wraps the view it makes in a
 * plain window. When a factory runs, it reads its own locator type, lets the matching window class
 * gather the view arguments, and passes these to the view function. Nothing is gathered at
 * registration, so the arguments are made anew for each window.
 */
#include "Velorametrics/Shell/CatalogWindows.hpp"

#include <QVBoxLayout>

#include "Velorametrics/Shell/WindowManager.hpp"

namespace velorametrics {

namespace {

/// A window holding the view (none: an empty window).
QWidget* catalogWindow(QWidget* view) {
    auto* window = new QWidget;
    // Constructed on the window, the layout belongs to it, and addWidget makes the window the
    // view's parent, so deleting the window deletes the view. The window itself has no parent
    // here.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view) layout->addWidget(view);
    return window;
}

} // namespace

void registerCatalogWindows(WindowManager& windows, VelorametricsAppModel& appModel, CatalogViews views) {
    // An empty function tests false and leaves the kind unregistered; otherwise the lambda keeps
    // its own copy of the view function after views is gone.
    if (auto view = std::move(views.lineCatalog))
        windows.setLocatorWindowFactory(LineCatalogWindowLocator::windowKind,
                                        [&appModel, view](const WindowLocator& locator) {
                                            const auto* value = locator.as<LineCatalogWindowLocator>();
                                            const auto window = LineCatalogWindow::make(
                                                appModel, value ? std::optional(*value) : std::nullopt);
                                            // make can yield nothing, and the view function is
                                            // then not called; the other two kinds construct their
                                            // window directly.
                                            return catalogWindow(window ? view(window->viewArguments()) : nullptr);
                                        });
    if (auto view = std::move(views.clusterCatalog))
        windows.setLocatorWindowFactory(ClusterCatalogWindowLocator::windowKind,
                                        [&appModel, view](const WindowLocator& locator) {
                                            const auto* value = locator.as<ClusterCatalogWindowLocator>();
                                            const ClusterCatalogWindow window(
                                                appModel, value ? std::optional(*value) : std::nullopt);
                                            return catalogWindow(view(window.viewArguments()));
                                        });
    if (auto view = std::move(views.compositionTypesCatalog))
        windows.setLocatorWindowFactory(CompositionTypeCatalogWindowLocator::windowKind,
                                        [&appModel, view](const WindowLocator& locator) {
                                            const auto* value = locator.as<CompositionTypeCatalogWindowLocator>();
                                            const CompositionTypeCatalogWindow window(
                                                appModel, value ? std::optional(*value) : std::nullopt);
                                            return catalogWindow(view(window.viewArguments()));
                                        });
}

} // namespace velorametrics
