/*
 * Carries out a reference database's operations on targets and stores contaminations. The target
 * functions hand a table type or a lambda to the ReferenceDatabase, which supplies the connection,
 * while storeContamination works on a connection its caller already holds. The contamination and
 * target tables are created and dropped together. Both saveTarget and storeContamination put their
 * lookup and the write it decides into one savepoint, and log only after that savepoint has ended.
 */
#include "Chemistry/Database/ReferenceDatabaseTargets.hpp"

#include "Chemistry/Database/ContaminationTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Database/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// The local static is built on the first call, so it does not depend on the order in which globals
// of other source files are initialized.
const platform::Logger& logger() {
    static const platform::Logger logger("Chemistry", "ReferenceDataBase+Targets");
    return logger;
}

} // namespace

bool targetTableExists(const ReferenceDatabase& database) { return database.tableExists<TargetTable>(); }

bool targetColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<TargetTable>(column);
}

void createTargetTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        ContaminationTable::createTable(c);
        TargetTable::createTable(c);
    });
}

void dropTargetTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        ContaminationTable::dropTable(c);
        TargetTable::dropTable(c);
    });
}

// Only the id is compared: a record whose other fields differ from the stored row still counts as
// contained.
bool containsTarget(const ReferenceDatabase& database, const TargetRecord& target) {
    return containsTarget(database, target.id);
}

bool containsTarget(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<TargetTable>(uuid);
}

bool containsTargetIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check([&](Connection& c) { return TargetTable::containsIdentifier(identifier, c); });
}

std::optional<TargetRecord> target(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<TargetTable>(uuid);
}

std::optional<TargetRecord> targetIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.withConnection([&](Connection& c) { return TargetTable::targetWithIdentifier(identifier, c); });
}

std::optional<TargetRecord> firstTarget(const ReferenceDatabase& database, const std::string& name) {
    return database.firstItemMatching<TargetTable>(name);
}

std::vector<TargetRecord> allTargets(const ReferenceDatabase& database) { return database.allItems<TargetTable>(); }

// A map has one entry per name, so targets sharing a name cannot all appear here; the pairs of
// targetCatalogList leave room for repeats.
std::map<std::string, platform::UUID> targetNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<TargetTable>();
}

std::vector<std::pair<std::string, platform::UUID>> targetCatalogList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return TargetTable::catalogList(c); });
}

void saveTarget(const ReferenceDatabase& database, const TargetRecord& target) {
    // Set inside the lambda and read after perform returns, so that the log line names the branch
    // that ran.
    bool stored = false;
    database.perform([&](Connection& c) {
        detail::inSavepoint(c, [&] {
            stored = TargetTable::contains(target.id, c);
            if (stored)
                TargetTable::update(target, target.id, c);
            else
                TargetTable::insert(target, c);
        });
    });
    logger().info("{}{}", stored ? " updated target " : " inserted new target ", target.name);
}

void deleteTarget(const ReferenceDatabase& database, const TargetRecord& target) {
    database.delete_<TargetTable>(target.id);
}

// Yields the contamination to use from now on: the argument if its UUID is stored, an equal stored
// row, or the newly inserted one. The result is empty when a species finds no line type. Callers
// should continue with the returned value, since its UUIDs can differ from those they passed.
std::optional<Contamination> storeContamination(const ReferenceDatabase& database, const Contamination& contamination,
                                                Connection& connection) {
    enum class Outcome { stored, unmatched, matched, added };
    Outcome outcome = Outcome::stored;
    Contamination result = contamination;
    detail::inSavepoint(connection, [&] {
        if (ContaminationTable::contains(contamination.uuid, connection)) return;
        // The species as the database keeps them (added when no stored line type matches).
        const auto stored = [&](const std::optional<LineType>& lineType) -> std::optional<std::optional<LineType>> {
            // The two optional levels mean different things: an empty outer one is a failed match,
            // an empty inner one is a species that was not given. With a specie but no reference
            // species, both outer levels are filled and the work goes on.
            if (!lineType) return std::optional<LineType>();
            auto found = matchLineType(database, *lineType, std::nullopt, std::nullopt);
            if (!found) return std::nullopt;
            return found;
        };
        const auto specie = stored(result.specie());
        // A failed specie already settles the outcome, so the reference species is then not looked
        // up.
        const auto reference = specie ? stored(result.referenceSpecie()) : std::nullopt;
        if (!specie || !reference) {
            outcome = Outcome::unmatched;
            return;
        }
        // The database's own line type UUIDs must be in place before the comparison below and
        // before the insert; a species that was not given leaves its field as it came.
        if (*specie) result.specieUUID = (*specie)->uuid;
        if (*reference) result.referenceSpecieUUID = (*reference)->uuid;
        const auto uuidOf = [](const std::optional<LineType>& l) {
            return l ? std::optional(l->uuid) : std::nullopt;
        };
        // The query narrows the rows to this pair of species; equality then decides, and the first
        // equal row replaces the result, UUID included.
        for (auto& candidate : ContaminationTable::items(uuidOf(*specie), uuidOf(*reference), connection)) {
            if (candidate == result) {
                result = std::move(candidate);
                outcome = Outcome::matched;
                return;
            }
        }
        ContaminationTable::insert(result, connection);
        outcome = Outcome::added;
    });
    switch (outcome) {
    case Outcome::stored: return contamination;
    case Outcome::unmatched: return std::nullopt;
    case Outcome::matched:
        logger().info("matched existing contamination {} in reference database", specieFormula(result));
        return result;
    case Outcome::added:
        logger().notice("added contamination {} to reference database", specieFormula(result));
        return result;
    }
    // Each enumerator returns above; this line gives the function a value on the remaining formal
    // path.
    return std::nullopt;
}

} // namespace chemistry
