#pragma once

// The line types catalog window of the program: the chemistry module's line catalog window over
// the current document's line catalog and ion type and the application's reference database;
// and the document window's catalog button, which opens it through its intent.

#include <functional>
#include <memory>

#include "Velorametrics/Core/Intents/AppIntentService.hpp"

class QAbstractButton;
class QWidget;

namespace velorametrics {

class Project;
class VelorametricsAppModel;

/// The window, or none while there is no current document: its line catalog (the default one
/// when the project names none that is stored), the project's ion type, archive mode, default
/// entries and developer mode off, minimum abundance 0.01.
QWidget* makeLineCatalogWindow(VelorametricsAppModel& appModel);

/// Enables `button` and makes each click perform the line catalog button's intent for the
/// project `project` gives then.
void connectLineCatalogButton(QAbstractButton& button, std::function<std::shared_ptr<Project>()> project,
                              AppIntentService& service = AppIntentService::shared());

} // namespace velorametrics
