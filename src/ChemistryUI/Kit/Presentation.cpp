/*
 * Turns alerts, questions and sheets into requests to the presenter found for the asking widget.
 * Answers arrive through callbacks, so these own what they need and do not refer to the caller's
 * arguments. The two ready-made questions only fill in a Confirmation; the caller still has to
 * present it.
 */
#include "ChemistryUI/Kit/Presentation.hpp"

#include <memory>
#include <utility>

#include <QDialog>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"

namespace chemistryui {

void presentAlert(QWidget& over, const platform::Alert& alert) {
    uiextensions::presenterFor(&over).queue().alert(alert.userAlert(), {}, "chemistryAlert");
}

void presentAlert(QWidget& over, const platform::Alert& alert, std::function<void(const platform::UUID&)> dismissed,
                  const std::string& name) {
    // The identity is copied into the callback, as the alert is only a reference and may be gone
    // when the box closes.
    uiextensions::presenterFor(&over).queue().alert(
        alert.userAlert(),
        [dismissed = std::move(dismissed), id = alert.id] {
            // Calling an empty std::function throws, and a caller may pass none.
            if (dismissed) dismissed(id);
        },
        name);
}

void presentConfirmation(QWidget& over, Confirmation confirmation) {
    using Role = platform::ConfirmationButton::Role;
    // The texts are read for the request while the functions wait for the answer. Moving the
    // confirmation into the callback within the same call could empty the texts before they are
    // read, as the order of arguments is not fixed.
    auto shared = std::make_shared<Confirmation>(std::move(confirmation));
    uiextensions::presenterFor(&over).queue().confirm(
        {shared->title, shared->message.value_or(std::string())},
        {{shared->actionTitle, shared->destructive ? Role::destructive : Role::accept}, {"Cancel", Role::cancel}},
        [shared](std::optional<std::size_t> chosen) {
            // The number is the position in the button list above: 0 is the action, 1 is Cancel.
            // An optional without a value does not equal 0, so a missing choice counts as a
            // cancel.
            if (chosen == 0u) {
                if (shared->action) shared->action();
            } else if (shared->cancelled) {
                shared->cancelled();
            }
        },
        shared->name);
}

void presentSheet(QWidget& over, const std::string& name, std::function<QDialog*(QWidget* window)> make) {
    uiextensions::presenterFor(&over).presentSheet(name, std::move(make));
}

Confirmation unsavedChangesConfirmation(std::function<void()> ignore, std::function<void()> keep) {
    // Designated initialisers must follow the order of the struct's fields.
    return {.name = "unsavedChanges",
            .title = "The are unsaved changes!",
            .message = "If you don't save, all edits will be lost.",
            .actionTitle = "Ignore",
            .destructive = true,
            .action = std::move(ignore),
            .cancelled = std::move(keep)};
}

Confirmation deleteCatalogConfirmation(std::function<void()> remove, std::string name) {
    // With no message the question shows an empty one, and with no cancelled function a cancel
    // does nothing.
    return {.name = std::move(name),
            .title = "Do you really want to delete the catalog?",
            .message = std::nullopt,
            .actionTitle = "Yes",
            .destructive = true,
            .action = std::move(remove),
            .cancelled = {}};
}

} // namespace chemistryui
