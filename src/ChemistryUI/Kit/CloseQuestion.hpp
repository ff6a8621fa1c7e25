#pragma once

// Asks before a window with unsaved edits closes. The window's closeEvent hands its event over:
// while there are unsaved edits the close is held back (the event ignored, the window brought to
// the front) and the window's question is queued on its presentation queue, once at a time. The
// question's `mayClose` hears the button chosen (none: the box was closed without one) and tells
// whether the window may go; then it closes on the next turn of the event loop without asking
// again. Main thread only.
//
//     closeQuestion_(this, [this] { return model_->catalogDidChange.value(); }, [this] { return question(); },
//                    completion)
//     void closeEvent(QCloseEvent* event) override { closeQuestion_.closeEvent(event); }

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/SheetBase.hpp"

class QCloseEvent;
class QWidget;

namespace chemistryui {

class CloseQuestion {
public:
    struct Question {
        /// Names the question's box.
        std::string name;
        platform::UserAlert text;
        std::vector<platform::ConfirmationButton> buttons;
        /// Runs with the answer; true lets the window close.
        std::function<bool(std::optional<std::size_t> chosen)> mayClose;
    };

    /// `window` owns the question (as a member); `unsavedEdits` tells whether closing must ask;
    /// `closed` runs once the window has closed.
    CloseQuestion(QWidget* window, std::function<bool()> unsavedEdits, std::function<Question()> question,
                  std::function<void()> closed = {});

    /// The window's close event: held back while there are unsaved edits, else accepted (then
    /// `closed` runs).
    void closeEvent(QCloseEvent* event);
    /// Whether the question is on the queue.
    bool isAsking() const noexcept { return asking_; }

private:
    void ask();

    QPointer<QWidget> window_;
    std::function<bool()> unsavedEdits_;
    std::function<Question()> question_;
    std::function<void()> closed_;
    bool asking_ = false;
    bool confirmed_ = false;
};

/// The question every catalog window asks before it closes with unsaved changes: "Save" runs
/// `save` (true: saved, the window may go; a failed save keeps it with its edits), "Don’t Save"
/// runs `discard` and lets it go, "Cancel" keeps it.
CloseQuestion::Question saveBeforeClosingQuestion(std::function<bool()> save, std::function<void()> discard = {});

/// The question of a window that edits reference-database data before its unsaved edits would be
/// lost: "Save" runs `save`, "Close" runs `close`; "Cancel" (with `cancel`) or a box closed without
/// a choice keeps the window.
CloseQuestion::Question unsavedEditsQuestion(std::function<void()> save, std::function<void()> close,
                                             bool cancel = false);

/// The sheet of a type editor: a quit asks about its edited type (or a field still being typed)
/// in the words of the windows that edit reference-database data, "Save" (the editor's Save),
/// "Close" (its Cancel) and "Cancel".
class TypeEditorSheet : public uiextensions::SheetBase {
public:
    using SheetBase::SheetBase;

protected:
    /// Whether the edited type differs from the one the editor read.
    virtual bool typeDidChange() = 0;
    /// The editor's Save.
    virtual void saveType() = 0;

    bool hasTypedChanges() override { return typeDidChange() || SheetBase::hasTypedChanges(); }
    QuitQuestion quitQuestion() const override;
    void saveAtQuit() override {
        commitTyping();
        saveType();
    }
};

/// Whether a window closes without asking about its unsaved edits, since the program was asked
/// to end; it then logs that they were not kept.
bool dropsUnasked(const QWidget* window);

} // namespace chemistryui
