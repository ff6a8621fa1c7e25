// The accounts pane against the real keychain store and a stand-in wallet service on a private
// session bus: every action ends, however often it is used, a wallet that never answers ends in
// an alert, and a quit during an action joins the work at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AccountFakes.hpp"
#include "Platform/Concurrency/OwningExecutor.hpp"
#include "ZorvikQuery/AccessTokenCache.hpp"
#include "ZorvikQuery/CurlTransport.hpp"
#include "ZorvikQuery/LoopbackServer.hpp"
#include "ZorvikQuery/QueryTestSupport.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "TestApplication.hpp"
#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"
#include "ZorvikUI/AccountViewModel.hpp"

namespace zorvikui {
namespace {

using namespace std::chrono_literals;
using testing::FakeAccounts;
using zorvikquery::AccountData;

/// A program of the test's own, started with posix_spawn and its output read through a pipe.
/// Not QProcess: Qt starts its children with a clone that shares the parent's memory (as vfork
/// does), so what ThreadSanitizer records for the child lands in the parent's own state, and from
/// then on the checker no longer sees the main thread's locks: every later hand-over from the main
/// thread reads as a race. posix_spawn is a start that the checker knows.
class Spawned {
public:
    Spawned() = default;
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    ~Spawned() { stop(); }

    /// Starts `program` with `arguments`; false when it could not be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        if (failed != 0) {
            ::close(pipe[0]);
            pid_ = 0;
            return false;
        }
        output_ = pipe[0];
        return true;
    }
    /// The next line of the program's output without its line end; nullopt at the bound or
    /// when the output ended first.
    std::optional<std::string> readLine(std::chrono::milliseconds bound = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::string line;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd ready{output_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            char c = 0;
            if (polled <= 0 || ::read(output_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return line;
            line.push_back(c);
        }
    }
    bool running() const { return pid_ > 0; }
    /// Waits for a program that ends on its own; true when it ended well.
    bool wait() {
        int status = 0;
        const bool collected = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = 0;
        return collected && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    /// Kills the program and collects it.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (output_ >= 0) ::close(output_);
        output_ = -1;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

/// A private session bus for the whole run, made before anything connects to one, so that the
/// user's own keychain is never reached. The keychain library picks the wallet service on a
/// KDE desktop.
class PrivateBus : public ::testing::Environment {
public:
    static inline std::string missing; // why there is no bus
    /// The tests of a program without a bus run alone, each in its own process (as ctest runs
    /// every test), on a bus address where there is none.
    static inline bool none = false;
    void SetUp() override {
        if (std::string(GTEST_FLAG_GET(filter)).starts_with("AccountKeychainNoBus")) {
            none = true;
            missing = "no bus in this run";
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velorametrics-tests-have-no-session-bus", 1);
            return;
        }
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            missing = "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
            return;
        }
        // The daemon forks itself away once it has printed where it listens and its own id.
        Spawned launcher;
        const bool started =
            launcher.start(daemon.toStdString(), {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        const auto address = started ? launcher.readLine() : std::nullopt;
        const auto pid = address ? launcher.readLine() : std::nullopt;
        if (!pid || !launcher.wait()) {
            missing = "dbus-daemon did not start a session bus";
            return;
        }
        pid_ = std::atoi(pid->c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        setenv("KDE_SESSION_VERSION", "5", 1);
    }
    void TearDown() override {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }

private:
    pid_t pid_ = 0;
};
[[maybe_unused]] const auto* const privateBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

/// Gives a token when the keychain holds a password for the account, as the program's provider.
class KeychainTokens : public zorvikquery::TokenProvider {
public:
    explicit KeychainTokens(zorvikquery::SecretStore& store) : store_(store) {}
    zorvikquery::AccessToken token(const AccountData& account, std::stop_token stop) override {
        if (!zorvikquery::password(account, store_, stop)) throw std::runtime_error("no password");
        return zorvikquery::AccessToken{};
    }
    zorvikquery::AccessToken token(const AccountData&, const std::string&, std::stop_token) override {
        return zorvikquery::AccessToken{};
    }
    void invalidateToken(const AccountData&) override {}

private:
    zorvikquery::SecretStore& store_;
};

/// Signs in as the program does, with the password given or else the one the keychain holds,
/// at a token server on the loopback address that refuses every sign-in.
class RefusingServer : public zorvikquery::TokenProvider {
public:
    explicit RefusingServer(zorvikquery::SecretStore& store) : store_(store) {}
    int port() const { return server_.port(); }
    zorvikquery::AccessToken token(const AccountData& account, std::stop_token stop) override {
        return cache_.token(account, zorvikquery::password(account, store_, stop), stop);
    }
    zorvikquery::AccessToken token(const AccountData& account, const std::string& password,
                                   std::stop_token stop) override {
        return cache_.token(account, password, stop);
    }
    void invalidateToken(const AccountData& account) override { cache_.removeToken(account); }

private:
    zorvikquery::SecretStore& store_;
    querytests::LoopbackServer server_{querytests::httpAnswer("401 Unauthorized", R"({"error":true,"reason":"Unauthorized"})")};
    zorvikquery::AccessTokenCache<zorvikquery::QueryRoute> cache_{querytests::loopbackDefaults(),
                                                                 std::make_shared<zorvikquery::CurlTransport>()};
};

class AccountKeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::missing.empty()) GTEST_SKIP() << PrivateBus::missing;
        prepare();
    }
    void prepare() {
        testing::application();
        previous_ = platform::installExecutors(
            {std::make_shared<platformqt::QtMainQueue>(),
             std::make_shared<platform::OwningExecutor>(primitives::PoolExecutor::shared())});
    }
    void TearDown() override {
        model_.reset();
        if (previous_) {
            const auto tasks = std::dynamic_pointer_cast<platform::OwningExecutor>(platform::workerExecutor());
            EXPECT_TRUE(tasks->join(10s));
            platform::installExecutors(std::move(*previous_));
        }
        stopWallet();
    }

    /// Ends the wallet service; a job it left hanging then ends with an error.
    void stopWallet() {
        if (!wallet_.running()) return;
        wallet_.stop();
        EXPECT_TRUE(runUntil([] { return zorvikquery::QtKeychainSecretStore::hangingJobs() == 0; }));
    }
    void startWallet(bool silent) { startWallet(silent ? std::vector<std::string>{"--silent"} : std::vector<std::string>{}); }
    void startWallet(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(wallet_.start(VELO_KEYCHAIN_STANDIN, arguments));
        ASSERT_EQ(wallet_.readLine(), "ready"); // its complaints, if any, are on the test's own output
    }
    /// With `server`, tokens come from a refusing token server; else from the keychain alone.
    std::shared_ptr<AccountViewModel> makeModel(
        std::chrono::milliseconds answerBound = zorvikquery::QtKeychainSecretStore::defaultAnswerBound, bool server = false) {
        model_.reset();
        store_ = std::make_shared<zorvikquery::QtKeychainSecretStore>(std::string(), answerBound);
        if (server) {
            auto refusing = std::make_unique<RefusingServer>(*store_);
            serverPort = refusing->port();
            tokens_ = std::move(refusing);
        } else {
            tokens_ = std::make_unique<KeychainTokens>(*store_);
        }
        model_ = AccountViewModel::make(accounts_, *tokens_, store_);
        alerts.clear();
        alerts_ = model_->alert.sink([this](const std::optional<platform::Alert>& alert) {
            if (alert) alerts.push_back(alert->title + (alert->message ? ": " + *alert->message : std::string()));
        });
        return model_;
    }
    /// Runs the event loop until `condition` holds; false at the deadline.
    static bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 15s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        return true;
    }
    /// Whether the keychain holds a password for the account, asked on a worker.
    std::optional<bool> stored(const std::shared_ptr<AccountData>& account) {
        auto answer = std::make_shared<std::optional<bool>>();
        auto task = platform::startTask(platform::workerExecutor(), [store = store_, account](std::stop_token stop) {
            return zorvikquery::hasPassword(*account, *store, stop);
        });
        task.onCompletion([answer](const platform::TaskResult<bool>& result) { *answer = result.succeeded() && result.value(); });
        runUntil([&] { return answer->has_value(); });
        return *answer;
    }
    /// The password the keychain holds for the account (empty for none), asked on a worker.
    std::string storedPassword(const std::shared_ptr<AccountData>& account) {
        auto answer = std::make_shared<std::optional<std::string>>();
        auto task = platform::startTask(platform::workerExecutor(), [store = store_, account](std::stop_token stop) {
            return zorvikquery::password(*account, *store, stop).value_or("");
        });
        task.onCompletion([answer](const platform::TaskResult<std::string>& result) {
            *answer = result.succeeded() ? result.value() : std::string("(not read)");
        });
        runUntil([&] { return answer->has_value(); }, 30s);
        return answer->value_or("(no answer)");
    }

    /// A new account of the model's, at the token server when there is one.
    std::shared_ptr<AccountData> newAccount(AccountViewModel& model) {
        const auto id = model.addAccount();
        for (const auto& account : model.accounts.value())
            if (account->id() == id) {
                if (serverPort) account->setPort(serverPort);
                return account;
            }
        return nullptr;
    }
    /// Signs `account` in with `password` and waits for the end.
    void signIn(AccountViewModel& model, const std::shared_ptr<AccountData>& account, const std::string& password,
                std::chrono::milliseconds bound = 15s) {
        auto done = std::make_shared<bool>(false);
        model.signIn(account, password, [done] { *done = true; });
        ASSERT_TRUE(runUntil([&] { return *done; }, bound));
    }
    /// Removes the account and waits until the removal's work has ended and told its end.
    void remove(AccountViewModel& model, const platform::UUID& id, std::chrono::milliseconds bound = 15s) {
        model.removeAccount(id);
        const auto tasks = std::dynamic_pointer_cast<platform::OwningExecutor>(platform::workerExecutor());
        EXPECT_TRUE(runUntil([&] { return tasks->unfinished() == 0; }, bound));
        runUntil([] { return false; }, 50ms);
    }
    /// Until every job that answered late has ended, with what it takes back.
    void settle(std::chrono::milliseconds bound = 15s) {
        runUntil([] { return false; }, 100ms);
        EXPECT_TRUE(runUntil([] { return zorvikquery::QtKeychainSecretStore::hangingJobs() == 0; }, bound));
    }

    FakeAccounts accounts_;
    std::vector<std::string> alerts;
    int serverPort = 0;

private:
    std::optional<platform::Executors> previous_;
    Spawned wallet_;
    std::shared_ptr<zorvikquery::QtKeychainSecretStore> store_;
    std::unique_ptr<zorvikquery::TokenProvider> tokens_;
    std::shared_ptr<AccountViewModel> model_;
    platform::Cancellable alerts_;
};

// The keychain's jobs run on the main thread, so the second and every later job starts too, and
// no answer of a finished job reaches another's.
TEST_F(AccountKeychainTest, SignInVerifyAndSignOutEndEveryTime) {
    startWallet(false);
    auto model = makeModel();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const platform::UUID id = model->addAccount();
        model->setSelectedAccountID(id);
        const auto account = model->selectedAccount();
        ASSERT_EQ(stored(account), false);

        auto signedIn = std::make_shared<bool>(false);
        model->signIn(account, "secret " + std::to_string(round), [signedIn] { *signedIn = true; });
        ASSERT_TRUE(runUntil([&] { return *signedIn; }));
        EXPECT_TRUE(model->isSignedIn.value());

        auto verified = std::make_shared<bool>(false);
        model->isSignedIn.send(false);
        model->verifyAccount([verified] { *verified = true; });
        ASSERT_TRUE(runUntil([&] { return *verified; }));
        EXPECT_TRUE(model->isSignedIn.value());
        ASSERT_EQ(stored(account), true);

        // Removing the account signs it out: its password leaves the keychain.
        model->removeAccount(id);
        ASSERT_TRUE(runUntil([&] { return stored(account) == false; }));
    }
    EXPECT_EQ(alerts, std::vector<std::string>{});
}

// A wallet that never answers its open: the action ends with an alert at the answer bound.
TEST_F(AccountKeychainTest, AWalletThatNeverAnswersEndsInAnAlert) {
    startWallet(true);
    auto model = makeModel(1s);
    model->setSelectedAccountID(model->addAccount());
    auto signedIn = std::make_shared<bool>(false);
    const auto started = std::chrono::steady_clock::now();
    model->signIn(model->selectedAccount(), "secret", [signedIn] { *signedIn = true; });
    ASSERT_TRUE(runUntil([&] { return *signedIn; }));
    // The first job hangs; the later ones would wait behind it and fail at once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // The sign-in itself takes the password typed, not one the keychain could not give.
    EXPECT_TRUE(model->isSignedIn.value());
    EXPECT_EQ(alerts, (std::vector<std::string>{"Failed to save password in Keychain: The keychain did not answer in time"}));

    // Once the hanging job has ended, the keychain is asked again.
    stopWallet();
    startWallet(false);
    alerts.clear();
    *signedIn = false;
    model->signIn(model->selectedAccount(), "secret", [signedIn] { *signedIn = true; });
    ASSERT_TRUE(runUntil([&] { return *signedIn; }));
    EXPECT_TRUE(model->isSignedIn.value());
    EXPECT_EQ(alerts, std::vector<std::string>{});
}

// The main thread runs the jobs and never waits: a call there fails at once and says why.
TEST_F(AccountKeychainTest, TheMainThreadIsRefusedAtOnce) {
    zorvikquery::QtKeychainSecretStore store(std::string(), 60s);
    const auto started = std::chrono::steady_clock::now();
    const auto result = store.write("KEY", platform::dataFromString("secret"), {});
    EXPECT_EQ(result.status, zorvikquery::SecretStore::Status::failure);
    EXPECT_EQ(result.message, "The keychain cannot be asked on the main thread, which runs its jobs");
    EXPECT_FALSE(store.read("KEY", {}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

// A quit during each action, while the wallet never answers: the task group's stop ends the
// worker's wait, and the join is reached long before the answer bound.
TEST_F(AccountKeychainTest, AQuitDuringEachActionJoinsAtOnce) {
    startWallet(true);
    const std::vector<std::pair<std::string, std::function<void(AccountViewModel&)>>> actions = {
        {"sign in", [](AccountViewModel& model) { model.signIn(model.selectedAccount(), "secret"); }},
        {"verify", [](AccountViewModel& model) { model.verifyAccount(); }},
        {"sign out", [](AccountViewModel& model) { model.removeAccount(model.selectedAccountID()); }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        const auto tasks = std::make_shared<platform::OwningExecutor>(primitives::PoolExecutor::shared());
        const auto before = platform::installExecutors({platform::mainQueue(), tasks});
        auto model = makeModel(60s);
        model->setSelectedAccountID(model->addAccount());
        action(*model);
        // The job is under way on the main thread, its worker waiting.
        runUntil([] { return false; }, 300ms);
        ASSERT_GT(tasks->unfinished(), 0u);
        const auto quit = std::chrono::steady_clock::now();
        tasks->cancel();
        EXPECT_TRUE(tasks->join(5s));
        EXPECT_LT(std::chrono::steady_clock::now() - quit, 2s);
        runUntil([] { return false; }, 50ms); // completions on the main queue
        platform::installExecutors(before);
    }
}

// What each keychain answer is told as is what happened, with a token server that refuses the
// sign-in: the password typed is the one signed in with, so the server's refusal is the only
// other word; a store refused or answered after the bound leaves no password behind, and
// removing an account whose keychain holds none says nothing.
TEST_F(AccountKeychainTest, TheKeychainsWordsAreWhatHappened) {
    const std::string refused = "Incorrect user name or password";
    struct Case {
        const char* wallet;
        std::vector<std::string> arguments;
        std::vector<std::string> alerts;
        bool stored;
    };
    const std::vector<Case> cases{
        {"stores", {}, {refused}, true},
        {"refuses", {"--refuse"}, {"Failed to save password in Keychain: The keychain did not keep the password", refused},
         false},
        {"answers after the bound", {"--late", "write"},
         {"Failed to save password in Keychain: The keychain did not answer in time", refused}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallet);
        startWallet(c.arguments);
        auto model = makeModel(1500ms, true);
        const auto account = newAccount(*model);
        signIn(*model, account, "typed");
        EXPECT_FALSE(model->isSignedIn.value());
        ASSERT_EQ(alerts.size(), c.alerts.size());
        for (std::size_t i = 0; i < alerts.size(); ++i) EXPECT_TRUE(alerts[i].starts_with(c.alerts[i])) << alerts[i];
        settle();
        EXPECT_EQ(stored(account), c.stored);

        alerts.clear();
        remove(*model, account->id());
        settle();
        EXPECT_EQ(alerts, std::vector<std::string>{});
        EXPECT_EQ(stored(account), false);
        stopWallet();
    }
}

// A removal that the wallet does but answers after the bound is reported failed, and taken back:
// the password is where the user was told it still is.
TEST_F(AccountKeychainTest, ARemovalAnsweredLateIsTakenBack) {
    startWallet({"--late", "remove"});
    auto model = makeModel(1500ms);
    const auto account = newAccount(*model);
    signIn(*model, account, "kept");
    ASSERT_EQ(stored(account), true);
    remove(*model, account->id());
    EXPECT_EQ(alerts, std::vector<std::string>{"Failed to delete password from Keychain: The keychain did not answer in time"});
    settle();
    EXPECT_EQ(stored(account), true);
}

// A wallet that answers only after the keychain library's own wait for it (D-Bus's 25 s), which
// then ends the job as if the wallet had done it: the program's bound comes first, the user is
// told that the keychain did not answer, and what the wallet does when it answers at last is
// taken back. A removal leaves the password; a store over an earlier password leaves none (a
// store deletes the earlier one first, and that stays deleted when the store fails), not the
// one the user was told was not saved.
TEST_F(AccountKeychainTest, AStoreOrRemovalAnsweredAfterTheLibrarysOwnWaitLeavesWhatTheUserWasTold) {
    const auto answeredLate = "28000";
    {
        SCOPED_TRACE("store");
        startWallet({"--late", "write", answeredLate, "2"}); // the first store is answered at once
        auto model = makeModel();
        const auto account = newAccount(*model);
        signIn(*model, account, "earlier");
        ASSERT_EQ(storedPassword(account), "earlier");
        const auto started = std::chrono::steady_clock::now();
        signIn(*model, account, "later", 40s);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 24s) << "before the library's own word";
        EXPECT_EQ(alerts, std::vector<std::string>{"Failed to save password in Keychain: The keychain did not answer in time"});
        settle(60s);
        EXPECT_EQ(storedPassword(account), "");
        stopWallet();
    }
    {
        SCOPED_TRACE("removal");
        startWallet({"--late", "remove", answeredLate});
        auto model = makeModel();
        const auto account = newAccount(*model);
        signIn(*model, account, "kept");
        ASSERT_EQ(storedPassword(account), "kept");
        alerts.clear();
        remove(*model, account->id(), 40s);
        EXPECT_EQ(alerts, std::vector<std::string>{"Failed to delete password from Keychain: The keychain did not answer in time"});
        settle(60s);
        EXPECT_EQ(storedPassword(account), "kept");
    }
}

// Verify against a token server that refuses: the selection's own verification is only logged,
// the user's Verify says why on screen.
TEST_F(AccountKeychainTest, VerifyAgainstARefusingServerSaysWhy) {
    startWallet(false);
    auto model = makeModel(zorvikquery::QtKeychainSecretStore::defaultAnswerBound, true);
    const auto account = newAccount(*model);
    signIn(*model, account, "typed");
    ASSERT_EQ(stored(account), true);
    const auto verify = [&](AccountViewModel::Failure failure) {
        alerts.clear();
        model->setSelectedAccountID(account->id());
        auto done = std::make_shared<bool>(false);
        model->verifyAccount([done] { *done = true; }, failure);
        EXPECT_TRUE(runUntil([&] { return *done; }));
        EXPECT_FALSE(model->isSignedIn.value());
    };
    verify(AccountViewModel::Failure::logged);
    runUntil([] { return false; }, 500ms); // the selection's own verification too
    EXPECT_EQ(alerts, std::vector<std::string>{});
    verify(AccountViewModel::Failure::shown);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].starts_with("Incorrect user name or password")) << alerts[0];
}

/// The program with no session bus at all (each test alone in its process, as ctest runs them).
class AccountKeychainNoBus : public AccountKeychainTest {
protected:
    void SetUp() override {
        if (!PrivateBus::none) GTEST_SKIP() << "runs alone: --gtest_filter=AccountKeychainNoBus.*";
        prepare();
    }
};

// No bus, no keychain: Sign In says the password was not saved and why, signs in with the one
// typed all the same, and removing an account says nothing, since no keychain holds a password.
TEST_F(AccountKeychainNoBus, SaysThereIsNoKeychain) {
    auto model = makeModel(30s, true);
    const auto account = newAccount(*model);
    const auto started = std::chrono::steady_clock::now();
    signIn(*model, account, "typed");
    EXPECT_EQ(alerts, (std::vector<std::string>{
                          "Failed to save password in Keychain: No keychain is available: no session bus is running",
                          "Incorrect user name or password"}));
    alerts.clear();
    remove(*model, account->id());
    EXPECT_EQ(alerts, std::vector<std::string>{});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

} // namespace
} // namespace zorvikui
