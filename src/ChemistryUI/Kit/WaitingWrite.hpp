#pragma once

// The road of every write of the reference database that a window asks for (Save, Copy, Delete,
// an edit). The write runs at once on the main thread; when another connection (an update of the
// database) holds the write lock, it is handed back before anything is written, and a task of
// the application's task group waits for the lock instead of the main thread, which runs no event
// loop of its own meanwhile. Until the answer comes back on the main queue, the window stays open
// with its content disabled (no edit is taken, no second command starts), a note over that window
// says that the write waits, every end of the window asked meanwhile (its close, Escape or Cancel
// of a sheet) waits for the answer, and then the write is asked again as the window stands, or
// refused in words when the time is up or the user stopped waiting; the end asked follows then
// (after a refusal, once its words are read). The Quit command waits for the waiting writes;
// `stopWaitingWrites` (a termination signal, the program's end) stops them: nothing of them is
// written, and the log says so.
//
// A command of several steps (one written in slices on later turns, or written once a check off
// the main thread has ended) is one piece of work in the same way: a `CommandUnderWay` for the
// time it runs makes a close of its window and the Quit command wait for it, with a note over the
// window that says so and offers Stop Waiting (the command then stops before its next step and
// says on screen what it did not do); `stopWaitingWrites` stops it at once, the log saying what
// was left.
//
//     connect(save_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->save(); }); });

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "ChemistryUI/Kit/EditorSaveAction.hpp"
#include "UIExtensions/SheetBase.hpp"

namespace chemistryui {

/// Runs `write` for the window of `from`, as above. `write` is the whole command as the window
/// asks for it (it reads the window's state and says its own failures); it runs again when its
/// turn comes, and only while `from` lives. Starts nothing while a write of that window waits.
void writeFrom(QWidget* from, std::function<void()> write);

/// As `writeFrom`, for the save a window's close question asks for: `save` answers whether it
/// saved (the window may close). Whether it saved now; handed back, false, and the window closes
/// once a later turn of `save` answers true.
bool saveThenClose(QWidget* from, std::function<bool()> save);

/// Whether a write asked for by the window of `widget` waits for the database.
bool isWriteWaiting(const QWidget* widget);

/// Whether a write of any window waits for the database, or a command of several steps runs.
bool areWritesWaiting();
/// The windows whose writes wait or whose commands of several steps run.
std::vector<QWidget*> windowsOfWaitingWrites();
/// Runs `then` on a later turn once no write waits any longer (each has landed, been refused or
/// stopped) and no command of several steps runs, after the ends of their windows asked
/// meanwhile. The note of each command still running says that the program quits once it ends.
void afterWaitingWrites(std::function<void()> then);

/// Stops every waiting write, which writes nothing and gives its window back, and every command
/// of several steps (the program ends: `why` is what the log says, such as "the program quits").
void stopWaitingWrites(const std::string& why);

class CommandWork;

/// A command of several steps of a window, from its first step to its end (see above): made when
/// the command begins, destroyed when it has ended, finished or stopped. Main thread only.
class CommandUnderWay {
public:
    struct Steps {
        /// The command as the note and the log name it, such as "Update Types".
        std::string name;
        /// What it has left to do, in words, such as "2514 of the 4914 line types are not updated".
        std::function<std::string()> left;
        /// Stops it before its next step. `sayOnScreen`: the user stopped it, and the window says
        /// what was not done once it has ended; otherwise the program ends, and it ends at once.
        std::function<void(bool sayOnScreen)> stop;
    };
    CommandUnderWay(QWidget* from, Steps steps);
    ~CommandUnderWay();
    CommandUnderWay(const CommandUnderWay&) = delete;
    CommandUnderWay& operator=(const CommandUnderWay&) = delete;

private:
    QPointer<CommandWork> work_;
};

/// Whether a command of several steps of the window of `widget` runs.
bool isCommandUnderWay(const QWidget* widget);

/// The Save of a type editor's sheet: `action` writes `edited` on the road above. A refusal keeps
/// the sheet with what was typed and says why; once written, `written` ends the sheet.
template <class Sheet, class Item>
void saveFromSheet(Sheet& sheet, const EditorSaveAction<Item>& action, Item edited, std::function<void(Sheet&)> written) {
    // The action may end the window: the sheet is looked at again only while it is there.
    QPointer<Sheet> self(&sheet);
    writeFrom(&sheet, [self, action, edited = std::move(edited), written = std::move(written)] {
        const auto refused = action ? action(edited) : std::nullopt;
        if (!self) return;
        if (refused) {
            // Nothing was written: the sheet stays with what was typed, and says why.
            self->presentAlert(refused->userAlert());
            return;
        }
        written(*self);
    });
}

} // namespace chemistryui
