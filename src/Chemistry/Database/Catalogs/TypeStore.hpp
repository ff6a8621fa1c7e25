#pragma once

// The machinery that the stores of line types, cluster types and composition types share: each
// kind's rows hold the current value of each type, the store counts a revision that every write
// of that kind raises, and remembers at which revision each field of each type last changed.
//
// A write names the fields it changes and the revision its value was read at; it takes only those
// fields onto the value stored now, and refuses (ReferenceDatabaseError, nothing written) a named
// field that another write changed after that revision to another value. It runs as one write
// transaction: an immediate one of its own, which waits (the connection's busy timeout) while
// another connection writes (an update), or a savepoint of the caller's transaction. Its fields
// are stamped with a new revision only once the write is committed, under the commit gate that a
// writer on another connection (the update) holds from before its COMMIT until it has stamped what
// it wrote, so that no write checks its revision between the two.
//
// Notices are posted on the main thread (through the installed main queue; at once on the
// writer's thread without one) after the write is committed. Revisions live as long as the
// connection: a restart reads every type afresh.
//
//     // A kind gives its item, table, field set, the comparison and copy of fields and its texts:
//     struct ClusterTypeKind { using Item = ClusterType; using Table = ClusterTypeTable; ... };
//     auto read = store::read<ClusterTypeKind>(database, uuid);
//     store::write<ClusterTypeKind>(database, {edited, fields, read->revision, TypeWriter::user});

#include <any>
#include <bitset>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace platform {
class Logger;
}

namespace chemistry {

/// Who writes a type's row: the user (an edit, a flag set in maintenance, a merge) or the
/// program itself (its decisions, repairs, updates and the cluster ions it assigns).
enum class TypeWriter { user, program };

/// A stored type and the store's revision it was read at.
template <typename Item> struct StoredType {
    Item value;
    std::uint64_t revision = 0;
};

/// A write of a type: the fields it changes (their values taken from `value`), the revision its
/// value was read at, and whose write it is. A type not stored yet is inserted whole.
template <typename Item, typename Fields> struct TypeWrite {
    Item value;
    Fields fields;
    std::uint64_t readRevision = 0;
    TypeWriter writer = TypeWriter::user;
};

/// Writes that reach a kind's rows past the store (an update through its own connection, in one
/// transaction): for each type the fields they changed (none: a new row, or only what the store
/// holds no field of), and the types they deleted.
template <typename Fields> struct TypeChanges {
    std::map<platform::UUID, Fields> changed;
    std::vector<platform::UUID> deleted;

    bool empty() const { return changed.empty() && deleted.empty(); }
};

namespace store {

using referencedatabase::Connection;
using referencedatabase::ReferenceDatabase;

enum class TypeKind : std::size_t { lineType, clusterType, compositionType };
inline constexpr std::size_t typeKindCount = 3;

/// The revision counts of one kind of type on one connection.
class Revisions {
public:
    std::uint64_t current() const;
    /// Of the changed fields (by index), those another write changed after `readRevision`.
    std::vector<std::size_t> conflicting(const platform::UUID& uuid, const std::vector<std::size_t>& changed,
                                         std::uint64_t readRevision) const;
    /// Whether the type was deleted after `readRevision`.
    bool deletedSince(const platform::UUID& uuid, std::uint64_t readRevision) const;
    /// Keeps how the deleted types were stored ("cluster type WxH"), for the refusal of a later
    /// write of one of them, which no row can name any more.
    void nameDeleted(const std::map<platform::UUID, std::string>& described);
    /// How a deleted type was stored; none when no deletion named it.
    std::optional<std::string> deletedName(const platform::UUID& uuid) const;
    /// What a stamp replaced, for taking it back.
    struct Stamped {
        std::uint64_t revision = 0;
        std::map<platform::UUID, std::vector<std::pair<std::size_t, std::uint64_t>>> fields;
        std::map<platform::UUID, std::optional<std::uint64_t>> deleted;
    };
    /// Stamps the changed fields (by index) of each type and the deleted types with one new revision.
    Stamped stamp(const std::map<platform::UUID, std::vector<std::size_t>>& changed,
                  const std::vector<platform::UUID>& deleted);
    /// Takes a stamp back (its write was rolled back): its fields and deletions count from their
    /// earlier revisions again. The count itself stays, so that no read revision is handed out twice.
    void unstamp(const Stamped& stamped);

private:
    mutable std::mutex mutex_;
    std::uint64_t revision_ = 0;
    std::map<platform::UUID, std::vector<std::uint64_t>> changedAt_;
    std::map<platform::UUID, std::uint64_t> deleted_;
    std::map<platform::UUID, std::string> deletedNames_;
};

/// The store of one connection: the revisions of each kind and the commit gate.
struct ConnectionStore {
    Revisions revisions[typeKindCount];
    /// Held by a write from its check until its stamps are taken, and by a writer on another
    /// connection from before its COMMIT until it stamped what it wrote.
    std::mutex commitGate;

    Revisions& of(TypeKind kind) { return revisions[std::size_t(kind)]; }
};

/// The store of the database's connection now; a closed connection's goes with it, so a database
/// opened again (a restart, an update's new file) starts with revisions of its own.
std::shared_ptr<ConnectionStore> storeOf(const ReferenceDatabase& database);

/// What follows a write once it is committed: the stamps (giving back how to take them back) and
/// the notices, each owning what it needs; none for a write that wrote nothing.
struct AfterWrite {
    std::function<std::function<void()>()> stamp;
    std::function<void()> notice;
};

/// Runs `body()` on the held connection as one write transaction (see above) under the commit
/// gate; `committed()`, called when `body()` returned, gives what follows. In a transaction of its
/// own the stamps and notices follow its COMMIT. Inside a caller's write transaction the stamps are
/// taken at once (a later write of the same transaction reads them) and taken back when the
/// caller's transaction rolls back, and the notices wait for its COMMIT. A database busy past the
/// busy timeout fails with a worded ReferenceDatabaseError that says nothing was written.
void inWriteTransaction(ConnectionStore& store, Connection& connection, const std::function<void()>& body,
                        const std::function<AfterWrite()>& committed);

/// Posts the notice for each UUID on the main thread.
void post(const char* notification, const std::vector<platform::UUID>& uuids, TypeWriter writer);

/// Hands the UUIDs that a burst of notices names to `apply` once, on the main thread, until the
/// returned token ends.
platform::Cancellable observe(const char* notification, std::function<void(const std::set<platform::UUID>&)> apply);

template <std::size_t N> std::vector<std::size_t> indices(const std::bitset<N>& fields) {
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < N; ++i)
        if (fields.test(i)) result.push_back(i);
    return result;
}

/// The fields' names, comma separated.
template <typename Kind> std::string fieldList(const std::vector<std::size_t>& fields) {
    std::string text;
    for (const auto i : fields) text += (text.empty() ? "" : ", ") + std::string(Kind::fieldName(i));
    return text;
}

template <typename Kind>
Revisions::Stamped stamp(ConnectionStore& store, const TypeChanges<typename Kind::Fields>& changes) {
    std::map<platform::UUID, std::vector<std::size_t>> changed;
    for (const auto& [uuid, fields] : changes.changed) changed.emplace(uuid, indices(fields));
    return store.of(Kind::kind).stamp(changed, changes.deleted);
}

template <typename Kind> std::uint64_t revision(const ReferenceDatabase& database) {
    return storeOf(database)->of(Kind::kind).current();
}

/// The stored type with the revision read; none when the database has no such row.
template <typename Kind>
std::optional<StoredType<typename Kind::Item>> read(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.withConnection([&](Connection& c) -> std::optional<StoredType<typename Kind::Item>> {
        // The revision before the row: a write in between makes the read older, never newer.
        const auto read = revision<Kind>(database);
        auto stored = Kind::Table::item(uuid, c);
        if (!stored) return std::nullopt;
        return StoredType<typename Kind::Item>{std::move(*stored), read};
    });
}

/// Writes the named fields onto the stored value. True when the row holds them afterwards (also
/// when it held them already: then nothing is written, stamps included, and no notice is sent);
/// true without a write for a UUID the compatibility records supersede and no row is left
/// (logged). Throws ReferenceDatabaseError for a refused write (naming the type and the fields)
/// and for a failing database.
template <typename Kind>
bool write(const ReferenceDatabase& database, const TypeWrite<typename Kind::Item, typename Kind::Fields>& request) {
    using Fields = typename Kind::Fields;
    const auto& uuid = request.value.uuid;
    const auto state = storeOf(database);
    auto& revisions = state->of(Kind::kind);
    bool superseded = false;
    bool written = false;
    bool result = true;
    // A refusal names the type as stored, once the row is read, not as the write would leave it.
    std::string storedName = Kind::describe(request.value);
    try {
        database.perform([&](Connection& c) {
            Fields changed;
            inWriteTransaction(
                *state, c,
                [&] {
                    const auto stored = Kind::Table::item(uuid, c);
                    if (!stored) {
                        if (revisions.deletedSince(uuid, request.readRevision)) {
                            // As stored, not as the editor names it now.
                            storedName = revisions.deletedName(uuid).value_or(storedName);
                            throw referencedatabase::ReferenceDatabaseError::refusal(
                                "The " + storedName + " was deleted from the reference database since it was read.");
                        }
                        superseded = CompatibilityTable::contains(uuid, c);
                        if (superseded) return;
                        Kind::Table::insert(request.value, c);
                        written = true;
                        return;
                    }
                    storedName = Kind::describe(*stored);
                    auto next = *stored;
                    Kind::take(next, request.value, request.fields);
                    changed = Kind::differing(*stored, next);
                    if (changed.none()) return; // the row holds it already, stamps included
                    const auto conflicting = revisions.conflicting(uuid, indices(changed), request.readRevision);
                    if (!conflicting.empty())
                        throw referencedatabase::ReferenceDatabaseError::refusal(
                            "The " + storedName + " was changed since it was read (" +
                            fieldList<Kind>(conflicting) + "): the change is refused so as not to undo that one.");
                    result = Kind::Table::update(next, c);
                    written = true;
                },
                [&]() -> AfterWrite {
                    if (!written) return {};
                    // A new type was read by nobody before: its first value refuses no later write.
                    TypeChanges<Fields> stamped;
                    if (changed.any()) stamped.changed.emplace(uuid, changed);
                    return {[state, stamped = std::move(stamped)]() -> std::function<void()> {
                                const auto taken = stamp<Kind>(*state, stamped);
                                return [state, taken] { state->of(Kind::kind).unstamp(taken); };
                            },
                            [uuid, writer = request.writer] { post(Kind::notification, {uuid}, writer); }};
                });
        });
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        throw referencedatabase::wordedWriteError(error, "the " + storedName);
    }
    if (superseded) Kind::logger().info("Compatible type exist for {}", Kind::logName(request.value));
    return result;
}

/// The edit of a window: the fields in which `edited` differs from `read` (the value the window
/// read at `readRevision`), written as above.
template <typename Kind>
bool writeEdit(const ReferenceDatabase& database, const typename Kind::Item& read, const typename Kind::Item& edited,
               std::uint64_t readRevision, TypeWriter writer) {
    return write<Kind>(database, {edited, Kind::differing(read, edited), readRevision, writer});
}

/// A whole value, every field named and no revision check: for a value just made from the stored
/// one, or a type not stored yet.
template <typename Kind> bool save(const ReferenceDatabase& database, const typename Kind::Item& item, TypeWriter writer) {
    typename Kind::Fields every;
    every.set();
    return write<Kind>(database, {item, every, std::numeric_limits<std::uint64_t>::max(), writer});
}

/// What changed from one reading of every row of a kind to a later one.
template <typename Kind>
TypeChanges<typename Kind::Fields> between(const std::vector<typename Kind::Item>& before,
                                           const std::vector<typename Kind::Item>& after) {
    TypeChanges<typename Kind::Fields> changes;
    std::map<platform::UUID, const typename Kind::Item*> earlier;
    for (const auto& item : before) earlier.emplace(item.uuid, &item);
    for (const auto& item : after) {
        const auto found = earlier.find(item.uuid);
        if (found == earlier.end()) {
            // A new row was read by nobody before: it refuses no later write, as a store insert.
            changes.changed.emplace(item.uuid, typename Kind::Fields{});
            continue;
        }
        if (const auto fields = Kind::differing(*found->second, item); fields.any())
            changes.changed.emplace(item.uuid, fields);
        earlier.erase(found);
    }
    for (const auto& [uuid, item] : earlier) changes.deleted.push_back(uuid);
    return changes;
}

/// Records such changes: their fields count as changed at a new revision, so that a window's write
/// from a read before them is refused where it would undo one of them, and a deleted type cannot
/// come back. The writer calls it once its transaction has committed, with the commit gate held
/// from before its COMMIT (`storeCommitGate`), then `postChanges`.
template <typename Kind>
void record(const ReferenceDatabase& database, const TypeChanges<typename Kind::Fields>& changes) {
    if (!changes.empty()) stamp<Kind>(*storeOf(database), changes);
}

/// Sends the notice of every changed and deleted type, on the main thread.
template <typename Kind> void postChanges(const TypeChanges<typename Kind::Fields>& changes, TypeWriter writer) {
    std::vector<platform::UUID> changed;
    for (const auto& [uuid, fields] : changes.changed) changed.push_back(uuid);
    post(Kind::notification, changed, writer);
    post(Kind::notification, changes.deleted, writer);
}

/// Deleted types: stamped, so that a window that still shows one cannot bring it back by a write,
/// and noticed. `stored` are the deleted rows as read before the deletion: a refused write names
/// them so.
template <typename Kind>
void postDeleted(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids, TypeWriter writer,
                 const std::vector<typename Kind::Item>& stored = {}) {
    if (uuids.empty()) return;
    auto& revisions = storeOf(database)->of(Kind::kind);
    std::map<platform::UUID, std::string> described;
    for (const auto& item : stored) described.emplace(item.uuid, Kind::describe(item));
    revisions.nameDeleted(described);
    revisions.stamp({}, uuids);
    post(Kind::notification, uuids, writer);
}

} // namespace store

/// Holds the commit gate of the database's store: a writer on another connection takes it before
/// its COMMIT and keeps it until it has recorded what it wrote.
struct HeldCommitGate {
    std::shared_ptr<store::ConnectionStore> store;
    std::unique_lock<std::mutex> lock;
};
HeldCommitGate storeCommitGate(const referencedatabase::ReferenceDatabase& database);

} // namespace chemistry
