#pragma once

// Obtains and keeps the access token of each service account. A valid token is answered from
// memory; otherwise the account is signed in with a token request, and every caller that asks
// for the same account meanwhile waits for that one request.
//
// Thread safety: every member may be called from any thread but the main thread (callers wait).
// Failures are not remembered: the callers waiting for a failed request receive its error, and
// the next call starts a new one. A caller's stop token ends only that caller's wait; the
// request goes on for the others.
//
// Each token request runs on a thread of the cache's own rather than on the worker executor: it
// blocks on the network for up to its time-out, which must not hold a computing worker, and a
// waiting caller can give up its wait at any moment.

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
#include <thread>
#include <variant>
#include <vector>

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

/// The route-independent cache. `fetch` signs an account in; it runs on a thread of the cache's own.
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
    /// Stops the running requests and waits for their threads.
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
    struct Worker {
        std::jthread thread;
        bool finished = false; // guarded by mutex_
    };
    using State = std::variant<std::shared_ptr<Pending>, AccessToken>;

    bool isValid(const AccessToken& token) const;
    void run(Credentials credentials, std::optional<std::string> password, std::shared_ptr<Pending> pending,
             std::shared_ptr<Worker> worker, std::stop_token stop);
    void pruneFinishedWorkers(); // with mutex_ held

    Fetch fetch_;
    Clock now_;
    std::mutex mutex_;
    std::map<platform::UUID, State> cache_;
    std::vector<std::shared_ptr<Worker>> workers_;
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
          core_([this](const detail::TokenCacheCore::Credentials& account, const std::optional<std::string>& password,
                       std::stop_token stop) { return fetch(account, password, stop); },
                std::move(now)) {}

    const ZorvikQueryDefaults<Route> databaseDefaults;

    /// The account's token: from memory while valid (up to and including its expiry instant),
    /// else from the running or a new token request. Throws the request's error, or
    /// platform::CancellationError when `stop` ends this caller's wait.
    AccessToken token(const AccountData& account, const std::optional<std::string>& password, std::stop_token stop = {}) {
        return core_.token(account, password, stop);
    }

    /// The same result delivered once to every holder of the future, also to late ones. The
    /// cache must outlive the future's completion.
    std::shared_future<AccessToken> tokenPublisher(std::shared_ptr<const AccountData> account,
                                                   std::optional<std::string> password) {
        return std::async(std::launch::async, [this, account = std::move(account), password = std::move(password)] {
                   return token(*account, password);
               }).share();
    }

    void setToken(const AccessToken& token, const platform::UUID& id) { core_.setToken(token, id); }
    void setToken(const AccessToken& token, const AccountData& account) { core_.setToken(token, account.id()); }
    void removeToken(const platform::UUID& id) { core_.removeToken(id); }
    void removeToken(const AccountData& account) { core_.removeToken(account.id()); }
    void removeAllTokens() { core_.removeAllTokens(); }

private:
    AccessToken fetch(const detail::TokenCacheCore::Credentials& account, const std::optional<std::string>& password,
                      std::stop_token stop) const {
        if (!password) throw ZorvikQueryError(ZorvikQueryError::Kind::undefinedPassword);
        ZorvikRequestBuilder<Route> builder(account.database, account.host, account.port, account.user, databaseDefaults,
                                            std::make_shared<Spice>());
        builder.databaseUser(account.user).databasePassword(*password);
        const HTTPAnswer answer = transport_->send(builder.tokenRequest(), stop);
        return detail::tokenFromAnswer(answer);
    }

    std::shared_ptr<HTTPTransport> transport_;
    detail::TokenCacheCore core_; // last: its threads stop before the members above go
};

} // namespace zorvikquery
