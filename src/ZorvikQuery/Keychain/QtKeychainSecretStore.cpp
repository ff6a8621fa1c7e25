#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"

#include <QCoreApplication>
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

/// Runs the job that `make` builds on the main thread and waits for its answer until `stop` or
/// `bound`. The keychain library starts its jobs through an object living on the thread of its
/// first job and tells of their ends by queued calls to that thread, so every job must live on
/// one thread that runs an event loop for good: the main thread. The job deletes itself once it
/// has finished (never while it runs), and its answer lands in a state that it shares with this
/// wait, so a worker that stopped waiting leaves nothing behind that the job could reach.
Answer runOnMainThread(std::function<QKeychain::Job*()> make, const std::stop_token& stop,
                       std::chrono::milliseconds bound) {
    if (!QCoreApplication::instance()) return {QKeychain::OtherError, noApplication, {}};
    const auto queue = platform::installedMainQueue();
    if (!queue) return {QKeychain::OtherError, noApplication, {}};
    if (queue->isMainThread()) return {QKeychain::OtherError, onMainThread, {}};
    if (hangingCount().load() > 0) return {QKeychain::OtherError, noAnswer, {}};
    auto pending = std::make_shared<Pending>();
    queue->execute([pending, make = std::move(make)] {
        QKeychain::Job* job = make();
        // A job still running when the application ends goes with it.
        if (auto* application = QCoreApplication::instance()) job->setParent(application);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job* finished) {
            Answer answer{finished->error(), finished->errorString().toStdString(), {}};
            if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                const QByteArray bytes = read->binaryData();
                answer.data.assign(bytes.begin(), bytes.end());
            }
            {
                const std::lock_guard lock(pending->mutex);
                pending->answer = std::move(answer);
                if (pending->abandoned) --hangingCount();
            }
            pending->answered.notify_all();
        });
        job->start();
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

} // namespace

int QtKeychainSecretStore::hangingJobs() { return hangingCount().load(); }

QtKeychainSecretStore::QtKeychainSecretStore(std::string service, std::chrono::milliseconds answerBound)
    : service_(std::move(service)), answerBound_(answerBound) {}

std::optional<platform::Data> QtKeychainSecretStore::read(const std::string& key, const std::stop_token& stop) {
    Answer answer = runOnMainThread(
        [service = service_, key]() -> QKeychain::Job* {
            auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service));
            job->setKey(QString::fromStdString(key));
            return job;
        },
        stop, answerBound_);
    if (answer.error != QKeychain::NoError) return std::nullopt;
    return std::move(answer.data);
}

SecretStore::Result QtKeychainSecretStore::write(const std::string& key, const platform::Data& secret,
                                                 const std::stop_token& stop) {
    return resultOf(runOnMainThread(
        [service = service_, key, secret]() -> QKeychain::Job* {
            auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service));
            job->setKey(QString::fromStdString(key));
            job->setBinaryData(
                QByteArray(reinterpret_cast<const char*>(secret.data()), static_cast<qsizetype>(secret.size())));
            return job;
        },
        stop, answerBound_));
}

SecretStore::Result QtKeychainSecretStore::remove(const std::string& key, const std::stop_token& stop) {
    return resultOf(runOnMainThread(
        [service = service_, key]() -> QKeychain::Job* {
            auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service));
            job->setKey(QString::fromStdString(key));
            return job;
        },
        stop, answerBound_));
}

} // namespace zorvikquery
