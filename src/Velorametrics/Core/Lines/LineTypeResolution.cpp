/*
 * Answers line type look-ups from an in-memory index and caches, so that the database is asked
 * only about identifiers these cannot settle. readIndex fills the index on first use; while it is
 * unavailable, single look-ups go to the database. Cache reads share mutex_, while cache writes
 * and the index read hold it alone. Single look-ups query the database with no lock held, so two
 * threads may read the same row; the first result stored is kept and both get it.
 */
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Line");
    return instance;
}
} // namespace

// indexRead_ is set before the attempt, so a missing database or a failed read is not tried again:
// later calls return false at once.
bool LineTypeResolution::readIndex() {
    if (indexRead_) return indexAvailable_;
    indexRead_ = true;
    const auto database = chemistry::LineType::appDatabase();
    if (!database || !database->database()) return false;
    try {
        database->perform([&](referencedatabase::Connection& c) {
            for (const auto& id : chemistry::LineTypeTable::storedUUIDs(c)) storedIDs_.insert(id);
            // Every identifier of a record, whichever column: those are asked for one by one,
            // as the records' own look-up reads them.
            for (const auto& record : chemistry::CompatibilityTable::allRecords(c))
                for (const auto& id : record) compatibleIDs_.insert(id);
        });
    } catch (const std::exception& error) {
        logger().warning("the line types of the reference database could not be listed: {}", error.what());
        // The read may have failed halfway, so the partial sets are dropped. indexAvailable_ stays
        // false, which sends callers to the database instead.
        storedIDs_.clear();
        compatibleIDs_.clear();
        return false;
    }
    indexAvailable_ = true;
    return true;
}

void LineTypeResolution::prefetch(const std::vector<platform::UUID>& ids) {
    std::unique_lock lock(mutex_);
    if (!readIndex()) return;
    // What the index lacks is known to be missing; only stored types are read.
    std::vector<platform::UUID> stored;
    std::unordered_set<platform::UUID> asked;
    // The insert into asked comes last and drops repeats: for A, A, B with only A stored and not
    // yet read, the query names A once.
    for (const auto& id : ids)
        if (storedIDs_.contains(id) && !types_.contains(id) && asked.insert(id).second) stored.push_back(id);
    if (stored.empty()) return;
    const auto database = chemistry::LineType::appDatabase();
    try {
        for (auto& type : database->fetch(
                 [&](referencedatabase::Connection& c) { return chemistry::LineTypeTable::query(stored, c); })) {
            // Copied first, because the move below may empty the object that holds the identifier.
            const auto id = type.uuid;
            types_.insert_or_assign(id, std::make_shared<const chemistry::LineType>(std::move(type)));
        }
        // A row that could not be read is no type, as `item` finds.
        for (const auto& id : stored) types_.try_emplace(id, nullptr);
    } catch (const std::exception&) {
        // Removes what this batch had added before it failed. No caller can hold a pointer to
        // these entries: the lock was held throughout, and stored names only identifiers that
        // types_ lacked.
        for (const auto& id : stored) types_.erase(id); // each asks the database again
    }
}

// Tries the cache and the index under a shared lock, then readIndex under an exclusive one, then
// the database. A cached null is a known miss and is returned as such; a look-up that throws
// caches nothing.
std::shared_ptr<const chemistry::LineType> LineTypeResolution::storedType(const platform::UUID& id) {
    {
        std::shared_lock lock(mutex_);
        if (const auto found = types_.find(id); found != types_.end()) return found->second;
        if (indexAvailable_ && !storedIDs_.contains(id)) return nullptr;
    }
    {
        std::unique_lock lock(mutex_);
        // A shared lock cannot be upgraded, so it was released first and the index is checked
        // again here; readIndex returns at once if another thread has listed the identifiers
        // meanwhile.
        if (readIndex() && !storedIDs_.contains(id)) return nullptr;
    }
    // Read outside the lock: the other threads go on meanwhile.
    auto type = chemistry::LineType::fromReferenceDatabase(id);
    auto shared = type ? std::make_shared<const chemistry::LineType>(std::move(*type)) : nullptr;
    std::unique_lock lock(mutex_);
    // If another thread stored this identifier first, its entry is kept and returned, so plain
    // pointers already handed out stay valid.
    return types_.try_emplace(id, std::move(shared)).first->second;
}

// Results keep the positions of ids, with null for a missing type. For A, B, C with A cached, B
// absent from the index and C listed but unread, only position 2 goes into unread.
std::vector<const chemistry::LineType*> LineTypeResolution::storedTypes(const std::vector<platform::UUID>& ids,
                                                                        std::vector<std::exception_ptr>* errors) {
    std::vector<const chemistry::LineType*> types(ids.size(), nullptr);
    if (errors) errors->assign(ids.size(), nullptr);
    std::vector<std::size_t> unread;
    {
        std::shared_lock lock(mutex_);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (const auto found = types_.find(ids[i]); found != types_.end())
                types[i] = found->second.get();
            else if (!indexAvailable_ || storedIDs_.contains(ids[i]))
                unread.push_back(i);
        }
    }
    // Runs after the shared lock is released, because storedType locks mutex_ itself and may need
    // it exclusively.
    for (const std::size_t i : unread) {
        try {
            types[i] = storedType(ids[i]).get();
        } catch (...) {
            if (!errors) throw;
            (*errors)[i] = std::current_exception();
        }
    }
    return types;
}

std::optional<platform::UUID> LineTypeResolution::resolvedBefore(const platform::UUID& id) {
    std::shared_lock lock(mutex_);
    if (const auto found = resolved_.find(id); found != resolved_.end()) return found->second;
    return std::nullopt;
}

bool LineTypeResolution::hasListedDatabase() {
    std::shared_lock lock(mutex_);
    return indexAvailable_;
}

// The first reconciliation wins: a later one leaves the entry unchanged and gets false, and
// resolvedBefore then gives the value that was kept.
bool LineTypeResolution::noteResolved(const platform::UUID& id, const platform::UUID& resolved) {
    std::unique_lock lock(mutex_);
    return resolved_.try_emplace(id, resolved).second;
}

bool LineTypeResolution::firstReport(const platform::UUID& id) {
    std::unique_lock lock(mutex_);
    return reported_.insert(id).second;
}

// Follows the same steps as storedType. An empty result is cached too, so later calls for an
// identifier without a compatible type need no query.
std::optional<platform::UUID> LineTypeResolution::compatibleType(const platform::UUID& id) {
    {
        std::shared_lock lock(mutex_);
        if (const auto found = compatibles_.find(id); found != compatibles_.end()) return found->second;
        // The set holds identifiers from every column of the records, so a listed one may still
        // have no compatible type, while an absent one cannot have any.
        if (indexAvailable_ && !compatibleIDs_.contains(id)) return std::nullopt;
    }
    {
        std::unique_lock lock(mutex_);
        if (readIndex() && !compatibleIDs_.contains(id)) return std::nullopt;
    }
    const auto database = chemistry::LineType::appDatabase();
    if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
    const auto compatible = database->fetch(
        [&](referencedatabase::Connection& c) { return chemistry::CompatibilityTable::compatibleType(id, c); });
    std::unique_lock lock(mutex_);
    return compatibles_.try_emplace(id, compatible).first->second;
}

// Both the index and a cached null can make storedType answer that the type is missing, so the
// identifier is added to the one and the null removed from the other.
void LineTypeResolution::noteStored(const chemistry::LineType& type) {
    std::unique_lock lock(mutex_);
    // Read back as stored when next asked for.
    storedIDs_.insert(type.uuid);
    // A type read already stays: it may be in use.
    if (const auto found = types_.find(type.uuid); found != types_.end() && !found->second) types_.erase(found);
}

} // namespace velorametrics
