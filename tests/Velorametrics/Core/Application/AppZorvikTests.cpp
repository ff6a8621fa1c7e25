/*
 * Runs AppZorvik against a real PreferenceManager over a settings file in a temporary folder, with
 * the keychain and the network replaced by in-memory fakes. The fixture owns these shared parts
 * and an executor for the token requests, while each test builds AppZorvik itself, so that it can
 * fill the settings first. Account changes are checked both on the AppZorvik object and in the
 * store behind it. Token behaviour is read from what the fake transport recorded: how many
 * requests were sent and which authorization header they carried. The last test needs no fixture
 * and checks the values and rules of ZorvikDatabase::shared().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace velorametrics {
namespace {

using zorvikquery::AccountData;

/// An in-memory keychain.
class FakeSecretStore : public zorvikquery::SecretStore {
public:
    std::map<std::string, platform::Data> items;
    std::optional<platform::Data> read(const std::string& key, const std::stop_token&) override {
        const auto found = items.find(key);
        if (found == items.end()) return std::nullopt;
        return found->second;
    }
    Result write(const std::string& key, const platform::Data& secret, const std::stop_token&) override {
        items[key] = secret;
        return {};
    }
    // The map's erase gives the number of entries removed, 0 or 1, so removing an absent key
    // reports itemNotFound instead of passing as success.
    Result remove(const std::string& key, const std::stop_token&) override {
        return items.erase(key) ? Result{} : Result{Status::itemNotFound, "not found"};
    }
};

/// Answers every token request with a token valid for an hour, or fails.
class FakeTransport : public zorvikquery::HTTPTransport {
public:
    bool fail = false;
    std::vector<zorvikquery::URLRequest> requests;
    zorvikquery::HTTPAnswer send(const zorvikquery::URLRequest& request, std::stop_token) override {
        // Requests arrive on worker threads, so the list is changed and counted under the lock.
        // The tests read it without the lock, once token() has returned.
        std::lock_guard lock(mutex_);
        // Recorded before the failure below is thrown, so a failed request counts too.
        requests.push_back(request);
        if (fail) throw std::runtime_error("The network connection was lost.");
        // The expiry is in milliseconds since 1970. An hour ahead keeps a token from running out
        // during a test, so only invalidateToken makes a new request necessary.
        const auto expires = static_cast<std::int64_t>((platform::Date::now().timeIntervalSince1970() + 3600) * 1000);
        // The token carries the number of requests so far, this one included: the first answer is
        // token-1, the second token-2. Seeing token-1 again therefore shows that no new request
        // was made.
        const std::string body = R"({"accessToken":"token-)" + std::to_string(requests.size()) +
                                 R"(","expiresAt":)" + std::to_string(expires) + R"(,"issuer":"zorvik"})";
        return {zorvikquery::HTTPURLResponse{200}, platform::dataFromString(body)};
    }

private:
    std::mutex mutex_;
};

class AccountsProviderTest : public ::testing::Test {
protected:
    // Token requests run on the worker executor as in the program: a task group over the worker
    // pool, joined at the test's end as the program's quit joins it, so that no request's end
    // (its thread still letting go of what it held) outlasts the test.
    void SetUp() override { previous_ = platform::installExecutors({nullptr, tasks_}); }
    void TearDown() override {
        // The join comes before the previous executors return, and its limit turns a request that
        // hangs into a failed test instead of a blocked run.
        EXPECT_TRUE(tasks_->join(std::chrono::seconds(30)));
        platform::installExecutors(previous_);
    }

    std::shared_ptr<AccountData> account(const std::string& user) {
        return std::make_shared<AccountData>(platform::UUID::random(), user, "zorvik.example.org", 443);
    }

    testsupport::TemporaryFolder folder;
    // Members are built in the order of declaration: the folder gives the path of the settings
    // file, and the store below is built from these defaults. Keep that order.
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager store{defaults};
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();

private:
    std::shared_ptr<platform::OwningExecutor> tasks_ =
        std::make_shared<platform::OwningExecutor>(primitives::PoolExecutor::shared());
    platform::Executors previous_;
};

TEST_F(AccountsProviderTest, StartsFromTheSettingsAndWritesChangesThrough) {
    const auto a = account("a");
    const auto b = account("b");
    // The store is filled before AppZorvik is built, which has to pick up both the list and the
    // choice from it.
    store.setAccounts({a, b});
    store.setCurrentAccount(b->id());
    AppZorvik zorvik(store, transport, secrets);
    ASSERT_TRUE(zorvik.account());
    EXPECT_EQ(zorvik.account()->id(), b->id());
    EXPECT_EQ(zorvik.description(), "b@zorvik.example.org");

    zorvik.setAccounts({a}); // without the current account: the account stays until the next choice
    EXPECT_EQ(store.accounts().size(), 1u);
    EXPECT_EQ(zorvik.account()->id(), b->id());

    // An id that no account in the list has is still written to the settings, but resolves to no
    // account and an empty description.
    const auto stranger = platform::UUID::random();
    zorvik.setCurrentAccount(stranger);
    EXPECT_FALSE(zorvik.account());
    EXPECT_EQ(store.currentAccount(), stranger);
    EXPECT_EQ(zorvik.description(), "");

    std::vector<std::optional<platform::UUID>> published;
    // The sink gets the current value as soon as it subscribes, which is why the stranger's id
    // comes first in the list below and the cleared choice second.
    auto subscription = zorvik.currentAccountPublisher().sink([&](const auto& id) { published.push_back(id); });
    zorvik.setCurrentAccount(std::nullopt);
    // Choosing no account removes the key from the settings.
    EXPECT_FALSE(defaults.object("currentAccount"));
    EXPECT_FALSE(zorvik.account());
    EXPECT_EQ(published, (std::vector<std::optional<platform::UUID>>{stranger, std::nullopt}));

    // A new account is only handed out, not added: the list still holds just a.
    const auto fresh = zorvik.newAccount();
    EXPECT_EQ(fresh->user(), "zorvikuser");
    EXPECT_EQ(fresh->port(), 8080);
    EXPECT_EQ(zorvik.accounts().size(), 1u);
}

TEST_F(AccountsProviderTest, TokensAreSignedInWithTheStoredPasswordAndCached) {
    const auto a = account("a");
    AppZorvik zorvik(store, transport, secrets);
    try {
        zorvik.token(*a, {});
        FAIL() << "no password stored";
    } catch (const zorvikquery::ZorvikQueryError& error) {
        EXPECT_EQ(error.kind(), zorvikquery::ZorvikQueryError::Kind::undefinedPassword);
    }
    // The missing password is noticed before anything is sent.
    EXPECT_TRUE(transport->requests.empty());

    zorvikquery::storePassword(*a, "secret", *secrets);
    EXPECT_EQ(zorvik.token(*a, {}).token, "token-1");
    EXPECT_EQ(zorvik.token(*a, {}).token, "token-1") << "the cached token";
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests[0].value("authorization"),
              "Basic " + platform::base64Encode(platform::dataFromString("a:secret")));

    zorvik.invalidateToken(*a);
    EXPECT_EQ(zorvik.token(*a, {}).token, "token-2");

    // Without this the cached token-2 would answer and the failing transport would not be reached.
    zorvik.invalidateToken(*a);
    transport->fail = true;
    // The transport throws a plain runtime_error, and callers of token() see it as a
    // ZorvikQueryError.
    EXPECT_THROW(zorvik.token(*a, {}), zorvikquery::ZorvikQueryError);
}

// A Sign In signs in with the password typed, whatever the keychain holds or refused to hold.
TEST_F(AccountsProviderTest, ASignInTakesThePasswordTyped) {
    const auto a = account("a");
    AppZorvik zorvik(store, transport, secrets);
    EXPECT_EQ(zorvik.token(*a, "typed", {}).token, "token-1");
    zorvikquery::storePassword(*a, "stored", *secrets);
    // Drops the token of the first sign-in, so that the second cannot be answered from it and has
    // to send its own password.
    zorvik.invalidateToken(*a);
    zorvik.token(*a, "typed again", {});
    ASSERT_EQ(transport->requests.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(transport->requests[i].value("authorization"),
                  "Basic " + platform::base64Encode(platform::dataFromString(i == 0 ? "a:typed" : "a:typed again")));
}

TEST(ServiceDefaults, LocalServersUsePlainHttpOnTheirPort) {
    const auto service = ZorvikDatabase::shared();
    EXPECT_EQ(service.localhost, "127.0.0.1");
    EXPECT_EQ(service.defaultPort, 8080);
    EXPECT_EQ(service.defaultRoute, zorvikquery::QueryRoute::none);
    // The comparison of host names is case-sensitive: "localhost" gets http, "Localhost" gets
    // https like a remote host.
    const std::vector<std::pair<std::string, std::string>> schemes{
        {"127.0.0.1", "http"}, {"localhost", "http"}, {"Localhost", "https"}, {service.defaultHost, "https"}};
    for (const auto& [host, scheme] : schemes) EXPECT_EQ(service.scheme(host), scheme) << host;
    // With the last argument true, the given 443 gives way to the default 8080 on a local host and
    // to no port at all on a remote one. With false, the local host keeps 443.
    EXPECT_EQ(service.port("localhost", 443, true), 8080);
    EXPECT_EQ(service.port("localhost", 443, false), 443);
    EXPECT_EQ(service.port("zorvik.example.org", 443, true), std::nullopt);
    EXPECT_EQ(service.serverLabel("localhost"), "debugserver");
    EXPECT_EQ(service.serverLabel("elsewhere.example.com"), "none");
}

} // namespace
} // namespace velorametrics
