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

void Revisions::nameDeleted(const std::map<platform::UUID, std::string>& described) {
    const std::lock_guard lock(mutex_);
    for (const auto& [uuid, text] : described) deletedNames_[uuid] = text;
}

std::optional<std::string> Revisions::deletedName(const platform::UUID& uuid) const {
    const std::lock_guard lock(mutex_);
    const auto found = deletedNames_.find(uuid);
    if (found == deletedNames_.end()) return std::nullopt;
    return found->second;
}

Revisions::Stamped Revisions::stamp(const std::map<platform::UUID, std::vector<std::size_t>>& changed,
                                    const std::vector<platform::UUID>& deleted) {
    const std::lock_guard lock(mutex_);
    Stamped stamped;
    const auto revision = stamped.revision = ++revision_;
    for (const auto& [uuid, fields] : changed) {
        if (fields.empty()) continue;
        auto& at = changedAt_[uuid];
        auto& before = stamped.fields[uuid];
        for (const auto i : fields) {
            if (at.size() <= i) at.resize(i + 1, 0);
            before.emplace_back(i, at[i]);
            at[i] = revision;
        }
    }
    for (const auto& uuid : deleted) {
        const auto found = deleted_.find(uuid);
        stamped.deleted.emplace(uuid, found == deleted_.end() ? std::nullopt : std::optional(found->second));
        deleted_[uuid] = revision;
    }
    return stamped;
}

void Revisions::unstamp(const Stamped& stamped) {
    const std::lock_guard lock(mutex_);
    for (const auto& [uuid, fields] : stamped.fields) {
        auto& at = changedAt_[uuid];
        for (const auto& [i, before] : fields)
            if (i < at.size() && at[i] == stamped.revision) at[i] = before;
    }
    for (const auto& [uuid, before] : stamped.deleted) {
        const auto found = deleted_.find(uuid);
        if (found == deleted_.end() || found->second != stamped.revision) continue;
        if (before)
            found->second = *before;
        else
            deleted_.erase(found);
    }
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

ReferenceDatabaseError busy() { return ReferenceDatabaseError::sqliteError("database is locked", SQLITE_BUSY, std::nullopt); }

/// The store whose commit gate this thread holds for its own write, if any: a write nested in it
/// takes the gate no second time.
thread_local const ConnectionStore* gateHeld = nullptr;

struct GateHeld {
    explicit GateHeld(const ConnectionStore& store) { gateHeld = &store; }
    ~GateHeld() { gateHeld = nullptr; }
    GateHeld(const GateHeld&) = delete;
    GateHeld& operator=(const GateHeld&) = delete;
};

} // namespace

void inWriteTransaction(ConnectionStore& store, Connection& connection, const std::function<void()>& body,
                        const std::function<AfterWrite()>& committed) {
    referencedatabase::convertingErrors([&] {
        AfterWrite after;
        if (referencedatabase::inTransaction(connection)) {
            // Inside the caller's transaction: a savepoint of it. A writer on another connection
            // that holds the gate waits for this connection's reads to end, so this one does not
            // wait for the gate in turn.
            std::unique_lock gate(store.commitGate, std::defer_lock);
            if (gateHeld != &store && !gate.try_lock()) throw busy();
            referencedatabase::inWriteTransaction(connection, [&] {
                body();
                after = committed();
            });
            if (!after.stamp) return;
            auto unstamp = after.stamp();
            if (!referencedatabase::inWriteTransactionLevel(connection)) {
                // A transaction not opened as a write transaction: its commit is not seen, so the
                // write counts as committed with its savepoint, as it did before.
                after.notice();
                return;
            }
            // Stamped now, so that a later write of the same transaction is checked against it;
            // taken back when the caller's transaction rolls back, and noticed only once it commits.
            referencedatabase::onRollback(connection, std::move(unstamp));
            referencedatabase::afterCommit(connection, std::move(after.notice));
            return;
        }
        // The gate is taken once the write lock is held: the writer on another connection holds
        // it only from before its COMMIT, when this connection cannot hold that lock.
        std::unique_lock<std::mutex> gate;
        std::optional<GateHeld> held;
        referencedatabase::inWriteTransaction(connection, [&] {
            gate = std::unique_lock(store.commitGate);
            held.emplace(store);
            body();
            after = committed();
        });
        if (!after.stamp) return;
        after.stamp();
        after.notice();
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
