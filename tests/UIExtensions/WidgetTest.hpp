#pragma once

// The widget tests' fixture: one application object for the process (offscreen platform), a
// test executor as main queue for each test, and screenshots into the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <string>

#include "Platform/Concurrency/TestExecutor.hpp"

namespace uiextensions::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "UIExtensionsTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { application(); }

    /// Writes the widget as drawn now to <build>/screenshots/<name>.png.
    static void saveScreenshot(QWidget& widget, const std::string& name) {
        const QString folder = QStringLiteral(VELO_SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        widget.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
    }

    platform::TestExecutor::Installation executor;
};

} // namespace uiextensions::testing
