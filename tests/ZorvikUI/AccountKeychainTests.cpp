// The accounts pane against the real keychain store and a stand-in wallet service on a private
// session bus: every action ends, however often it is used, a wallet that never answers ends in
// an alert, and a quit during an action joins the work at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AccountFakes.hpp"
#include "Platform/Concurrency/OwningExecutor.hpp"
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

/// A private session bus for the whole run, made before anything connects to one, so that the
/// user's own keychain is never reached. The keychain library picks the wallet service on a
/// KDE desktop.
class PrivateBus : public ::testing::Environment {
public:
    static inline std::string missing; // why there is no bus
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            missing = "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
            return;
        }
        const std::string command = daemon.toStdString() + " --session --fork --print-address=1 --print-pid=1";
        FILE* output = popen(command.c_str(), "r");
        char address[512] = {}, pid[32] = {};
        if (!output || !std::fgets(address, sizeof address, output) || !std::fgets(pid, sizeof pid, output)) {
            if (output) pclose(output);
            missing = "dbus-daemon did not start a session bus";
            return;
        }
        pclose(output);
        pid_ = std::atoi(pid);
        std::string line(address);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        setenv("DBUS_SESSION_BUS_ADDRESS", line.c_str(), 1);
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
    void invalidateToken(const AccountData&) override {}

private:
    zorvikquery::SecretStore& store_;
};

class AccountKeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::missing.empty()) GTEST_SKIP() << PrivateBus::missing;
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
        if (wallet_.state() == QProcess::NotRunning) return;
        wallet_.kill();
        wallet_.waitForFinished(5000);
        EXPECT_TRUE(runUntil([] { return zorvikquery::QtKeychainSecretStore::hangingJobs() == 0; }));
    }
    void startWallet(bool silent) {
        wallet_.start(QStringLiteral(VELO_KEYCHAIN_STANDIN), silent ? QStringList{"--silent"} : QStringList{});
        ASSERT_TRUE(wallet_.waitForReadyRead(10000)) << wallet_.readAllStandardError().toStdString();
        ASSERT_EQ(wallet_.readLine().trimmed(), "ready");
    }
    std::shared_ptr<AccountViewModel> makeModel(std::chrono::milliseconds answerBound = 30s) {
        store_ = std::make_shared<zorvikquery::QtKeychainSecretStore>(std::string(), answerBound);
        tokens_ = std::make_unique<KeychainTokens>(*store_);
        model_ = AccountViewModel::make(accounts_, *tokens_, store_);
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

    FakeAccounts accounts_;
    std::vector<std::string> alerts;

private:
    std::optional<platform::Executors> previous_;
    QProcess wallet_;
    std::shared_ptr<zorvikquery::QtKeychainSecretStore> store_;
    std::unique_ptr<KeychainTokens> tokens_;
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
    EXPECT_FALSE(model->isSignedIn.value());
    EXPECT_EQ(alerts, (std::vector<std::string>{"Failed to save password in Keychain: The keychain did not answer in time",
                                                "Failed to sign into account"}));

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

} // namespace
} // namespace zorvikui
