#pragma once

// The application's supplier of data-service accounts and access tokens over the service's
// connection defaults (ZorvikDatabase).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ZorvikQuery/AccessTokenCache.hpp"
#include "ZorvikQuery/AccountPasswords.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"
#include "ZorvikQuery/QueryRoute.hpp"
#include "ZorvikQuery/ZorvikURLBuilder.hpp"
#include "Velorametrics/Core/Settings/ZorvikDatabase.hpp"

namespace velorametrics {

class PreferenceManager;


/// Keeps the accounts and the account in use in step with the settings and obtains tokens with
/// the account's password from the secret store. Accounts and the current account are used on
/// the main thread; `token` and `invalidateToken` block their (non-main) thread.
class AppZorvik final : public zorvikquery::AccountsProvider, public zorvikquery::TokenProvider {
public:
    using Accounts = std::vector<std::shared_ptr<zorvikquery::AccountData>>;

    /// Starts from the store's settings "accounts" and "currentAccount" (nothing written back).
    AppZorvik(PreferenceManager& preferences, std::shared_ptr<zorvikquery::HTTPTransport> transport,
              std::shared_ptr<zorvikquery::SecretStore> secrets);

    /// Over the shared settings store, the network and the desktop keychain; created on first use.
    static AppZorvik& shared();

    /// Setting the list writes it to the setting "accounts"; `account()` stays as it was.
    Accounts accounts() const override { return accounts_; }
    void setAccounts(const Accounts& accounts) override;
    std::optional<platform::UUID> currentAccount() const override { return currentAccount_.value(); }
    /// Writes the setting "currentAccount" (none removes it) and looks `account()` up again.
    void setCurrentAccount(const std::optional<platform::UUID>& id) override;
    /// Delivers the current value on subscription, then every change.
    platform::Publisher<std::optional<platform::UUID>> currentAccountPublisher() const {
        return currentAccount_.publisher();
    }
    /// The account of the list whose id is the current account, or none.
    std::shared_ptr<zorvikquery::AccountData> account() const { return account_; }
    std::shared_ptr<zorvikquery::AccountData> newAccount() const override;
    /// The description of `account()`, or the empty text.
    std::string description() const;

    /// The token of the account, signed in with its stored password (none when none is stored).
    /// Every failure is a ZorvikQueryError for the subject "data"; a stopped wait is a
    /// platform::CancellationError.
    zorvikquery::AccessToken token(const zorvikquery::AccountData& account, std::stop_token stop) override;
    /// The same, signed in with `password` (the one typed at a Sign In).
    zorvikquery::AccessToken token(const zorvikquery::AccountData& account, const std::string& password,
                                   std::stop_token stop) override;
    /// Forgets the cached token, so that the next `token` signs in again.
    void invalidateToken(const zorvikquery::AccountData& account) override;

    zorvikquery::AccessTokenCache<zorvikquery::QueryRoute>& access() { return access_; }
    /// The store of the accounts' passwords (the accounts pane stores and deletes them there).
    const std::shared_ptr<zorvikquery::SecretStore>& secrets() const noexcept { return secrets_; }

private:
    void lookUpAccount();
    zorvikquery::AccessToken signIn(const zorvikquery::AccountData& account, const std::optional<std::string>& password,
                                    std::stop_token stop);

    PreferenceManager& preferences_;
    std::shared_ptr<zorvikquery::SecretStore> secrets_;
    zorvikquery::AccessTokenCache<zorvikquery::QueryRoute> access_;
    platform::Published<std::optional<platform::UUID>> currentAccount_{std::nullopt};
    Accounts accounts_;
    std::shared_ptr<zorvikquery::AccountData> account_;
};

} // namespace velorametrics
