#pragma once

// Opening a document file as the program does, for tests: the window manager reads the file on
// a worker, and the test waits until the opening has its outcome.

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include <QWidget>

#include "Velorametrics/Shell/WindowManager.hpp"

namespace velorametrics::testing {

/// Opens `file` and runs `step` (one block of a test executor, or a turn of the event loop)
/// until the opening has its outcome: the window, or the reading's error thrown. Runs no more
/// than that, so the spectra are still to load when the window is new.
inline QWidget* openDocumentNow(WindowManager& windows, const std::filesystem::path& file,
                                const std::function<void()>& step) {
    std::optional<std::pair<QWidget*, std::exception_ptr>> outcome;
    windows.openDocument(file, [&outcome](QWidget* window, std::exception_ptr error) { outcome.emplace(window, error); });
    for (int i = 0; i < 100000 && !outcome; ++i) step();
    if (!outcome) return nullptr;
    if (outcome->second) std::rethrow_exception(outcome->second);
    return outcome->first;
}

} // namespace velorametrics::testing
