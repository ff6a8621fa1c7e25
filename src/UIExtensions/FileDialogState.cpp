#include "UIExtensions/FileDialogState.hpp"

#include <memory>
#include <mutex>

#include <QFileDialog>
#include <QSettings>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace uiextensions {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("UIExtensions", "FileDialogState");
    return instance;
}

/// The state the last dialog left, and where it is kept. The workers read the latest state when
/// they write, so that writes that run in another order than they were asked still leave it.
struct Kept {
    std::mutex mutex;
    QByteArray state;
    platform::UserDefaults* defaults = nullptr;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

void writeLatest(std::stop_token stop) {
    if (stop.stop_requested()) return;
    auto& k = kept();
    platform::UserDefaults* defaults;
    platform::Data bytes;
    {
        const std::lock_guard lock(k.mutex);
        defaults = k.defaults;
        bytes.assign(k.state.begin(), k.state.end());
    }
    if (!defaults) return;
    try {
        defaults->set(fileDialogStateKey, platform::PlistValue(std::move(bytes)));
    } catch (const std::exception& error) {
        logger().error("The file dialogs' state was not kept: {}", error.what());
    }
}

} // namespace

void keepFileDialogStateIn(platform::UserDefaults* defaults) {
    // Qt's dialogs read and write their settings file through QSettings of the user's scope, as
    // does nothing else of the program: a folder that cannot be made leaves Qt nothing to read
    // or write.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    auto& k = kept();
    const std::lock_guard lock(k.mutex);
    k.defaults = defaults;
    if (!defaults) return;
    if (const auto stored = defaults->dataForKey(fileDialogStateKey))
        k.state = QByteArray(reinterpret_cast<const char*>(stored->data()), static_cast<qsizetype>(stored->size()));
}

void restoreFileDialogState(QFileDialog& dialog) {
    QByteArray state;
    {
        auto& k = kept();
        const std::lock_guard lock(k.mutex);
        state = k.state;
    }
    if (!state.isEmpty()) dialog.restoreState(state);
}

void keepFileDialogState(const QFileDialog& dialog) {
    auto& k = kept();
    {
        const std::lock_guard lock(k.mutex);
        k.state = dialog.saveState();
        if (!k.defaults) return;
    }
    // Without workers (a tool, a test) the state stays in memory.
    if (const auto workers = platform::installedWorkerExecutor())
        platform::startTask(workers, [](std::stop_token stop) { writeLatest(stop); });
}

} // namespace uiextensions
