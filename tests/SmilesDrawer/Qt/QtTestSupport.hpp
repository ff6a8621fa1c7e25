#pragma once

// One application object for the process (offscreen unless a platform is set), and a pixel
// count of what was painted over a plain background.

#include <QApplication>
#include <QImage>

#include <cstddef>

namespace smilesdrawer::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "SmilesDrawerTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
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
