#include "Velorametrics/Views/Settings/PreferencesAccountView.hpp"

#include <QVBoxLayout>

#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"
#include "ZorvikUI/ZorvikAccountsView.hpp"

namespace velorametrics {

PreferencesAccountView::PreferencesAccountView(zorvikquery::AccountsProvider& accounts,
                                               zorvikquery::TokenProvider& tokens,
                                               std::shared_ptr<zorvikquery::SecretStore> secrets,
                                               PreferenceNavigationViewModel& navigation, QWidget* parent)
    : QWidget(parent) {
    auto* form = new PreferencesFormView(navigation, 0, this);
    accountsView_ = new zorvikui::ZorvikAccountsView(accounts, tokens, std::move(secrets));
    form->addContent(accountsView_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
}

} // namespace velorametrics
