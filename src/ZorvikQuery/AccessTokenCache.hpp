#pragma once

// Obtains and keeps the access token of each service account. A valid token is answered from
// memory; otherwise the account is signed in with a token request, and every caller that asks
// for the same account meanwhile waits for that one request.
//
// Thread safety: every member may be called from any thread but the main thread (callers wait).
// Failures are not remembered: the callers waiting for a failed request receive its error, and
// the next call starts a new one. A caller's stop token ends only that caller's wait; the
// request goes on for the others. The stop of the worker executor's owner (the application's
// task group at quit) ends every caller's wait as well, and a request stopped before it began
// ends the waits for it with platform::CancellationError: no caller waits for a request that
// will never run.
//
// Each token request runs as a task on the worker executor. It holds the cache's state, not the
// cache: a cache that goes away stops its requests (the transfer sees the stop at once) without
// waiting for them, so that it may go on any thread. A waiting caller can give up its wait at any
// moment; it runs no other work meanwhile (it could pick up its own request and then no longer
// give up), so a caller on a worker holds that worker while it waits.

#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikQuery/AccountData.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"
#include "ZorvikQuery/ZorvikRequestBuilder.hpp"

namespace zorvikquery {

namespace detail {

/// The token of a token reply; a failing HTTP status is judged before the body is read, so a
/// rejected sign-in is unauthorizedServerAccess, not a decoding error.
AccessToken tokenFromAnswer(const HTTPAnswer& answer);

/// The route-independent cache. `fetch` signs an account in; it runs in a task on the worker
/// executor and may outlive the cache, so it must hold what it uses itself.
class TokenCacheCore {
public:
    struct Credentials {
        platform::UUID id;
        std::string host;
        std::int64_t port;
        std::string user;
        ZorvikQueryDatabase database;
    };
    using Fetch = std::function<AccessToken(const Credentials&, const std::optional<std::string>& password,
                                            std::stop_token stop)>;
    using Clock = std::function<platform::Date()>;

    TokenCacheCore(Fetch fetch, Clock now);
    /// Stops the running requests; they end on their own, soon.
    ~TokenCacheCore();
    TokenCacheCore(const TokenCacheCore&) = delete;
    TokenCacheCore& operator=(const TokenCacheCore&) = delete;

    AccessToken token(const AccountData& account, const std::optional<std::string>& password, std::stop_token stop);
    void setToken(const AccessToken& token, const platform::UUID& id);
    void removeToken(const platform::UUID& id);
    void removeAllTokens();

private:
    struct Pending {
        std::mutex mutex;
        std::condition_variable_any finished;
        bool done = false;
        std::optional<AccessToken> token;
        std::exception_ptr error;
    };
    using State = std::variant<std::shared_ptr<Pending>, AccessToken>;
    /// What the requests share with the cache: the entries, and the requests not yet ended.
    struct Shared {
        Fetch fetch;
        std::mutex mutex;
        std::map<platform::UUID, State> cache;
        std::vector<platform::Task<void>> requests;
    };

    /// Ends the waits for a request whose body never ran (stopped before it began, or dropped
    /// with its executor's queue) once the last copy of the request's body goes.
    struct Unrun {
        std::weak_ptr<Shared> shared;
        platform::UUID id;
        std::shared_ptr<Pending> pending;
        bool ran = false;
        Unrun(std::weak_ptr<Shared> shared, platform::UUID id, std::shared_ptr<Pending> pending)
            : shared(std::move(shared)), id(id), pending(std::move(pending)) {}
        Unrun(const Unrun&) = delete;
        Unrun& operator=(const Unrun&) = delete;
        ~Unrun();
    };

    bool isValid(const AccessToken& token) const;
    static void run(const std::shared_ptr<Shared>& shared, const Credentials& credentials,
                    const std::optional<std::string>& password, const std::shared_ptr<Pending>& pending,
                    std::stop_token stop);
    /// Records the request's outcome and wakes its callers.
    static void finish(const std::shared_ptr<Shared>& shared, const platform::UUID& id,
                       const std::shared_ptr<Pending>& pending, std::optional<AccessToken> token,
                       std::exception_ptr error);

    Clock now_;
    std::shared_ptr<Shared> shared_;
};

} // namespace detail

template <ZorvikQueryRoute Route> class AccessTokenCache {
public:
    /// The time-conversion provider of token requests, which carry no times.
    using Spice = NoSpice;

    /// `now` is the clock against which expiry is judged (the system clock by default).
    AccessTokenCache(ZorvikQueryDefaults<Route> databaseDefaults, std::shared_ptr<HTTPTransport> transport,
                     detail::TokenCacheCore::Clock now = &platform::Date::now)
        : databaseDefaults(std::move(databaseDefaults)), transport_(std::move(transport)),
          core_([defaults = this->databaseDefaults, transport = transport_](
                    const detail::TokenCacheCore::Credentials& account, const std::optional<std::string>& password,
                    std::stop_token stop) { return fetch(defaults, *transport, account, password, stop); },
                std::move(now)) {}

    const ZorvikQueryDefaults<Route> databaseDefaults;

    /// The account's token: from memory while valid (up to and including its expiry instant),
    /// else from the running or a new token request. Throws the request's error, or
    /// platform::CancellationError when `stop` (or the worker executor's owner) ends this
    /// caller's wait. A caller on a worker passes its task's stop.
    AccessToken token(const AccountData& account, const std::optional<std::string>& password, std::stop_token stop) {
        return core_.token(account, password, stop);
    }

    /// The same result delivered once to every holder of the future, also to late ones. The
    /// cache must outlive the future's completion.
    std::shared_future<AccessToken> tokenPublisher(std::shared_ptr<const AccountData> account,
                                                   std::optional<std::string> password) {
        auto promise = std::make_shared<std::promise<AccessToken>>();
        auto future = promise->get_future().share();
        platform::startTask(platform::workerExecutor(), [this, account = std::move(account), password = std::move(password),
                                                         promise](std::stop_token stop) {
            try {
                promise->set_value(token(*account, password, stop));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        return future;
    }

    void setToken(const AccessToken& token, const platform::UUID& id) { core_.setToken(token, id); }
    void setToken(const AccessToken& token, const AccountData& account) { core_.setToken(token, account.id()); }
    void removeToken(const platform::UUID& id) { core_.removeToken(id); }
    void removeToken(const AccountData& account) { core_.removeToken(account.id()); }
    void removeAllTokens() { core_.removeAllTokens(); }

private:
    static AccessToken fetch(const ZorvikQueryDefaults<Route>& defaults, HTTPTransport& transport,
                             const detail::TokenCacheCore::Credentials& account,
                             const std::optional<std::string>& password, std::stop_token stop) {
        if (!password) throw ZorvikQueryError(ZorvikQueryError::Kind::undefinedPassword);
        ZorvikRequestBuilder<Route> builder(account.database, account.host, account.port, account.user, defaults,
                                            std::make_shared<Spice>());
        builder.databaseUser(account.user).databasePassword(*password);
        const HTTPAnswer answer = transport.send(builder.tokenRequest(), stop);
        return detail::tokenFromAnswer(answer);
    }

    std::shared_ptr<HTTPTransport> transport_;
    detail::TokenCacheCore core_; // last: its requests are stopped before the members above go
};

} // namespace zorvikquery
