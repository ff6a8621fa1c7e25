#include "ChemistryUI/Kit/Presentation.hpp"

#include <memory>
#include <utility>

#include <QDialog>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"

namespace chemistryui {

void presentAlert(QWidget& over, const ChemistryAlert& alert) {
    uiextensions::presenterFor(&over).queue().alert({alert.title, alert.message.value_or(std::string())}, {},
                                                    "chemistryAlert");
}

void presentAlert(QWidget& over, const ChemistryAlert& alert, std::function<void(const platform::UUID&)> dismissed) {
    uiextensions::presenterFor(&over).queue().alert(
        {alert.title, alert.message.value_or(std::string())},
        [dismissed = std::move(dismissed), id = alert.id] {
            if (dismissed) dismissed(id);
        },
        "chemistryAlert");
}

void presentConfirmation(QWidget& over, Confirmation confirmation) {
    using Role = platform::ConfirmationButton::Role;
    auto shared = std::make_shared<Confirmation>(std::move(confirmation));
    uiextensions::presenterFor(&over).queue().confirm(
        {shared->title, shared->message.value_or(std::string())},
        {{shared->actionTitle, shared->destructive ? Role::destructive : Role::accept}, {"Cancel", Role::cancel}},
        [shared](std::optional<std::size_t> chosen) {
            if (chosen == 0u) {
                if (shared->action) shared->action();
            } else if (shared->cancelled) {
                shared->cancelled();
            }
        },
        shared->name);
}

void askToSaveBeforeClosing(QWidget& over, std::function<bool()> save, std::function<void()> discard,
                            std::function<void()> close, std::function<void()> answered) {
    using Role = platform::ConfirmationButton::Role;
    uiextensions::presenterFor(&over).queue().confirm(
        {"Do you want to save the changes of the catalog?", std::string()},
        {{"Save", Role::accept}, {"Don\u2019t Save", Role::destructive}, {"Cancel", Role::cancel}},
        [save = std::move(save), discard = std::move(discard), close = std::move(close),
         answered = std::move(answered)](std::optional<std::size_t> chosen) {
            if (answered) answered();
            if (chosen == 0u) {
                // Only saved edits let the window go; a failed save keeps it with its edits.
                if (save && !save()) return;
            } else if (chosen == 1u) {
                if (discard) discard();
            } else {
                return;
            }
            if (close) close();
        },
        "saveBeforeClosing");
}

void presentSheet(QWidget& over, const std::string& name, std::function<QDialog*(QWidget* window)> make) {
    uiextensions::presenterFor(&over).presentSheet(name, std::move(make));
}

Confirmation unsavedChangesConfirmation(std::function<void()> ignore, std::function<void()> keep) {
    return {.name = "unsavedChanges",
            .title = "The are unsaved changes!",
            .message = "If you don't save, all edits will be lost.",
            .actionTitle = "Ignore",
            .destructive = true,
            .action = std::move(ignore),
            .cancelled = std::move(keep)};
}

} // namespace chemistryui
