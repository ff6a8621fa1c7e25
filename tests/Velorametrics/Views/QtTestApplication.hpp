#pragma once

// The one QApplication of the widget tests (offscreen platform), made on first use.

#include <filesystem>
#include <string>

#include <QApplication>
#include <QWidget>

namespace testsupport {

inline QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "VelorametricsTests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

/// Writes a picture of the widget into the build's screenshot folder, for review.
inline void writeScreenshot(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder = VELO_SCREENSHOTS_DIR;
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace testsupport
