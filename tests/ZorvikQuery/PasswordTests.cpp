#include <gtest/gtest.h>

#include <map>

#include "ZorvikQuery/AccountPasswords.hpp"

namespace {

using namespace zorvikquery;
using Status = SecretStore::Status;

/// An in-memory keychain; `failWrites`/`failRemovals` make it refuse like a locked keychain.
class FakeSecretStore : public SecretStore {
public:
    std::map<std::string, platform::Data> items;
    bool failWrites = false;
    bool failRemovals = false;

    std::optional<platform::Data> read(const std::string& key, const std::stop_token&) override {
        auto found = items.find(key);
        if (found == items.end()) return std::nullopt;
        return found->second;
    }
    Result write(const std::string& key, const platform::Data& secret, const std::stop_token&) override {
        if (failWrites) return {Status::failure, "The user name or passphrase you entered is not correct."};
        items[key] = secret;
        return {};
    }
    Result remove(const std::string& key, const std::stop_token&) override {
        if (failRemovals) return {Status::failure, "Keychain locked"};
        return items.erase(key) ? Result{} : Result{Status::itemNotFound, "not found"};
    }
};

AccountDataError::Kind errorKind(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const AccountDataError& error) {
        if (text) *text = error.what();
        return error.kind();
    }
    ADD_FAILURE() << "no error";
    return AccountDataError::Kind::passwordDeletionFailed;
}

class PasswordTest : public ::testing::Test {
protected:
    FakeSecretStore store;
    AccountData account{*platform::UUID::fromString("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"), "anna", "localhost", 1};
    AccountData second{platform::UUID(), "anna", "localhost", 1};
};

TEST_F(PasswordTest, StoredUnderTheUpperCaseIdentifier) {
    storePassword(account, "p1", store);
    ASSERT_EQ(store.items.size(), 1u);
    EXPECT_EQ(store.items.begin()->first, "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    EXPECT_EQ(store.items.begin()->second, platform::dataFromString("p1"));
}

TEST_F(PasswordTest, StoringReplacesAndLeavesOtherAccountsAlone) {
    storePassword(account, "p1", store);
    storePassword(second, "other", store);
    storePassword(account, "p2", store);
    EXPECT_EQ(store.items.size(), 2u);
    EXPECT_EQ(password(account, store), "p2");
    EXPECT_EQ(password(second, store), "other");
    EXPECT_TRUE(hasPassword(account, store));
}

TEST_F(PasswordTest, AnAccountWithoutItemOrWithNonTextDataHasNoPassword) {
    EXPECT_FALSE(hasPassword(account, store));
    EXPECT_EQ(password(account, store), std::nullopt);
    store.items[passwordKey(account)] = platform::Data{0xC3, 0x28};
    EXPECT_FALSE(hasPassword(account, store));
    EXPECT_EQ(password(account, store), std::nullopt);
}

TEST_F(PasswordTest, DeletingTwiceReportsTheMissingItem) {
    storePassword(account, "p1", store);
    deletePassword(account, store);
    EXPECT_FALSE(hasPassword(account, store));
    std::string text;
    EXPECT_EQ(errorKind([&] { deletePassword(account, store); }, &text), AccountDataError::Kind::itemDoesNotExist);
    EXPECT_EQ(text, "Password is not stored in keychain");
}

TEST_F(PasswordTest, RefusalsOfTheStoreCarryItsText) {
    store.failWrites = true;
    std::string text;
    EXPECT_EQ(errorKind([&] { storePassword(account, "secret", store); }, &text), AccountDataError::Kind::passwordStorageFailed);
    EXPECT_EQ(text, "The user name or passphrase you entered is not correct.");
    EXPECT_EQ(text.find("secret"), std::string::npos);
    store.failWrites = false;
    storePassword(account, "secret", store);
    store.failRemovals = true;
    EXPECT_EQ(errorKind([&] { deletePassword(account, store); }, &text), AccountDataError::Kind::passwordDeletionFailed);
    EXPECT_EQ(text, "Keychain locked");
}

} // namespace
