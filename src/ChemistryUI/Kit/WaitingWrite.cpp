#include "ChemistryUI/Kit/WaitingWrite.hpp"

#include <QCloseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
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

/// How the wait's answer finds its write: cleared on the main thread when the write ends first,
/// read there only (the task's completion runs on the main queue).
struct Link {
    WaitingWrite* write = nullptr;
};

class WaitingWrite final : public QObject {
public:
    WaitingWrite(QWidget* window, QWidget* from, std::function<bool()> write, WriteMustWait waits, bool closeAfter)
        : QObject(window), window_(window), from_(from), write_(std::move(write)), waits_(std::move(waits)),
          link_(std::make_shared<Link>(Link{this})), closeAsked_(closeAfter), answersSaved_(closeAfter) {
        waitingWrites().push_back(this);
        disableContent();
        window->installEventFilter(this);
        QTimer::singleShot(noteDelay, this, [this] { showNote(); });
        logger().info("The reference database is busy with another write: {} waits off the main thread", named(waits_));
        startWait();
    }

    ~WaitingWrite() override {
        auto& all = waitingWrites();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        if (ended_ || rerunning_) return;
        // Its window went first (the program ends).
        link_->write = nullptr;
        if (task_) task_->cancel();
        logger().notice("{} was not written: its window closed while the write waited for the reference database",
                        capitalised(named(waits_)));
    }

    QWidget* window() const { return window_; }

    /// The program quits: the wait stops, nothing is written, the window is given back at once.
    void abandon(const std::string& why) {
        logger().notice("{} was not written: {} while the write waited for the reference database",
                        capitalised(named(waits_)), why);
        end(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close && !ended_) {
            // The window closes once the change is written; a refusal keeps it, with its edits.
            event->ignore();
            closeAsked_ = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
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
        note_->setWindowModality(Qt::WindowModal);
        note_->setAutoClose(false);
        note_->setAutoReset(false);
        note_->setMinimumDuration(0);
        // Stop Waiting, or the note closed: the write is refused in words, the window kept.
        QObject::connect(note_, &QProgressDialog::canceled, this, [this] {
            if (ended_ || stopAsked_) return;
            stopAsked_ = true;
            logger().info("The user stopped waiting for the reference database: {} is not written", named(waits_));
            if (task_) task_->cancel();
        });
        note_->show();
    }

    void answered(WriteTurn turn) {
        task_.reset();
        if (!from_) {
            logger().notice("{} was not written: the view that asked for it closed while the write waited",
                            capitalised(named(waits_)));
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
                logger().error("{} failed after its wait: {}", capitalised(named(waits_)), error.what());
            }
        } else {
            if (turn == WriteTurn::timedOut)
                logger().info("The reference database stayed busy: {} is refused", named(waits_));
            // Asked once more without a wait: the write's own refusal says in words what was not
            // written and why; nothing is.
            rerunning_ = true;
            try {
                const BusyWrites way(BusyWrites::Way::refuse);
                write_();
            } catch (const std::exception& error) {
                logger().error("{} was refused: {}", capitalised(named(waits_)), error.what());
            }
        }
        if (self) end(written);
    }

    void end(bool written) {
        ended_ = true;
        link_->write = nullptr;
        if (task_) task_->cancel();
        task_.reset();
        delete note_;
        enableContent();
        if (window_) window_->removeEventFilter(this);
        auto& all = waitingWrites();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        if (written && closeAsked_ && window_) {
            // The close asked meanwhile, now that the change is written (the window asks its
            // usual questions).
            QPointer<QWidget> window = window_;
            QTimer::singleShot(0, window, [window] {
                if (window) window->close();
            });
        }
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
    bool closeAsked_;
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

void writeFrom(QWidget* from, std::function<void()> write) {
    start(from, [write = std::move(write)] {
        write();
        return true;
    }, false);
}

bool saveThenClose(QWidget* from, std::function<bool()> save) { return start(from, std::move(save), true); }

bool isWriteWaiting(const QWidget* widget) { return widget && waitingWriteOf(widget->window()); }

void stopWaitingWrites(const std::string& why) {
    const auto all = waitingWrites();
    for (auto* write : all) write->abandon(why);
}

} // namespace chemistryui
