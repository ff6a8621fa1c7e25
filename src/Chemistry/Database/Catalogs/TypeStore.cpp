#include "Chemistry/Database/Catalogs/TypeStore.hpp"

#include <sqlite3.h>

#include <string_view>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry::store {

using referencedatabase::ReferenceDatabaseError;

std::uint64_t Revisions::current() const {
    const std::lock_guard lock(mutex_);
    return revision_;
}

std::vector<std::size_t> Revisions::conflicting(const platform::UUID& uuid, const std::vector<std::size_t>& changed,
                                                std::uint64_t readRevision) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::size_t> fields;
    const auto found = changedAt_.find(uuid);
    if (found == changedAt_.end()) return fields;
    for (const auto i : changed)
        if (i < found->second.size() && found->second[i] > readRevision) fields.push_back(i);
    return fields;
}

bool Revisions::deletedSince(const platform::UUID& uuid, std::uint64_t readRevision) const {
    const std::lock_guard lock(mutex_);
    const auto found = deleted_.find(uuid);
    return found != deleted_.end() && found->second > readRevision;
}

void Revisions::stamp(const std::map<platform::UUID, std::vector<std::size_t>>& changed,
                      const std::vector<platform::UUID>& deleted) {
    const std::lock_guard lock(mutex_);
    const auto revision = ++revision_;
    for (const auto& [uuid, fields] : changed) {
        if (fields.empty()) continue;
        auto& at = changedAt_[uuid];
        for (const auto i : fields) {
            if (at.size() <= i) at.resize(i + 1, 0);
            at[i] = revision;
        }
    }
    for (const auto& uuid : deleted) deleted_[uuid] = revision;
}

std::shared_ptr<ConnectionStore> storeOf(const ReferenceDatabase& database) {
    using All = std::map<std::weak_ptr<Connection>, std::shared_ptr<ConnectionStore>, std::owner_less<>>;
    static primitives::Locked<All> all;
    const auto connection = database.connection();
    return all.withLock([&](All& storesByConnection) {
        std::erase_if(storesByConnection, [](const auto& entry) { return entry.first.expired(); });
        auto& store = storesByConnection[connection];
        if (!store) store = std::make_shared<ConnectionStore>();
        return store;
    });
}

namespace {

bool isBusy(const ReferenceDatabaseError& error) {
    const auto primary = error.code() & 0xff;
    return error.kind() == ReferenceDatabaseError::Kind::sqliteError && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

ReferenceDatabaseError busy() { return ReferenceDatabaseError::sqliteError("database is locked", SQLITE_BUSY, std::nullopt); }

} // namespace

ReferenceDatabaseError wordedWriteError(const ReferenceDatabaseError& error, const std::string& what) {
    if (!isBusy(error)) return error;
    return ReferenceDatabaseError::unknown("The reference database is busy with another write (such as an update of "
                                           "the database), so " +
                                           what + " was not written. Nothing was changed; try again in a moment.");
}

void inWriteTransaction(ConnectionStore& store, Connection& connection, const std::function<void()>& body,
                        const std::function<void()>& committed) {
    referencedatabase::convertingErrors([&] {
        if (referencedatabase::inTransaction(connection)) {
            // Inside the caller's transaction: a savepoint of it. A writer on another connection
            // that holds the gate waits for this connection's reads to end, so this one does not
            // wait for the gate in turn.
            std::unique_lock gate(store.commitGate, std::try_to_lock);
            if (!gate.owns_lock()) throw busy();
            referencedatabase::inWriteTransaction(connection, body);
            committed();
            return;
        }
        // The gate is taken once the write lock is held: the writer on another connection holds
        // it only from before its COMMIT, when this connection cannot hold that lock.
        std::unique_lock<std::mutex> gate;
        referencedatabase::inWriteTransaction(connection, [&] {
            gate = std::unique_lock(store.commitGate);
            body();
        });
        committed();
    });
}

void post(const char* notification, const std::vector<platform::UUID>& uuids, TypeWriter writer) {
    if (uuids.empty()) return;
    // The program's lookup caches (which the document's lines and the statistics windows read
    // their cluster and composition types through) keep no value this write replaced.
    if (std::string_view(notification) == clusterTypeDidChangeNotification)
        ClusterType::forgetCached(uuids);
    else if (std::string_view(notification) == compositionTypeDidChangeNotification)
        CompositionType::forgetCached(uuids);
    const auto send = [notification, uuids, writer] {
        for (const auto& uuid : uuids)
            platform::NotificationCenter::defaultCenter().post(notification, {{"uuid", uuid}, {"writer", writer}});
    };
    if (const auto queue = platform::installedMainQueue())
        queue->execute(send);
    else
        send();
}

platform::Cancellable observe(const char* notification, std::function<void(const std::set<platform::UUID>&)> apply) {
    struct Burst {
        primitives::Locked<std::set<platform::UUID>> pending;
        std::function<void(const std::set<platform::UUID>&)> apply;
    };
    auto burst = std::make_shared<Burst>();
    burst->apply = std::move(apply);
    std::weak_ptr<Burst> weak = burst;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        notification, [weak](const platform::Notification& notice) {
            const auto found = notice.userInfo.find("uuid");
            const auto held = weak.lock();
            if (!held || found == notice.userInfo.end()) return;
            const auto* uuid = std::any_cast<platform::UUID>(&found->second);
            if (!uuid) return;
            const bool first = held->pending.modify([&](std::set<platform::UUID>& pending) {
                const bool wasEmpty = pending.empty();
                pending.insert(*uuid);
                return wasEmpty;
            });
            if (!first) return;
            const auto deliver = [weak] {
                const auto burst = weak.lock();
                if (!burst) return;
                std::set<platform::UUID> changed;
                burst->pending.withLock([&](std::set<platform::UUID>& pending) { changed.swap(pending); });
                burst->apply(changed);
            };
            if (const auto queue = platform::installedMainQueue())
                queue->execute(deliver);
            else
                deliver();
        });
    // The token and the burst end together.
    return platform::Cancellable([burst, token = std::make_shared<platform::Cancellable>(std::move(token))]() mutable {
        token->cancel();
        burst.reset();
    });
}

} // namespace chemistry::store

namespace chemistry {

HeldCommitGate storeCommitGate(const referencedatabase::ReferenceDatabase& database) {
    HeldCommitGate held{store::storeOf(database), {}};
    held.lock = std::unique_lock(held.store->commitGate);
    return held;
}

} // namespace chemistry
