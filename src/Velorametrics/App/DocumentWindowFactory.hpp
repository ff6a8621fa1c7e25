#pragma once

// The factory of the program's document windows in the window manager. For now it makes the
// placeholder window (project name and spectra); the full document window takes its place here.

namespace velorametrics {

class VelorametricsAppModel;
class WindowManager;

void installDocumentWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel);

} // namespace velorametrics
