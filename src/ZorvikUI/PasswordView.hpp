#pragma once

// The sheet in which the user types the password of a data-service account: one masked field
// "Password", "OK" and "Cancel". OK hands the typed text (possibly empty) to `onDismiss` and
// closes the sheet; the presenter decides what to do with it. Cancel, Escape and the close
// button close it without a word to `onDismiss`. The text lives only as long as the sheet.

#include <functional>
#include <string>

#include "UIExtensions/SheetBase.hpp"

class QLineEdit;

namespace zorvikui {

class PasswordView : public uiextensions::SheetBase {
public:
    using Handler = std::function<void(const std::string&)>;

    explicit PasswordView(Handler onDismiss, QWidget* parent = nullptr);

    QLineEdit* passwordField() const noexcept { return field_; }

private:
    void confirm();

    Handler onDismiss_;
    QLineEdit* field_;
};

} // namespace zorvikui
