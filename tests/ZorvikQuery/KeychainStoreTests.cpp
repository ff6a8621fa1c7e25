#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"

namespace {

using namespace zorvikquery;

// Without an application object no keychain job can run: storing fails and nothing is written
// anywhere else. (The user's real keychain is never touched by the tests.)
TEST(QtKeychainSecretStore, WithoutAKeychainStoringFails) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QtKeychainSecretStore store;
    const AccountData account(platform::UUID(), "anna", "localhost", 1);
    try {
        storePassword(account, "secret", store);
        FAIL() << "stored";
    } catch (const AccountDataError& error) {
        EXPECT_EQ(error.kind(), AccountDataError::Kind::passwordStorageFailed);
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
    EXPECT_FALSE(hasPassword(account, store));
}

} // namespace
