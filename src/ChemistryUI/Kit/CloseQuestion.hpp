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

/// The program quits while `window` (a type editor's sheet) holds typed edits: whether it may go
/// without asking (the program was asked to end, and the log says what was dropped); otherwise it
/// asks the question above on `queue`, once at a time (`asking`, a member of the window), and
/// answers false.
bool askUnsavedEditsAtQuit(QWidget& window, platform::PresentationQueue& queue, bool& asking, std::function<void()> save,
                           std::function<void()> close);

/// The same for a type editor's sheet with `typed` edits: Save is the sheet's `save`, Close runs
/// `drop` (its Cancel); a sheet already ended or without typed edits may go.
template <class Sheet>
bool askAboutTypedEditsAtQuit(Sheet& sheet, bool typed, bool& asking, void (Sheet::*save)(),
                              std::function<void(Sheet&)> drop) {
    if (sheet.isFinished() || !typed) return true;
    const QPointer<Sheet> self(&sheet);
    return askUnsavedEditsAtQuit(
        sheet, sheet.alerts(), asking,
        [self, save] {
            if (self) (self->*save)();
        },
        [self, drop = std::move(drop)] {
            if (self) drop(*self);
        });
}

/// Whether a window closes without asking about its unsaved edits, since the program was asked
/// to end; it then logs that they were not kept.
bool dropsUnasked(const QWidget* window);

} // namespace chemistryui
