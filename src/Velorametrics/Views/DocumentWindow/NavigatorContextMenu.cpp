/*
 * Builds the spectrum list's context menu and connects its entries to the navigator model or to
 * the caller's handlers. The model is held weakly, so entries that need it do nothing once it is
 * gone, and handlers left empty are skipped.
 */
#include "Velorametrics/Views/DocumentWindow/NavigatorContextMenu.hpp"

#include <QMenu>

namespace velorametrics {

QMenu* makeNavigatorContextMenu(const std::shared_ptr<NavigatorMenuActions>& model,
                                const std::optional<platform::UUID>& selectedRowID, NavigatorMenuHandlers handlers,
                                QWidget* parent) {
    auto* menu = new QMenu(parent);
    std::weak_ptr<NavigatorMenuActions> weak = model;

    auto* addEmpty = menu->addAction(QStringLiteral("Add Empty"));
    QObject::connect(addEmpty, &QAction::triggered, menu, [weak] {
        if (const auto m = weak.lock()) m->addEmptySpectrum();
    });

    // The import button of the current document's project, as it is when the menu opens.
    auto* addData = menu->addAction(QStringLiteral("Add..."));
    // The project is fetched once, while the menu is built, and the connection keeps it alive as
    // long as the menu exists. Without a current project, null is passed on.
    QObject::connect(addData, &QAction::triggered, menu,
                     [project = handlers.currentProject ? handlers.currentProject() : nullptr,
                      add = handlers.addH5Data] {
                         if (add) add(project);
                     });

    auto* remove = menu->addAction(QStringLiteral("Remove..."));
    QObject::connect(remove, &QAction::triggered, menu, [weak, selectedRowID, removeSpectrum = handlers.removeSpectrum] {
        const auto m = weak.lock();
        if (!m || !removeSpectrum) return;
        // The row is looked up at the click. A missing spectrum stops here, whereas the edit entry
        // passes it on.
        if (auto spectrum = m->spectrum(selectedRowID)) removeSpectrum(spectrum);
    });

    menu->addSeparator();
    auto* edit = menu->addAction(QStringLiteral("Edit..."));
    QObject::connect(edit, &QAction::triggered, menu, [weak, selectedRowID, show = handlers.showEditorDialog] {
        const auto m = weak.lock();
        if (m && show) show(m->spectrum(selectedRowID)); // none clears the request
    });
    return menu;
}

} // namespace velorametrics
