/*
 * Lets a test set what the account, token and secret providers answer through public fields, and
 * read back what was asked of them. The fakes are independent: a token request never looks in the
 * secret store. A failure that is switched on stays on until the test clears it. Only the token
 * fake locks, and only inside its methods, so its fields should be read once no worker is still
 * calling it.
 */
#pragma once

// In-memory stand-ins for the accounts pane's providers and the keychain.

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZorvikQuery/AccountPasswords.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace zorvikui::testing {

using zorvikquery::AccountData;

class FakeAccounts : public zorvikquery::AccountsProvider {
public:
    std::vector<std::shared_ptr<AccountData>> list;
    std::optional<platform::UUID> current;
    // Counts setAccounts calls only; add() and direct changes to the list leave it alone, so
    // preparing accounts does not disturb the count.
    int accountWrites = 0;

    std::vector<std::shared_ptr<AccountData>> accounts() const override { return list; }
    void setAccounts(const std::vector<std::shared_ptr<AccountData>>& accounts) override {
        list = accounts;
        ++accountWrites;
    }
    std::optional<platform::UUID> currentAccount() const override { return current; }
    void setCurrentAccount(const std::optional<platform::UUID>& id) override { current = id; }
    // The new account is not put in the list; the caller has to store it through setAccounts.
    std::shared_ptr<AccountData> newAccount() const override {
        return std::make_shared<AccountData>(platform::UUID::random(), "guest", "127.0.0.1", 8080);
    }
    std::shared_ptr<AccountData> add(const std::string& host, std::int64_t port = 443, const std::string& user = "ana") {
        list.push_back(std::make_shared<AccountData>(platform::UUID::random(), user, host, port));
        return list.back();
    }
};

/// Gives a token, or throws the error set.
class FakeTokens : public zorvikquery::TokenProvider {
public:
    // Takes precedence over otherFailure when both are set.
    std::optional<zorvikquery::ZorvikQueryError> queryFailure;
    bool otherFailure = false;
    int requests = 0;
    int invalidations = 0;
    /// The passwords handed over with a request (a request without one reads the keychain's).
    std::vector<std::string> passwords;

    zorvikquery::AccessToken token(const AccountData&, std::stop_token) override {
        std::lock_guard lock(mutex_);
        return answer();
    }
    zorvikquery::AccessToken token(const AccountData&, const std::string& password, std::stop_token) override {
        std::lock_guard lock(mutex_);
        // Recorded before the answer, so a password whose request then throws is kept too.
        passwords.push_back(password);
        return answer();
    }
    void invalidateToken(const AccountData&) override {
        std::lock_guard lock(mutex_);
        ++invalidations;
    }

private:
    // Call with mutex_ held; locking it again here would be undefined, as std::mutex is not
    // recursive. The request is counted before any throw, so failed ones count as well.
    zorvikquery::AccessToken answer() {
        ++requests;
        if (queryFailure) throw *queryFailure;
        if (otherFailure) throw std::runtime_error("no route to host");
        return zorvikquery::AccessToken{};
    }

    std::mutex mutex_;
};

class FakeSecrets : public zorvikquery::SecretStore {
public:
    std::map<std::string, platform::Data> items;
    bool refuseWrites = false;
    bool refuseRemoval = false;

    std::optional<platform::Data> read(const std::string& key, const std::stop_token&) override {
        const auto found = items.find(key);
        if (found == items.end()) return std::nullopt;
        return found->second;
    }
    Result write(const std::string& key, const platform::Data& secret, const std::stop_token&) override {
        // A refused write leaves any earlier value under the key in place.
        if (refuseWrites) return {Status::failure, "The keychain is locked"};
        items[key] = secret;
        return {};
    }
    Result remove(const std::string& key, const std::stop_token&) override {
        if (refuseRemoval) return {Status::failure, "The keychain is locked"};
        // erase returns how many entries went, so removing the same key twice gives a default
        // Result first and itemNotFound second.
        return items.erase(key) ? Result{} : Result{Status::itemNotFound, "not found"};
    }
};

} // namespace zorvikui::testing
