/*
 * Keeps accounts and the current account in memory, writing each change through to the
 * preferences, and obtains access tokens for them. The account in use is derived: lookUpAccount
 * finds it from the list and the current id at construction and when the id changes. Both token
 * overloads meet in signIn, which settles what kind of error callers see.
 */
#include "Velorametrics/Core/Application/AppZorvik.hpp"

#include <mutex>

#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "ZorvikQuery/CurlTransport.hpp"
#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace velorametrics {

AppZorvik::AppZorvik(PreferenceManager& preferences, std::shared_ptr<zorvikquery::HTTPTransport> transport,
                     std::shared_ptr<zorvikquery::SecretStore> secrets)
    : preferences_(preferences), secrets_(std::move(secrets)), access_(ZorvikDatabase::shared(), std::move(transport)) {
    // The members are filled directly, not through the setters, which would write the values back
    // to the preferences.
    currentAccount_.send(preferences_.currentAccount());
    accounts_ = preferences_.accounts();
    lookUpAccount();
}

AppZorvik& AppZorvik::shared() {
    static AppZorvik instance(PreferenceManager::shared(), std::make_shared<zorvikquery::CurlTransport>(),
                              std::make_shared<zorvikquery::QtKeychainSecretStore>());
    return instance;
}

void AppZorvik::setAccounts(const Accounts& accounts) {
    accounts_ = accounts;
    preferences_.setAccounts(accounts_);
}

void AppZorvik::setCurrentAccount(const std::optional<platform::UUID>& id) {
    // Must precede lookUpAccount, which reads the id from currentAccount_.
    currentAccount_.send(id);
    preferences_.setCurrentAccount(id);
    lookUpAccount();
}

void AppZorvik::lookUpAccount() {
    // Cleared first, so that no current id, or an id matching no account, leaves none instead of
    // the previous account. Null entries are skipped and the first match wins.
    account_.reset();
    const auto current = currentAccount_.value();
    if (!current) return;
    for (const auto& candidate : accounts_)
        if (candidate && candidate->id() == *current) {
            account_ = candidate;
            return;
        }
}

std::shared_ptr<zorvikquery::AccountData> AppZorvik::newAccount() const { return preferences_.newAccount(); }

std::string AppZorvik::description() const { return account_ ? account_->description() : std::string(); }

zorvikquery::AccessToken AppZorvik::token(const zorvikquery::AccountData& account, std::stop_token stop) {
    // Without a secret store the sign-in goes ahead with no password.
    return signIn(account, secrets_ ? zorvikquery::password(account, *secrets_, stop) : std::nullopt, stop);
}

zorvikquery::AccessToken AppZorvik::token(const zorvikquery::AccountData& account, const std::string& password,
                                          std::stop_token stop) {
    return signIn(account, password, stop);
}

zorvikquery::AccessToken AppZorvik::signIn(const zorvikquery::AccountData& account,
                                           const std::optional<std::string>& password, std::stop_token stop) {
    try {
        // The cancellation clause must stay ahead of the general one, so that a stopped wait
        // reaches the caller as a cancellation instead of being converted to a query error.
        return access_.token(account, password, stop);
    } catch (const platform::CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        throw zorvikquery::ZorvikQueryError::from(error, "data");
    }
}

void AppZorvik::invalidateToken(const zorvikquery::AccountData& account) { access_.removeToken(account.id()); }

} // namespace velorametrics
