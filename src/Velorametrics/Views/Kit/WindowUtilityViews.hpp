#pragma once

// Small views of the application's windows: a compact progress bar that can dismiss the sheet
// it is shown in, a button that opens a web address, the road of a sheet model's alerts, and the
// undo stack of a sheet.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QToolButton>
#include <QWidget>

class QUndoStack;

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Platform/Foundation/Alert.hpp"

class QAbstractButton;

namespace uiextensions {
class ProgressBarView;
}

namespace velorametrics {

/// A 250 × 40 progress bar in the accent colour. Whenever `showProgress` becomes true it calls
/// `dismiss` once; becoming false leaves it shown.
class ProcessingProgressView : public QWidget {
public:
    ProcessingProgressView(uiextensions::Binding<bool> showProgress, uiextensions::Binding<double> value,
                           std::function<void()> dismiss, QWidget* parent = nullptr);
    ~ProcessingProgressView() override;

    uiextensions::ProgressBarView* bar() const noexcept { return bar_; }

private:
    uiextensions::ProgressBarView* bar_ = nullptr;
    platform::Cancellable subscription_;
};

/// A circled arrow that opens `url` with the desktop's handler; its tooltip is the address.
/// An empty or unparsable address shows nothing.
class LinkButton : public QToolButton {
public:
    explicit LinkButton(const std::string& url, QWidget* parent = nullptr);
};

/// Gives a small button the icon theme's symbol, or a text symbol when the theme has none, so
/// that it never shows blank.
void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback);

/// The queue's form of a model's alert; none gives an alert without texts.
inline platform::UserAlert userAlert(const std::optional<platform::Alert>& alert) {
    return alert ? alert->userAlert() : platform::UserAlert{};
}

/// Queues `alert` on the presentation queue of `widget`'s window, named `name`; `dismissed` runs
/// when it has closed. An alert with the same name and texts that waits or shows there already
/// is not queued twice (a model that raises its flag again for the same failure).
void queueWindowAlert(QWidget* widget, const std::optional<platform::Alert>& alert, const std::string& name,
                      std::function<void()> dismissed);

/// A sheet model's alert, kept as a plain or a published value.
inline std::optional<platform::Alert> currentAlert(const std::optional<platform::Alert>& alert) { return alert; }
inline std::optional<platform::Alert> currentAlert(const platform::Published<std::optional<platform::Alert>>& alert) {
    return alert.value();
}
inline void clearAlert(std::optional<platform::Alert>& alert) { alert.reset(); }
inline void clearAlert(platform::Published<std::optional<platform::Alert>>& alert) { alert.send(std::nullopt); }

/// Shows a sheet model's alerts over `sheet`: each time the model's `presentAlert` becomes true,
/// its `alert` as it is then; closing the alert sends false to `presentAlert` and clears the
/// alert. Keep the subscription no longer than the sheet and the model.
template <class Model>
[[nodiscard]] platform::Cancellable presentSheetAlerts(uiextensions::SheetBase& sheet, Model& model) {
    return model.presentAlert.publisher().sink([&sheet, &model](const bool& present) {
        if (!present) return;
        sheet.presentAlert(userAlert(currentAlert(model.alert)), [&model] {
            model.presentAlert.send(false);
            clearAlert(model.alert);
        });
    });
}

/// The undo stack of a sheet's own field steps: `given` (a test's) or a new one the sheet owns,
/// set as the stack its controls find, with Undo and Redo under the standard shortcuts inside the
/// sheet. What the sheet commits becomes an edit of the document; its field steps end with it.
QUndoStack* installSheetUndoStack(QWidget* sheet, QUndoStack* given);

} // namespace velorametrics
