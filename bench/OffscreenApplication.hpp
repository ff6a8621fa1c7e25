#pragma once

// The one QApplication of a benchmark that draws, on the offscreen platform; made on first use.

#include <cstdlib>

#include <QApplication>

namespace benchsupport {

inline void ensureOffscreenApplication() {
    static int argc = 1;
    static char name[] = "VelorametricsBench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Never deleted: at exit, what Qt set up for it (the list of input devices, the caches
        // its clean-up routines empty) is gone before a static application object would be.
        new QApplication(argc, argv);
    }
}

} // namespace benchsupport
