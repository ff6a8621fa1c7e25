#include "ZorvikQuery/Keychain/QtKeychainSecretStore.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace zorvikquery {

namespace {

constexpr const char* noApplication = "The keychain needs a running application object";

/// Starts the job and waits for it in a local event loop; the job is not deleted by itself.
void runToEnd(QKeychain::Job& job, const std::string& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromStdString(key));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

SecretStore::Result resultOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError: return {SecretStore::Status::success, {}};
    case QKeychain::EntryNotFound: return {SecretStore::Status::itemNotFound, job.errorString().toStdString()};
    default: return {SecretStore::Status::failure, job.errorString().toStdString()};
    }
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(std::string service) : service_(std::move(service)) {}

std::optional<platform::Data> QtKeychainSecretStore::read(const std::string& key) {
    if (!QCoreApplication::instance()) return std::nullopt;
    QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
    runToEnd(job, key);
    if (job.error() != QKeychain::NoError) return std::nullopt;
    const QByteArray bytes = job.binaryData();
    return platform::Data(bytes.begin(), bytes.end());
}

SecretStore::Result QtKeychainSecretStore::write(const std::string& key, const platform::Data& secret) {
    if (!QCoreApplication::instance()) return {Status::failure, noApplication};
    QKeychain::WritePasswordJob job(QString::fromStdString(service_));
    job.setBinaryData(QByteArray(reinterpret_cast<const char*>(secret.data()), static_cast<qsizetype>(secret.size())));
    runToEnd(job, key);
    return resultOf(job);
}

SecretStore::Result QtKeychainSecretStore::remove(const std::string& key) {
    if (!QCoreApplication::instance()) return {Status::failure, noApplication};
    QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
    runToEnd(job, key);
    return resultOf(job);
}

} // namespace zorvikquery
