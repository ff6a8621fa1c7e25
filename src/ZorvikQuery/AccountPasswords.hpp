#pragma once

// Account passwords in the user's secret store, one item per account, keyed by the upper-case
// text of the account's `id`. Passwords never go anywhere else: not to a log, a file or an error.

#include <optional>
#include <stop_token>
#include <string>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ZorvikQuery/AccountData.hpp"

namespace zorvikquery {

/// The secure store of secrets (the desktop keychain in the application, a fake in tests).
/// Implementations never fall back to an insecure store. A store that waits for another process
/// waits only until `stop` is requested, and then throws `platform::CancellationError`.
class SecretStore {
public:
    enum class Status { success, itemNotFound, failure };
    struct Result {
        Status status = Status::success;
        std::string message; // the store's text for a failure
    };

    virtual ~SecretStore() = default;
    /// The secret stored under `key`; nothing when there is none or the store fails.
    virtual std::optional<platform::Data> read(const std::string& key, const std::stop_token& stop) = 0;
    /// Adds the secret under `key` (after `remove`, there is none).
    virtual Result write(const std::string& key, const platform::Data& secret, const std::stop_token& stop) = 0;
    /// Removes the secret stored under `key`.
    virtual Result remove(const std::string& key, const std::stop_token& stop) = 0;
};

class AccountDataError : public platform::Error {
public:
    enum class Kind { passwordStorageFailed, passwordDeletionFailed, itemDoesNotExist };
    /// `what()` is the carried text.
    AccountDataError(Kind kind, std::string text) : platform::Error(std::move(text)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

/// The key of an account's item: its `id` as 36 upper-case characters.
std::string passwordKey(const AccountData& account);

// Each waits for the store until `stop` is requested, and then throws `platform::CancellationError`.

/// The stored password; nothing when none is stored, the store fails or it is no valid UTF-8.
std::optional<std::string> password(const AccountData& account, SecretStore& store, std::stop_token stop = {});
bool hasPassword(const AccountData& account, SecretStore& store, std::stop_token stop = {});
/// Replaces the stored password; passwordStorageFailed with the store's text when it fails.
void storePassword(const AccountData& account, const std::string& password, SecretStore& store,
                   std::stop_token stop = {});
/// itemDoesNotExist ("Password is not stored in keychain") or passwordDeletionFailed.
void deletePassword(const AccountData& account, SecretStore& store, std::stop_token stop = {});

} // namespace zorvikquery
