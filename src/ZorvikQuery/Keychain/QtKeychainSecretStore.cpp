#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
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

/// Where the main thread leaves a job's answer for the worker that waits for it.
struct Pending {
    std::mutex mutex;
    std::condition_variable_any answered;
    std::optional<Answer> answer;
    bool abandoned = false; // its worker stopped waiting at the bound
};

/// The jobs whose workers stopped waiting at the bound and that have not answered since. The
/// keychain library runs its jobs one at a time, so while one hangs every later job would wait
/// behind it: such a call fails at once instead of waiting for the bound again.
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

/// Runs the job that `make` builds on the main thread and waits for its answer until `stop` or
/// `bound`. A job that answers once its worker stopped waiting must not do behind the caller's
/// back what the caller was told had failed: when it did it, the job that `undo` builds (if any)
/// takes it back, and the keychain counts as hanging until that one has ended too. The keychain
/// library starts its jobs through an object living on the thread of its first job and tells of
/// their ends by queued calls to that thread, so every job must live on one thread that runs an
/// event loop for good: the main thread. The job deletes itself once it
/// has finished (never while it runs), and its answer lands in a state that it shares with this
/// wait, so a worker that stopped waiting leaves nothing behind that the job could reach.
Answer runOnMainThread(MakeJob make, const std::stop_token& stop, std::chrono::milliseconds bound,
                       MakeJob undo = {}) {
    if (!QCoreApplication::instance()) return {QKeychain::OtherError, noApplication, {}};
    const auto queue = platform::installedMainQueue();
    if (!queue) return {QKeychain::OtherError, noApplication, {}};
    if (queue->isMainThread()) return {QKeychain::OtherError, onMainThread, {}};
    if (hangingCount().load() > 0) return {QKeychain::OtherError, noAnswer, {}};
    auto pending = std::make_shared<Pending>();
    queue->execute([pending, make = std::move(make), undo = std::move(undo)] {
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
        start(make(), [answered, undo](QKeychain::Job* finished) {
            const QKeychain::Error error = finished->error();
            Answer answer{error, finished->errorString().toStdString(), {}};
            if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                const QByteArray bytes = read->binaryData();
                answer.data.assign(bytes.begin(), bytes.end());
            }
            if (!answered(std::move(answer))) return;
            if (error == QKeychain::NoError && undo)
                start(undo(), [](QKeychain::Job*) { --hangingCount(); });
            else
                --hangingCount();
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
    // A store reported failed leaves no password, as one that the keychain refused.
    const Answer written = runOnMainThread(writing(service_, key, secret), stop, answerBound_, removing(service_, key));
    if (written.error != QKeychain::NoError) return resultOf(written);
    // A wallet's refusal may reach the library as a success: the password is read back.
    const Answer kept = runOnMainThread(reading(service_, key), stop, answerBound_);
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
    const Answer removed = runOnMainThread(removing(service_, key), stop, answerBound_, writing(service_, key, stored.data));
    if (removed.error != QKeychain::NoError) return resultOf(removed);
    // As with a store, a refusal may reach the library as a success.
    const Answer left = runOnMainThread(reading(service_, key), stop, answerBound_);
    if (left.error == QKeychain::NoError) return {SecretStore::Status::failure, notRemoved};
    if (left.error != QKeychain::EntryNotFound) return resultOf(left);
    return {SecretStore::Status::success, {}};
}

} // namespace zorvikquery
