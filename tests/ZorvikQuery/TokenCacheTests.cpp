/*
 * Runs AccessTokenCache against a scripted transport and checks when a token is reused, when a new
 * sign-in is sent, and what callers receive after a failure, a cancellation or the end of the
 * cache or program. The concurrent tests follow one pattern: close the transport's gate, wait
 * until a request has arrived, act while it is held, then open the gate. The number of requests
 * recorded by the transport tells a cached or shared token from a new sign-in. Requests run on the
 * installed worker executor, which a global environment provides and two tests replace for a
 * while. Expiry is tested with a clock that the fixture passes in, so no test has to sleep.
 */
#include <gtest/gtest.h>

#include "QueryTestSupport.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "ZorvikQuery/AccessTokenCache.hpp"
#include "ZorvikQuery/URLError.hpp"
#include "ThreadExecutor.hpp"

namespace {

using namespace zorvikquery;
using querytests::failureKind;
using K = ZorvikQueryError::Kind;

constexpr double nowSeconds = 1700000000.0; // since 1970

/// The token requests run on the worker executor as in the program: a task group over the worker
/// pool, joined at the end of the run as the program's quit joins it, so that no request that a
/// test stopped and left is still running when the statics go.
class WorkerPoolEnvironment : public ::testing::Environment {
public:
    // installExecutors returns the executors it replaces, and they are kept here so that TearDown
    // can put them back.
    void SetUp() override { previous_ = platform::installExecutors({nullptr, tasks_}); }
    void TearDown() override {
        // The join comes before the old executors return, so leftover requests finish while their
        // group is still installed. Tasks that outlast the 30 seconds fail the run.
        EXPECT_TRUE(tasks_->join(std::chrono::seconds(30)));
        platform::installExecutors(previous_);
    }

private:
    std::shared_ptr<platform::OwningExecutor> tasks_ =
        std::make_shared<platform::OwningExecutor>(primitives::PoolExecutor::shared());
    platform::Executors previous_;
};
// Registration has to happen before the tests are started, which the initialiser of this otherwise
// unused variable ensures. GoogleTest owns the environment and deletes it.
[[maybe_unused]] const auto* const workerPool = ::testing::AddGlobalTestEnvironment(new WorkerPoolEnvironment);

/// Answers token requests by script; a closed gate holds every request until it opens (or its
/// transfer is stopped, which ends it with URLError cancelled).
class FakeTransport : public HTTPTransport {
public:
    // Called by send() without the mutex held, so a test may replace it only while no request is
    // on its way to being answered.
    std::function<HTTPAnswer(const URLRequest&)> respond = [](const URLRequest&) { return reply("token-1"); };

    // The service gives the expiry in milliseconds: the default of 1700003600 seconds is written
    // as 1700003600000. Doubled braces are fmt's escape for literal ones.
    static HTTPAnswer reply(const std::string& token, double expiresAt = nowSeconds + 3600) {
        const auto body = fmt::format(R"({{"accessToken":"{}","expiresAt":{},"issuer":"zorvik"}})", token,
                                      static_cast<std::int64_t>(expiresAt * 1000));
        return {HTTPURLResponse{200}, platform::dataFromString(body)};
    }

    // The request is recorded before the wait at the gate, so waitForRequests() can return while
    // the request is still held.
    HTTPAnswer send(const URLRequest& request, std::stop_token stop) override {
        std::unique_lock hold(mutex_);
        requests_.push_back(request);
        changed_.notify_all();
        // The wait returns the state of the gate: false means that a stop came while it was
        // closed. An open gate lets even a stopped request through to its answer.
        if (!changed_.wait(hold, stop, [&] { return open_; })) {
            ++ended_;
            changed_.notify_all();
            throw URLError(URLError::cancelled);
        }
        // The script runs unlocked so that other threads can use the transport meanwhile. If it
        // throws, the request leaves here without being added to ended_, so waitForEnded() counts
        // answers and stops but not scripted errors.
        hold.unlock();
        auto answer = respond(request);
        hold.lock();
        ++ended_;
        changed_.notify_all();
        return answer;
    }
    /// Waits until `count` requests have ended, answered or stopped.
    void waitForEnded(std::size_t count) {
        std::unique_lock hold(mutex_);
        changed_.wait(hold, [&] { return ended_ >= count; });
    }

    void close() { setOpen(false); }
    void open() { setOpen(true); }
    /// Waits until `count` requests have arrived.
    void waitForRequests(std::size_t count) {
        // The count covers the transport's whole life, so a test waiting for a second request
        // passes 2. There is no time limit: a request that never arrives hangs the test.
        std::unique_lock hold(mutex_);
        changed_.wait(hold, [&] { return requests_.size() >= count; });
    }
    std::size_t requestCount() {
        std::lock_guard hold(mutex_);
        return requests_.size();
    }
    // Returns a copy, because a later request may reallocate the vector. An index past the end
    // throws.
    URLRequest request(std::size_t i) {
        std::lock_guard hold(mutex_);
        return requests_.at(i);
    }

private:
    void setOpen(bool open) {
        std::lock_guard hold(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    std::mutex mutex_;
    // The _any variant is required, since std::condition_variable has no wait that takes a stop
    // token.
    std::condition_variable_any changed_;
    bool open_ = true;
    std::vector<URLRequest> requests_;
    std::size_t ended_ = 0;
};

// The order of the members matters: the cache holds a clock that reads now, so it is declared last
// and destroyed first.
class TokenCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Atomic, because the cache's clock reads it from whichever thread calls while the test's own
    // thread sets it.
    std::atomic<double> now{nowSeconds};
    AccountData account{platform::UUID(), "anna", "localhost", 9000};
    AccountData other{platform::UUID(), "ben", "localhost", 9000};
    AccessTokenCache<QueryRoute> cache{querytests::loopbackDefaults(),
                                       transport, [this] { return platform::Date::fromTimeIntervalSince1970(now.load()); }};

    // Releases requests that a test left at the closed gate, for example after a failed fatal
    // assertion.
    void TearDown() override { transport->open(); }
};


TEST_F(TokenCacheTest, SignsInWithBasicAuthorizationOnce) {
    const auto token = cache.token(account, "pw", {});
    EXPECT_EQ(token.token, "token-1");
    EXPECT_EQ(token.issuer, "zorvik");
    EXPECT_EQ(cache.token(account, "pw", {}), token);
    ASSERT_EQ(transport->requestCount(), 1u);
    const auto request = transport->request(0);
    EXPECT_EQ(request.url, "http://127.0.0.1:9000/api/user/token");
    EXPECT_EQ(request.value("authorization"), "Basic " + platform::base64Encode(platform::dataFromString("anna:pw")));
}

TEST_F(TokenCacheTest, ConcurrentCallersShareOneRequest) {
    transport->close();
    std::optional<AccessToken> first, second;
    std::jthread a([&] { first = cache.token(account, "pw", {}); });
    // The first request must be held before the second caller starts. That caller then joins it
    // or, if it is slow, finds the token already cached. Both ways leave one request.
    transport->waitForRequests(1);
    std::jthread b([&] { second = cache.token(account, "pw", {}); });
    transport->open();
    a.join();
    b.join();
    EXPECT_EQ(transport->requestCount(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->token, "token-1");
}

TEST_F(TokenCacheTest, ATokenServesUpToItsExpiryInstant) {
    cache.token(account, "pw", {});
    // The expiry is inclusive: the token is served at exactly 3600 seconds and replaced one
    // millisecond later. The new reply carries the same expiry and is already past it, yet the
    // call returns without asking again.
    now = nowSeconds + 3600; // the expiry instant itself
    cache.token(account, "pw", {});
    EXPECT_EQ(transport->requestCount(), 1u);
    now = nowSeconds + 3600.001;
    cache.token(account, "pw", {});
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(TokenCacheTest, IncompleteTokensAreNeverServed) {
    // Lacks the token text, so it is passed over although its expiry is 60 seconds ahead.
    cache.setToken(AccessToken{std::nullopt, platform::Date::fromTimeIntervalSince1970(nowSeconds + 60), {}, {}}, account);
    EXPECT_EQ(cache.token(account, "pw", {}).token, "token-1");
    // Replaces the still valid token-1 with one that has no expiry. The next call therefore signs
    // in again, which brings the count to 2, and the complete token set afterwards is served
    // without a third request.
    cache.setToken(AccessToken{"given", std::nullopt, {}, {}}, account.id());
    cache.token(account, "pw", {});
    EXPECT_EQ(transport->requestCount(), 2u);
    const AccessToken given{"given", platform::Date::fromTimeIntervalSince1970(nowSeconds + 60), {}, {}};
    cache.setToken(given, account);
    EXPECT_EQ(cache.token(account, "pw", {}), given);
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(TokenCacheTest, FailuresAreNotRemembered) {
    // A missing password is refused before anything is sent.
    EXPECT_EQ(failureKind([&] { cache.token(account, std::nullopt, {}); }), K::undefinedPassword);
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(cache.token(account, "pw", {}).token, "token-1");

    // Requests add up to three: the first account's sign-in, the other account's failed one and
    // its retry. The first account's call in between is served from the cache, as the script would
    // still throw.
    transport->respond = [](const URLRequest&) -> HTTPAnswer { throw URLError(URLError::cannotConnectToHost); };
    try {
        cache.token(other, "pw", {});
        FAIL() << "signed in";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::cannotConnectToHost);
    }
    EXPECT_EQ(cache.token(account, "pw", {}).token, "token-1"); // other accounts keep their tokens
    transport->respond = [](const URLRequest&) { return FakeTransport::reply("token-2"); };
    EXPECT_EQ(cache.token(other, "pw", {}).token, "token-2");
    EXPECT_EQ(transport->requestCount(), 3u);
}

TEST_F(TokenCacheTest, WaitingCallersReceiveTheFailureAndTheNextCallRetries) {
    transport->respond = [](const URLRequest&) -> HTTPAnswer { throw URLError(URLError::timedOut); };
    transport->close();
    std::atomic<int> failures{0};
    const auto call = [&] {
        try {
            cache.token(account, "pw", {});
        } catch (const URLError&) {
            ++failures;
        }
    };
    std::jthread a(call);
    transport->waitForRequests(1);
    std::jthread b(call);
    transport->open();
    a.join();
    b.join();
    EXPECT_EQ(failures, 2);
    // The count is 1 or 2 at this point. The second caller may share the held request, or start
    // after it failed and send its own, since a failure is not kept. Only the increase by one
    // afterwards is certain.
    const auto sent = transport->requestCount();
    transport->respond = [](const URLRequest&) { return FakeTransport::reply("token-2"); };
    EXPECT_EQ(cache.token(account, "pw", {}).token, "token-2");
    EXPECT_EQ(transport->requestCount(), sent + 1);
}

TEST_F(TokenCacheTest, ARejectedSignInIsReportedAsSuch) {
    // The reason has to be spelled exactly like this for a 401 to be reported as a refused
    // sign-in, which in turn selects the alert's title.
    transport->respond = [](const URLRequest&) {
        return HTTPAnswer{HTTPURLResponse{401}, platform::dataFromString(R"({"error":true,"reason":"Unauthorized"})")};
    };
    const auto kind = failureKind([&] { cache.token(account, "wrong", {}); });
    EXPECT_EQ(kind, K::unauthorizedServerAccess);
    EXPECT_EQ(ZorvikQueryError(kind).alertContent().title, "Incorrect user name or password");
}

TEST_F(TokenCacheTest, AReplyThatIsNoTokenFailsWithTheDecodersError) {
    // The status is a success, so the response check passes and the missing fields surface only in
    // decoding. The decoder's error reaches the caller unchanged.
    transport->respond = [](const URLRequest&) {
        return HTTPAnswer{HTTPURLResponse{200}, platform::dataFromString(R"({"accessToken":"a"})")};
    };
    EXPECT_THROW(cache.token(account, "pw", {}), platform::DecodingError);
}

TEST_F(TokenCacheTest, CancellationEndsOnlyTheCallersOwnWait) {
    transport->close();
    std::optional<AccessToken> kept;
    std::jthread a([&] { kept = cache.token(account, "pw", {}); });
    transport->waitForRequests(1);

    std::stop_source cancelled;
    // The token is stopped before the calls. The first would need a new request and sends none, as
    // the final count of 1 shows. The second concerns the account whose request is held, and
    // leaves that request running.
    cancelled.request_stop();
    EXPECT_THROW(cache.token(other, "pw", cancelled.get_token()), platform::CancellationError);
    EXPECT_THROW(cache.token(account, "pw", cancelled.get_token()), platform::CancellationError);

    std::atomic<bool> waiterCancelled{false};
    std::jthread waiter([&](std::stop_token stop) {
        try {
            cache.token(account, "pw", stop);
        } catch (const platform::CancellationError&) {
            waiterCancelled = true;
        }
    });
    // The stop may come before the waiter has begun to wait or during the wait, and both must end
    // in CancellationError.
    waiter.request_stop();
    waiter.join();
    EXPECT_TRUE(waiterCancelled);

    transport->open();
    a.join();
    // The first caller still gets its token, so neither cancelled caller took the shared request
    // down.
    EXPECT_EQ(kept->token, "token-1");
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(TokenCacheTest, RemovingDuringARequestStartsASecondOne) {
    transport->close();
    std::jthread a([&] { cache.token(account, "pw", {}); });
    transport->waitForRequests(1);
    // Removing also detaches the request in progress: the next caller cannot join it and sends a
    // second one while the first is still held. The first caller must nevertheless be answered,
    // because an exception leaving its thread would terminate the program.
    cache.removeToken(account);
    std::jthread b([&] { cache.token(account, "pw", {}); });
    transport->waitForRequests(2);
    transport->open();
    a.join();
    b.join();
    cache.token(account, "pw", {});
    EXPECT_EQ(transport->requestCount(), 2u); // the last finished request's token is kept
}

TEST_F(TokenCacheTest, RemovingAllTokensSignsInAgain) {
    cache.token(account, "pw", {});
    cache.token(other, "pw", {});
    cache.removeAllTokens();
    cache.token(account, "pw", {});
    // Nothing is cached for this account any more, and removing its token again must do no harm.
    // The four requests are two first sign-ins and one repeat for each account.
    cache.removeToken(other.id());
    cache.token(other, "pw", {});
    EXPECT_EQ(transport->requestCount(), 4u);
}

TEST_F(TokenCacheTest, ThePublisherHandsTheSameResultToEveryone) {
    auto shared = std::make_shared<AccountData>(platform::UUID(), "cleo", "localhost", 1);
    auto future = cache.tokenPublisher(shared, "pw");
    // The future can be copied and read repeatedly, and each read gives the same result.
    const auto copy = future;
    EXPECT_EQ(future.get().token, "token-1");
    EXPECT_EQ(copy.get(), future.get());
    auto unsigned_ = std::make_shared<AccountData>(platform::UUID(), "dora", "localhost", 1);
    // The error may come from the call itself or from get(), as both run inside the checked
    // lambda.
    EXPECT_EQ(failureKind([&] { cache.tokenPublisher(unsigned_, std::nullopt).get(); }), K::undefinedPassword);
}

TEST(TokenCache, DestroyingTheCacheStopsItsRequests) {
    auto transport = std::make_shared<FakeTransport>();
    transport->close();
    auto cache = std::make_unique<AccessTokenCache<QueryRoute>>(
        querytests::loopbackDefaults(), transport);
    AccountData account(platform::UUID(), "anna", "localhost", 1);
    std::jthread caller([&](std::stop_token stop) {
        try {
            cache->token(account, "pw", stop);
        } catch (const std::exception&) {
        }
    });
    transport->waitForRequests(1);
    // The caller has to be out of token() before the cache is destroyed, otherwise it would still
    // be running inside a dead object.
    caller.request_stop();
    caller.join();
    // The caller gave up; the request still waits at the closed gate until the cache goes, which
    // stops it without waiting for it.
    cache.reset();
    // Returns only if destroying the cache stopped the request, because the gate stays closed.
    // Without that stop the test would hang here.
    transport->waitForEnded(1);
    EXPECT_EQ(transport->requestCount(), 1u);
}

/// An account check on the application's task group, as the accounts pane starts one, passing no
/// stop of its own; the program quits while its token request waits for the service, or before
/// that request began. The quit's join ends within its bound, and the check with an error.
TEST(TokenCache, AQuitDuringAnAccountCheckIsJoinedWithinItsBound) {
    for (const bool requestRuns : {true, false}) {
        SCOPED_TRACE(requestRuns ? "the request waits for the service" : "the request starts after the quit");
        // Two threads are needed: the check blocks one while it waits for its token, and the
        // request runs on the other. They are declared before the group, which only points to
        // them, so that they outlive it.
        auto threads = std::make_shared<testsupport::ThreadExecutor>(2);
        // The group does not own the threads, which end here, on this thread: its last share may go
        // on one of them.
        auto group = std::make_shared<platform::OwningExecutor>(std::shared_ptr<platform::Executor>(std::shared_ptr<void>(), threads.get()));
        const auto previous = platform::installExecutors({nullptr, group});
        auto transport = std::make_shared<FakeTransport>();
        transport->close();
        AccessTokenCache<QueryRoute> cache(querytests::loopbackDefaults(), transport);
        AccountData account(platform::UUID(), "anna", "localhost", 1);
        std::atomic<bool> failed{false}; // cancelled, or the stopped request's error
        const auto check = [&] {
            try {
                cache.token(account, "pw", {});
            } catch (const std::exception&) {
                failed = true;
            }
        };
        // Covers both orders. In the first, the quit meets a request held at the gate. In the
        // second, the group is already cancelled when the check is handed over: the check still
        // runs and has to fail without sending a request.
        if (requestRuns) {
            group->execute(check);
            transport->waitForRequests(1);
            group->cancel();
        } else {
            group->cancel();
            group->execute(check);
        }
        const auto began = std::chrono::steady_clock::now();
        EXPECT_TRUE(group->join(std::chrono::seconds(30)));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
        // Read after the join, when the check has finished.
        EXPECT_TRUE(failed);
        EXPECT_EQ(transport->requestCount(), requestRuns ? 1u : 0u);
        // Has to happen before the threads end with this pass of the loop, or the installed group
        // would point to a dead executor.
        platform::installExecutors(previous);
    }
}

/// A caller that passed no stop is not left waiting for a request whose body never runs: here
/// the executor lets go of every block unrun, as one that went away with its queue.
TEST(TokenCache, ARequestThatNeverRunsEndsTheWaitsForIt) {
    // The block is taken by value and destroyed on return, so its destruction is the only sign the
    // cache gets that the request will not run.
    struct Dropping : platform::Executor {
        void execute(Block) override {}
    };
    const auto previous = platform::installExecutors({nullptr, std::make_shared<Dropping>()});
    auto transport = std::make_shared<FakeTransport>();
    AccessTokenCache<QueryRoute> cache(querytests::loopbackDefaults(), transport);
    AccountData account(platform::UUID(), "anna", "localhost", 1);
    // The caller's stop token can never be stopped, so this CancellationError can only stem from
    // the dropped block.
    EXPECT_THROW(cache.token(account, "pw", {}), platform::CancellationError);
    EXPECT_EQ(transport->requestCount(), 0u);
    // With the worker pool back, the same cache must send a fresh request and not wait for the
    // dropped one.
    platform::installExecutors(previous);
    EXPECT_EQ(cache.token(account, "pw", {}).token, "token-1") << "the unrun request is not remembered";
}

} // namespace
