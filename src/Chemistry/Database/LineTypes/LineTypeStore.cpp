#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"

#include <any>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() { return lineTypesLogger(); }

/// The revision counts of one connection's line types.
struct RevisionState {
    std::uint64_t revision = 0;
    /// For each type written since the connection opened: the revision at which each field last changed.
    std::map<platform::UUID, std::array<std::uint64_t, lineTypeFieldCount>> changedAt;
    /// The types deleted since the connection opened.
    std::map<platform::UUID, std::uint64_t> deleted;
};
using Revisions = primitives::Locked<RevisionState>;

/// The revisions of every open connection; a closed connection's go with it, so a database
/// opened again (a restart, an update's new file) starts with revisions of its own.
std::shared_ptr<Revisions> revisionsOf(const ReferenceDatabase& database) {
    using All = std::map<std::weak_ptr<Connection>, std::shared_ptr<Revisions>, std::owner_less<>>;
    static primitives::Locked<All> all;
    const auto connection = database.connection();
    return all.withLock([&](All& revisionsByConnection) {
        std::erase_if(revisionsByConnection, [](const auto& entry) { return entry.first.expired(); });
        auto& revisions = revisionsByConnection[connection];
        if (!revisions) revisions = std::make_shared<Revisions>();
        return revisions;
    });
}

primitives::Locked<ProgramWriteRecording>& recordingHook() {
    static primitives::Locked<ProgramWriteRecording> hook;
    return hook;
}

/// Stamps the changed fields of each type with one new revision, and the deleted types.
void stamp(Revisions& revisions, const LineTypeChanges& changes) {
    revisions.withLock([&](RevisionState& state) {
        const auto revision = ++state.revision;
        for (const auto& [uuid, fields] : changes.changed) {
            if (fields.none()) continue;
            auto& at = state.changedAt[uuid];
            for (std::size_t i = 0; i < lineTypeFieldCount; ++i)
                if (fields.test(i)) at[i] = revision;
        }
        for (const auto& uuid : changes.deleted) state.deleted[uuid] = revision;
    });
}

void writeProvenance(const LineType& lineType, Connection& c) {
    const auto& info = lineType.info;
    if (!info) return;
    LineTypeTable::setLibraryLists(commaJoined(info->libraries), commaJoined(info->libraryIdentifiers), lineType.uuid, c);
    LineTypeTable::setTemplateLists(commaJoined(info->templates), commaJoined(info->templateIdentifiers), lineType.uuid,
                                    c);
}

bool sameProvenance(const LineTypeInfo& a, const LineTypeInfo& b) {
    return a.libraries == b.libraries && a.libraryIdentifiers == b.libraryIdentifiers && a.templates == b.templates &&
           a.templateIdentifiers == b.templateIdentifiers;
}

std::string fieldList(const LineTypeFieldSet& fields) {
    std::string text;
    for (std::size_t i = 0; i < lineTypeFieldCount; ++i)
        if (fields.test(i)) text += (text.empty() ? "" : ", ") + std::string(lineTypeFieldName(LineTypeField(i)));
    return text;
}

} // namespace

void setProgramWriteRecording(ProgramWriteRecording recording) {
    recordingHook().setWrappedValue(std::move(recording));
}

std::uint64_t lineTypeRevision(const ReferenceDatabase& database) {
    return revisionsOf(database)->member(&RevisionState::revision);
}

std::optional<StoredLineType> readLineType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.withConnection([&](Connection& c) -> std::optional<StoredLineType> {
        // The revision before the row: a write in between makes the read older, never newer.
        const auto revision = lineTypeRevision(database);
        auto stored = LineTypeTable::item(uuid, c);
        if (!stored) return std::nullopt;
        return StoredLineType{std::move(*stored), revision};
    });
}

bool writeLineType(const ReferenceDatabase& database, const LineTypeWrite& request) {
    ProgramWriteRecording recording;
    if (request.writer == LineTypeWriter::program) recording = recordingHook().wrappedValue();
    const auto& uuid = request.value.uuid;
    const auto revisions = revisionsOf(database);
    bool superseded = false;
    bool written = false;
    const bool result = database.check([&](Connection& c) {
        return detail::inSavepoint(c, [&] {
            const auto stored = LineTypeTable::item(uuid, c);
            if (!stored) {
                const bool gone = revisions->withLock([&](const RevisionState& state) {
                    const auto found = state.deleted.find(uuid);
                    return found != state.deleted.end() && found->second > request.readRevision;
                });
                if (gone)
                    throw referencedatabase::ReferenceDatabaseError::notFound(
                        "The line type " + request.value.formula() +
                        " was deleted from the reference database since it was read.");
                superseded = CompatibilityTable::contains(uuid, c);
                if (superseded) return true;
            }
            LineTypeFieldSet changed;
            std::optional<LineType> next;
            if (stored) {
                next = *stored;
                next->takeFields(request.value, request.fields);
                changed = LineType::differingFields(*stored, *next);
                const bool listsDiffer = request.provenance && request.value.info &&
                                         !sameProvenance(*request.value.info, stored->info.value_or(LineTypeInfo{}));
                if (changed.none() && !listsDiffer) return true; // the row holds it already, stamps included
                const auto conflicting = revisions->withLock([&](const RevisionState& state) {
                    LineTypeFieldSet fields;
                    if (const auto found = state.changedAt.find(uuid); found != state.changedAt.end())
                        for (std::size_t i = 0; i < lineTypeFieldCount; ++i)
                            if (changed.test(i) && found->second[i] > request.readRevision) fields.set(i);
                    return fields;
                });
                if (conflicting.any())
                    throw referencedatabase::ReferenceDatabaseError::unknown(
                        "The line type " + stored->formula() + " was changed since it was read (" +
                        fieldList(conflicting) + "): the change is refused so as not to undo that one.");
            } else {
                changed.set();
            }
            bool stillThere = true;
            const auto write = [&] {
                if (next) {
                    stillThere = LineTypeTable::update(*next, c);
                } else {
                    LineTypeTable::insert(request.value, c);
                    writeProvenance(request.value, c);
                }
            };
            if (recording)
                recording(uuid, c, write);
            else
                write();
            if (!stillThere) return false;
            if (next && request.provenance) writeProvenance(request.value, c);
            // A new type was read by nobody before: its first value refuses no later write.
            LineTypeChanges stamped;
            if (next) stamped.changed.emplace(uuid, changed);
            stamp(*revisions, stamped);
            written = true;
            return true;
        });
    });
    if (superseded) logger().info("Compatible type exist for {}", request.value.formula());
    if (written) postLineTypeChanges(database, {uuid}, request.writer);
    return result;
}

bool writeLineTypeEdit(const ReferenceDatabase& database, const LineType& read, const LineType& edited,
                       std::uint64_t readRevision, LineTypeWriter writer) {
    return writeLineType(database, {edited, LineType::differingFields(read, edited), readRevision, writer});
}

bool writeClusterIon(const ReferenceDatabase& database, const LineType& type, std::uint64_t readRevision) {
    return writeLineType(database,
                         {type, lineTypeFieldSet({LineTypeField::clusterIon}), readRevision, LineTypeWriter::program});
}

bool saveLineType(const ReferenceDatabase& database, const LineType& lineType, LineTypeWriter writer) {
    LineTypeFieldSet every;
    every.set();
    // Whoever writes a whole value has just made it from the stored one: it refuses nothing.
    return writeLineType(database, {lineType, every, std::numeric_limits<std::uint64_t>::max(), writer, true});
}

void postLineTypeChanges(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                         LineTypeWriter writer, bool deleted) {
    if (uuids.empty()) return;
    // A window that still shows a deleted type cannot bring it back by a write.
    if (deleted) stamp(*revisionsOf(database), {{}, uuids});
    const auto post = [uuids, writer] {
        for (const auto& uuid : uuids)
            platform::NotificationCenter::defaultCenter().post(lineTypeDidChangeNotification,
                                                               {{"uuid", uuid}, {"writer", writer}});
    };
    if (const auto queue = platform::installedMainQueue())
        queue->execute(post);
    else
        post();
}

LineTypeChanges LineTypeChanges::between(const std::vector<LineType>& before, const std::vector<LineType>& after) {
    LineTypeChanges changes;
    std::map<platform::UUID, const LineType*> earlier;
    for (const auto& type : before) earlier.emplace(type.uuid, &type);
    for (const auto& type : after) {
        const auto found = earlier.find(type.uuid);
        if (found == earlier.end()) {
            // A new row was read by nobody before: it refuses no later write, as a store insert.
            changes.changed.emplace(type.uuid, LineTypeFieldSet{});
            continue;
        }
        const auto& was = *found->second;
        const auto fields = LineType::differingFields(was, type);
        // When and by which build a row was written is no change of what it holds.
        if (fields.any() || !sameProvenance(was.info.value_or(LineTypeInfo{}), type.info.value_or(LineTypeInfo{})))
            changes.changed.emplace(type.uuid, fields);
        earlier.erase(found);
    }
    for (const auto& [uuid, type] : earlier) changes.deleted.push_back(uuid);
    return changes;
}

void recordLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes) {
    if (changes.empty()) return;
    stamp(*revisionsOf(database), changes);
}

void postLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes, LineTypeWriter writer) {
    recordLineTypeChanges(database, changes);
    std::vector<platform::UUID> changed;
    for (const auto& [uuid, fields] : changes.changed) changed.push_back(uuid);
    postLineTypeChanges(database, changed, writer);
    postLineTypeChanges(database, changes.deleted, writer);
}

} // namespace chemistry

namespace chemistry {

platform::Cancellable observeLineTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply) {
    struct Burst {
        primitives::Locked<std::set<platform::UUID>> pending;
        std::function<void(const std::set<platform::UUID>&)> apply;
    };
    auto burst = std::make_shared<Burst>();
    burst->apply = std::move(apply);
    std::weak_ptr<Burst> weak = burst;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        lineTypeDidChangeNotification, [weak](const platform::Notification& notification) {
            const auto found = notification.userInfo.find("uuid");
            const auto held = weak.lock();
            if (!held || found == notification.userInfo.end()) return;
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

} // namespace chemistry
