#include "ChemistryUI/Kit/CloseQuestion.hpp"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "UIExtensions/Presenter.hpp"

namespace chemistryui {

CloseQuestion::CloseQuestion(QWidget* window, std::function<bool()> unsavedEdits, std::function<Question()> question,
                             std::function<void()> closed)
    : window_(window), unsavedEdits_(std::move(unsavedEdits)), question_(std::move(question)),
      closed_(std::move(closed)) {}

void CloseQuestion::closeEvent(QCloseEvent* event) {
    const bool confirmed = std::exchange(confirmed_, false);
    if (!confirmed && unsavedEdits_()) {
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
    if (asking_) return;
    asking_ = true;
    auto question = question_();
    // The question lives as long as its window: the window's pointer guards both.
    QPointer<QWidget> window = window_;
    uiextensions::presenterFor(window_).queue().confirm(
        std::move(question.text), std::move(question.buttons),
        [this, window, mayClose = std::move(question.mayClose)](std::optional<std::size_t> chosen) {
            if (!window) return;
            asking_ = false;
            if (!mayClose(chosen)) return;
            confirmed_ = true;
            QTimer::singleShot(0, window, [window] {
                if (window) window->close();
            });
        },
        std::move(question.name));
}

CloseQuestion::Question saveBeforeClosingQuestion(std::function<bool()> save, std::function<void()> discard) {
    using Role = platform::ConfirmationButton::Role;
    return {"saveBeforeClosing",
            {"Do you want to save the changes of the catalog?", std::string()},
            {{"Save", Role::accept}, {"Don\u2019t Save", Role::destructive}, {"Cancel", Role::cancel}},
            [save = std::move(save), discard = std::move(discard)](std::optional<std::size_t> chosen) {
                if (chosen == 0u) return !save || save();
                if (chosen != 1u) return false;
                if (discard) discard();
                return true;
            }};
}

} // namespace chemistryui
