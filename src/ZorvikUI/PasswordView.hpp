#pragma once

// The sheet in which the user types the password of a data-service account: one masked field
// "Password" and an "OK" button. OK hands the typed text (possibly empty) to `onDismiss` and
// closes the sheet; the presenter decides what to do with it. The text lives only as long as
// the sheet.

#include <functional>
#include <string>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zorvikui {

class PasswordView : public QDialog {
public:
    using Handler = std::function<void(const std::string&)>;

    explicit PasswordView(Handler onDismiss, QWidget* parent = nullptr);

    QLineEdit* passwordField() const noexcept { return field_; }
    QPushButton* okButton() const noexcept { return ok_; }

private:
    void confirm();

    Handler onDismiss_;
    QLineEdit* field_;
    QPushButton* ok_;
};

} // namespace zorvikui
