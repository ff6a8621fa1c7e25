/*
 * Opens the line type selection panel and keeps it alive while it is shown. A click asks for a
 * fresh request and hands it to the presenting function, which builds the panel and stores it in a
 * keeper object owned by the window. The panel's result handler then schedules the keeper's
 * deletion and passes the choice on.
 */
#include "Velorametrics/Views/LineTable/AddLineButton.hpp"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionPanel.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {

namespace {

/// Keeps a shown panel: a child of the window, so that the panel goes at the latest with it.
class PanelKeeper : public QObject {
public:
    explicit PanelKeeper(QObject* window) : QObject(window) {}
    std::shared_ptr<chemistryui::LineTypeSelectionPanel> panel;
};

} // namespace

void connectAddLineButton(QAbstractButton& button, std::function<LineTypeSelectionRequest()> makeRequest,
                          PreferenceManager& preferences) {
    button.setEnabled(true);
    auto& defaults = preferences.userDefaults();
    QPointer<QAbstractButton> source(&button);
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [source, makeRequest = std::move(makeRequest), &defaults] {
                         // The request is made at click time, so it reflects the state of that
                         // moment; with an empty makeRequest a click does nothing.
                         if (source && makeRequest) presentLineTypeSelection(*source, makeRequest(), defaults);
                     });
}

std::shared_ptr<chemistryui::LineTypeSelectionPanel> presentLineTypeSelection(QWidget& parent,
                                                                              LineTypeSelectionRequest request,
                                                                              platform::UserDefaults& defaults) {
    auto panel = chemistryui::LineTypeSelectionPanel::make({.typeUUID = request.typeUUID,
                                                            .lineTypeLibrary = request.lineTypeLibrary,
                                                            .noUndefinedLineType = request.noUndefinedLineType,
                                                            .ionType = request.ionType,
                                                            .excludedTypes = std::move(request.excludedTypes),
                                                            .presentedTypes = std::move(request.presentedTypes),
                                                            .title = request.title,
                                                            .minimumIsotoplogueAbundance =
                                                                request.minimumIsotopologueAbundance},
                                                           &defaults);
    // The guarded pointer turns null if the window deletes the keeper first, so the handler below
    // never touches a dead one.
    QPointer<PanelKeeper> keeper = new PanelKeeper(parent.window());
    keeper->panel = panel;
    panel->beginSheet(&parent, [keeper, onDismiss = std::move(request.onDismiss)](
                                   const std::optional<chemistry::LineType>& lineType) {
        // Deletion waits for the event loop: deleting here could drop the last reference to the
        // panel while its own handler is still running.
        if (keeper) keeper->deleteLater();
        if (onDismiss) onDismiss(lineType);
    });
    // The caller may ignore the result, since the keeper holds its own reference.
    return panel;
}

} // namespace velorametrics
