#pragma once

// The one application object of the accounts tests (offscreen).

#include <QApplication>

namespace zorvikui::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "ZorvikUITests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace zorvikui::testing
