#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"

#include <any>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() { return lineTypesLogger(); }

/// The revisions of one connection's line types.
struct Revisions {
    std::mutex lock;
    std::uint64_t revision = 0;
    /// For each type written since the connection opened: the revision at which each field last changed.
    std::map<platform::UUID, std::array<std::uint64_t, lineTypeFieldCount>> changedAt;
    /// The types deleted since the connection opened.
    std::map<platform::UUID, std::uint64_t> deleted;
};

/// The revisions of every open connection; a closed connection's go with it, so a database
/// opened again (a restart, an update's new file) starts with revisions of its own.
std::shared_ptr<Revisions> revisionsOf(const ReferenceDatabase& database) {
    static std::mutex lock;
    static std::map<std::weak_ptr<Connection>, std::shared_ptr<Revisions>, std::owner_less<>> all;
    const auto connection = database.connection();
    const std::lock_guard guard(lock);
    std::erase_if(all, [](const auto& entry) { return entry.first.expired(); });
    auto& revisions = all[connection];
    if (!revisions) revisions = std::make_shared<Revisions>();
    return revisions;
}

std::mutex& recordingLock() {
    static std::mutex lock;
    return lock;
}
ProgramWriteRecording& recordingHook() {
    static ProgramWriteRecording hook;
    return hook;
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
    const std::lock_guard lock(recordingLock());
    recordingHook() = std::move(recording);
}

std::uint64_t lineTypeRevision(const ReferenceDatabase& database) {
    const auto revisions = revisionsOf(database);
    const std::lock_guard guard(revisions->lock);
    return revisions->revision;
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
    if (request.writer == LineTypeWriter::program) {
        const std::lock_guard lock(recordingLock());
        recording = recordingHook();
    }
    const auto& uuid = request.value.uuid;
    const auto revisions = revisionsOf(database);
    bool superseded = false;
    bool written = false;
    const bool result = database.check([&](Connection& c) {
        return detail::inSavepoint(c, [&] {
            const auto stored = LineTypeTable::item(uuid, c);
            if (!stored) {
                bool gone = false;
                {
                    const std::lock_guard guard(revisions->lock);
                    const auto found = revisions->deleted.find(uuid);
                    gone = found != revisions->deleted.end() && found->second > request.readRevision;
                }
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
                LineTypeFieldSet conflicting;
                {
                    const std::lock_guard guard(revisions->lock);
                    if (const auto found = revisions->changedAt.find(uuid); found != revisions->changedAt.end())
                        for (std::size_t i = 0; i < lineTypeFieldCount; ++i)
                            if (changed.test(i) && found->second[i] > request.readRevision) conflicting.set(i);
                }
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
            const std::lock_guard guard(revisions->lock);
            const auto revision = ++revisions->revision;
            // A new type was read by nobody before: its first value refuses no later write.
            if (next) {
                auto& at = revisions->changedAt[uuid];
                for (std::size_t i = 0; i < lineTypeFieldCount; ++i)
                    if (changed.test(i)) at[i] = revision;
            }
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

bool saveLineType(const ReferenceDatabase& database, const LineType& lineType, LineTypeWriter writer) {
    LineTypeFieldSet every;
    every.set();
    // Whoever writes a whole value has just made it from the stored one: it refuses nothing.
    return writeLineType(database, {lineType, every, std::numeric_limits<std::uint64_t>::max(), writer, true});
}

void postLineTypeChanges(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                         LineTypeWriter writer, bool deleted) {
    if (uuids.empty()) return;
    if (deleted) {
        // A window that still shows a deleted type cannot bring it back by a write.
        const auto revisions = revisionsOf(database);
        const std::lock_guard guard(revisions->lock);
        const auto revision = ++revisions->revision;
        for (const auto& uuid : uuids) revisions->deleted[uuid] = revision;
    }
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

} // namespace chemistry

namespace chemistry {

platform::Cancellable observeLineTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply) {
    struct Burst {
        std::mutex lock;
        std::set<platform::UUID> pending;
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
            bool first = false;
            {
                const std::lock_guard guard(held->lock);
                first = held->pending.empty();
                held->pending.insert(*uuid);
            }
            if (!first) return;
            const auto deliver = [weak] {
                const auto burst = weak.lock();
                if (!burst) return;
                std::set<platform::UUID> changed;
                {
                    const std::lock_guard guard(burst->lock);
                    changed.swap(burst->pending);
                }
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
