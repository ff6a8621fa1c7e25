/*
 * Builds a menu action whose trigger performs the intent on a service held by reference, which
 * must therefore outlive the action.
 */
#include "Velorametrics/Views/LineTable/LineDatabaseButton.hpp"

#include <QAction>

namespace velorametrics {

QAction* makeLineDatabaseAction(QObject* parent, AppIntentService& service) {
    auto* action = new QAction(QStringLiteral("Line Database..."), parent);
    QObject::connect(action, &QAction::triggered, action, [&service] { OpenLineTypesDatabaseIntent().perform(service); });
    return action;
}

} // namespace velorametrics
