/*
 * Holds back the closing of a window with unsaved edits until its question is answered, and
 * supplies the ready-made questions. closeEvent() queues the question through ask(); a permitting
 * answer sets `confirmed_` and closes the window again, and that second event passes through
 * closeEvent() unasked. The `mayClose` functions tell the buttons apart by index, so the order of
 * the buttons and the tests on `chosen` must change together.
 */
#include "ChemistryUI/Kit/CloseQuestion.hpp"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "Platform/Foundation/Logger.hpp"
#include "UIExtensions/Presenter.hpp"

namespace chemistryui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("ChemistryUI", "CloseQuestion");
    return instance;
}

} // namespace

CloseQuestion::CloseQuestion(QWidget* window, std::function<bool()> unsavedEdits, std::function<Question()> question,
                             std::function<void()> closed)
    : window_(window), unsavedEdits_(std::move(unsavedEdits)), question_(std::move(question)),
      closed_(std::move(closed)) {}

void CloseQuestion::closeEvent(QCloseEvent* event) {
    // A confirmation is used up by one close event, so a window shown again later asks anew.
    const bool confirmed = std::exchange(confirmed_, false);
    // The program ends without asking: the edits go, and the log says so.
    if (!confirmed && unsavedEdits_() && !dropsUnasked(window_)) {
        event->ignore();
        window_->raise();
        window_->activateWindow();
        ask();
        return;
    }
    event->accept();
    if (closed_) closed_();
}

void CloseQuestion::ask() {
    // Further close attempts while the question is open are still ignored, but queue no second
    // box.
    if (asking_) return;
    asking_ = true;
    auto question = question_();
    // The question lives as long as its window: the window's pointer guards both.
    QPointer<QWidget> window = window_;
    uiextensions::presenterFor(window_).queue().confirm(
        std::move(question.text), std::move(question.buttons),
        [this, window, mayClose = std::move(question.mayClose)](std::optional<std::size_t> chosen) {
            if (!window) return;
            // Cleared before `mayClose` runs, so that a close started from there can ask again if
            // edits remain.
            asking_ = false;
            if (!mayClose(chosen)) return;
            // Set before the close, which reads it in closeEvent(). The timer lets this answer
            // handler return first, and the window may be gone by then, hence the second test.
            confirmed_ = true;
            QTimer::singleShot(0, window, [window] {
                if (window) window->close();
            });
        },
        std::move(question.name));
}

// Test for unsaved edits first, as closeEvent() does: a true result also logs that edits were
// lost.
bool dropsUnasked(const QWidget* window) {
    if (!uiextensions::areQuestionsEnded()) return false;
    logger().notice("The unsaved edits of the window \u201c{}\u201d were not kept: the program was asked to end",
                    window ? window->windowTitle().toStdString() : std::string());
    return true;
}

CloseQuestion::Question unsavedEditsQuestion(std::function<void()> save, std::function<void()> close, bool cancel) {
    using Role = platform::ConfirmationButton::Role;
    std::vector<platform::ConfirmationButton> buttons{{"Save", Role::accept}, {"Close", Role::destructive}};
    if (cancel) buttons.push_back({"Cancel", Role::cancel});
    return {"saveReminder",
            {"The are unsaved changes!", "If you don't save, all edits will be lost."},
            std::move(buttons),
            [save = std::move(save), close = std::move(close)](std::optional<std::size_t> chosen) {
                if (chosen == 0u && save) save();
                if (chosen == 1u && close) close();
                // This question never lets the window go by itself; any closing has to come from
                // `save` or `close`.
                return false;
            }};
}

uiextensions::SheetBase::QuitQuestion TypeEditorSheet::quitQuestion() const {
    return {"The are unsaved changes!", "If you don't save, all edits will be lost.", "Save", "Close"};
}

CloseQuestion::Question saveBeforeClosingQuestion(std::function<bool()> save, std::function<void()> discard) {
    using Role = platform::ConfirmationButton::Role;
    return {"saveBeforeClosing",
            {"Do you want to save the changes of the catalog?", std::string()},
            {{"Save", Role::accept}, {"Don\u2019t Save", Role::destructive}, {"Cancel", Role::cancel}},
            [save = std::move(save), discard = std::move(discard)](std::optional<std::size_t> chosen) {
                // A missing `save` counts as saved; a failed one keeps the window and does not run
                // `discard`.
                if (chosen == 0u) return !save || save();
                if (chosen != 1u) return false;
                if (discard) discard();
                return true;
            }};
}

} // namespace chemistryui
