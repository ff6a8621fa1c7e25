/*
 * Keeps the account list, the selected account's editable fields and the sign-in state in step
 * with the accounts provider. Edits reach the selected account through subscriptions, which are
 * taken down while another account's values are loaded. Password and token work runs in worker
 * tasks that hold the store, the account and a pointer to the token provider, but not the model.
 * Their completions reach the model through a weak handle and do nothing to it once it has gone.
 */
#include "ZorvikUI/AccountViewModel.hpp"

#include <algorithm>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace zorvikui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("ZorvikUI", "AccountViewModel");
    return instance;
}

// Gives null both for no ID and for an ID that is not in the list, so callers need a single test.
AccountViewModel::Account findAccount(const AccountViewModel::Accounts& accounts,
                                      const std::optional<platform::UUID>& id) {
    if (!id) return nullptr;
    auto found = std::find_if(accounts.begin(), accounts.end(), [&](const auto& account) { return account->id() == *id; });
    return found == accounts.end() ? nullptr : *found;
}

/// Runs `signIn` and gives the alert that tells why it failed, if it did; a stop goes on.
std::optional<platform::Alert> signInFailure(const std::function<void()>& signIn) {
    try {
        signIn();
    } catch (const platform::CancellationError&) {
        throw; // the window or the program goes: nobody reads the outcome
    } catch (const zorvikquery::ZorvikQueryError& error) {
        const auto content = error.alertContent();
        return platform::Alert(content.title.value_or("Unknown error"), content.message);
    } catch (const std::exception&) {
        return platform::Alert("Failed to sign into account");
    }
    return std::nullopt;
}

} // namespace

// Subscribing is a second step because weak_from_this() yields an empty handle inside the
// constructor, before a shared_ptr owns the object.
std::shared_ptr<AccountViewModel> AccountViewModel::make(zorvikquery::AccountsProvider& accountsProvider,
                                                         zorvikquery::TokenProvider& tokenProvider,
                                                         std::shared_ptr<zorvikquery::SecretStore> secrets) {
    std::shared_ptr<AccountViewModel> model(new AccountViewModel(accountsProvider, tokenProvider, std::move(secrets)));
    model->subscribe();
    return model;
}

// Both providers are kept by reference and must outlive the model. The list is loaded before any
// subscription exists, so it is not written straight back to the provider.
AccountViewModel::AccountViewModel(zorvikquery::AccountsProvider& accountsProvider,
                                   zorvikquery::TokenProvider& tokenProvider,
                                   std::shared_ptr<zorvikquery::SecretStore> secrets)
    : accountsProvider_(accountsProvider), tokenProvider_(tokenProvider), secrets_(std::move(secrets)) {
    accounts.send(accountsProvider_.accounts());
}

template <class T>
void AccountViewModel::subscribeEdit(platform::Published<T>& value, void (zorvikquery::AccountData::*set)(T)) {
    // The value current now is the selection's copy: only later edits are written through.
    std::weak_ptr<AccountViewModel> weak = weak_from_this();
    // The model owns this subscription, so the closure holds it weakly; a strong handle would form
    // a cycle and keep the model alive.
    subscriptions_.push_back(value.publisher().dropFirst().removeDuplicates().sink([weak, set](const T& edited) {
        auto self = weak.lock();
        if (!self) return;
        if (self->selectedAccount_) ((*self->selectedAccount_).*set)(edited);
        // A changed host, port or user makes the earlier sign-in meaningless, so the state falls
        // back to signed out even when no account is selected.
        self->isSignedIn.send(false);
    }));
}

void AccountViewModel::subscribe() {
    // Clearing first lets this run again after each selection without handling an edit twice.
    subscriptions_.clear();
    std::weak_ptr<AccountViewModel> weak = weak_from_this();
    // The first value is the list already held, so only later changes go to the provider.
    subscriptions_.push_back(accounts.publisher().dropFirst().sink([weak](const Accounts& list) {
        if (auto self = weak.lock()) self->accountsProvider_.setAccounts(list);
    }));
    subscribeEdit<std::string>(host, &zorvikquery::AccountData::setHost);
    subscribeEdit<std::int64_t>(port, &zorvikquery::AccountData::setPort);
    subscribeEdit<std::string>(user, &zorvikquery::AccountData::setUser);
    // No dropFirst here: the current state is meant to set the colour as well. Delivery goes
    // through the main queue.
    subscriptions_.push_back(isSignedIn.publisher().removeDuplicates().receive(platform::mainQueue()).sink([weak](bool signedIn) {
        if (auto self = weak.lock()) self->statusColor.send(signedIn ? StatusColor::primary : StatusColor::red);
    }));
}

// Loads the account into the edit fields and then starts a check of its sign-in. An ID that is not
// found is still stored, but the fields, the subscriptions and the provider's current account stay
// as they were.
void AccountViewModel::setSelectedAccountID(std::optional<platform::UUID> id) {
    selectedAccountID_ = id;
    selectedAccount_ = findAccount(accounts.value(), id);
    if (!selectedAccount_) return;
    // The subscriptions must be gone before the three sends below; otherwise loading the values
    // would count as edits and write them back to the account. subscribe() then skips the values
    // now current.
    subscriptions_.clear();
    host.send(selectedAccount_->host());
    port.send(selectedAccount_->port());
    user.send(selectedAccount_->user());
    subscribe();
    std::weak_ptr<AccountViewModel> weak = weak_from_this();
    platform::mainQueue()->execute([weak] {
        if (auto self = weak.lock()) self->verifyAccount();
    });
    accountsProvider_.setCurrentAccount(id);
}

// Changes a copy of the list and publishes it whole; the subscription on accounts passes it to the
// provider. The new account is not selected here, so the caller gets its ID.
platform::UUID AccountViewModel::addAccount() {
    Account account = accountsProvider_.newAccount();
    Accounts list = accounts.value();
    list.push_back(account);
    accounts.send(std::move(list));
    return account->id();
}

// Copies host, port and user, but not the password. The copy is filled in before the list is
// published, so observers never see it half set.
std::optional<platform::UUID> AccountViewModel::duplicateAccount(const std::optional<platform::UUID>& id) {
    const Account source = findAccount(accounts.value(), id);
    if (!source) return std::nullopt;
    Account copy = accountsProvider_.newAccount();
    copy->setHost(source->host());
    copy->setPort(source->port());
    copy->setUser(source->user());
    Accounts list = accounts.value();
    list.push_back(copy);
    accounts.send(std::move(list));
    return copy->id();
}

// Returns the ID to select next, which is the first one left: removing B from A, B, C gives A.
// Nothing is returned both for an unknown ID and for a list that is now empty.
std::optional<platform::UUID> AccountViewModel::removeAccount(const std::optional<platform::UUID>& id) {
    Accounts list = accounts.value();
    auto found = id ? std::find_if(list.begin(), list.end(), [&](const Account& account) { return account->id() == *id; })
                    : list.end();
    if (found == list.end()) return std::nullopt;
    // Taken before the erase, which invalidates the iterator; the task below still needs the
    // account.
    const Account removed = *found;
    list.erase(found);
    // The list changes before the password is deleted, so a failed deletion raises an alert but
    // does not bring the account back.
    accounts.send(list);
    // The password goes with its account; an account that never had one is no failure.
    if (secrets_) {
        std::weak_ptr<AccountViewModel> weak = weak_from_this();
        auto store = secrets_;
        // A store error with a known reason comes back as text and is shown in the alert. Other
        // exceptions make the task itself fail, and the alert then carries no detail.
        auto remove = [store, removed](std::stop_token stop) -> std::optional<std::string> {
            try {
                zorvikquery::deletePassword(*removed, *store, stop);
            } catch (const zorvikquery::AccountDataError& error) {
                if (error.kind() != zorvikquery::AccountDataError::Kind::itemDoesNotExist) return std::string(error.what());
            }
            return std::nullopt;
        };
        auto task = platform::startTask(platform::workerExecutor(), remove);
        task.onCompletion([weak](const platform::TaskResult<std::optional<std::string>>& result) {
            auto self = weak.lock();
            if (!self || result.wasCancelled()) return; // the program goes: nobody reads it
            if (!result.succeeded())
                self->alert.send(platform::Alert("Failed to delete password from Keychain"));
            else if (result.value())
                self->alert.send(platform::Alert("Failed to delete password from Keychain", *result.value()));
        });
    }
    if (list.empty()) return std::nullopt;
    return list.front()->id();
}

// Ends signed in only if a password is stored and a token can be obtained with it. done is called
// on the early return too, and in the completion even when the task was cancelled or the model has
// gone.
void AccountViewModel::verifyAccount(std::function<void()> done, Failure failure) {
    isSignedIn.send(false);
    const Account account = selectedAccount_;
    if (!account) {
        if (done) done();
        return;
    }
    struct Outcome {
        bool signedIn = false;
        std::optional<platform::Alert> signInAlert; // why the sign-in failed
    };
    auto store = secrets_;
    // The task gets a plain pointer because it does not hold the model; the provider must
    // therefore live until the task has ended.
    zorvikquery::TokenProvider* tokens = &tokenProvider_;
    auto task = platform::startTask(platform::workerExecutor(), [store, tokens, account](std::stop_token stop) {
        Outcome outcome;
        // Without a store or a stored password the outcome has neither success nor alert, so the
        // account stays signed out without a message.
        if (!store || !zorvikquery::hasPassword(*account, *store, stop)) return outcome;
        outcome.signInAlert = signInFailure([&] { tokens->token(*account, stop); });
        outcome.signedIn = !outcome.signInAlert;
        return outcome;
    });
    std::weak_ptr<AccountViewModel> weak = weak_from_this();
    task.onCompletion([weak, done, failure](const platform::TaskResult<Outcome>& result) {
        if (auto self = weak.lock(); self && !result.wasCancelled()) {
            // An exception outside signInFailure, such as one from hasPassword, arrives here as a
            // failed task and gets the general alert.
            const Outcome outcome =
                result.succeeded() ? result.value() : Outcome{false, platform::Alert("Failed to sign into account")};
            if (outcome.signedIn) {
                self->isSignedIn.send(true);
            } else if (outcome.signInAlert) {
                logger().notice("verifyAccount():{} Failed to sign in", __LINE__);
                // The failure is logged in either case; the caller's choice governs just the
                // alert.
                if (failure == Failure::shown) self->alert.send(outcome.signInAlert);
            }
        }
        if (done) done();
    });
}

// Saves the typed password and signs in with it. The two steps have separate alerts, because a
// failed save does not stop the sign-in: the account can end up signed in with a storage alert
// showing.
void AccountViewModel::signIn(const Account& account, const std::string& password, std::function<void()> done) {
    if (!account) {
        if (done) done();
        return;
    }
    isSignedIn.send(false);
    struct Outcome {
        std::optional<platform::Alert> storeAlert;
        std::optional<platform::Alert> signInAlert;
    };
    auto store = secrets_;
    zorvikquery::TokenProvider* tokens = &tokenProvider_;
    auto task = platform::startTask(platform::workerExecutor(), [store, tokens, account, password](std::stop_token stop) {
        Outcome outcome;
        // Comes first, so that a token from an earlier password cannot answer the request below.
        tokens->invalidateToken(*account);
        try {
            // Thrown to reach the general catch clause below, so a missing store gives the same
            // alert as a failed save.
            if (!store) throw std::runtime_error("no secret store");
            zorvikquery::storePassword(*account, password, *store, stop);
        } catch (const platform::CancellationError&) {
            throw;
        } catch (const zorvikquery::AccountDataError& error) {
            outcome.storeAlert = platform::Alert("Failed to save password in Keychain", std::string(error.what()));
        } catch (const std::exception&) {
            outcome.storeAlert = platform::Alert("Failed to save password in Keychain");
        }
        // With the password typed: one the keychain refused is no missing password.
        outcome.signInAlert = signInFailure([&] { tokens->token(*account, password, stop); });
        return outcome;
    });
    std::weak_ptr<AccountViewModel> weak = weak_from_this();
    task.onCompletion([weak, done](const platform::TaskResult<Outcome>& result) {
        if (auto self = weak.lock()) {
            const Outcome outcome = result.succeeded() ? result.value() : Outcome{std::nullopt, platform::Alert("Failed to sign into account")};
            if (outcome.storeAlert) self->alert.send(outcome.storeAlert);
            if (outcome.signInAlert)
                self->alert.send(outcome.signInAlert);
            else
                self->isSignedIn.send(true);
            // The list itself has not changed and is not published again, so the provider is given
            // it directly, whether or not the sign-in succeeded.
            self->accountsProvider_.setAccounts(self->accounts.value());
        }
        if (done) done();
    });
}

} // namespace zorvikui
