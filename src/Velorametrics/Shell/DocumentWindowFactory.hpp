#pragma once

// The factory of the program's document windows in the window manager: the document window over
// the user's settings (`preferences`), the application's reference database and the intent
// service. The line table's column layout is kept in the user's settings under
// "LineTypeViewTableConfig". While the application needs its resources fetched, a window shows
// no content. Each window has a document controller that saves, saves as and reverts its
// document; a document saved under a new name is kept by the window manager under that file.

#include "Velorametrics/Core/Intents/AppIntentService.hpp"

namespace velorametrics {

class PreferenceManager;
class VelorametricsAppModel;
class WindowManager;

void installDocumentWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel,
                                  PreferenceManager& preferences,
                                  AppIntentService& service = AppIntentService::shared());

} // namespace velorametrics
