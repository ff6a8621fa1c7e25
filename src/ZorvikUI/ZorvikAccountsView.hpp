#pragma once

// The accounts pane of the data service: the list of accounts (by host) with an add/remove bar
// under it, a form with the selected account's host, port and user and a "Sign In" button, a
// context menu ("Sign In", "Verify", "Duplicate"), the password sheet and an alert for failures.
// The pane holds no account logic: every action goes to its `AccountViewModel`.
//
// Showing the pane selects the provider's current account; hiding it hands the model's list
// (with the edits made in the form) back to the provider. Main thread only.

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QWidget>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ZorvikUI/AccountViewModel.hpp"

class QFormLayout;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QLabel;
class QWidget;

namespace uiextensions { class IconButton; }

namespace zorvikui {

class PasswordView;

class ZorvikAccountsView : public QWidget {
public:
    ZorvikAccountsView(zorvikquery::AccountsProvider& accountsProvider, zorvikquery::TokenProvider& tokenProvider,
                       std::shared_ptr<zorvikquery::SecretStore> secrets, QWidget* parent = nullptr);
    ~ZorvikAccountsView() override;

    const std::shared_ptr<AccountViewModel>& model() const noexcept { return model_; }
    const std::optional<platform::UUID>& selectedAccountID() const noexcept { return selectedAccountID_; }
    /// Selects the account (none clears the selection) and tells the model when it changed.
    void setSelectedAccountID(const std::optional<platform::UUID>& id);

    // The pane's actions, as its controls run them.
    void add();
    /// The "minus" button and the Delete command: removes the selected account.
    void removeSelected();
    /// The list's row deletion: only the account at the lowest index goes.
    void deleteRows(const std::set<int>& rows);
    /// Opens the password sheet for the account with this id (nothing when none has it).
    void presentPasswordDialog(const std::optional<platform::UUID>& id);
    /// The context menu's entries, for the identifiers it was opened on.
    void signIn(const std::set<platform::UUID>& ids);
    void verify();
    void duplicate(const std::set<platform::UUID>& ids);

    // Parts shown, for tests and screenshots.
    QListWidget* accountList() const noexcept { return list_; }
    QWidget* connectionForm() const noexcept { return form_; }
    QLineEdit* hostField() const noexcept { return host_; }
    /// The port, as plain digits (an identifier, not a quantity).
    QLineEdit* portField() const noexcept { return port_; }
    /// Says why a typed port was refused; hidden while the port is sound.
    QLabel* portMessage() const noexcept { return portMessage_; }
    /// The port a text names: a whole number from 0 to 65535, else none.
    static std::optional<int> portNumber(const QString& text);
    QLineEdit* userField() const noexcept { return user_; }
    QPushButton* signInButton() const noexcept { return signInButton_; }
    uiextensions::IconButton* addButton() const noexcept { return plus_; }
    uiextensions::IconButton* removeButton() const noexcept { return minus_; }
    /// The password sheet and the alert while the window's presenter shows them.
    PasswordView* passwordSheet() const;
    QMessageBox* alertBox() const;
    static constexpr const char* passwordSheetName = "accountPassword";
    static constexpr const char* alertName = "accountsAlert";

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshList();
    void refreshForm();
    void showAlert();
    void showContextMenu(const QPoint& position);

    zorvikquery::AccountsProvider& accountsProvider_;
    std::shared_ptr<AccountViewModel> model_;
    std::optional<platform::UUID> selectedAccountID_;
    QListWidget* list_;
    uiextensions::IconButton* plus_;
    uiextensions::IconButton* minus_;
    QWidget* form_;
    QLineEdit* host_;
    QLineEdit* port_;
    QLabel* portMessage_;
    QLineEdit* user_;
    QPushButton* signInButton_;
    bool refreshing_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace zorvikui
