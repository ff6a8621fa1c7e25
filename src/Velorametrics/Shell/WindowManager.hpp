#pragma once

// The program's windows: the factories of the window kinds and the windows they made.
//
//     auto& windows = velorametrics::WindowManager::shared();
//     windows.setWindowFactory(AppWindows::settingsView, [] { return new PreferencesView(...); });
//     windows.openWindow(AppWindows::settingsView);   // made once, then brought to the front
//     windows.openWindow(WindowLocator{LineCatalogWindowLocator{projectID}});
//
// Factories and windows are keyed by the keys of the window kind registry (WindowKindRegistry):
// a single window by its kind's key, the windows per value by their locator's kind. Single
// windows are kept per key: opening a key whose window is open brings it forward. Windows of a
// locator value are kept per value: an equal value brings its window forward, another value opens
// a second window. Document windows are kept per file, whatever name it is opened by. A kind
// without a factory opens nothing, and the commands that would open it are disabled; later views
// fill their factories in at start-up. A made window without a title of its own takes its
// kind's title.
//
// The manager does not own the windows it made: they delete themselves when closed (the
// factories set Qt::WA_DeleteOnClose), and the manager forgets them then. Main thread only.

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Velorametrics/Core/Intents/AppWindows.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {

class Project;
class VelorametricsDocument;

class WindowManager {
public:
    using WindowFactory = std::function<QWidget*()>;
    using LocatorWindowFactory = std::function<QWidget*(const WindowLocator&)>;
    /// Makes the window of a document; `file` is where it was read from (none for a new one).
    using DocumentWindowFactory =
        std::function<QWidget*(std::shared_ptr<VelorametricsDocument>, std::optional<std::filesystem::path> file)>;
    /// A command of a later view that opens no window of its own ("Project...", "H5 Data..."),
    /// acting on a project (none: the current one).
    using ProjectCommand = std::function<void(std::shared_ptr<const Project>)>;

    /// The names of the project commands.
    static constexpr const char* projectSettingsCommand = "projectSettings";
    static constexpr const char* createProjectFromH5DataCommand = "createProjectFromH5Data";

    explicit WindowManager(const WindowKindRegistry& kinds = WindowKindRegistry::shared()) : kinds_(kinds) {}
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    /// The program's one manager, made on first use.
    static WindowManager& shared();

    const WindowKindRegistry& kinds() const noexcept { return kinds_; }

    /// The factory of the single window of a kind's key (an empty factory removes it).
    void setWindowFactory(std::string_view key, WindowFactory factory);
    void setWindowFactory(AppWindows window, WindowFactory factory) {
        setWindowFactory(rawValue(window), std::move(factory));
    }
    bool canOpen(std::string_view key) const;
    bool canOpen(AppWindows window) const { return canOpen(rawValue(window)); }
    /// The open window, or the factory's new one shown; none without a factory.
    QWidget* openWindow(std::string_view key);
    QWidget* openWindow(AppWindows window) { return openWindow(rawValue(window)); }
    /// The open window of the key, or none.
    QWidget* window(std::string_view key) const;
    /// Closes the open window of the key (a key has one window at most); nothing without one.
    void dismissWindow(std::string_view key);
    void dismissWindow(AppWindows window) { dismissWindow(rawValue(window)); }
    QWidget* window(AppWindows window) const { return this->window(rawValue(window)); }

    /// The factory of every locator of the kind `key`.
    void setLocatorWindowFactory(std::string_view key, LocatorWindowFactory factory);
    /// The factory of every locator of the same kind as `kind` (its value is not used).
    void setLocatorWindowFactory(const WindowLocator& kind, LocatorWindowFactory factory) {
        setLocatorWindowFactory(kind.kind(), std::move(factory));
    }
    bool canOpen(const WindowLocator& locator) const;
    QWidget* openWindow(const WindowLocator& locator);
    /// The open windows of locator values.
    std::vector<QWidget*> locatorWindows() const;

    /// The factory of document windows (the document window fills it; the program starts with a
    /// placeholder).
    /// `handlesExportRequests`: its windows carry out export requests (the "Export" menu is
    /// disabled otherwise).
    void setDocumentWindowFactory(DocumentWindowFactory factory, bool handlesExportRequests = false) {
        documentWindowFactory_ = std::move(factory);
        documentWindowsHandleExports_ = handlesExportRequests;
    }
    bool documentWindowsHandleExportRequests() const noexcept { return documentWindowsHandleExports_; }
    /// A new empty document in a new window.
    QWidget* newDocument();
    /// Called on the main thread once an opening has its outcome: the file's window (shown), or
    /// the error reading the document threw (nothing opened then).
    using DocumentOpened = std::function<void(QWidget* window, std::exception_ptr error)>;
    /// The window of the file: an open one brought forward and given at once (the window of the
    /// same file under another name, a symbolic or a hard link, too), else the file read into a
    /// new one. The file is read on a worker, so that the windows already open go on answering
    /// while a large project is read; its window shows once the project's own settings are read,
    /// and `opened` then hears of it. Openings of a file while it is being read wait for that
    /// reading and get the same window. An opening stopped by quitting calls nothing.
    void openDocument(const std::filesystem::path& file, DocumentOpened opened = nullptr);
    std::vector<QWidget*> documentWindows() const;
    /// The open document window whose file is `file` (the same path, or another name of the same
    /// file); none.
    QWidget* documentWindow(const std::filesystem::path& file) const;
    /// Moves a shown window, and shrinks one too large, so that it lies inside its screen.
    static void keepOnScreen(QWidget* window);
    /// Where a window about to open goes, for every kind of window: wholly on the screen of
    /// `origin` (the window it comes from; without one, the primary screen), at the size that
    /// shows its content (its own size, not below its minimum size hint) as far as that screen
    /// allows. A place of its own (a frame the user left it in) is kept while it lies wholly on a
    /// screen; else it opens a step below and right of `origin`, or centred without one, beside
    /// the windows open there.
    static void placeOnScreen(QWidget* window, QWidget* origin);
    /// The document of `window` was saved as `file`: opening that file brings the window forward.
    void documentFileDidChange(QWidget* window, const std::filesystem::path& file);

    void setProjectCommand(const std::string& name, ProjectCommand command);
    /// The command, or none while no view provides it.
    ProjectCommand projectCommand(const std::string& name) const;

    /// Called with every window the manager shows (the program installs the menu bar).
    void setWindowDecorator(std::function<void(QWidget*)> decorator) { decorator_ = std::move(decorator); }

    /// Closes every window the manager made (tests, and quitting).
    void closeAll();

private:
    QWidget* present(QWidget* window);
    QWidget* openDocumentWindow(std::shared_ptr<VelorametricsDocument> document,
                                std::optional<std::filesystem::path> file);

    /// The window's title from its kind, where it sets none itself.
    void entitle(QWidget* window, std::string_view key) const;

    const WindowKindRegistry& kinds_;
    std::map<std::string, WindowFactory, std::less<>> factories_;
    std::map<std::string, QPointer<QWidget>, std::less<>> windows_;
    std::map<std::string, LocatorWindowFactory, std::less<>> locatorFactories_;
    std::vector<std::pair<WindowLocator, QPointer<QWidget>>> locatorWindows_;
    DocumentWindowFactory documentWindowFactory_;
    bool documentWindowsHandleExports_ = false;
    std::vector<std::pair<std::optional<std::filesystem::path>, QPointer<QWidget>>> documentWindows_;
    /// The files being read for a window, with whoever waits for it.
    struct Opening {
        std::filesystem::path file;
        std::vector<DocumentOpened> waiting;
    };
    std::vector<Opening> openings_;
    /// Ends with the manager: a reading that ends later opens nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    void documentRead(const std::filesystem::path& file, std::shared_ptr<VelorametricsDocument> document,
                      std::exception_ptr error);
    std::map<std::string, ProjectCommand> projectCommands_;
    std::function<void(QWidget*)> decorator_;
};

} // namespace velorametrics
