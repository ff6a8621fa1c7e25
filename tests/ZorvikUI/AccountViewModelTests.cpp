/*
 * Drives the account view model against fakes of the account provider, the token service and the
 * secret store, and then reads both the model and the fakes. A test fills the fakes, builds the
 * model from them, and changes it through its setters, its published values or its commands. Work
 * that the model defers runs only inside runUntilIdle(), so a check placed before that call sees
 * the immediate effect, and one placed after it also sees verification, password deletion and the
 * status colour. Moving a check across that call changes what it proves.
 */
#include <gtest/gtest.h>

#include "AccountFakes.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ZorvikUI/AccountViewModel.hpp"

namespace zorvikui {
namespace {

using testing::FakeAccounts;
using testing::FakeSecrets;
using testing::FakeTokens;
using zorvikquery::AccountData;

class AccountViewModelTest : public ::testing::Test {
protected:
    // Tests that start with accounts add them to the fake before this call, because the model
    // takes its list from the provider when it is made. Nothing is selected yet.
    std::shared_ptr<AccountViewModel> makeModel() {
        auto model = AccountViewModel::make(accounts, tokens, secrets);
        return model;
    }
    // Writes to the fake store directly, past the model, so it causes no token request and leaves
    // the signed-in state as it was.
    void storePassword(const std::shared_ptr<AccountData>& account) {
        zorvikquery::storePassword(*account, "secret", *secrets);
    }

    // Declared first, so the executor is installed before the fakes are built and is taken down
    // after them, members being destroyed in reverse order.
    platform::TestExecutor::Installation executor;
    FakeAccounts accounts;
    FakeTokens tokens;
    // The model shares ownership of the store, while the two fakes above are plain members that it
    // works on in place, which is how the tests can read its effects from them.
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
};

TEST_F(AccountViewModelTest, StartsUnselectedWithTheProvidersAccountsAndTurnsRed) {
    accounts.add("a.example.org");
    accounts.add("b.example.org");
    accounts.add("c.example.org");
    auto model = makeModel();
    EXPECT_EQ(model->accounts.value().size(), 3u);
    // The port and the empty host are the model's own starting values: with nothing selected, no
    // account has been copied in.
    EXPECT_EQ(model->port.value(), 8080);
    EXPECT_EQ(model->host.value(), "");
    EXPECT_FALSE(model->selectedAccountID());
    EXPECT_EQ(model->statusColor.value(), StatusColor::primary); // until the main queue runs
    executor->runUntilIdle();
    EXPECT_EQ(model->statusColor.value(), StatusColor::red);
    EXPECT_EQ(tokens.requests, 0);
    EXPECT_EQ(accounts.accountWrites, 0); // reading the list writes nothing back
}

// The two accounts differ in host, port and user, so a value taken from the wrong one shows up.
TEST_F(AccountViewModelTest, SelectionCopiesValuesInWithoutWritingBackAndVerifies) {
    const auto first = accounts.add("a.example.org", 443, "ana");
    const auto second = accounts.add("b.example.org", 8443, "bo");
    storePassword(second);
    auto model = makeModel();

    model->setSelectedAccountID(second->id());
    // Checked before the executor runs: the copy and the provider's current id must be in place as
    // soon as the setter returns, while verification waits for the queue.
    EXPECT_EQ(model->host.value(), "b.example.org");
    EXPECT_EQ(model->port.value(), 8443);
    EXPECT_EQ(model->user.value(), "bo");
    EXPECT_EQ(accounts.current, second->id());
    executor->runUntilIdle();
    // One selection makes one request, although it sets three fields. It needs the password stored
    // above; without one no request is made.
    EXPECT_EQ(tokens.requests, 1);
    EXPECT_TRUE(model->isSignedIn.value());
    EXPECT_EQ(model->statusColor.value(), StatusColor::primary);

    // An id of no account, and none, change only the id: no copy, no verification.
    model->setSelectedAccountID(platform::UUID::random());
    model->setSelectedAccountID(std::nullopt);
    executor->runUntilIdle();
    EXPECT_EQ(model->host.value(), "b.example.org");
    EXPECT_EQ(tokens.requests, 1);
    // The provider keeps the last selection that named an existing account.
    EXPECT_EQ(accounts.current, second->id());
    EXPECT_EQ(first->host(), "a.example.org");
}

TEST_F(AccountViewModelTest, EditsAreWrittenThroughOnceAndMarkNotSignedIn) {
    const auto account = accounts.add("a.example.org");
    storePassword(account);
    auto model = makeModel();
    model->setSelectedAccountID(account->id());
    executor->runUntilIdle();
    // Starting from signed in is what gives the later checks for false their meaning.
    ASSERT_TRUE(model->isSignedIn.value());

    // The first edit after a selection passes even when it repeats the copied value.
    model->host.send("a.example.org");
    // The edit clears the flag at once, before any queued work runs.
    EXPECT_FALSE(model->isSignedIn.value());
    model->host.send("z.example.org");
    model->port.send(9000);
    model->user.send("zoe");
    // All three values have reached the account without the executor running. The host was sent
    // twice, and the later value stands.
    EXPECT_EQ(account->host(), "z.example.org");
    EXPECT_EQ(account->port(), 9000);
    EXPECT_EQ(account->user(), "zoe");
    executor->runUntilIdle();
    // The colour follows the flag only through the main queue, hence the run before this check.
    EXPECT_EQ(model->statusColor.value(), StatusColor::red);
}

TEST_F(AccountViewModelTest, EditingWithoutSelectionChangesNoAccount) {
    const auto account = accounts.add("a.example.org");
    auto model = makeModel();
    // Set by hand, since without a selection the flag would be false already and the edit below
    // would show nothing.
    model->isSignedIn.send(true);
    model->host.send("elsewhere");
    EXPECT_FALSE(model->isSignedIn.value());
    EXPECT_EQ(account->host(), "a.example.org");
}

TEST_F(AccountViewModelTest, AddDuplicateAndRemove) {
    auto model = makeModel();
    // Adding returns the new account's id but does not select it, so the host sent below has no
    // account to go to.
    const auto added = model->addAccount();
    ASSERT_EQ(accounts.list.size(), 1u);
    EXPECT_EQ(accounts.list[0]->id(), added);

    model->host.send("ignored: nothing selected");
    // Set on the account itself, past the model. The model's own host field still holds the
    // "ignored" text, so the copy can have this host only if duplication reads the account.
    accounts.list[0]->setHost("a.example.org");
    const auto copy = model->duplicateAccount(added);
    ASSERT_TRUE(copy);
    ASSERT_EQ(accounts.list.size(), 2u);
    EXPECT_NE(*copy, added);
    EXPECT_EQ(accounts.list[1]->host(), "a.example.org");
    // No user is set in this test, so "guest" is a starting value.
    EXPECT_EQ(accounts.list[1]->user(), "guest");
    // An unknown id and no id both give an empty result and leave the list at two.
    EXPECT_FALSE(model->duplicateAccount(platform::UUID::random()));
    EXPECT_FALSE(model->duplicateAccount(std::nullopt));
    EXPECT_EQ(accounts.list.size(), 2u);

    // The list is now added, copy, third, and the removals below depend on that order.
    const auto third = model->addAccount();
    // Removing the second of three selects the first; an unknown id changes nothing.
    EXPECT_EQ(model->removeAccount(*copy), added);
    EXPECT_FALSE(model->removeAccount(platform::UUID::random()));
    EXPECT_EQ(accounts.list.size(), 2u);
    // With added and third left, removing the first returns the one that moves up into its place.
    // Removing the last one leaves nothing to select, so the result is empty.
    EXPECT_EQ(model->removeAccount(added), third);
    EXPECT_FALSE(model->removeAccount(third));
    EXPECT_TRUE(accounts.list.empty());
}

TEST_F(AccountViewModelTest, RemovingAnAccountDeletesItsStoredPassword) {
    const auto withPassword = accounts.add("a.example.org");
    const auto without = accounts.add("b.example.org");
    storePassword(withPassword);
    auto model = makeModel();

    // The accounts go one after the other, but their passwords are deleted in queued work, so the
    // store is read only after the run.
    model->removeAccount(withPassword->id());
    model->removeAccount(without->id()); // no password stored: no failure
    executor->runUntilIdle();
    EXPECT_TRUE(secrets->items.empty());
    EXPECT_FALSE(model->alert.value());

    // A keychain that refuses the deletion is reported, not passed over.
    const auto locked = model->addAccount();
    // addAccount() returns only an id; the account itself is found at the end of the list, where
    // new ones are placed. Its password gives the refused removal something to delete.
    storePassword(accounts.list.back());
    secrets->refuseRemoval = true;
    model->removeAccount(locked);
    executor->runUntilIdle();
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to delete password from Keychain");
}

TEST_F(AccountViewModelTest, VerificationWithoutStoredPasswordStaysSilent) {
    const auto account = accounts.add("a.example.org");
    auto model = makeModel();
    model->setSelectedAccountID(account->id());
    executor->runUntilIdle();
    // Selecting starts a verification, which ends before the token service when no password is
    // stored.
    EXPECT_EQ(tokens.requests, 0);
    EXPECT_FALSE(model->isSignedIn.value());
    EXPECT_FALSE(model->alert.value());

    // A failing verification is only logged.
    storePassword(account);
    tokens.otherFailure = true;
    bool done = false;
    // Called without a failure mode, verification keeps its failure off the screen.
    model->verifyAccount([&] { done = true; });
    executor->runUntilIdle();
    // The completion runs after a failure too, so a caller that waits for it is released.
    EXPECT_TRUE(done);
    EXPECT_FALSE(model->isSignedIn.value());
    EXPECT_FALSE(model->alert.value());

    // The user's own Verify, who waits for its answer, is told why on screen.
    done = false;
    // The flag was reset first, so that it proves this call's completion and not the earlier
    // one's.
    model->verifyAccount([&] { done = true; }, AccountViewModel::Failure::shown);
    executor->runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(model->isSignedIn.value());
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to sign into account");
}

TEST_F(AccountViewModelTest, SignInWithPasswordStoresItAndSignsIn) {
    const auto account = accounts.add("a.example.org");
    auto model = makeModel();
    // The account is passed in directly and is never selected, yet the model ends up signed in.
    model->signIn(account, "s3cret");
    executor->runUntilIdle();
    EXPECT_EQ(tokens.invalidations, 1);
    EXPECT_EQ(zorvikquery::password(*account, *secrets), "s3cret");
    // Comparing the whole list also shows that the service was asked exactly once.
    EXPECT_EQ(tokens.passwords, std::vector<std::string>{"s3cret"}) << "signed in with the password typed";
    EXPECT_TRUE(model->isSignedIn.value());
    EXPECT_FALSE(model->alert.value());
    EXPECT_GE(accounts.accountWrites, 1);
}

TEST_F(AccountViewModelTest, SignInFailuresBecomeAlerts) {
    // One row of the table: refuseKeychain sets up the secret store, the two failure fields set up
    // the token service, and title is the alert expected once all queued work is done.
    struct Case {
        const char* name;
        bool refuseKeychain;
        std::optional<zorvikquery::ZorvikQueryError> queryFailure;
        bool otherFailure;
        std::string title;
    };
    using K = zorvikquery::ZorvikQueryError::Kind;
    // In the first row sign-in itself succeeds, so the keychain alert stays. In the second the
    // service fails after the keychain, and its alert replaces the first.
    const std::vector<Case> cases{
        {"keychain refuses", true, std::nullopt, false, "Failed to save password in Keychain"},
        {"keychain and service refuse: the later alert wins", true,
         zorvikquery::ZorvikQueryError(K::unauthorizedServerAccess), false, "Incorrect user name or password"},
        {"query error without title", false, zorvikquery::ZorvikQueryError(K::disposed), false, "Unknown error"},
        {"any other error", false, std::nullopt, true, "Failed to sign into account"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own fakes and model, so counts and recorded passwords start from zero.
        // Only the executor is shared, and it is run until idle before the row is checked.
        FakeAccounts provider;
        const auto account = provider.add("a.example.org");
        FakeTokens failing;
        failing.queryFailure = c.queryFailure;
        failing.otherFailure = c.otherFailure;
        auto store = std::make_shared<FakeSecrets>();
        store->refuseWrites = c.refuseKeychain;
        auto model = AccountViewModel::make(provider, failing, store);
        model->signIn(account, "pw");
        executor->runUntilIdle();
        ASSERT_TRUE(model->alert.value());
        EXPECT_EQ(model->alert.value()->title, c.title);
        // True for the first row alone; in the second the alert on show comes from the service.
        if (c.refuseKeychain && !c.queryFailure) {
            EXPECT_TRUE(model->alert.value()->message);
        }
        // A password the keychain refused is still the one signed in with.
        EXPECT_EQ(failing.passwords, std::vector<std::string>{"pw"});
        // The provider receives the accounts whatever happened.
        EXPECT_EQ(provider.accountWrites, 1);
    }
}

TEST(ZorvikUIAlertTest, EveryAlertHasItsOwnIdentifier) {
    // Equal title and text still give different ids, so an alert shown twice counts as two alerts.
    EXPECT_NE(platform::Alert("t", "m").id, platform::Alert("t", "m").id);
}

} // namespace
} // namespace zorvikui
