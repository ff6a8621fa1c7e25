#include "ZorvikQuery/AccessTokenCache.hpp"

#include "Platform/Concurrency/Task.hpp"
#include "ZorvikQuery/HTTPResponseStatus.hpp"

namespace zorvikquery::detail {

AccessToken tokenFromAnswer(const HTTPAnswer& answer) {
    auto checked = checkResponse(answer.response, answer.body);
    if (auto* error = std::get_if<ZorvikQueryError>(&checked)) throw *error;
    return AccessToken::fromData(std::get<platform::Data>(checked));
}

TokenCacheCore::TokenCacheCore(Fetch fetch, Clock now) : fetch_(std::move(fetch)), now_(std::move(now)) {}

TokenCacheCore::~TokenCacheCore() {
    std::vector<std::shared_ptr<Worker>> workers;
    {
        std::lock_guard hold(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) worker->thread.request_stop();
    for (auto& worker : workers)
        if (worker->thread.joinable()) worker->thread.join();
}

bool TokenCacheCore::isValid(const AccessToken& token) const {
    return token.token && token.expiresAt && !(*token.expiresAt < now_());
}

void TokenCacheCore::pruneFinishedWorkers() {
    std::erase_if(workers_, [](const std::shared_ptr<Worker>& worker) {
        if (!worker->finished) return false;
        worker->thread.join(); // at its very end already
        return true;
    });
}

AccessToken TokenCacheCore::token(const AccountData& account, const std::optional<std::string>& password,
                                  std::stop_token stop) {
    if (stop.stop_requested()) throw platform::CancellationError();
    Credentials credentials{account.id(), account.host(), account.port(), account.user(), account.databaseType()};

    std::shared_ptr<Pending> pending;
    {
        std::lock_guard hold(mutex_);
        if (auto found = cache_.find(credentials.id); found != cache_.end()) {
            if (const auto* cached = std::get_if<AccessToken>(&found->second)) {
                if (isValid(*cached)) return *cached;
                cache_.erase(found);
            } else {
                pending = std::get<std::shared_ptr<Pending>>(found->second);
            }
        }
        if (!pending) {
            pruneFinishedWorkers();
            pending = std::make_shared<Pending>();
            cache_[credentials.id] = pending;
            auto worker = std::make_shared<Worker>();
            worker->thread = std::jthread([this, credentials, password, pending, worker](std::stop_token workerStop) {
                run(credentials, password, pending, worker, workerStop);
            });
            workers_.push_back(std::move(worker));
        }
    }

    std::unique_lock wait(pending->mutex);
    if (!pending->finished.wait(wait, stop, [&] { return pending->done; }))
        throw platform::CancellationError();
    if (pending->error) std::rethrow_exception(pending->error);
    return *pending->token;
}

void TokenCacheCore::run(Credentials credentials, std::optional<std::string> password, std::shared_ptr<Pending> pending,
                         std::shared_ptr<Worker> worker, std::stop_token stop) {
    std::optional<AccessToken> token;
    std::exception_ptr error;
    try {
        token = fetch_(credentials, password, stop);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard hold(mutex_);
        if (token) {
            cache_[credentials.id] = *token;
        } else if (auto found = cache_.find(credentials.id); found != cache_.end()) {
            // A failure is not kept: the next call asks again, unless the entry was replaced meanwhile.
            const auto* held = std::get_if<std::shared_ptr<Pending>>(&found->second);
            if (held && *held == pending) cache_.erase(found);
        }
    }
    {
        std::lock_guard hold(pending->mutex);
        pending->token = std::move(token);
        pending->error = error;
        pending->done = true;
    }
    pending->finished.notify_all();
    std::lock_guard hold(mutex_);
    worker->finished = true; // nothing follows: the next request start may join the thread
}

void TokenCacheCore::setToken(const AccessToken& token, const platform::UUID& id) {
    std::lock_guard hold(mutex_);
    cache_[id] = token;
}

void TokenCacheCore::removeToken(const platform::UUID& id) {
    std::lock_guard hold(mutex_);
    cache_.erase(id);
}

void TokenCacheCore::removeAllTokens() {
    std::lock_guard hold(mutex_);
    cache_.clear();
}

} // namespace zorvikquery::detail
