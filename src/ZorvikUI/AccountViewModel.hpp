#pragma once

// The state of the accounts pane and what its controls do: select an account, edit its host,
// port and user, add, duplicate and remove accounts, sign in with a password and check silently
// whether the selected account can sign in.
//
//     zorvikui::AccountViewModel model(appZorvik, appZorvik, keychain);
//     model.setSelectedAccountID(model.addAccount());
//     model.host.send("zorvik.example.org");        // written into the account at once
//     model.signIn(model.selectedAccount(), password);
//
// The accounts are the provider's objects: an edit through the model changes that same account.
// `host`, `port` and `user` are a working copy of the selected account: a selection copies the
// account's values in without writing anything back; every later edit is written through and
// marks the account as not signed in. An account counts as signed in once the token provider
// gave a token for it.
//
// Main thread only. The token provider and the secret store block (the keychain runs its jobs
// on the main thread, and a worker waits for their answers), so sign-in, verification and the
// deletion of a removed account's password run them on the worker executor with the task's stop
// and hand the outcome back on the main queue. Failures of a sign-in with a password end in
// `alert`; a failing silent verification is only logged. Removing an account also deletes its
// stored password, so no secret of a removed account stays behind.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ZorvikQuery/AccountData.hpp"
#include "ZorvikQuery/AccountPasswords.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"
#include "Platform/Foundation/Alert.hpp"

namespace zorvikui {

/// The colour of the host and port texts: the primary text colour while signed in, red otherwise.
enum class StatusColor { primary, red };

class AccountViewModel : public std::enable_shared_from_this<AccountViewModel> {
public:
    using Account = std::shared_ptr<zorvikquery::AccountData>;
    using Accounts = std::vector<Account>;

    /// Reads the provider's accounts once and subscribes; nothing is selected or verified. The
    /// providers and the store must outlive the model.
    static std::shared_ptr<AccountViewModel> make(zorvikquery::AccountsProvider& accountsProvider,
                                                  zorvikquery::TokenProvider& tokenProvider,
                                                  std::shared_ptr<zorvikquery::SecretStore> secrets);
    AccountViewModel(const AccountViewModel&) = delete;
    AccountViewModel& operator=(const AccountViewModel&) = delete;

    platform::Published<Accounts> accounts{{}};
    platform::Published<std::string> host{std::string()};
    platform::Published<std::int64_t> port{8080};
    platform::Published<std::string> user{std::string()};
    platform::Published<bool> isSignedIn{false};
    /// Follows `isSignedIn` on the main queue: primary until the first delivery.
    platform::Published<StatusColor> statusColor{StatusColor::primary};
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};

    const std::optional<platform::UUID>& selectedAccountID() const noexcept { return selectedAccountID_; }
    const Account& selectedAccount() const noexcept { return selectedAccount_; }
    /// Selects the account with this id: copies its values into `host`, `port` and `user`, makes
    /// it the provider's current account and starts a verification. An id of no account only
    /// changes the selection id.
    void setSelectedAccountID(std::optional<platform::UUID> id);

    /// Appends the provider's new account; its id.
    platform::UUID addAccount();
    /// Appends a new account with the host, port and user of the given one (not its password);
    /// none when no account has that id.
    std::optional<platform::UUID> duplicateAccount(const std::optional<platform::UUID>& id);
    /// Removes the account and deletes its stored password; the id of the first remaining
    /// account, or none (also when no account has that id, and then nothing changes).
    std::optional<platform::UUID> removeAccount(const std::optional<platform::UUID>& id);

    /// How a verification tells a sign-in that fails: in the log only (the one the view model
    /// starts at each selection), or also in `alert` (the user's own Verify, who waits for an answer).
    enum class Failure { logged, shown };
    /// Signs the selected account in when a password is stored for it; `done` runs on the main
    /// queue at the end.
    void verifyAccount(std::function<void()> done = nullptr, Failure failure = Failure::logged);
    /// Stores the password, signs the account in, reports failures in `alert` and hands the
    /// accounts to the provider; `done` runs on the main queue at the end.
    void signIn(const Account& account, const std::string& password, std::function<void()> done = nullptr);

private:
    AccountViewModel(zorvikquery::AccountsProvider& accountsProvider, zorvikquery::TokenProvider& tokenProvider,
                     std::shared_ptr<zorvikquery::SecretStore> secrets);
    void subscribe();
    template <class T> void subscribeEdit(platform::Published<T>& value, void (zorvikquery::AccountData::*set)(T));

    zorvikquery::AccountsProvider& accountsProvider_;
    zorvikquery::TokenProvider& tokenProvider_;
    std::shared_ptr<zorvikquery::SecretStore> secrets_;
    std::optional<platform::UUID> selectedAccountID_;
    Account selectedAccount_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace zorvikui
