#pragma once

// One application object for the process (offscreen unless a platform is set) with the program's
// executors over its event loop and the worker pool, and a pixel count of what was painted over a
// plain background.

#include <QApplication>
#include <QImage>

#include <cstddef>

#include "PlatformQt/QtMainQueue.hpp"

namespace smilesdrawer::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "SmilesDrawerTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        platformqt::installApplicationExecutors();
        return made;
    }();
    return *app;
}

inline std::size_t paintedPixels(const QImage& image, QRgb background) {
    std::size_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xff000000) != background;
    return count;
}

} // namespace smilesdrawer::testing
