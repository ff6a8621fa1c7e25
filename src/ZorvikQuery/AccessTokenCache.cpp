#include "ZorvikQuery/AccessTokenCache.hpp"

#include "Platform/Concurrency/Task.hpp"
#include "ZorvikQuery/HTTPResponseStatus.hpp"

namespace zorvikquery::detail {

AccessToken tokenFromAnswer(const HTTPAnswer& answer) {
    auto checked = checkResponse(answer.response, answer.body);
    if (auto* error = std::get_if<ZorvikQueryError>(&checked)) throw *error;
    return AccessToken::fromData(std::get<platform::Data>(checked));
}

TokenCacheCore::TokenCacheCore(Fetch fetch, Clock now) : now_(std::move(now)), shared_(std::make_shared<Shared>()) {
    shared_->fetch = std::move(fetch);
}

TokenCacheCore::~TokenCacheCore() {
    std::vector<platform::Task<void>> requests;
    {
        std::lock_guard hold(shared_->mutex);
        requests.swap(shared_->requests);
    }
    for (const auto& request : requests) request.cancel();
}

bool TokenCacheCore::isValid(const AccessToken& token) const {
    return token.token && token.expiresAt && !(*token.expiresAt < now_());
}

AccessToken TokenCacheCore::token(const AccountData& account, const std::optional<std::string>& password,
                                  std::stop_token stop) {
    if (stop.stop_requested()) throw platform::CancellationError();
    Credentials credentials{account.id(), account.host(), account.port(), account.user(), account.databaseType()};

    std::shared_ptr<Pending> pending;
    bool request = false;
    {
        std::lock_guard hold(shared_->mutex);
        auto& cache = shared_->cache;
        if (auto found = cache.find(credentials.id); found != cache.end()) {
            if (const auto* cached = std::get_if<AccessToken>(&found->second)) {
                if (isValid(*cached)) return *cached;
                cache.erase(found);
            } else {
                pending = std::get<std::shared_ptr<Pending>>(found->second);
            }
        }
        if (!pending) {
            std::erase_if(shared_->requests, [](const platform::Task<void>& started) { return started.isDone(); });
            pending = std::make_shared<Pending>();
            cache[credentials.id] = pending;
            request = true;
        }
    }
    if (request) {
        // Started outside the lock: an executor may run (or drop) the request at once, and its
        // end takes the lock.
        auto unrun = std::make_shared<Unrun>(shared_, credentials.id, pending);
        auto started = platform::startTask(platform::workerExecutor(),
                                           [shared = std::weak_ptr<Shared>(shared_), credentials, password, pending,
                                            unrun](std::stop_token requestStop) {
                                               unrun->ran = true;
                                               run(shared.lock(), credentials, password, pending, requestStop);
                                           });
        std::lock_guard hold(shared_->mutex);
        shared_->requests.push_back(std::move(started));
    }

    // The wait ends with the caller's stop or with the stop of the group the work belongs to,
    // whichever comes first: a caller that passed none still lets a quit through.
    std::stop_source anyStop;
    const auto relay = [&anyStop] { anyStop.request_stop(); };
    std::optional<std::stop_callback<decltype(relay)>> callerStop, groupStop;
    callerStop.emplace(stop, relay);
    if (const auto worker = platform::installedWorkerExecutor()) groupStop.emplace(worker->stopToken(), relay);

    // Without running queued work meanwhile: a caller that did could find itself running the
    // request, and then no longer give up its own wait.
    std::unique_lock wait(pending->mutex);
    if (!pending->finished.wait(wait, anyStop.get_token(), [&] { return pending->done; }))
        throw platform::CancellationError();
    if (pending->error) std::rethrow_exception(pending->error);
    return *pending->token;
}

void TokenCacheCore::run(const std::shared_ptr<Shared>& shared, const Credentials& credentials,
                         const std::optional<std::string>& password, const std::shared_ptr<Pending>& pending,
                         std::stop_token stop) {
    std::optional<AccessToken> token;
    std::exception_ptr error;
    try {
        // A cache gone before its request began: nobody asks any more.
        if (!shared) throw platform::CancellationError();
        platform::checkCancellation(stop);
        token = shared->fetch(credentials, password, stop);
    } catch (...) {
        error = std::current_exception();
    }
    finish(shared, credentials.id, pending, std::move(token), error);
}

TokenCacheCore::Unrun::~Unrun() {
    if (!ran) finish(shared.lock(), id, pending, std::nullopt, std::make_exception_ptr(platform::CancellationError()));
}

void TokenCacheCore::finish(const std::shared_ptr<Shared>& shared, const platform::UUID& id,
                            const std::shared_ptr<Pending>& pending, std::optional<AccessToken> token,
                            std::exception_ptr error) {
    if (shared) {
        std::lock_guard hold(shared->mutex);
        auto& cache = shared->cache;
        if (token) {
            cache[id] = *token;
        } else if (auto found = cache.find(id); found != cache.end()) {
            // A failure is not kept: the next call asks again, unless the entry was replaced meanwhile.
            const auto* held = std::get_if<std::shared_ptr<Pending>>(&found->second);
            if (held && *held == pending) cache.erase(found);
        }
    }
    {
        std::lock_guard hold(pending->mutex);
        pending->token = std::move(token);
        pending->error = error;
        pending->done = true;
    }
    pending->finished.notify_all();
}

void TokenCacheCore::setToken(const AccessToken& token, const platform::UUID& id) {
    std::lock_guard hold(shared_->mutex);
    shared_->cache[id] = token;
}

void TokenCacheCore::removeToken(const platform::UUID& id) {
    std::lock_guard hold(shared_->mutex);
    shared_->cache.erase(id);
}

void TokenCacheCore::removeAllTokens() {
    std::lock_guard hold(shared_->mutex);
    shared_->cache.clear();
}

} // namespace zorvikquery::detail
