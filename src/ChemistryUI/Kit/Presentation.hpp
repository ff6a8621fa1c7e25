#pragma once

// How the chemistry windows show an alert, ask for a confirmation and present a sheet: as
// requests on the presentation queue of the asking widget's window, shown one at a time by the
// window's presenter, each window-modal. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Observation/Subjects.hpp"

class QDialog;
class QWidget;

namespace chemistryui {

/// A question with one action besides Cancel.
struct Confirmation {
    /// Names the question's box.
    std::string name;
    std::string title;
    std::optional<std::string> message;
    std::string actionTitle;
    /// The action discards or deletes something.
    bool destructive = false;
    std::function<void()> action;
    /// Called when the question is dismissed without the action.
    std::function<void()> cancelled;
};

/// The question the catalog pickers ask before another catalog replaces one with unsaved edits:
/// "Ignore" runs `ignore` (the edits are dropped), a cancel runs `keep`.
Confirmation unsavedChangesConfirmation(std::function<void()> ignore, std::function<void()> keep);
/// The question before a catalog is deleted: "Yes" (destructive) runs `remove`; the box is named
/// `name`.
Confirmation deleteCatalogConfirmation(std::function<void()> remove, std::string name = "deleteCatalog");

/// The alert with its title, its message when it has one, and one button that only closes it.
void presentAlert(QWidget& over, const platform::Alert& alert);
/// The same; `dismissed` runs with the alert's identity once it has been closed (the windows
/// clear their model's alert there). The box is named `name`.
void presentAlert(QWidget& over, const platform::Alert& alert, std::function<void(const platform::UUID&)> dismissed,
                  const std::string& name = "chemistryAlert");
namespace detail {
inline const std::optional<platform::Alert>& heldAlert(const std::optional<platform::Alert>& alert) { return alert; }
inline std::optional<platform::Alert> heldAlert(const platform::Published<std::optional<platform::Alert>>& alert) {
    return alert.value();
}
inline void clearAlert(std::optional<platform::Alert>& alert) { alert.reset(); }
inline void clearAlert(platform::Published<std::optional<platform::Alert>>& alert) { alert.send(std::nullopt); }
} // namespace detail

/// Shows the alert a view model holds in its `alert` (a plain or a published optional alert,
/// announced by its `presentAlert` flag where it has one); once the alert has been closed the
/// flag is set back and then the model's alert cleared, unless a newer alert has replaced it
/// meanwhile.
template <class Model>
void presentModelAlert(QWidget& over, const std::shared_ptr<Model>& model, const std::string& name = "chemistryAlert") {
    const auto alert = detail::heldAlert(model->alert);
    if (!alert) return;
    std::weak_ptr<Model> weak = model;
    presentAlert(
        over, *alert,
        [weak](const platform::UUID& id) {
            const auto m = weak.lock();
            if (!m) return;
            const auto current = detail::heldAlert(m->alert);
            if (!current || current->id != id) return;
            if constexpr (requires { m->presentAlert.send(false); }) m->presentAlert.send(false);
            detail::clearAlert(m->alert);
        },
        name);
}

void presentConfirmation(QWidget& over, Confirmation confirmation);
/// Queues the sheet `make` builds (over the window it is given) when its turn comes.
void presentSheet(QWidget& over, const std::string& name, std::function<QDialog*(QWidget* window)> make);

} // namespace chemistryui
