#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"

namespace zorvikquery {

namespace {

constexpr const char* noApplication = "The keychain needs a running application object";
constexpr const char* onMainThread = "The keychain cannot be asked on the main thread, which runs its jobs";

/// What a finished job said. Plain values only: Qt's strings and byte arrays share their data by
/// a count that the uninstrumented keychain library drops out of ThreadSanitizer's sight, so none
/// of them passes between the worker and the main thread; each is made and freed on the main thread.
struct Answer {
    QKeychain::Error error = QKeychain::OtherError;
    std::string text;
    platform::Data data;
};

constexpr const char* noAnswer = "The keychain did not answer in time";
constexpr const char* noKeychain = "No keychain is available: no session bus is running";
constexpr const char* notKept = "The keychain did not keep the password";
constexpr const char* notRemoved = "The keychain kept the password";

/// Builds a job on the main thread.
using MakeJob = std::function<QKeychain::Job*()>;

using Clock = std::chrono::steady_clock;

/// The keychain library gives each of its bus calls D-Bus's own 25 s, and then ends its job as if
/// the wallet had answered (a store or a removal as done, a read as finding nothing): a job that
/// ends so late says nothing of what the wallet did or will do once it answers. The program's
/// bound lies below this, so that its own word ("did not answer in time") comes first.
constexpr auto libraryGivesUp = std::chrono::milliseconds(24500);
/// How long a store or removal whose answer the library gave up on is watched for the wallet's
/// late doing, which is then taken back; and how often the wallet is asked meanwhile.
constexpr auto lateWatch = std::chrono::minutes(2);
constexpr auto lateWatchStep = std::chrono::seconds(1);

/// How to take back a store or a removal that the caller was told had failed: `restore` puts the
/// earlier state back, `read` reads the item, and `done` says of what was read that the store or
/// removal happened.
struct TakeBack {
    MakeJob restore;
    MakeJob read;
    std::function<bool(const Answer&)> done;
};

/// Where the main thread leaves a job's answer for the worker that waits for it.
struct Pending {
    std::mutex mutex;
    std::condition_variable_any answered;
    std::optional<Answer> answer;
    bool abandoned = false; // its worker stopped waiting at the bound
};

/// The jobs whose workers stopped waiting at the bound and that have not answered since (with
/// what they take back). The keychain library runs its jobs one at a time, so while one hangs
/// every later job would wait behind it: such a call fails at once instead of waiting for the
/// bound again.
std::atomic<int>& hangingCount() {
    static std::atomic<int> count{0};
    return count;
}

/// Starts `job` on the main thread; `finished` is told its end, after which the job deletes itself.
void start(QKeychain::Job* job, std::function<void(QKeychain::Job*)> finished) {
    // A job still running when the application ends goes with it.
    if (auto* application = QCoreApplication::instance()) job->setParent(application);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, std::move(finished));
    job->start();
}

/// What a finished job said.
Answer answerOf(QKeychain::Job* finished) {
    Answer answer{finished->error(), finished->errorString().toStdString(), {}};
    if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
        const QByteArray bytes = read->binaryData();
        answer.data.assign(bytes.begin(), bytes.end());
    }
    return answer;
}

/// Takes the store or removal back, and then counts the keychain as hanging no longer.
void restore(const TakeBack& back) {
    start(back.restore(), [](QKeychain::Job*) { --hangingCount(); });
}

/// Reads the item until it shows that the store or removal happened (then takes it back) or
/// until `until`: the wallet may still do what the library stopped waiting for.
void watchForLateDoing(TakeBack back, Clock::time_point until) {
    const auto begun = Clock::now();
    start(back.read(), [back, until, begun](QKeychain::Job* finished) {
        // A read that the library gave up on says nothing either.
        if (Clock::now() - begun < libraryGivesUp && back.done(answerOf(finished))) {
            restore(back);
            return;
        }
        if (Clock::now() >= until || !QCoreApplication::instance()) {
            --hangingCount();
            return;
        }
        QTimer::singleShot(lateWatchStep, QCoreApplication::instance(), [back, until] { watchForLateDoing(back, until); });
    });
}

/// What a job that answered after its worker stopped waiting leaves behind: whatever it did
/// behind the caller's back is taken back, then the keychain counts as hanging no longer.
void settleLate(const std::optional<TakeBack>& back, bool read, const Answer& answer, bool libraryGaveUp) {
    if (!back) {
        --hangingCount();
    } else if (libraryGaveUp) {
        watchForLateDoing(*back, Clock::now() + lateWatch);
    } else if (read ? back->done(answer) : answer.error == QKeychain::NoError) {
        restore(*back);
    } else {
        --hangingCount();
    }
}

/// Runs the job that `make` builds on the main thread and waits for its answer until `stop` or
/// `bound`. A job that answers once its worker stopped waiting must not leave done behind the
/// caller's back what the caller was told had failed: `back` (if any) takes it back, and the
/// keychain counts as hanging until that has ended too. One that ends only when the library gave
/// up waiting for the wallet is no answer, whenever it comes: the worker is told that the keychain
/// did not answer, and the wallet is watched for doing it late. The keychain library starts its
/// jobs through an object living on the thread of its first job and tells of their ends by queued
/// calls to that thread, so every job must live on one thread that runs an event loop for good:
/// the main thread. The job deletes itself once it has finished (never while it runs), and its
/// answer lands in a state that it shares with this wait, so a worker that stopped waiting leaves
/// nothing behind that the job could reach.
Answer runOnMainThread(MakeJob make, const std::stop_token& stop, std::chrono::milliseconds bound,
                       std::optional<TakeBack> back = {}) {
    if (!QCoreApplication::instance()) return {QKeychain::OtherError, noApplication, {}};
    const auto queue = platform::installedMainQueue();
    if (!queue) return {QKeychain::OtherError, noApplication, {}};
    if (queue->isMainThread()) return {QKeychain::OtherError, onMainThread, {}};
    if (hangingCount().load() > 0) return {QKeychain::OtherError, noAnswer, {}};
    auto pending = std::make_shared<Pending>();
    queue->execute([pending, make = std::move(make), back = std::move(back)] {
        const auto answered = [pending](Answer answer) {
            bool abandoned = false;
            {
                const std::lock_guard lock(pending->mutex);
                pending->answer = std::move(answer);
                abandoned = pending->abandoned;
            }
            pending->answered.notify_all();
            return abandoned;
        };
        // Without a session bus there is no keychain at all; the library would only say
        // "Unknown error".
        if (!QDBusConnection::sessionBus().isConnected()) {
            if (answered({QKeychain::NoBackendAvailable, noKeychain, {}})) --hangingCount();
            return;
        }
        const auto begun = Clock::now();
        start(make(), [answered, back, begun](QKeychain::Job* finished) {
            Answer answer = answerOf(finished);
            const bool read = qobject_cast<QKeychain::ReadPasswordJob*>(finished) != nullptr;
            if (Clock::now() - begun < libraryGivesUp) {
                if (answered(answer)) settleLate(back, read, answer, false);
                return;
            }
            // Counted as hanging from here on, once: by its worker, when that stopped waiting.
            ++hangingCount();
            if (answered({QKeychain::OtherError, noAnswer, {}})) --hangingCount();
            settleLate(back, read, answer, true);
        });
    });
    std::unique_lock lock(pending->mutex);
    if (!pending->answered.wait_for(lock, stop, bound, [&] { return pending->answer.has_value(); })) {
        if (stop.stop_requested()) throw platform::CancellationError();
        pending->abandoned = true;
        ++hangingCount();
        return {QKeychain::OtherError, noAnswer, {}};
    }
    return *pending->answer;
}

SecretStore::Result resultOf(const Answer& answer) {
    switch (answer.error) {
    case QKeychain::NoError: return {SecretStore::Status::success, {}};
    case QKeychain::EntryNotFound: return {SecretStore::Status::itemNotFound, answer.text};
    default: return {SecretStore::Status::failure, answer.text};
    }
}

MakeJob reading(const std::string& service, const std::string& key) {
    return [service, key]() -> QKeychain::Job* {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        return job;
    };
}

MakeJob writing(const std::string& service, const std::string& key, const platform::Data& secret) {
    return [service, key, secret]() -> QKeychain::Job* {
        auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        job->setBinaryData(QByteArray(reinterpret_cast<const char*>(secret.data()), static_cast<qsizetype>(secret.size())));
        return job;
    };
}

MakeJob removing(const std::string& service, const std::string& key) {
    return [service, key]() -> QKeychain::Job* {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        return job;
    };
}

} // namespace

int QtKeychainSecretStore::hangingJobs() { return hangingCount().load(); }

QtKeychainSecretStore::QtKeychainSecretStore(std::string service, std::chrono::milliseconds answerBound)
    : service_(std::move(service)), answerBound_(answerBound) {}

std::optional<platform::Data> QtKeychainSecretStore::read(const std::string& key, const std::stop_token& stop) {
    Answer answer = runOnMainThread(reading(service_, key), stop, answerBound_);
    if (answer.error != QKeychain::NoError) return std::nullopt;
    return std::move(answer.data);
}

SecretStore::Result QtKeychainSecretStore::write(const std::string& key, const platform::Data& secret,
                                                 const std::stop_token& stop) {
    // The password stored before, so that a store reported failed leaves it as it was, as one
    // that the keychain refused.
    const Answer before = runOnMainThread(reading(service_, key), stop, answerBound_);
    if (before.error != QKeychain::NoError && before.error != QKeychain::EntryNotFound) return resultOf(before);
    std::optional<platform::Data> earlier;
    if (before.error == QKeychain::NoError) earlier = before.data;
    const TakeBack back{earlier ? writing(service_, key, *earlier) : removing(service_, key), reading(service_, key),
                        [secret, earlier](const Answer& read) {
                            return read.error == QKeychain::NoError && read.data == secret && earlier != secret;
                        }};
    const Answer written = runOnMainThread(writing(service_, key, secret), stop, answerBound_, back);
    if (written.error != QKeychain::NoError) return resultOf(written);
    // A wallet's refusal may reach the library as a success: the password is read back.
    const Answer kept = runOnMainThread(reading(service_, key), stop, answerBound_, back);
    if (kept.error != QKeychain::NoError || kept.data != secret)
        return {SecretStore::Status::failure, kept.error == QKeychain::NoError || kept.error == QKeychain::EntryNotFound ? notKept : kept.text};
    return {SecretStore::Status::success, {}};
}

SecretStore::Result QtKeychainSecretStore::remove(const std::string& key, const std::stop_token& stop) {
    // The password is read first, so that a removal reported failed can be taken back.
    Answer stored = runOnMainThread(reading(service_, key), stop, answerBound_);
    // No keychain, or none that holds the password: there is nothing to remove.
    if (stored.error == QKeychain::EntryNotFound || stored.error == QKeychain::NoBackendAvailable)
        return {SecretStore::Status::itemNotFound, stored.text};
    if (stored.error != QKeychain::NoError) return resultOf(stored);
    const TakeBack back{writing(service_, key, stored.data), reading(service_, key),
                        [](const Answer& read) { return read.error == QKeychain::EntryNotFound; }};
    const Answer removed = runOnMainThread(removing(service_, key), stop, answerBound_, back);
    if (removed.error != QKeychain::NoError) return resultOf(removed);
    // As with a store, a refusal may reach the library as a success.
    const Answer left = runOnMainThread(reading(service_, key), stop, answerBound_, back);
    if (left.error == QKeychain::NoError) return {SecretStore::Status::failure, notRemoved};
    if (left.error != QKeychain::EntryNotFound) return resultOf(left);
    return {SecretStore::Status::success, {}};
}

} // namespace zorvikquery
