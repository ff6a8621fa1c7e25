#pragma once

// The "Line Database..." command: opens the line types database window through its intent.

#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"

class QAction;
class QObject;

namespace velorametrics {

/// A menu item "Line Database..." that performs a new OpenLineTypesDatabaseIntent on `service`
/// each time it is triggered.
QAction* makeLineDatabaseAction(QObject* parent, AppIntentService& service = AppIntentService::shared());

} // namespace velorametrics
