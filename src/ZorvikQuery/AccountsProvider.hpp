#pragma once

// What the accounts window needs from its host: the list of service accounts with the one in
// use, and access tokens for an account. The application supplies both.

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ZorvikQuery/AccountData.hpp"

namespace zorvikquery {

/// Supplies and stores the accounts and the account in use.
class AccountsProvider {
public:
    virtual ~AccountsProvider() = default;
    virtual std::vector<std::shared_ptr<AccountData>> accounts() const = 0;
    virtual void setAccounts(const std::vector<std::shared_ptr<AccountData>>& accounts) = 0;
    virtual std::optional<platform::UUID> currentAccount() const = 0;
    virtual void setCurrentAccount(const std::optional<platform::UUID>& id) = 0;
    /// A new account to be edited and then added by the caller; not part of `accounts()`.
    virtual std::shared_ptr<AccountData> newAccount() const = 0;
};

/// Obtains access tokens. Both calls block their (non-main) thread until done; `token` gives up
/// with platform::CancellationError once `stop` is requested (a task passes its own).
class TokenProvider {
public:
    virtual ~TokenProvider() = default;
    /// Signs in with the account's stored password.
    virtual AccessToken token(const AccountData& account, std::stop_token stop) = 0;
    /// Signs in with `password`, the one the user has just typed: what the keychain holds may be
    /// another, or none when it refused to store it.
    virtual AccessToken token(const AccountData& account, const std::string& password, std::stop_token stop) = 0;
    virtual void invalidateToken(const AccountData& account) = 0;
};

} // namespace zorvikquery
