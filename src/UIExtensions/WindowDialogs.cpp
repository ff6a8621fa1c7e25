#include "UIExtensions/WindowDialogs.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace uiextensions {

namespace {

constexpr const char* holdName = "uiextensionsDialogHold";

/// Ends a dialog or menu as Cancel, after the toolkit's own boxes that it opened (a file
/// dialog's "File not found"), which its caller waits for.
void endShown(QWidget& shown) {
    const auto inner = shown.findChildren<QDialog*>();
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        if ((*it)->isVisible()) (*it)->reject();
    if (auto* menu = qobject_cast<QMenu*>(&shown))
        menu->close();
    else if (auto* dialog = qobject_cast<QDialog*>(&shown))
        dialog->reject();
}

/// What a window knows of the dialogs that run over it, as a child of the window that filters
/// its close and its deletion.
class DialogHold final : public QObject {
public:
    static DialogHold* of(const QWidget* window) {
        return window ? window->findChild<DialogHold*>(QString::fromLatin1(holdName), Qt::FindDirectChildrenOnly)
                      : nullptr;
    }
    static DialogHold& made(QWidget* window) {
        if (auto* hold = of(window)) return *hold;
        return *new DialogHold(window);
    }

    bool runs() const { return !running_.empty(); }
    /// The window must close: the dialogs over it are ending, and no other starts.
    bool isEnding() const { return ending_; }

    void began(std::uint64_t run, QWidget* shown) { running_.push_back({run, shown}); }
    void returned(std::uint64_t run) {
        running_.erase(std::remove_if(running_.begin(), running_.end(), [run](const Run& r) { return r.id == run; }),
                       running_.end());
        if (running_.empty()) settle();
    }
    void endAll() {
        ending_ = true;
        // The innermost first: each dialog's caller waits for the one it opened.
        const auto running = running_;
        for (auto it = running.rbegin(); it != running.rend(); ++it)
            if (it->shown) endShown(*it->shown);
    }
    void after(QObject* context, std::function<void()> then) { waiting_.push_back({context, std::move(then)}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close && !runs() && ending_) {
            // Closed between its last dialog's return and the close that waited for it: this
            // close is that one, and may ask what it asks.
            ending_ = false;
            closeAsked_ = false;
        }
        if (watched != window_ || !runs()) return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Close:
            // Closed now, the window would go under the caller of its dialog: the dialog ends, and
            // the window closes once it has returned.
            closeAsked_ = true;
            event->ignore();
            endAll();
            return true;
        case QEvent::DeferredDelete:
            deleteAsked_ = true;
            endAll();
            return true;
        default: return QObject::eventFilter(watched, event);
        }
    }

private:
    explicit DialogHold(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QString::fromLatin1(holdName));
        window->installEventFilter(this);
    }

    /// Once the caller of the last dialog has returned (it may start another at once, which
    /// then holds the window in turn): the close or deletion asked for meanwhile, else what
    /// waited for the dialogs.
    void settle() {
        if (settling_) return;
        settling_ = true;
        QTimer::singleShot(0, this, [this] {
            settling_ = false;
            if (runs()) return;
            ending_ = false;
            const QPointer<QWidget> window(window_);
            if (std::exchange(deleteAsked_, false)) {
                closeAsked_ = false;
                waiting_.clear();
                window_->deleteLater();
                return;
            }
            if (std::exchange(closeAsked_, false) && window_->isVisible() && window_->close()) {
                // What waited (a presenter's next request) goes with the window.
                if (window) waiting_.clear();
                return;
            }
            if (!window) return;
            for (auto& waiting : std::exchange(waiting_, {}))
                if (waiting.context) waiting.then();
        });
    }

    struct Run {
        std::uint64_t id;
        QPointer<QWidget> shown;
    };
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    QWidget* window_;
    std::vector<Run> running_; // the innermost last
    std::vector<Waiting> waiting_;
    bool ending_ = false;
    bool closeAsked_ = false;
    bool deleteAsked_ = false;
    bool settling_ = false;
};

/// The dialogs and menus that run over any window, and what waits for none to run.
struct AllRuns {
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    int running = 0;
    bool settling = false;
    std::vector<Waiting> waiting;

    void returned() {
        if (--running > 0 || settling || waiting.empty()) return;
        settling = true;
        // On a later turn, once the caller of the last dialog has returned (it may start another).
        QTimer::singleShot(0, [this] {
            settling = false;
            if (running > 0) return;
            for (auto& w : std::exchange(waiting, {}))
                if (w.context) w.then();
        });
    }
};

AllRuns& allRuns() {
    static AllRuns runs;
    return runs;
}

/// Every dialog and menu that runs, over a window or over none (an alert before any window
/// shows), the innermost last.
std::vector<QPointer<QWidget>>& everyRun() {
    static std::vector<QPointer<QWidget>> runs;
    return runs;
}

QWidget* windowAbove(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent ? parent->window() : nullptr;
}

/// Runs `run` while `shown` holds every window it stands over; `refused` at once while one of
/// them is closing.
template <class Run, class Result> Result runOver(QWidget& shown, Run run, Result refused) {
    static std::uint64_t runs = 0;
    std::vector<QPointer<DialogHold>> holds;
    for (QWidget* window = windowAbove(&shown); window; window = windowAbove(window)) {
        auto& hold = DialogHold::made(window);
        if (hold.isEnding()) return refused;
        holds.emplace_back(&hold);
    }
    const std::uint64_t id = ++runs;
    for (const auto& hold : holds) hold->began(id, &shown);
    ++allRuns().running;
    everyRun().emplace_back(&shown);
    struct Release {
        const std::vector<QPointer<DialogHold>>& holds;
        std::uint64_t id;
        QWidget* shown;
        ~Release() {
            auto& every = everyRun();
            if (const auto it = std::find(every.rbegin(), every.rend(), shown); it != every.rend())
                every.erase(std::next(it).base());
            for (const auto& hold : holds)
                if (hold) hold->returned(id);
            allRuns().returned();
        }
    } release{holds, id, &shown};
    return run();
}

} // namespace

int runDialog(QDialog& dialog) {
    return runOver(dialog, [&dialog] { return dialog.exec(); }, static_cast<int>(QDialog::Rejected));
}

QAction* runMenu(QMenu& menu, const QPoint& position) {
    return runOver(menu, [&menu, &position] { return menu.exec(position); }, static_cast<QAction*>(nullptr));
}

bool runsDialog(const QWidget* widget) {
    const auto* hold = widget ? DialogHold::of(widget->window()) : nullptr;
    return hold && hold->runs();
}

void endDialogs(QWidget* widget) {
    if (auto* hold = widget ? DialogHold::of(widget->window()) : nullptr; hold && hold->runs()) hold->endAll();
}

void endEventLoops() {
    for (QWidget* window : QApplication::topLevelWidgets()) endDialogs(window);
    // Those over no window end too; the others have been ended with their windows' already.
    const auto every = everyRun();
    for (auto it = every.rbegin(); it != every.rend(); ++it)
        if (*it && (*it)->isVisible()) endShown(**it);
    // The toolkit's own: a widget's context menu (a spin box's, a scroll bar's, a button's menu)
    // waits in a loop of its own while it is open, and so does a drag until its drop.
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        if (next == popup) break;
        popup = next;
    }
    // A drag in progress is its source's child until it has ended.
    const auto windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->findChild<QDrag*>(); }))
        QDrag::cancel();
}

void afterDialogs(QWidget* widget, QObject* context, std::function<void()> then) {
    auto* hold = widget ? DialogHold::of(widget->window()) : nullptr;
    if (!hold || !hold->runs()) return then();
    hold->after(context, std::move(then));
}

void replaceAfterDialogs(QWidget* widget, QObject* context, std::function<void()> replace) {
    if (!runsDialog(widget)) return replace();
    afterDialogs(widget, context, std::move(replace));
    endDialogs(widget);
}

bool runsAnyDialog() { return allRuns().running > 0; }

void afterAllDialogs(QObject* context, std::function<void()> then) {
    if (!runsAnyDialog()) return then();
    allRuns().waiting.push_back({context, std::move(then)});
}

} // namespace uiextensions
