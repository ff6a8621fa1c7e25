/*
 * Opens the program's windows and finds the ones already open, so that a second request for the
 * same thing raises the existing window. Windows are made by registered factories and tracked in
 * three collections: by identifier, by locator value and by document file. Each entry holds a
 * guarded pointer that turns null when its window is deleted, and every window made here deletes
 * itself on close. A request therefore looks for a live entry first, then calls the factory,
 * records the result and shows it; without a factory it gives null.
 */
#include "Velorametrics/App/WindowManager.hpp"

#include <algorithm>

#include "Velorametrics/Model/Project/ProjectDocument.hpp"

namespace velorametrics {

namespace {

// Drops the entries whose window has been deleted. The searches through locator and document
// windows run this first because they use the pointers they find without a null check.
template <class Entries> void forgetClosed(Entries& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.second.isNull(); }),
                  entries.end());
}

std::filesystem::path normalised(const std::filesystem::path& file) {
    std::error_code error;
    // Symbolic links and ".." are resolved for the part of the path that exists, so two spellings
    // of one file compare equal and a file not yet written still gets a path. On an error the
    // absolute path stands in.
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    return error ? std::filesystem::absolute(file) : canonical;
}

} // namespace

WindowManager& WindowManager::shared() {
    static WindowManager manager;
    return manager;
}

void WindowManager::setWindowFactory(AppWindows window, WindowFactory factory) {
    if (factory)
        factories_[window] = std::move(factory);
    else
        factories_.erase(window);
}

bool WindowManager::canOpen(AppWindows window) const { return factories_.contains(window); }

QWidget* WindowManager::window(AppWindows window) const {
    const auto found = windows_.find(window);
    // An entry outlives its window, so this is also null for a window that was opened and has
    // since been closed.
    return found == windows_.end() ? nullptr : found->second.data();
}

QWidget* WindowManager::present(QWidget* window) {
    if (!window) return nullptr;
    // The decorator runs before the window is first shown, and only for new windows: the paths
    // that raise an open window do not come through here.
    if (decorator_) decorator_(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* WindowManager::openWindow(AppWindows identifier) {
    if (QWidget* open = window(identifier)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    const auto factory = factories_.find(identifier);
    if (factory == factories_.end()) return nullptr;
    QWidget* made = factory->second();
    if (!made) return nullptr;
    // Deletion on close is what clears the tracked pointer; a window that was merely hidden would
    // be found and shown again instead of being made anew.
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->setObjectName(QString::fromUtf8(rawValue(identifier).data(), static_cast<int>(rawValue(identifier).size())));
    windows_[identifier] = made;
    return present(made);
}

void WindowManager::setLocatorWindowFactory(const WindowLocator& kind, LocatorWindowFactory factory) {
    // Factories are keyed by the locator's index alone, so the value inside `kind` does not matter
    // here, while open windows are matched by the whole locator.
    if (factory)
        locatorFactories_[kind.index()] = std::move(factory);
    else
        locatorFactories_.erase(kind.index());
}

bool WindowManager::canOpen(const WindowLocator& locator) const { return locatorFactories_.contains(locator.index()); }

QWidget* WindowManager::openWindow(const WindowLocator& locator) {
    forgetClosed(locatorWindows_);
    for (const auto& [value, window] : locatorWindows_)
        if (value == locator) {
            window->show();
            window->raise();
            window->activateWindow();
            return window.data();
        }
    const auto factory = locatorFactories_.find(locator.index());
    if (factory == locatorFactories_.end()) return nullptr;
    QWidget* made = factory->second(locator);
    if (!made) return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    locatorWindows_.emplace_back(locator, made);
    return present(made);
}

std::vector<QWidget*> WindowManager::locatorWindows() const {
    std::vector<QWidget*> open;
    for (const auto& [value, window] : locatorWindows_)
        if (window) open.push_back(window.data());
    return open;
}

QWidget* WindowManager::openDocumentWindow(std::shared_ptr<VelorametricsDocument> document,
                                           std::optional<std::filesystem::path> file) {
    if (!documentWindowFactory_) return nullptr;
    // `file` is copied into the factory call because it is still needed for the entry recorded
    // below, where it is moved.
    QWidget* made = documentWindowFactory_(std::move(document), file);
    if (!made) return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    forgetClosed(documentWindows_);
    documentWindows_.emplace_back(std::move(file), made);
    return present(made);
}

QWidget* WindowManager::newDocument() {
    // With no file recorded, the window matches no path in `openDocument` until
    // `documentFileDidChange` gives it one.
    return openDocumentWindow(std::make_shared<VelorametricsDocument>(), std::nullopt);
}

QWidget* WindowManager::openDocument(const std::filesystem::path& file) {
    const auto path = normalised(file);
    forgetClosed(documentWindows_);
    for (const auto& [opened, window] : documentWindows_)
        if (opened == path) {
            window->show();
            window->raise();
            window->activateWindow();
            return window.data();
        }
    // The normalised path is the one recorded, which lets a later request for the same file match
    // this entry.
    return openDocumentWindow(VelorametricsDocument::read(path), path);
}

std::vector<QWidget*> WindowManager::documentWindows() const {
    std::vector<QWidget*> open;
    for (const auto& [file, window] : documentWindows_)
        if (window) open.push_back(window.data());
    return open;
}

void WindowManager::documentFileDidChange(QWidget* window, const std::filesystem::path& file) {
    // Without this update, opening the new file would make a second window for it, and opening the
    // old one would raise this window.
    for (auto& [opened, shown] : documentWindows_)
        if (shown == window) opened = normalised(file);
}

void WindowManager::setProjectCommand(const std::string& name, ProjectCommand command) {
    if (command)
        projectCommands_[name] = std::move(command);
    else
        projectCommands_.erase(name);
}

WindowManager::ProjectCommand WindowManager::projectCommand(const std::string& name) const {
    const auto found = projectCommands_.find(name);
    return found == projectCommands_.end() ? ProjectCommand() : found->second;
}

void WindowManager::closeAll() {
    // The pointers are copied first, since closing a window can run code that changes the
    // collections. They are guarded because closing one window may delete another.
    std::vector<QPointer<QWidget>> open;
    for (const auto& [identifier, window] : windows_) open.push_back(window);
    for (const auto& [locator, window] : locatorWindows_) open.push_back(window);
    for (const auto& [file, window] : documentWindows_) open.push_back(window);
    for (const auto& window : open)
        if (window) window->close();
    windows_.clear();
    locatorWindows_.clear();
    documentWindows_.clear();
}

} // namespace velorametrics
