#include "ZorvikQuery/AccountPasswords.hpp"

#include "ZorvikQuery/ZorvikQueryFilter.hpp"

namespace zorvikquery {

namespace {
std::string failureText(const SecretStore::Result& result) {
    return result.message.empty() ? std::string("The secret store reported a failure") : result.message;
}
} // namespace

std::string passwordKey(const AccountData& account) { return account.id().uuidString(); }

std::optional<std::string> password(const AccountData& account, SecretStore& store, std::stop_token stop) {
    const auto secret = store.read(passwordKey(account), stop);
    if (!secret) return std::nullopt;
    std::string text(secret->begin(), secret->end());
    if (!isValidUTF8(text)) return std::nullopt;
    return text;
}

bool hasPassword(const AccountData& account, SecretStore& store, std::stop_token stop) {
    return password(account, store, std::move(stop)).has_value();
}

void storePassword(const AccountData& account, const std::string& password, SecretStore& store, std::stop_token stop) {
    const std::string key = passwordKey(account);
    (void)store.remove(key, stop); // nothing stored yet is fine
    const auto result = store.write(key, platform::dataFromString(password), stop);
    if (result.status != SecretStore::Status::success)
        throw AccountDataError(AccountDataError::Kind::passwordStorageFailed, failureText(result));
}

void deletePassword(const AccountData& account, SecretStore& store, std::stop_token stop) {
    const auto result = store.remove(passwordKey(account), stop);
    switch (result.status) {
    case SecretStore::Status::success: return;
    case SecretStore::Status::itemNotFound:
        throw AccountDataError(AccountDataError::Kind::itemDoesNotExist, "Password is not stored in keychain");
    case SecretStore::Status::failure:
        throw AccountDataError(AccountDataError::Kind::passwordDeletionFailed, failureText(result));
    }
}

} // namespace zorvikquery
