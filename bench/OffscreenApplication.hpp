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
        static QApplication app(argc, argv);
    }
}

} // namespace benchsupport
