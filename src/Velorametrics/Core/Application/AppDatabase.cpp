#include "Velorametrics/Core/Application/AppDatabase.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <type_traits>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/Targets/TargetTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/Backup.hpp"
#include "ReferenceDatabase/DatabaseDate.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Application/InstalledContent.hpp"
#include "Velorametrics/Core/Application/LayoutDatabase.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {

namespace fs = std::filesystem;
using referencedatabase::Connection;
using referencedatabase::ConnectionLock;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Savepoint;

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "AppDatabase");
    return instance;
}

/// One step of the schema history: from `from` to `from + 1`.
struct MigrationStep {
    std::int32_t from;
    /// Whether the change is already in the file although its version is older; none: always change.
    std::function<bool(Connection&)> probe;
    std::function<void(Connection&)> change;
    /// Logged at default level after the change.
    std::vector<std::string> changedMessages;
    /// Logged at error level when the probe column exists.
    std::string mismatchMessage;
};

template <typename Table> std::function<bool(Connection&)> probe(const char* column) {
    return [column](Connection& c) { return Table::columnExists(column, c); };
}

const std::vector<MigrationStep>& migrationSteps() {
    using namespace chemistry;
    using instruments::WaveformDefinitionTable;
    static const std::vector<MigrationStep> steps{
        {23,
         nullptr,
         [](Connection& c) {
             ClusterTypeTable::createClusterColumn(c);
             ClusterTypeTable::addClusterColumn(c);
         },
         {" Added column cluster to ClusterTypeTable -> userVersion: 24"},
         ""},
        {24,
         nullptr,
         [](Connection& c) { SpectrumTemplateTable::addNotesColumn(c); },
         {" Added column notes to SpectrumTemplateTable -> userVersion: 25"},
         ""},
        {25,
         probe<TargetTable>("solventID"),
         [](Connection& c) { TargetTable::addSolventColumns(c); },
         {" Added column solventID to TargetTable -> userVersion: 26"},
         " User version is 25, but the true database version at least 26"},
        {26,
         probe<LineTypeTable>("isMainIsotopologue"),
         [](Connection& c) { LineTypeTable::addIsMainIsotopologueColumn(c); },
         {" Added column isMainIsotopologue to LineTypeTable -> userVersion: 27"},
         " User version is 26, but the true database version at least 27"},
        {27,
         probe<LineTypeTable>("mainIsotopologue"),
         [](Connection& c) { LineTypeTable::addMainIsotopologueColumn(c); },
         {" Added column mainIsotopologue to LineTypeTable -> userVersion: 28"},
         " User version is 27, but the true database version at least 28"},
        {28,
         probe<LineTypeTable>("orderedChemicalFormula"),
         [](Connection& c) {
             LineTypeTable::addOrderedChemicalFormulaColumn(c);
             logger().notice(" Added column orderedChemicalFormula to LineTypeTable");
             LineTypeTable::addSmilesColumn(c);
             logger().notice(" Added column smiles to LineTypeTable");
             LineTypeTable::addInChIColumn(c);
             logger().notice(" Added column inChI to LineTypeTable");
             logger().error(" Requested an update of all line types in databse -> userVersion: 29");
         },
         {},
         " User version is 28, but the true database version at least 29"},
        {29,
         probe<LineTypeTable>("isDefault"),
         [](Connection& c) { LineTypeTable::addIsDefaultColumn(c); },
         {" Added column isDefault to LineTypeTable"},
         " User version is 29, but the true database version at least 30"},
        {30,
         probe<ClusterTypeTable>("isDefault"),
         [](Connection& c) {
             ClusterTypeTable::createIsDefaultColumn(c);
             CompositionTypeTable::addIsDefaultColumn(c);
             TargetTable::addIsDefaultColumn(c);
             TemplateTypeTable::addIsDefaultColumn(c);
             ClusterTypeLibraryTable::createIsDefaultColumn(c);
             CompositionTypeLibraryTable::createIsDefaultColumn(c);
             LineTypeLibraryTable::addIsDefaultColumn(c);
             SpectrumTemplateTable::addIsDefaultColumn(c);
         },
         {" Added column isDefault to almost all tables"},
         " User version is 30, but the true database version at least 31"},
        {31,
         probe<WaveformDefinitionTable>("minimumNoise"),
         [](Connection& c) {
             WaveformDefinitionTable::addMinimumNoiseColumn(c);
             WaveformDefinitionTable::addFixedGainRecordingColumn(c);
         },
         {" Added columns minimumNoise and fixedGainRecording to WaveformDefinitionTable"},
         " User version is 31, but the true database version at least 32"},
        {32,
         probe<WaveformDefinitionTable>("isReferenceForAlternateTarget"),
         [](Connection& c) { WaveformDefinitionTable::addIsReferenceForAlternateTargetColumn(c); },
         {" Added isReferenceForAlternateTarget columns to WaveformDefinitionTable"},
         " User version is 32, but the true database version at least 33"},
    };
    return steps;
}

/// Rewrites every line type whole, so that the columns added from 28 on take their values from
/// the line type model.
void rewriteAllLineTypes(Connection& c) {
    for (const auto& lineType : chemistry::LineTypeTable::allItems(c)) chemistry::LineTypeTable::update(lineType, c);
    logger().error(" Updated all line types in databse");
}

/// A catalog row overwritten from a newer reference database carries the source's revision,
/// not the stored one raised by one as a save does.
void takeRevision(const char* table, const platform::UUID& uuid, std::int64_t revision, Connection& target) {
    referencedatabase::Statement statement(target, "UPDATE " + referencedatabase::quoteIdentifier(table) +
                                                       " SET \"revision\" = ? WHERE \"uuid\" = ?");
    statement.bindAll(revision, uuid);
    statement.run();
}

/// Writes a catalog row of the source (inserted when `stored` is false) with the list `items`
/// in place of its own: the table's own writes would also rewrite every item row, undoing what the
/// update decided for each of them (a row the user changed among them). The row keeps the
/// source's revision.
template <typename Table, typename Record, typename SetList>
void writeCatalogRow(const Record& catalog, bool stored, const std::vector<platform::UUID>& items, const char* table,
                     SetList setList, Connection& target) {
    auto row = catalog;
    row.catalogItems.clear();
    if (stored)
        Table::update(row, target);
    else
        Table::insert(row, target);
    setList(items, catalog.uuid, target);
    takeRevision(table, catalog.uuid, catalog.revision, target);
}

/// When and by which build a row of "LineType" or "ClusterType" was written.
struct RowStamp {
    std::string updatedAt;
    std::int64_t build = 0;
};

std::optional<RowStamp> rowStamp(const char* table, const platform::UUID& uuid, Connection& connection) {
    referencedatabase::Statement statement(connection, "SELECT \"updatedAt\", \"build\" FROM " +
                                                           referencedatabase::quoteIdentifier(table) +
                                                           " WHERE \"uuid\" = ? LIMIT 1");
    statement.bind(1, uuid);
    if (!statement.step()) return std::nullopt;
    return RowStamp{statement.text(0), statement.int64(1)};
}

/// A row the update wrote keeps the stamp of the source's row, so that it is not taken for the
/// user's own change at the next update. A stamp from the future or one that is no date is
/// replaced by the present.
void takeStamp(const char* table, const platform::UUID& uuid, const RowStamp& stamp, Connection& target) {
    const auto now = platform::Date::now();
    const auto date = referencedatabase::databaseDate(stamp.updatedAt);
    const std::string updatedAt = referencedatabase::databaseDateText(date && *date <= now ? *date : now);
    referencedatabase::Statement statement(target, "UPDATE " + referencedatabase::quoteIdentifier(table) +
                                                       " SET \"updatedAt\" = ?, \"build\" = ? WHERE \"uuid\" = ?");
    statement.bindAll(updatedAt, stamp.build, uuid);
    statement.run();
}

/// What bringing one row of a newer reference database into the user's database did.
/// A kept row either changed since the program recorded it, or differs from the source in a
/// database of a build that kept no record (`keptUnrecorded`); a row the program installed and
/// the user deleted stays deleted (`keptDeleted`).
enum class RowSync { inserted, upToDate, overwritten, keptUsers, keptUnrecorded, keptDeleted };

/// The rows of a newer reference database that an update brings in, read whole before the
/// user's database is touched.
struct DownloadedDefaults {
    std::vector<std::vector<platform::UUID>> compatibilities;
    std::vector<chemistry::LineTypeLibraryRecord> lineCatalogs;
    std::vector<chemistry::ClusterTypeCatalogRecord> clusterCatalogs;
    /// The ions and clusters of the default cluster types, by UUID.
    std::map<platform::UUID, chemistry::LineType> referencedLineTypes;
    std::map<platform::UUID, RowStamp> lineTypeStamps, clusterTypeStamps;
    /// The digests of the content of the rows (InstalledContent).
    std::map<platform::UUID, std::string> lineTypeDigests, clusterTypeDigests;
    /// The rows that the source's own record does not call the program's: a user's database,
    /// exported, carries the user's edits, which stay the user's wherever they are imported.
    std::set<platform::UUID> usersLineTypes, usersClusterTypes;
    bool sourceHasRecord = false;

    static DownloadedDefaults read(Connection& source) {
        using namespace chemistry;
        DownloadedDefaults defaults;
        defaults.sourceHasRecord = InstalledContent::exists(source);
        defaults.compatibilities = CompatibilityTable::allRecords(source);
        for (auto& catalog : LineTypeLibraryTable::allItems(source)) {
            if (!catalog.isDefault) continue;
            for (const auto& lineType : catalog.catalogItems) defaults.stampLineType(lineType.uuid, source);
            defaults.lineCatalogs.push_back(std::move(catalog));
        }
        for (auto& catalog : ClusterTypeLibraryTable::allItems(source)) {
            if (!catalog.isDefault) continue;
            for (const auto& clusterType : catalog.catalogItems) {
                if (const auto stamp = rowStamp("ClusterType", clusterType.uuid, source))
                    defaults.clusterTypeStamps[clusterType.uuid] = *stamp;
                if (auto digest = InstalledContent::digest(InstalledContent::clusterTypes, clusterType.uuid, source)) {
                    if (defaults.sourceHasRecord &&
                        InstalledContent::recorded(InstalledContent::clusterTypes, clusterType.uuid, source) != digest)
                        defaults.usersClusterTypes.insert(clusterType.uuid);
                    defaults.clusterTypeDigests[clusterType.uuid] = std::move(*digest);
                }
                for (const auto& uuid : {clusterType.ionUUID, clusterType.clusterUUID}) {
                    if (defaults.referencedLineTypes.contains(uuid)) continue;
                    if (auto lineType = LineTypeTable::item(uuid, source)) {
                        defaults.referencedLineTypes.emplace(uuid, std::move(*lineType));
                        defaults.stampLineType(uuid, source);
                    }
                }
            }
            defaults.clusterCatalogs.push_back(std::move(catalog));
        }
        return defaults;
    }

    void stampLineType(const platform::UUID& uuid, Connection& source) {
        if (lineTypeStamps.contains(uuid)) return;
        if (const auto stamp = rowStamp("LineType", uuid, source)) lineTypeStamps[uuid] = *stamp;
        if (auto digest = InstalledContent::digest(InstalledContent::lineTypes, uuid, source)) {
            if (sourceHasRecord && InstalledContent::recorded(InstalledContent::lineTypes, uuid, source) != digest)
                usersLineTypes.insert(uuid);
            lineTypeDigests[uuid] = std::move(*digest);
        }
    }
};

/// Whether the user's row already holds the source's item: the row of its UUID, compared by its
/// stored fields. The types' own equality is a looser match (chemical identity for a line type, the
/// same UUID for a cluster type), under which a shipped fix of a name, a note or a molecule would
/// count as up to date and never arrive.
template <typename Item> bool holds(const std::optional<Item>& stored, const Item& item) {
    return stored && Item::differingFields(*stored, item).none();
}

const std::map<platform::UUID, std::string>& builtInDigests();

/// Whether the user's row is the program's to bring up to date (none) or to be kept: it is the
/// program's when it holds what the program recorded when it last wrote the row, or, without a
/// record (a database of an earlier build), what the source holds or what the program makes of a
/// built-in type, but for the program's own decisions and the stamps.
std::optional<RowSync> keptRow(std::string_view table, const platform::UUID& uuid,
                               const std::optional<std::string>& sourceDigest, Connection& target) {
    const auto content = InstalledContent::digest(table, uuid, target);
    if (!content || (sourceDigest && content == sourceDigest)) return std::nullopt;
    if (const auto record = InstalledContent::recorded(table, uuid, target))
        return record == content ? std::nullopt : std::optional(RowSync::keptUsers);
    if (table == InstalledContent::lineTypes) {
        const auto builtIn = builtInDigests().find(uuid);
        if (builtIn != builtInDigests().end() && builtIn->second == content) return std::nullopt;
    }
    return RowSync::keptUnrecorded;
}

/// Inserts the item when the user's table lacks its UUID and overwrites the row when it differs,
/// unless the user changed the row since the program wrote it, or deleted it: a missing row whose
/// record says the program installed it was deleted by the user, and the record stays, so that
/// later updates keep the deletion too. A row the update writes or finds
/// up to date is recorded as the program's, unless the source's own record says it is the user's
/// (`sourceUsers`). A flag the user set stays as the user set it.
template <typename Table, typename Item>
RowSync syncRow(const Item& item, std::string_view table, const std::map<platform::UUID, RowStamp>& stamps,
                const std::map<platform::UUID, std::string>& digests, const std::set<platform::UUID>& sourceUsers,
                Connection& target) {
    const auto stored = Table::item(item.uuid, target);
    const auto found = stamps.find(item.uuid);
    const auto sourceStamp = found == stamps.end() ? std::nullopt : std::optional(found->second);
    const auto digest = digests.find(item.uuid);
    const auto sourceDigest = digest == digests.end() ? std::nullopt : std::optional(digest->second);
    const bool programs = !sourceUsers.contains(item.uuid);
    if (holds(stored, item)) {
        if (programs) InstalledContent::recordStored(table, item.uuid, target);
        return RowSync::upToDate;
    }
    if (stored) {
        if (const auto kept = keptRow(table, item.uuid, sourceDigest, target)) return *kept;
    } else if (InstalledContent::recorded(table, item.uuid, target)) {
        return RowSync::keptDeleted;
    }
    const auto usersFlags =
        stored ? InstalledContent::usersFlags(table, item.uuid, target) : InstalledContent::Flags{};
    if (stored)
        Table::update(item, target);
    else
        Table::insert(item, target);
    if (sourceStamp) takeStamp(std::string(table).c_str(), item.uuid, *sourceStamp, target);
    if (programs) InstalledContent::recordStored(table, item.uuid, target);
    InstalledContent::restoreFlags(table, item.uuid, usersFlags, target);
    return stored ? RowSync::overwritten : RowSync::inserted;
}

void mergeCompatibilities(const DownloadedDefaults& source, Connection& target) {
    using chemistry::CompatibilityTable;
    for (const auto& record : source.compatibilities) {
        if (record.size() < 2 || CompatibilityTable::contains(record[0], target)) continue;
        CompatibilityTable::insert(record[0], record[1], target);
    }
}

void keep(AppDatabase::UpdateReport& report, const std::string& what, RowSync why = RowSync::keptUsers) {
    if (why == RowSync::keptDeleted) {
        logger().notice("kept {} deleted in user dabase: the user deleted it since the program installed it", what);
        report.keptDeletedRows.push_back(what);
        return;
    }
    if (why == RowSync::keptUnrecorded)
        logger().notice("kept {} in user dabase: it differs from the download, and no record says the program "
                        "installed it as it is",
                        what);
    else
        logger().notice("kept {} in user dabase: changed there since the program installed it", what);
    report.keptUserRows.push_back(what);
}

/// Copies the line type with the UUID unless already handled in `processed`; a UUID the source
/// lacks is skipped (and not recorded).
void syncReferencedLineType(const platform::UUID& uuid, std::set<platform::UUID>& processed,
                            const DownloadedDefaults& source, Connection& target, AppDatabase::UpdateReport& report) {
    using chemistry::LineTypeTable;
    if (processed.contains(uuid)) return;
    const auto lineType = source.referencedLineTypes.find(uuid);
    if (lineType == source.referencedLineTypes.end()) return;
    const auto& type = lineType->second;
    const auto sync =
        syncRow<LineTypeTable>(type, InstalledContent::lineTypes, source.lineTypeStamps, source.lineTypeDigests,
                               source.usersLineTypes, target);
    switch (sync) {
    case RowSync::inserted: logger().debug("add {} to user dabase", type.formula()); break;
    case RowSync::overwritten: logger().debug("update {} in user dabase", type.formula()); break;
    case RowSync::keptUsers:
    case RowSync::keptUnrecorded:
    case RowSync::keptDeleted: keep(report, "line type " + type.formula(), sync); break;
    case RowSync::upToDate: break;
    }
    processed.insert(uuid);
}

/// What the verification of default catalogs needs to know of one kind of catalog: its tables,
/// the stamps of its items, how it reads its stored revision and writes its item list, and its
/// log lines.
struct LineCatalogKind {
    using CatalogTable = chemistry::LineTypeLibraryTable;
    using ItemTable = chemistry::LineTypeTable;
    static constexpr const char* catalogTable = "LineTypeLibrary";
    static constexpr const char* itemTable = "LineType";
    static const auto& catalogs(const DownloadedDefaults& source) { return source.lineCatalogs; }
    static const auto& stamps(const DownloadedDefaults& source) { return source.lineTypeStamps; }
    static const auto& digests(const DownloadedDefaults& source) { return source.lineTypeDigests; }
    static const auto& sourceUsers(const DownloadedDefaults& source) { return source.usersLineTypes; }
    static std::optional<std::int64_t> revision(const platform::UUID& uuid, Connection& c) {
        return CatalogTable::storedRevision(uuid, c);
    }
    static void setItems(const std::vector<platform::UUID>& uuids, const platform::UUID& uuid, Connection& c) {
        CatalogTable::updateLineTypeUUIDs(uuids, uuid, c);
    }
    static std::vector<platform::UUID> storedItems(const platform::UUID& uuid, Connection& c) {
        const auto lists = CatalogTable::lineTypeUUIDsByLibrary(c);
        const auto found = lists.find(uuid);
        return found == lists.end() ? std::vector<platform::UUID>{} : found->second;
    }
    static std::string itemName(const chemistry::LineType& type) { return "line type " + type.formula(); }
    /// The line catalogs' own items need nothing before them.
    static void syncReferences(const chemistry::LineType&, std::set<platform::UUID>&, const DownloadedDefaults&,
                               Connection&, AppDatabase::UpdateReport&) {}
    template <typename Catalog> static void logVerify(const Catalog& catalog) {
        logger().debug("Verify default line catalog {}:", catalog.name);
    }
    template <typename Catalog> static void logItem(RowSync sync, const chemistry::LineType& type, const Catalog& catalog,
                                                    AppDatabase::UpdateReport& report) {
        switch (sync) {
        case RowSync::inserted: logger().debug("add {} of {} to user dabase", type.formula(), catalog.name); break;
        case RowSync::upToDate:
            logger().debug("{} of {} is up to date in user dabase", type.formula(), catalog.name);
            break;
        case RowSync::overwritten: logger().debug("update {} of {} in user dabase", type.formula(), catalog.name); break;
        case RowSync::keptUsers:
        case RowSync::keptUnrecorded:
        case RowSync::keptDeleted: keep(report, "line type " + type.formula() + " of " + catalog.name, sync); break;
        }
    }
    template <typename Catalog> static void logInsert(const Catalog& catalog) {
        logger().debug("insert {} line catalog in user dabase", catalog.name);
    }
    template <typename Catalog> static void logUpdate(const Catalog& catalog, std::int64_t stored) {
        logger().debug("update {} ({}) line catalog to ({}) in user dabase", catalog.name, stored, catalog.revision);
    }
    template <typename Catalog> static void logMatches(const Catalog& catalog, std::int64_t stored) {
        logger().debug("line catalog {}'s revision {} in user dabase matches the default catalog", catalog.name, stored);
    }
};

struct ClusterCatalogKind {
    using CatalogTable = chemistry::ClusterTypeLibraryTable;
    using ItemTable = chemistry::ClusterTypeTable;
    static constexpr const char* catalogTable = "ClusterTypeLibrary";
    static constexpr const char* itemTable = "ClusterType";
    static const auto& catalogs(const DownloadedDefaults& source) { return source.clusterCatalogs; }
    static const auto& stamps(const DownloadedDefaults& source) { return source.clusterTypeStamps; }
    static const auto& digests(const DownloadedDefaults& source) { return source.clusterTypeDigests; }
    static const auto& sourceUsers(const DownloadedDefaults& source) { return source.usersClusterTypes; }
    static std::optional<std::int64_t> revision(const platform::UUID& uuid, Connection& c) {
        return CatalogTable::revision(uuid, c);
    }
    static void setItems(const std::vector<platform::UUID>& uuids, const platform::UUID& uuid, Connection& c) {
        CatalogTable::setClusterTypeUUIDs(uuids, uuid, c);
    }
    static std::vector<platform::UUID> storedItems(const platform::UUID& uuid, Connection& c) {
        const auto lists = CatalogTable::clusterTypeUUIDs(c);
        const auto found = lists.find(uuid);
        return found == lists.end() ? std::vector<platform::UUID>{} : found->second;
    }
    static std::string itemName(const chemistry::ClusterType& type) { return "cluster type " + type.name; }
    /// A cluster type's ion and cluster line types come before it.
    static void syncReferences(const chemistry::ClusterType& type, std::set<platform::UUID>& lineTypes,
                               const DownloadedDefaults& source, Connection& target, AppDatabase::UpdateReport& report) {
        syncReferencedLineType(type.ionUUID, lineTypes, source, target, report);
        syncReferencedLineType(type.clusterUUID, lineTypes, source, target, report);
    }
    template <typename Catalog> static void logVerify(const Catalog& catalog) {
        logger().debug("Verify default cluster catalog {}:", catalog.name);
    }
    template <typename Catalog> static void logItem(RowSync sync, const chemistry::ClusterType& type,
                                                    const Catalog& catalog, AppDatabase::UpdateReport& report) {
        switch (sync) {
        case RowSync::inserted: logger().debug("add {} cluster type to user dabase", type.name); break;
        case RowSync::upToDate:
            logger().debug("{} of cluster catalog {} is up to date in user dabase", type.name, catalog.name);
            break;
        case RowSync::overwritten:
            logger().debug("update cluster type {} of {} in user dabase", type.name, catalog.name);
            break;
        case RowSync::keptUsers:
        case RowSync::keptUnrecorded:
        case RowSync::keptDeleted: keep(report, "cluster type " + type.name + " of " + catalog.name, sync); break;
        }
    }
    template <typename Catalog> static void logInsert(const Catalog& catalog) {
        logger().debug("insert cluster catalog {} in user dabase", catalog.name);
    }
    template <typename Catalog> static void logUpdate(const Catalog& catalog, std::int64_t stored) {
        logger().debug("update cluster catalog {} ({})  to ({}) in user dabase", catalog.name, stored,
                       catalog.revision);
    }
    template <typename Catalog> static void logMatches(const Catalog& catalog, std::int64_t stored) {
        logger().debug("cluster catalog {}'s revision {} in user dabase matches the default catalog", catalog.name,
                       stored);
    }
};

/// Brings the source's default catalogs of one kind into the user's database: each item (after
/// what it refers to) once, then the catalog row when it is missing or of a lower revision. A
/// catalog the user has gets what the shipped one changed put onto the user's list, at whatever
/// revision, as a catalog window's save puts its changes onto the stored list: against the
/// members the program last installed for it (InstalledContent), the members the shipped catalog
/// gained come in and those it dropped go, while a shipped member the user took out of the list
/// stays out (named in the report) and one the user deleted stays deleted. A catalog without that
/// record (installed by an earlier build) takes a newer revision's list whole, and otherwise the
/// members the user's database never held.
template <typename Kind>
void verifyDefaultCatalogs(const DownloadedDefaults& source, Connection& target, AppDatabase::UpdateReport& report) {
    std::set<platform::UUID> items;
    std::set<platform::UUID> referenced;
    // Whether the user's database held the item, or the program's record of it, before the update.
    std::map<platform::UUID, bool> known;
    for (const auto& catalog : Kind::catalogs(source)) {
        Kind::logVerify(catalog);
        for (const auto& item : catalog.catalogItems) {
            if (items.contains(item.uuid)) continue;
            known[item.uuid] = Kind::ItemTable::contains(item.uuid, target) ||
                               InstalledContent::recorded(Kind::itemTable, item.uuid, target).has_value();
            Kind::syncReferences(item, referenced, source, target, report);
            const auto sync = syncRow<typename Kind::ItemTable>(item, Kind::itemTable, Kind::stamps(source),
                                                                Kind::digests(source), Kind::sourceUsers(source), target);
            Kind::logItem(sync, item, catalog, report);
            items.insert(item.uuid);
        }
        // A type the user deleted and the update kept deleted is listed by no catalog.
        std::vector<platform::UUID> shipped, held;
        for (const auto& item : catalog.catalogItems) {
            if (!Kind::ItemTable::contains(item.uuid, target)) continue;
            shipped.push_back(item.uuid);
            if (known.at(item.uuid)) held.push_back(item.uuid);
        }
        std::vector<platform::UUID> members;
        for (const auto& item : catalog.catalogItems) members.push_back(item.uuid);
        const auto installed = InstalledContent::recordedMembers(Kind::catalogTable, catalog.uuid, target);
        InstalledContent::recordMembers(Kind::catalogTable, catalog.uuid, members, target);
        const auto revision = Kind::revision(catalog.uuid, target);
        if (!revision) {
            Kind::logInsert(catalog);
            writeCatalogRow<typename Kind::CatalogTable>(catalog, false, shipped, Kind::catalogTable, Kind::setItems,
                                                         target);
            continue;
        }
        const auto stored = Kind::storedItems(catalog.uuid, target);
        const bool newer = *revision < catalog.revision;
        const auto merged = installed ? chemistry::detail::mergedUUIDs(stored, shipped, *installed)
                            : newer   ? shipped
                                      : chemistry::detail::mergedUUIDs(stored, shipped, held);
        std::set<platform::UUID> named;
        for (const auto& item : catalog.catalogItems)
            if (std::find(merged.begin(), merged.end(), item.uuid) == merged.end() &&
                Kind::ItemTable::contains(item.uuid, target) && named.insert(item.uuid).second) {
                const auto what = Kind::itemName(item) + " of " + catalog.name;
                logger().notice("kept {} out of the catalog in user dabase: the user removed it from the list", what);
                report.keptRemovedMembers.push_back(what);
            }
        if (newer) {
            Kind::logUpdate(catalog, *revision);
            writeCatalogRow<typename Kind::CatalogTable>(catalog, true, merged, Kind::catalogTable, Kind::setItems,
                                                         target);
        } else {
            Kind::logMatches(catalog, *revision);
            if (merged == stored) continue;
            for (const auto& uuid : merged)
                if (std::find(stored.begin(), stored.end(), uuid) == stored.end())
                    logger().debug("add {} to the list of {} in user dabase", uuid.uuidString(), catalog.name);
            // The list takes the gained members; the revision stays the user's, so that a
            // later shipped revision still counts as newer.
            Kind::setItems(merged, catalog.uuid, target);
            takeRevision(Kind::catalogTable, catalog.uuid, *revision, target);
        }
    }
}

/// A line type as a species: formula, ion type and charge.
using Species = std::tuple<std::string, customunits::IonType, std::int64_t>;
Species speciesOf(const chemistry::LineType& type) {
    return {type.formula(), type.ionType, static_cast<std::int64_t>(type.degreeOfIonisation)};
}

/// The line types the user's default line catalogs list, as an earlier build installed them:
/// read before the update brings the source's catalogs in.
std::set<platform::UUID> listedByDefaultCatalogs(Connection& c) {
    std::set<platform::UUID> listed;
    referencedatabase::Statement statement(c, "SELECT \"lineTypes\" FROM \"LineTypeLibrary\" WHERE \"isDefault\" != 0");
    while (statement.step()) {
        if (statement.isNull(0)) continue;
        if (const auto list = chemistry::UUIDArray::fromColumnValue(statement.blob(0)))
            for (const auto& uuid : list->uuids()) listed.insert(uuid);
    }
    return listed;
}

/// Points every reference to the line type `from` at `to`: the ion, cluster and molecule of the
/// cluster types and the main isotopologue of the line types. These are the program's writes:
/// a row that was the program's stays so.
void repointLineType(const platform::UUID& from, const platform::UUID& to, Connection& c) {
    const auto repoint = [&](std::string_view table, const char* column) {
        std::vector<platform::UUID> rows;
        referencedatabase::Statement find(c, "SELECT \"uuid\" FROM " + referencedatabase::quoteIdentifier(std::string(table)) +
                                                 " WHERE upper(" + referencedatabase::quoteIdentifier(column) + ") = ?");
        find.bind(1, from.uuidString());
        while (find.step())
            if (const auto uuid = platform::UUID::fromString(find.text(0))) rows.push_back(*uuid);
        for (const auto& uuid : rows) {
            InstalledContent::ProgramWrite write(table, uuid, c);
            referencedatabase::Statement set(c, "UPDATE " + referencedatabase::quoteIdentifier(std::string(table)) +
                                                    " SET " + referencedatabase::quoteIdentifier(column) +
                                                    " = ? WHERE \"uuid\" = ?");
            set.bindAll(to.uuidString(), uuid);
            set.run();
            write.done();
        }
    };
    repoint(InstalledContent::clusterTypes, "ion");
    repoint(InstalledContent::clusterTypes, "cluster");
    repoint(InstalledContent::clusterTypes, "molecule");
    repoint(InstalledContent::lineTypes, "mainIsotopologue");
}

/// Earlier builds shipped their default line types under other identifiers, so that an update
/// put the new ones beside them: each species twice. A row of a species the source ships under
/// another identifier, which the program never recorded as its own, is such a row when an
/// earlier build installed it (its default catalog listed it, or it was made on another machine
/// than this one: the shipped set is made elsewhere) and it holds what its successor holds (the
/// user never changed it): it is merged into the successor, so that catalogs, template types,
/// cluster types and main isotopologues name the successor, a compatibility record leads whoever
/// names the old identifier to it, and the old row goes. One the user changed stays, but no
/// longer as the default type or main isotopologue of its species: the successor is, and the
/// user may merge the two. A type the user made on this machine is never touched.
void mergeEarlierDefaults(const DownloadedDefaults& source, const std::set<platform::UUID>& installedByEarlier,
                          Connection& target, AppDatabase::UpdateReport& report) {
    using chemistry::CompatibilityTable;
    using chemistry::LineTypeTable;
    std::map<Species, platform::UUID> successors;
    std::set<platform::UUID> shipped;
    for (const auto& catalog : source.lineCatalogs)
        for (const auto& item : catalog.catalogItems) {
            successors.emplace(speciesOf(item), item.uuid);
            shipped.insert(item.uuid);
        }
    for (const auto& [uuid, type] : source.referencedLineTypes) shipped.insert(uuid);
    std::set<platform::UUID> superseded;
    for (const auto& record : CompatibilityTable::allRecords(target))
        if (!record.empty()) superseded.insert(record.front());

    std::map<platform::UUID, std::string> successorDigests;
    const auto here = chemistry::ChemistryInfo::machineIdentifier();
    for (const auto& type : LineTypeTable::allItems(target)) {
        if (shipped.contains(type.uuid) || superseded.contains(type.uuid)) continue;
        const auto successor = successors.find(speciesOf(type));
        if (successor == successors.end()) continue;
        if (InstalledContent::recorded(InstalledContent::lineTypes, type.uuid, target)) continue;
        if (!installedByEarlier.contains(type.uuid) && type.createdOn == here) continue;
        const auto& successorID = successor->second;
        if (!successorDigests.contains(successorID)) {
            const auto digest = InstalledContent::digest(InstalledContent::lineTypes, successorID, target);
            if (!digest) continue;
            successorDigests.emplace(successorID, *digest);
        }
        const auto content = InstalledContent::digest(InstalledContent::lineTypes, type.uuid, target);
        if (content == successorDigests.at(successorID)) {
            for (const auto& earlier : CompatibilityTable::compatibles(type.uuid, target).value_or(
                     std::vector<platform::UUID>{}))
                CompatibilityTable::update(earlier, successorID, target);
            CompatibilityTable::insert(type.uuid, successorID, target);
            repointLineType(type.uuid, successorID, target);
            chemistry::replaceLineTypesInLibraries({type.uuid}, successorID, target);
            chemistry::replaceLineTypesInTemplateTypes({type.uuid}, successorID, target);
            logger().notice("merged line type {} {} of an earlier build into {} in user dabase", type.formula(),
                            type.uuid.uuidString(), successorID.uuidString());
            report.mergedEarlierRows.push_back("line type " + type.formula());
        } else if (type.isDefault || type.isMainIsotopologue.value_or(false)) {
            referencedatabase::Statement plain(target, "UPDATE \"LineType\" SET \"isDefault\" = 0, "
                                                       "\"isMainIsotopologue\" = CASE WHEN \"isMainIsotopologue\" IS "
                                                       "NULL THEN NULL ELSE 0 END WHERE \"uuid\" = ?");
            plain.bindAll(type.uuid);
            plain.run();
            logger().notice("kept line type {} {} of an earlier build in user dabase: it differs from {}, the "
                            "default type of its element now",
                            type.formula(), type.uuid.uuidString(), successorID.uuidString());
            report.keptUserRows.push_back("line type " + type.formula() + " of an earlier build");
        }
    }
}

/// The digests of the built-in line types as the program makes them: earlier builds stored them
/// so, and kept no record of it.
const std::map<platform::UUID, std::string>& builtInDigests() {
    static const std::map<platform::UUID, std::string> digests = [] {
        using chemistry::LineType;
        LayoutDatabase scratch;
        chemistry::prepareReferenceDatabase(scratch);
        auto& c = *scratch.database();
        std::map<platform::UUID, std::string> result;
        for (const auto& type : {LineType::hydrogen(), LineType::hydrogenAnion(), LineType::water(),
                                 LineType::hydroxide(), LineType::carbon(), LineType::oxygen(), LineType::sodium(),
                                 LineType::potassium(), LineType::rhodium()}) {
            chemistry::LineTypeTable::insert(type, c);
            if (auto digest = InstalledContent::digest(InstalledContent::lineTypes, type.uuid, c))
                result.emplace(type.uuid, std::move(*digest));
        }
        return result;
    }();
    return digests;
}

ReferenceDatabaseError refusal(const fs::path& source, const std::string& reason) {
    return ReferenceDatabaseError::unknown("The reference database " + source.filename().string() +
                                           " was refused: " + reason);
}

[[noreturn]] void copyFailed(std::exception_ptr error) {
    throw ProjectError(ProjectError::ErrorType::fileOperationError,
                       "Failed to copy reference database file to ApplicationSupport", std::nullopt, std::move(error));
}

} // namespace

std::shared_ptr<AppDatabase> AppDatabase::shared() {
    static const std::shared_ptr<AppDatabase> instance = std::make_shared<AppDatabase>();
    return instance;
}

std::optional<fs::path> AppDatabase::databaseURL() const { return databaseURL_.wrappedValue(); }

bool AppDatabase::databaseExists() const {
    const auto url = AppInfo::referenceDatabaseURL();
    std::error_code error;
    return url && fs::is_regular_file(*url, error);
}

namespace {

/// Whether the program may write the file and the folder it lies in (where SQLite makes its
/// journal, or the log and its index). A read-only medium answers no for everyone, the file
/// modes for everyone but the superuser.
bool writable(const fs::path& file) {
    const auto folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

void AppDatabase::connect(const std::optional<fs::path>& url) {
    databaseAvailable_.setWrappedValue(false);
    const auto path = url ? url : AppInfo::referenceDatabaseURL();
    if (!path) platform::fatalError("Reference database directory does not exist");
    referencedatabase::ConnectionPointer connection;
    try {
        if (std::error_code error; !fs::is_regular_file(*path, error))
            throw referencedatabase::SQLiteResultError("no database file", SQLITE_CANTOPEN, std::nullopt, ENOENT);
        if (!writable(*path)) {
            // A database the program cannot write is opened to be read: every write is then
            // refused in words, and the windows show what it holds.
            connection = referencedatabase::openConnectionToRead(*path);
            sqlite3_busy_timeout(connection->getHandle(), 10'000);
            database_.setWrappedValue(std::move(connection));
            logger().notice("The reference database {} lies where the program cannot write: it is opened to be read only",
                            path->string());
            databaseAvailable_.setWrappedValue(true);
            return;
        }
        // No create flag: a missing file is no database to connect to.
        connection = referencedatabase::openConnection(*path, false, false);
        // The update writes through a connection of its own; a statement arriving while it
        // commits (or while another program switches the file's journal) waits for it instead of
        // failing.
        sqlite3_busy_timeout(connection->getHandle(), 10'000);
        // SQLite reads the header lazily: a file that is no database fails here.
        referencedatabase::execute(*connection, "SELECT count(*) FROM sqlite_master");
        // Readers and the writer go on side by side: a window's commit never waits for another
        // program that reads the database. The mode stays with the file; every copy of it is
        // made through SQLite, which reads the log with the file. Only the user's own database:
        // a file a caller names (a tool's, a test's, the build's shipped one) keeps its journal,
        // since others may read or copy it as a plain file.
        if (!url || *url == AppInfo::referenceDatabaseURL())
            if (const auto kept = referencedatabase::useWriteAheadLog(*connection))
                logger().notice("The reference database {} keeps its rollback journal for now: {}", path->string(), *kept);
    } catch (const std::exception& error) {
        logger().error("Failed to connect DB at {}: {}", path->string(), error.what());
        throw ReferenceDatabaseError::noDataBaseConnection();
    }
    database_.setWrappedValue(std::move(connection));
    logger().info("Connected DB to {}", path->string());
    databaseAvailable_.setWrappedValue(true);
}

void AppDatabase::leaveWriteAheadLog() {
    const auto connection = database();
    if (!connection) return;
    if (const auto kept = referencedatabase::useRollbackJournal(*connection))
        logger().notice("The reference database keeps its write-ahead log: {}", *kept);
}

void AppDatabase::disconnect() {
    databaseAvailable_.setWrappedValue(false);
    leaveWriteAheadLog();
    database_.setWrappedValue(nullptr);
}

std::int32_t AppDatabase::userVersion(Connection& connection) {
    return referencedatabase::convertingErrors([&] {
        referencedatabase::Statement statement(connection, "PRAGMA user_version");
        return static_cast<std::int32_t>(statement.scalarInt64().value_or(0));
    });
}

void AppDatabase::setUserVersion(Connection& connection, std::int32_t version) {
    referencedatabase::convertingErrors(
        [&] { referencedatabase::execute(connection, "PRAGMA user_version = " + std::to_string(version)); });
}

AppDatabase::MigrationOutcome AppDatabase::migrate() {
    const auto connection = database();
    if (!connection) return MigrationOutcome::noConnection;
    Connection& c = *connection;
    const ConnectionLock lock(c);

    const std::int32_t start = userVersion(c);
    logger().info("Current database version is {}", start);
    bool ran = false;
    referencedatabase::convertingErrors([&] {
        // Open from the step from 28 when it adds its columns until the line types are rewritten.
        std::optional<Savepoint> rewriteTransaction;
        for (const auto& step : migrationSteps()) {
            if (step.from < userVersion(c)) continue;
            if (step.from != userVersion(c)) break;
            const bool present = step.probe && step.probe(c);
            if (step.from == 28 && !present) rewriteTransaction.emplace(c);
            Savepoint transaction(c);
            if (present) {
                logger().error("{}", step.mismatchMessage);
            } else {
                step.change(c);
                for (const auto& message : step.changedMessages) logger().notice("{}", message);
            }
            setUserVersion(c, step.from + 1);
            transaction.release();
            ran = true;
        }
        logger().notice(" Database up to date (userVersion: {})", userVersion(c));
        if (rewriteTransaction) {
            rewriteAllLineTypes(c);
            rewriteTransaction->release();
        }
    });
    return ran ? MigrationOutcome::migrated : MigrationOutcome::unchanged;
}

void AppDatabase::createDefaultDatabase(const fs::path& source, const referencedatabase::UntrustedLimits& limits) {
    if (databaseExists()) return;
    const auto folder = AppInfo::referenceURL();
    if (!folder) platform::fatalError(" ApplicationSupport/Reference directory does not exist!");
    std::shared_ptr<referencedatabase::UntrustedConnection> checked;
    try {
        checked = openDownloadedDatabase(source, limits);
        const ConnectionLock lock(*checked);
        // A file without a default line catalog would leave the program with an empty one.
        referencedatabase::Statement defaults(*checked,
                                              "SELECT count(*) FROM \"LineTypeLibrary\" WHERE \"isDefault\" != 0");
        if (defaults.scalarInt64().value_or(0) == 0) throw refusal(source, "it holds no default line catalog");
    } catch (const ReferenceDatabaseError& error) {
        throw ProjectError(ProjectError::ErrorType::fileOperationError, error.what(), std::nullopt,
                           std::current_exception());
    } catch (const std::exception& error) {
        throw ProjectError(ProjectError::ErrorType::fileOperationError,
                           refusal(source, checked ? referencedatabase::untrustedReadFailure(*checked, error)
                                                   : std::string(error.what()))
                               .what(),
                           std::nullopt, std::current_exception());
    }
    try {
        // The copy comes from the connection that was checked, page by page.
        referencedatabase::backupDatabase(*checked, *folder / "reference.sqlite");
    } catch (const std::exception&) {
        copyFailed(std::current_exception());
    }
    // Everything in it is as the program installed it: the record of that tells the user's later
    // changes from rows an update may bring up to date. Without it an update compares the rows
    // with the download alone, so a failure here leaves a sound installation.
    try {
        const auto installed = referencedatabase::openConnection(*folder / "reference.sqlite", false, false);
        const ConnectionLock lock(*installed);
        referencedatabase::convertingErrors([&] {
            Savepoint transaction(*installed);
            InstalledContent::recordAll(*installed);
            transaction.release();
        });
    } catch (const std::exception& error) {
        logger().error("Failed to record what was installed in the reference database: {}", error.what());
    }
}

void AppDatabase::copyDatabaseToApplicationSupport(const fs::path& source, bool dontReplace) {
    const auto folder = AppInfo::referenceURL();
    if (!folder) platform::fatalError(" ApplicationSupport/Reference directory does not exist!");
    if (dontReplace && databaseExists()) return;
    try {
        referencedatabase::backupDatabase(source, *folder / "reference.sqlite");
    } catch (const std::exception&) {
        copyFailed(std::current_exception());
    }
}

void AppDatabase::copyDatabaseFromApplicationSupport(const fs::path& destination) {
    const auto folder = AppInfo::referenceURL();
    if (!folder)
        throw ProjectError(ProjectError::ErrorType::referenceDatabaseDoesNotExist, "",
                           "ReferenceDataBase.copyDatabaseFromApplicationSupport(to:):" + std::to_string(__LINE__));
    if (!databaseExists()) return;
    try {
        referencedatabase::backupDatabase(*folder / "reference.sqlite", destination);
    } catch (const std::exception& error) {
        // The alert says what every save says of the file it could not write.
        logger().error("Failed to export the reference database: {}", error.what());
        throw ProjectError(ProjectError::ErrorType::fileOperationError, platform::alertMessage(error), std::nullopt,
                           std::current_exception());
    }
}

void AppDatabase::setUpReferenceDatabase() {
    logger().debug("setting up reference database....");
    const auto self = shared_from_this();
    chemistry::setUpReferenceDatabase(self);
    instruments::setUpReferenceDatabase(self);
    // The program's own writes of line types keep the rows it installed its own.
    chemistry::setProgramWriteRecording(
        [](const platform::UUID& uuid, Connection& connection, const std::function<void()>& write) {
            InstalledContent::ProgramWrite recorded(InstalledContent::lineTypes, uuid, connection);
            write();
            recorded.done();
        });
    logger().debug("finished up reference database setup.");
}

namespace {

/// The update's first half: everything it takes from the source, read before the user's database
/// is touched.
DownloadedDefaults readDefaults(const fs::path& path, referencedatabase::UntrustedConnection& source) {
    try {
        const ConnectionLock lock(source);
        return DownloadedDefaults::read(source);
    } catch (const std::exception& error) {
        const auto reason = referencedatabase::untrustedReadFailure(source, error);
        logger().error("Refused the reference database {}: {}", path.string(), reason);
        throw refusal(path, reason);
    }
}

} // namespace

std::size_t AppDatabase::readDownloadedDatabase(const fs::path& source, const referencedatabase::UntrustedLimits& limits) {
    const auto defaults = readDefaults(source, *openDownloadedDatabase(source, limits));
    std::size_t rows = defaults.compatibilities.size() + defaults.referencedLineTypes.size();
    for (const auto& catalog : defaults.lineCatalogs) rows += 1 + catalog.catalogItems.size();
    for (const auto& catalog : defaults.clusterCatalogs) rows += 1 + catalog.catalogItems.size();
    return rows;
}

const referencedatabase::ExpectedSchema& AppDatabase::referenceSchema() {
    static const referencedatabase::ExpectedSchema schema = [] {
        const auto layout = std::make_shared<LayoutDatabase>();
        chemistry::prepareReferenceDatabase(*layout);
        instruments::setUpInstrumentTables(*layout->database());
        // The tables an installation and an update read must be whole; the others are made or
        // completed by the set-up at start.
        static const std::set<std::string> read{"Compatability", "LineType", "LineTypeLibrary", "ClusterType",
                                                "ClusterTypeLibrary"};
        referencedatabase::ExpectedSchema result;
        auto& c = *layout->database();
        // A user's database holds the record of what the program installed, and so may its copy.
        InstalledContent::createTable(c);
        referencedatabase::Statement tables(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                               "LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (tables.step()) {
            const std::string name = tables.text(0);
            if (!read.contains(name)) {
                result.permittedTables.insert(name);
                continue;
            }
            auto& columns = result.requiredTables[name];
            referencedatabase::Statement info(c, "SELECT name FROM pragma_table_info(?)");
            info.bind(1, name);
            while (info.step()) columns.insert(info.text(0));
        }
        return result;
    }();
    return schema;
}

std::shared_ptr<referencedatabase::UntrustedConnection>
AppDatabase::openDownloadedDatabase(const fs::path& source, const referencedatabase::UntrustedLimits& limits) {
    try {
        auto connection = referencedatabase::openUntrustedConnection(source, limits);
        referencedatabase::checkUntrustedSchema(*connection, referenceSchema());
        return connection;
    } catch (const referencedatabase::UntrustedDatabaseError& error) {
        logger().error("Refused the reference database {}: {}", source.string(), error.what());
        throw refusal(source, error.what());
    }
}

AppDatabase::UpdateReport AppDatabase::update(const fs::path& sourcePath, const referencedatabase::UntrustedLimits& limits) {
    UpdateReport report;
    if (!databaseExists()) return report;
    const auto defaults = readDefaults(sourcePath, *openDownloadedDatabase(sourcePath, limits));

    // A connection of the update's own: the shared one stays free for the windows, which read
    // the old rows until the transaction commits.
    referencedatabase::ConnectionPointer target;
    try {
        target = referencedatabase::openConnection(*AppInfo::referenceDatabaseURL(), false, false);
    } catch (const std::exception& error) {
        logger().error("Failed to connect DB at {}: {}", AppInfo::referenceDatabaseURL()->string(), error.what());
        throw ReferenceDatabaseError::noDataBaseConnection();
    }
    // The windows read and write the line types through the shared connection's store, which
    // learns of every row the update changed, whichever of its steps changed it.
    const bool windowsRead = database() != nullptr;
    chemistry::LineTypeChanges changes;
    chemistry::ClusterTypeChanges clusterChanges;
    referencedatabase::convertingErrors([&] {
        auto& c = *target;
        sqlite3_busy_timeout(c.getHandle(), 30'000);
        // Written pages stay in memory until the commit, so that, in a database that keeps a
        // rollback journal, readers are shut out only then (in the write-ahead log never).
        referencedatabase::execute(c, "PRAGMA cache_spill = OFF");
        referencedatabase::execute(c, "BEGIN IMMEDIATE");
        try {
            const auto before =
                windowsRead ? chemistry::LineTypeTable::allItems(c) : std::vector<chemistry::LineType>{};
            const auto clustersBefore =
                windowsRead ? chemistry::ClusterTypeTable::allItems(c) : std::vector<chemistry::ClusterType>{};
            mergeCompatibilities(defaults, c);
            InstalledContent::createTable(c);
            const auto installedByEarlier = listedByDefaultCatalogs(c);
            verifyDefaultCatalogs<LineCatalogKind>(defaults, c, report);
            mergeEarlierDefaults(defaults, installedByEarlier, c, report);
            verifyDefaultCatalogs<ClusterCatalogKind>(defaults, c, report);
            std::optional<chemistry::HeldCommitGate> gate;
            if (windowsRead) {
                changes = chemistry::LineTypeChanges::between(before, chemistry::LineTypeTable::allItems(c));
                clusterChanges =
                    chemistry::clusterTypeChangesBetween(clustersBefore, chemistry::ClusterTypeTable::allItems(c));
                // Held from before the commit until the store has recorded what the update wrote: a
                // window's write from its earlier read, which waited for the commit, is checked
                // against the update's changes, and a failed commit leaves no stamp behind.
                gate = chemistry::storeCommitGate(*this);
            }
            referencedatabase::execute(c, "COMMIT");
            if (windowsRead) {
                chemistry::recordLineTypeChanges(*this, changes);
                chemistry::recordClusterTypeChanges(*this, clusterChanges);
            }
        } catch (...) {
            try {
                referencedatabase::execute(c, "ROLLBACK");
            } catch (const std::exception&) {
                // The connection closes with the transaction undone all the same.
            }
            throw;
        }
    });
    // The update's rows are the program's; the windows show them without being asked.
    if (windowsRead) {
        chemistry::postLineTypeChanges(*this, changes, chemistry::LineTypeWriter::program);
        chemistry::postClusterTypeChanges(*this, clusterChanges, chemistry::TypeWriter::program);
    }
    return report;
}

} // namespace velorametrics
