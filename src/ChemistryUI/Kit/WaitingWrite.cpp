#include "ChemistryUI/Kit/WaitingWrite.hpp"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistryui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("ChemistryUI", "WaitingWrite");
    return instance;
}

// A turn that comes at once needs no word: the note shows only after this long.
constexpr int noteDelay = 250;

using referencedatabase::BusyWrites;
using referencedatabase::WriteMustWait;
using referencedatabase::WriteTurn;

std::string named(const WriteMustWait& waits) { return waits.what.empty() ? "the change" : waits.what; }

class WaitingWrite;

/// The waiting writes, on the main thread only.
std::vector<WaitingWrite*>& waitingWrites() {
    static std::vector<WaitingWrite*> all;
    return all;
}

/// What runs once no write waits any longer (a quit that waits for them).
std::vector<std::function<void()>>& afterTheWrites() {
    static std::vector<std::function<void()>> all;
    return all;
}

/// The commands of several steps under way, on the main thread only.
std::vector<CommandWork*>& commandsUnderWay() {
    static std::vector<CommandWork*> all;
    return all;
}

/// Runs what waits for the writes and the commands once none is left.
void runAfterTheWrites() {
    if (!waitingWrites().empty() || !commandsUnderWay().empty()) return;
    // On a later turn: the write that just ended finishes its own work (its window's close) first.
    for (auto& then : std::exchange(afterTheWrites(), {})) QTimer::singleShot(0, qApp, std::move(then));
}

void forget(WaitingWrite* write) {
    auto& all = waitingWrites();
    all.erase(std::remove(all.begin(), all.end(), write), all.end());
    runAfterTheWrites();
}

void forget(CommandWork* command) {
    auto& all = commandsUnderWay();
    all.erase(std::remove(all.begin(), all.end(), command), all.end());
    runAfterTheWrites();
}

/// Runs `act` on `window` on a later turn, once no alert over it is left unread: a close asked
/// during a refused write follows once the user has read why nothing was written.
void onceRead(const QPointer<QWidget>& window, std::function<void()> act) {
    QTimer::singleShot(0, window, [window, act = std::move(act)]() mutable {
        if (!window) return;
        for (auto* box : window->findChildren<QMessageBox*>())
            if (box->isVisible()) {
                QObject::connect(box, &QDialog::finished, window, [window, act] { onceRead(window, act); },
                                 Qt::SingleShotConnection);
                return;
            }
        act();
    });
}

/// How the wait's answer finds its write: cleared on the main thread when the write ends first,
/// read there only (the task's completion runs on the main queue).
struct Link {
    WaitingWrite* write = nullptr;
};

class WaitingWrite final : public QObject {
public:
    WaitingWrite(QWidget* window, QWidget* from, std::function<bool()> write, WriteMustWait waits, bool closeAfter)
        : QObject(window), window_(window), from_(from), write_(std::move(write)), waits_(std::move(waits)),
          link_(std::make_shared<Link>(Link{this})), closeAfterSave_(closeAfter), answersSaved_(closeAfter) {
        waitingWrites().push_back(this);
        disableContent();
        window->installEventFilter(this);
        QTimer::singleShot(noteDelay, this, [this] { showNote(); });
        logger().info("The reference database is busy with another write: {} waits off the main thread", name());
        startWait();
    }

    ~WaitingWrite() override {
        forget(this);
        if (ended_ || rerunning_) return;
        // Its window went first (the program ends).
        link_->write = nullptr;
        if (task_) task_->cancel();
        logger().notice("{} was not written: its window closed while the write waited for the reference database",
                        capitalised(name()));
    }

    QWidget* window() const { return window_; }

    /// As Stop Waiting on its note: the write is refused in words, the window kept.
    void stopWaiting() {
        if (ended_ || stopAsked_) return;
        stopAsked_ = true;
        logger().info("The user stopped waiting for the reference database: {} is not written", name());
        if (task_) task_->cancel();
    }

    /// The program ends: the wait stops, nothing is written, the window is given back at once
    /// (the quit closes it).
    void abandon(const std::string& why) {
        logger().notice("{} was not written: {} while the write waited for the reference database",
                        capitalised(name()), why);
        end(false, false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every end of the window asked meanwhile (its close button, a close asked while the note
        // shows, Escape or Cancel of a sheet, its done()) is held until the write has landed or
        // been refused, and then carried out; one the write itself asks for when it runs is not.
        if (watched != window_ || ended_ || rerunning_) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Close) {
            event->ignore();
            closeAsked_ = true;
            return true;
        }
        if (event->type() == uiextensions::SheetEndAsked::eventType()) {
            event->accept();
            heldEnds_.push_back(static_cast<uiextensions::SheetEndAsked*>(event)->carryOut);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    /// The change as the log names it: its own name, else its window's.
    std::string name() const {
        if (!waits_.what.empty() || !window_ || window_->windowTitle().isEmpty()) return named(waits_);
        return "the change in the window \u201c" + window_->windowTitle().toStdString() + "\u201d";
    }

    static std::string capitalised(std::string text) {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text;
    }

    /// Nothing of the window is edited meanwhile; its own windows (the note) stay usable.
    void disableContent() {
        for (auto* child : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isEnabled()) {
                child->setEnabled(false);
                disabled_.emplace_back(child);
            }
    }

    /// What was disabled for the wait is enabled again, before the write is asked again: the
    /// window then sets its controls as the write leaves it (a Save with nothing left to save
    /// stays off).
    void enableContent() {
        for (const auto& widget : disabled_)
            if (widget) widget->setEnabled(true);
        disabled_.clear();
    }

    void startWait() {
        auto task = platform::startTask(platform::workerExecutor(),
                                        [path = waits_.path, deadline = waits_.deadline](std::stop_token stop) {
                                            return referencedatabase::waitForWriteTurn(path, deadline, stop);
                                        });
        task.onCompletion(platform::mainQueue(), [link = link_](const platform::TaskResult<WriteTurn>& result) {
            if (auto* write = link->write) write->answered(result.succeeded() ? result.value() : WriteTurn::stopped);
        });
        task_ = std::move(task);
    }

    void showNote() {
        if (ended_ || note_) return;
        note_ = new QProgressDialog(QObject::tr("Waiting for the reference database: another write (such as an update "
                                                "of the database) is in progress. The change is written as soon as "
                                                "it ends."),
                                    QObject::tr("Stop Waiting"), 0, 0, window_);
        note_->setWindowTitle(QObject::tr("Waiting for the Reference Database"));
        // Over its window, not modal to it: a modal note would make the window drop a close asked
        // meanwhile, which is held instead (the window's content is disabled already).
        note_->setWindowModality(Qt::NonModal);
        note_->setAutoClose(false);
        note_->setAutoReset(false);
        note_->setMinimumDuration(0);
        // Stop Waiting, or the note closed: the write is refused in words, the window kept.
        QObject::connect(note_, &QProgressDialog::canceled, this, [this] { stopWaiting(); });
        note_->show();
    }

    void answered(WriteTurn turn) {
        task_.reset();
        if (!from_) {
            logger().notice("{} was not written: the view that asked for it closed while the write waited",
                            capitalised(name()));
            end(false);
            return;
        }
        QPointer<WaitingWrite> self(this);
        enableContent();
        bool written = false;
        if (turn == WriteTurn::free && !stopAsked_) {
            rerunning_ = true;
            try {
                const BusyWrites way(BusyWrites::Way::handBack, waits_.deadline);
                const bool answer = write_();
                written = answersSaved_ ? answer : way.committed();
            } catch (WriteMustWait& again) {
                // Taken again before this write's turn: it waits on, within its first deadline.
                if (!self) return;
                rerunning_ = false;
                if (again.what.empty()) again.what = waits_.what;
                again.deadline = waits_.deadline;
                waits_ = std::move(again);
                if (window_) disableContent();
                startWait();
                return;
            } catch (const std::exception& error) {
                // A command says its own failures; one that got through ends here, not in the queue.
                logger().error("{} failed after its wait: {}", capitalised(name()), error.what());
            }
        } else {
            if (turn == WriteTurn::timedOut)
                logger().info("The reference database stayed busy: {} is refused", name());
            // Asked once more without a wait: the write's own refusal says in words what was not
            // written and why; nothing is.
            rerunning_ = true;
            try {
                const BusyWrites way(BusyWrites::Way::refuse);
                write_();
            } catch (const std::exception& error) {
                logger().error("{} was refused: {}", capitalised(name()), error.what());
            }
        }
        if (self) end(written);
    }

    /// `carryOut`: the ends of the window asked meanwhile follow now (not at a quit, which closes
    /// the window itself).
    void end(bool written, bool carryOut = true) {
        ended_ = true;
        link_->write = nullptr;
        if (task_) task_->cancel();
        task_.reset();
        delete note_;
        enableContent();
        if (window_) window_->removeEventFilter(this);
        if (carryOut && window_) {
            // The close asked meanwhile, or asked for by the close question's Save now that it is
            // written (the window asks its usual questions). After a refusal, once its words are
            // read; a refused Save of the close question keeps the window with its edits.
            const QPointer<QWidget> window = window_;
            if (closeAsked_ || (written && closeAfterSave_))
                onceRead(window, [window] {
                    if (window) window->close();
                });
            for (auto& held : std::exchange(heldEnds_, {})) onceRead(window, std::move(held));
        }
        heldEnds_.clear();
        forget(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> from_;
    std::function<bool()> write_;
    WriteMustWait waits_;
    std::shared_ptr<Link> link_;
    std::optional<platform::Task<WriteTurn>> task_;
    std::vector<QPointer<QWidget>> disabled_;
    QPointer<QProgressDialog> note_;
    /// Ends of a sheet asked meanwhile, each as it was asked.
    std::vector<std::function<void()>> heldEnds_;
    /// The close question's Save: the window closes once it is written.
    bool closeAfterSave_;
    bool closeAsked_ = false;
    // Whether the write answers that it saved (a close question's save), rather than being
    // counted written by its commit.
    bool answersSaved_;
    bool stopAsked_ = false;
    bool rerunning_ = false;
    bool ended_ = false;
};

WaitingWrite* waitingWriteOf(const QWidget* window) {
    for (auto* write : waitingWrites())
        if (write->window() == window) return write;
    return nullptr;
}

/// Runs `write` now; when handed back, the window's write waits (see the header).
bool start(QWidget* from, std::function<bool()> write, bool closeAfter) {
    if (!from) return false;
    QPointer<QWidget> window = from->window();
    if (waitingWriteOf(window)) {
        logger().info("A write of this window waits for the reference database: the command starts nothing");
        return false;
    }
    try {
        const BusyWrites way(BusyWrites::Way::handBack);
        return write();
    } catch (WriteMustWait& waits) {
        if (!window) {
            logger().notice("{} was not written: its window closed", named(waits));
            return false;
        }
        // Deleted with its window, which stays open until the answer.
        new WaitingWrite(window, from, std::move(write), std::move(waits), closeAfter);
        return false;
    }
}

} // namespace

/// The piece of work of a command of several steps (see the header): it holds a close of its
/// window until the command has ended, and shows the note over the window while a close or the
/// quit waits for it.
class CommandWork final : public QObject {
public:
    CommandWork(QWidget* window, CommandUnderWay::Steps steps)
        : QObject(window), window_(window), steps_(std::move(steps)) {
        commandsUnderWay().push_back(this);
        window->installEventFilter(this);
        logger().debug("{} runs in several steps: a close or a quit waits for it", steps_.name);
    }
    ~CommandWork() override { forget(this); }

    QWidget* window() const { return window_; }

    /// The quit waits for the command: its note says so.
    void quitWaits() {
        if (ended_) return;
        quitWaits_ = true;
        showNote();
    }

    /// The program ends: the command stops at once, and the log says what it left undone.
    void stopForTheEnd(const std::string& why) {
        if (ended_) return;
        programEnds_ = true;
        logger().notice("{} was stopped: {}; {}", steps_.name, why, left());
        QPointer<CommandWork> self(this);
        if (steps_.stop) steps_.stop(false);
        if (self && !ended_) end();
    }

    /// The command has ended: the close asked meanwhile follows, once what the command said is read.
    void end() {
        if (ended_) return;
        ended_ = true;
        delete note_;
        if (window_) window_->removeEventFilter(this);
        if (closeAsked_ && !programEnds_ && window_) {
            const QPointer<QWidget> window = window_;
            onceRead(window, [window] {
                if (window) window->close();
            });
        }
        forget(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && !ended_ && event->type() == QEvent::Close) {
            event->ignore();
            if (!closeAsked_) logger().info("{} runs: the window closes once it has ended", steps_.name);
            closeAsked_ = true;
            showNote();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::string left() const { return steps_.left ? steps_.left() : std::string("what is left of it is not done"); }

    QString noteText() const {
        const auto then = quitWaits_ ? QObject::tr("The program quits as soon as it has ended.")
                                     : QObject::tr("The window closes as soon as it has ended.");
        return QString::fromStdString("\u201c" + steps_.name + "\u201d is under way: " + left() + ". ") + then;
    }

    void showNote() {
        if (ended_ || stopAsked_ || !window_) return;
        if (note_) {
            note_->setLabelText(noteText());
            return;
        }
        note_ = new QProgressDialog(noteText(), QObject::tr("Stop Waiting"), 0, 0, window_);
        note_->setWindowTitle(QString::fromStdString("Waiting for \u201c" + steps_.name + "\u201d"));
        // Over its window, not modal to it, as the note of a waiting write.
        note_->setWindowModality(Qt::NonModal);
        note_->setAutoClose(false);
        note_->setAutoReset(false);
        note_->setMinimumDuration(0);
        // Stop Waiting, or the note closed: the command stops before its next step and says what
        // it did not do; the close or the quit asked follows once that is read.
        QObject::connect(note_, &QProgressDialog::canceled, this, [this] { stopAskedByTheUser(); });
        auto* refresh = new QTimer(note_);
        QObject::connect(refresh, &QTimer::timeout, this, [this] {
            if (note_) note_->setLabelText(noteText());
        });
        refresh->start(200);
        note_->show();
    }

    void stopAskedByTheUser() {
        if (ended_ || stopAsked_) return;
        stopAsked_ = true;
        logger().info("The user stopped {}: {}", steps_.name, left());
        if (note_) note_->deleteLater();
        QPointer<CommandWork> self(this);
        if (steps_.stop) steps_.stop(true);
        // A step that waits for the reference database is stopped too: it writes nothing.
        if (self && !ended_ && window_)
            if (auto* write = waitingWriteOf(window_)) write->stopWaiting();
    }

    QPointer<QWidget> window_;
    CommandUnderWay::Steps steps_;
    QPointer<QProgressDialog> note_;
    bool closeAsked_ = false;
    bool quitWaits_ = false;
    bool stopAsked_ = false;
    bool programEnds_ = false;
    bool ended_ = false;
};

CommandUnderWay::CommandUnderWay(QWidget* from, Steps steps) {
    if (from) work_ = new CommandWork(from->window(), std::move(steps));
}

CommandUnderWay::~CommandUnderWay() {
    if (work_) work_->end();
}

bool isCommandUnderWay(const QWidget* widget) {
    if (!widget) return false;
    const auto& all = commandsUnderWay();
    return std::any_of(all.begin(), all.end(), [window = widget->window()](const CommandWork* command) {
        return command->window() == window;
    });
}

void writeFrom(QWidget* from, std::function<void()> write) {
    start(from, [write = std::move(write)] {
        write();
        return true;
    }, false);
}

bool saveThenClose(QWidget* from, std::function<bool()> save) { return start(from, std::move(save), true); }

bool isWriteWaiting(const QWidget* widget) { return widget && waitingWriteOf(widget->window()); }

bool areWritesWaiting() { return !waitingWrites().empty() || !commandsUnderWay().empty(); }

void afterWaitingWrites(std::function<void()> then) {
    if (waitingWrites().empty() && commandsUnderWay().empty()) {
        QTimer::singleShot(0, qApp, std::move(then));
        return;
    }
    afterTheWrites().push_back(std::move(then));
    for (auto* command : commandsUnderWay()) command->quitWaits();
}

std::vector<QWidget*> windowsOfWaitingWrites() {
    std::vector<QWidget*> windows;
    const auto add = [&windows](QWidget* window) {
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    };
    for (auto* write : waitingWrites()) add(write->window());
    for (auto* command : commandsUnderWay()) add(command->window());
    return windows;
}

void stopWaitingWrites(const std::string& why) {
    const auto all = waitingWrites();
    for (auto* write : all) write->abandon(why);
    // A command's step that waited is stopped above; the command itself stops here.
    std::vector<QPointer<CommandWork>> commands(commandsUnderWay().begin(), commandsUnderWay().end());
    for (const auto& command : commands)
        if (command) command->stopForTheEnd(why);
}

} // namespace chemistryui
