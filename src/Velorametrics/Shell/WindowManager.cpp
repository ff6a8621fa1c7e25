/*
 * Opens, places and tracks the program's windows in three tables: by key, by locator value and by
 * document file. An opening first looks for a window it can bring forward; failing that, it calls
 * the registered factory, records the result and passes it to present(), which decorates, places
 * and shows it. The tables hold QPointers that turn null when a window is deleted, so entries can
 * be stale and are pruned or tested before use. A document takes a longer way: openDocument()
 * notes the request in openings_, a worker reads the file, and documentRead() then makes the
 * window and answers whoever waits.
 */
#include "Velorametrics/Shell/WindowManager.hpp"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QScreen>

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {

namespace {

// For the vectors of pairs only: remove_if moves entries over one another, which the constant keys
// of the map windows_ would not allow.
template <class Entries> void forgetClosed(Entries& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.second.isNull(); }),
                  entries.end());
}

/// The file's path as one window knows it; as given when no whole path can be had (the current
/// folder gone), so that opening it then says why it cannot.
std::filesystem::path normalised(const std::filesystem::path& file) {
    std::error_code error;
    // Made absolute first, since weakly_canonical may leave a relative path relative when no part
    // of it exists. It then resolves links in the part that does exist, so a file not yet written
    // has a path too.
    const auto absolute = std::filesystem::absolute(file, error);
    if (error) return file;
    auto canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

/// Every window closes with the standard shortcut, also one without the menu bar that has it.
void giveCloseShortcut(QWidget* window) {
    // Two actions with one shortcut in the same window are ambiguous to Qt, and neither would
    // trigger; hence the search through all nested children before one is added.
    for (const QAction* action : window->findChildren<QAction*>())
        if (action->shortcuts().contains(QKeySequence(QKeySequence::Close))) return;
    auto* close = new QAction(QObject::tr("Close Window"), window);
    close->setShortcuts(QKeySequence::Close);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    // Being the window's child gives the action its lifetime, but its shortcut works only once it
    // is also added to a widget.
    window->addAction(close);
}

} // namespace

void WindowManager::keepOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // The frame's margins (title bar, borders) as the window system reports them once shown.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // What the frame adds to the content. On a 1080 high screen, content 1070 high in a frame 1100
    // high gives 30 extra, so the content may be 1050 at most.
    const int extraWidth = std::max(0, frame.width() - inner.width());
    const int extraHeight = std::max(0, frame.height() - inner.height());
    const QSize fits(std::min(inner.width(), available.width() - extraWidth),
                     std::min(inner.height(), available.height() - extraHeight));
    // The window's minimum size wins over the screen: a window that cannot shrink enough stays too
    // large, and the moves below then decide which part shows.
    if (fits != inner.size()) window->resize(fits.expandedTo(window->minimumSize()));
    // Read again, because the resize above may have changed the frame.
    QRect placed = window->frameGeometry();
    if (placed.right() > available.right()) placed.moveRight(available.right());
    if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
    // Left and top come after right and bottom, so that a frame larger than the screen ends with
    // its top left corner, and so its title bar, in view.
    if (placed.left() < available.left()) placed.moveLeft(available.left());
    if (placed.top() < available.top()) placed.moveTop(available.top());
    if (placed.topLeft() != window->frameGeometry().topLeft()) window->move(placed.topLeft());
}

namespace {

/// The room the window system's frame takes around a window's content: the window's own once
/// shown and framed, else that of `like` (a framed window of this program), else none.
QMargins frameMargins(const QWidget* window, const QWidget* like) {
    for (const QWidget* w : {window, like}) {
        if (!w || !w->isVisible()) continue;
        const QRect frame = w->frameGeometry(), inner = w->geometry();
        // A frame at (100, 100) around content at (101, 130) gives a left margin of 1 and a top
        // margin of 30.
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                               frame.bottom() - inner.bottom());
        // A window just shown may have no frame yet and report no margins; the next candidate is
        // asked then.
        if (margins != QMargins()) return margins;
    }
    return {};
}

/// `frame` moved (and no larger than) inside `available`.
QRect inside(QRect frame, const QRect& available) {
    // Cut to size first, so that the moves can satisfy all four edges. On a screen 1920 wide, a
    // frame 400 wide at 1700 ends at 2099 and moves back to start at 1520.
    frame.setSize(frame.size().boundedTo(available.size()));
    if (frame.right() > available.right()) frame.moveRight(available.right());
    if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
    if (frame.left() < available.left()) frame.moveLeft(available.left());
    if (frame.top() < available.top()) frame.moveTop(available.top());
    return frame;
}

bool whollyOnAScreen(const QRect& frame) {
    // The frame must lie within one screen: one that spans two neighbouring screens does not
    // count.
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->availableGeometry().contains(frame); });
}

} // namespace

void WindowManager::placeOnScreen(QWidget* window, QWidget* origin) {
    if (!window) return;
    // A hidden origin, or the window itself, counts as none: it then gives no screen, no margins
    // and no corner to step from.
    if (origin == window || (origin && !origin->isVisible())) origin = nullptr;
    QScreen* screen = origin && origin->screen() ? origin->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window, origin);
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());

    // The content's size: as the window was made (or left), else as its layout asks, never
    // below what its layout needs, and never beyond the screen.
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    if (!size.isValid()) size = window->size();
    size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    // Bounded after it was expanded, so the screen wins over the layout's minimum hint; the
    // frame's margins are taken off because resize() sets the content's size.
    size = size.boundedTo(available.size() - extra).boundedTo(window->maximumSize());
    if (size != window->size()) window->resize(size);

    // The whole frame, from the content's place and new size. Content of 800 by 600 at (101, 130)
    // with margins 1, 30, 1, 1 gives a frame of 802 by 631 at (100, 100).
    const QRect own(window->geometry().topLeft() - QPoint(margins.left(), margins.top()), size + extra);
    // The place is kept, but the size set above stands either way.
    if (window->testAttribute(Qt::WA_Moved) && whollyOnAScreen(own)) return;
    QRect frame = own;
    if (origin) {
        // A step from the window it comes from, and one more for each window already there.
        constexpr int step = 30;
        QPoint at = origin->frameGeometry().topLeft() + QPoint(step, step);
        const auto taken = [&](const QPoint& point) {
            const auto windows = QApplication::topLevelWidgets();
            return std::any_of(windows.begin(), windows.end(), [&](const QWidget* other) {
                return other != window && other->isVisible() && other->frameGeometry().topLeft() == point;
            });
        };
        // From an origin at (100, 100) the first try is (130, 130); with windows at that corner
        // and at (160, 160) it ends at (190, 190). Corners must match exactly to count as taken.
        // After ten further steps the place is used even if taken.
        for (int i = 0; i < 10 && taken(at); ++i) at += QPoint(step, step);
        frame.moveTopLeft(at);
    } else {
        frame.moveCenter(available.center());
    }
    // For a window, move() sets the frame's corner, not the content's, so the frame's corner is
    // what is passed.
    window->move(inside(frame, available).topLeft());
}

WindowManager& WindowManager::shared() {
    static WindowManager manager;
    return manager;
}

void WindowManager::setWindowFactory(std::string_view key, WindowFactory factory) {
    // The map's transparent comparison lets find() take the view without making a string; the
    // entry is then erased by iterator. A window already open is not touched by either change.
    if (factory)
        factories_.insert_or_assign(std::string(key), std::move(factory));
    else if (const auto found = factories_.find(key); found != factories_.end())
        factories_.erase(found);
}

// Tells of the factory alone: a window still open after its factory was removed can be brought
// forward by openWindow() all the same.
bool WindowManager::canOpen(std::string_view key) const { return factories_.contains(key); }

QWidget* WindowManager::window(std::string_view key) const {
    const auto found = windows_.find(key);
    // The entry of a closed window stays in the map with a null pointer, so both cases give null.
    return found == windows_.end() ? nullptr : found->second.data();
}

void WindowManager::entitle(QWidget* window, std::string_view key) const {
    const WindowKind* kind = kinds_.kind(key);
    // A title set by the factory stays, and a key the registry does not know leaves the window
    // untitled.
    if (kind && !kind->title.empty() && window->windowTitle().isEmpty())
        window->setWindowTitle(QString::fromStdString(kind->title));
}

QWidget* WindowManager::present(QWidget* window) {
    if (!window) return nullptr;
    // The decorator runs before the close shortcut is given, which looks for an action the menu
    // bar may have brought.
    if (decorator_) decorator_(window);
    giveCloseShortcut(window);
    // Placed before it shows, so that the window system takes the place as the program's; and
    // kept on the screen again once the window system has framed it, which may take a moment.
    QWidget* origin = QApplication::activeWindow();
    if (!origin) {
        const auto documents = documentWindows();
        // A document window is recorded before it is presented, so the first one listed may be
        // this very window.
        if (!documents.empty() && documents.front() != window) origin = documents.front();
    }
    placeOnScreen(window, origin);
    window->show();
    keepOnScreen(window);
    // The window is the timers' context: if it is deleted before they fire, they are dropped and
    // the captured pointer is not used. The first runs when control is back in the event loop.
    for (const int delay : {0, 250})
        QTimer::singleShot(delay, window, [window] {
            if (window->isVisible()) keepOnScreen(window);
        });
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* WindowManager::openWindow(std::string_view identifier) {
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
    // Closing must delete the window: that nulls the pointer in the table, and the next opening
    // makes a new one.
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->setObjectName(QString::fromUtf8(identifier.data(), static_cast<qsizetype>(identifier.size())));
    entitle(made, identifier);
    // Assigns over the null entry an earlier window of this key left behind, which a plain insert
    // would keep.
    windows_.insert_or_assign(std::string(identifier), made);
    return present(made);
}

void WindowManager::setLocatorWindowFactory(std::string_view key, LocatorWindowFactory factory) {
    if (factory)
        locatorFactories_.insert_or_assign(std::string(key), std::move(factory));
    else if (const auto found = locatorFactories_.find(key); found != locatorFactories_.end())
        locatorFactories_.erase(found);
}

// The locator's kind alone decides; its value is first seen by the factory, which may still return
// no window for it.
bool WindowManager::canOpen(const WindowLocator& locator) const { return locatorFactories_.contains(locator.kind()); }

QWidget* WindowManager::openWindow(const WindowLocator& locator) {
    // Needed before the loop, which uses the pointer of an equal value without testing it.
    forgetClosed(locatorWindows_);
    for (const auto& [value, window] : locatorWindows_)
        if (value == locator) {
            window->show();
            window->raise();
            window->activateWindow();
            return window.data();
        }
    const auto factory = locatorFactories_.find(locator.kind());
    if (factory == locatorFactories_.end()) return nullptr;
    QWidget* made = factory->second(locator);
    if (!made) return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    entitle(made, locator.kind());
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
    QWidget* made = documentWindowFactory_(std::move(document), file);
    if (!made) return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    forgetClosed(documentWindows_);
    // The factory was given a copy of the path, so it can be moved into the table here.
    documentWindows_.emplace_back(std::move(file), made);
    return present(made);
}

QWidget* WindowManager::newDocument() {
    // A new project runs on the catalog it names, as an opened one does.
    auto project = Project::makeNew();
    project->setUpCatalogs();
    // Without a file the entry matches no path, until documentFileDidChange() gives it one.
    return openDocumentWindow(std::make_shared<VelorametricsDocument>(std::move(project)), std::nullopt);
}

void WindowManager::openDocument(const std::filesystem::path& file, DocumentOpened opened) {
    forgetClosed(documentWindows_);
    // A file has one window under all its names: its path, a symbolic link to it, a hard link.
    if (QWidget* open = documentWindow(file)) {
        open->show();
        open->raise();
        open->activateWindow();
        // Called before openDocument() returns, unlike after a reading; callers must be ready for
        // both.
        if (opened) opened(open, nullptr);
        return;
    }
    const auto path = normalised(file);
    for (auto& opening : openings_) {
        std::error_code error;
        if (opening.file == path || std::filesystem::equivalent(opening.file, path, error)) {
            opening.waiting.push_back(std::move(opened));
            return;
        }
    }
    // Listed before the reading starts, so that its end finds the entry and further requests for
    // the file can join it.
    openings_.push_back({path, {std::move(opened)}});
    // Reading a campaign's file takes some hundred milliseconds: a worker reads it, and the
    // window shows once the project's own settings are read; its spectra fill in afterwards.
    auto reading = platform::startTask(platform::workerExecutor(), [path](std::stop_token stop) {
        // VelorametricsDocument::open() is not given the stop token, so a stop asked for during
        // the read is noticed only after it.
        platform::checkCancellation(stop);
        auto document = VelorametricsDocument::open(path);
        platform::checkCancellation(stop);
        return document;
    });
    // A weak pointer, since a shared one held by the completion would keep the manager's mark
    // alive after the manager. It is tested before `this` is used.
    std::weak_ptr<int> life = life_;
    reading.onCompletion([this, life, path](const platform::TaskResult<std::shared_ptr<VelorametricsDocument>>& result) {
        if (life.expired() || result.wasCancelled()) return;
        documentRead(path, result.succeeded() ? result.value() : nullptr, result.error());
    });
}

void WindowManager::documentRead(const std::filesystem::path& file, std::shared_ptr<VelorametricsDocument> document,
                                 std::exception_ptr error) {
    const auto opening = std::find_if(openings_.begin(), openings_.end(), [&](const Opening& o) { return o.file == file; });
    if (opening == openings_.end()) return;
    // Taken out and the entry erased before anyone is called: a callback may open files itself,
    // which changes openings_, and a new request for this file must not join a finished reading.
    const auto waiting = std::move(opening->waiting);
    openings_.erase(opening);
    QWidget* window = nullptr;
    if (!error) {
        forgetClosed(documentWindows_);
        // Saved as this file meanwhile: that window is the file's.
        window = documentWindow(file);
        try {
            if (window) {
                window->show();
                window->raise();
                window->activateWindow();
            } else {
                // With no factory, or one that makes nothing, this gives null without an error,
                // and those waiting then get neither.
                window = openDocumentWindow(std::move(document), file);
            }
        } catch (...) {
            // What making the window throws reaches those waiting in the same way as a failed
            // reading.
            error = std::current_exception();
            window = nullptr;
        }
    }
    for (const auto& opened : waiting)
        if (opened) opened(window, error);
}

std::vector<QWidget*> WindowManager::documentWindows() const {
    std::vector<QWidget*> open;
    // In the order they were recorded, so the front is the one open longest and the back the
    // newest.
    for (const auto& [file, window] : documentWindows_)
        if (window) open.push_back(window.data());
    return open;
}

QWidget* WindowManager::documentWindow(const std::filesystem::path& file) const {
    const auto path = normalised(file);
    for (const auto& [opened, window] : documentWindows_) {
        if (!window || !opened) continue;
        // The same file is the same device and inode, whatever the names.
        std::error_code error;
        // Comparing the paths also serves a file that does not exist; equivalent() then reports an
        // error and counts as no match.
        if (*opened == path || std::filesystem::equivalent(*opened, path, error)) return window.data();
    }
    return nullptr;
}

void WindowManager::documentFileDidChange(QWidget* window, const std::filesystem::path& file) {
    // Stored in the form documentWindow() compares with. A window that is not in the table changes
    // nothing.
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
    // A copy is returned, so a command stays whole for its caller even if it is replaced or
    // removed meanwhile.
    return found == projectCommands_.end() ? ProjectCommand() : found->second;
}

void WindowManager::dismissWindow(std::string_view key) {
    // close() asks the window, which may decline; it then stays open and in the table.
    if (QWidget* open = window(key)) open->close();
}

void WindowManager::closeAll() {
    // Closing a window can run code that changes the tables or deletes other windows, so the loop
    // goes over copies, whose pointers turn null by themselves.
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
