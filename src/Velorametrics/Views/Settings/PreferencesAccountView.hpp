#pragma once

// The Accounts page of the settings window: the accounts pane of the data service over the
// application's accounts and token provider.

#include <memory>

#include <QWidget>

#include "ZorvikQuery/AccountPasswords.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"

namespace zorvikui {
class ZorvikAccountsView;
}

namespace velorametrics {

class PreferenceNavigationViewModel;

class PreferencesAccountView : public QWidget {
public:
    PreferencesAccountView(zorvikquery::AccountsProvider& accounts, zorvikquery::TokenProvider& tokens,
                           std::shared_ptr<zorvikquery::SecretStore> secrets, PreferenceNavigationViewModel& navigation,
                           QWidget* parent = nullptr);

    zorvikui::ZorvikAccountsView* accountsView() const noexcept { return accountsView_; }

private:
    zorvikui::ZorvikAccountsView* accountsView_;
};

} // namespace velorametrics
