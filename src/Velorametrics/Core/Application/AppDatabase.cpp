#include "Velorametrics/Core/Application/AppDatabase.hpp"

#include <functional>
#include <string>
#include <vector>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Targets/TargetTable.hpp"
#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/Backup.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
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

/// What bringing one row of a newer reference database into the user's database did.
enum class RowSync { inserted, upToDate, overwritten };

/// Inserts the item when the user's table lacks its UUID and overwrites the row when it differs.
template <typename Table, typename Item> RowSync syncRow(const Item& item, Connection& target) {
    const auto stored = Table::item(item.uuid, target);
    if (!stored) {
        Table::insert(item, target);
        return RowSync::inserted;
    }
    if (*stored == item) return RowSync::upToDate;
    Table::update(item, target);
    return RowSync::overwritten;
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

void AppDatabase::connect(const std::optional<fs::path>& url) {
    databaseAvailable_.setWrappedValue(false);
    const auto path = url ? url : AppInfo::referenceDatabaseURL();
    if (!path) platform::fatalError("Reference database directory does not exist");
    referencedatabase::ConnectionPointer connection;
    try {
        // No create flag: a missing file is no database to connect to.
        connection = referencedatabase::openConnection(*path, false, false);
        // SQLite reads the header lazily: a file that is no database fails here.
        referencedatabase::execute(*connection, "SELECT count(*) FROM sqlite_master");
    } catch (const std::exception& error) {
        logger().error("Failed to connect DB at {}: {}", path->string(), error.what());
        throw ReferenceDatabaseError::noDataBaseConnection();
    }
    database_.setWrappedValue(std::move(connection));
    logger().info("Connected DB to {}", path->string());
    databaseAvailable_.setWrappedValue(true);
}

void AppDatabase::disconnect() {
    databaseAvailable_.setWrappedValue(false);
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

void AppDatabase::createDefaultDatabase(const fs::path& source) {
    if (databaseExists()) return;
    copyDatabaseToApplicationSupport(source, true);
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
        throw ProjectError(ProjectError::ErrorType::fileOperationError,
                           std::string("Failed to export the reference database: ") + error.what(), std::nullopt,
                           std::current_exception());
    }
}

void AppDatabase::setUpReferenceDatabase() {
    logger().debug("setting up reference database....");
    const auto self = shared_from_this();
    chemistry::setUpReferenceDatabase(self);
    instruments::setUpReferenceDatabase(self);
    logger().debug("finished up reference database setup.");
}

void AppDatabase::update(const fs::path& sourcePath) {
    if (!databaseExists()) return;
    referencedatabase::ConnectionPointer source;
    try {
        source = referencedatabase::openConnection(sourcePath, true, false);
        referencedatabase::execute(*source, "SELECT count(*) FROM sqlite_master");
    } catch (const std::exception& error) {
        logger().error("Failed to open the reference database {}: {}", sourcePath.string(), error.what());
        throw ReferenceDatabaseError::noDataBaseConnection();
    }
    if (!database()) connect();
    const auto target = connection();
    const ConnectionLock lock(*target);
    referencedatabase::convertingErrors([&] {
        referencedatabase::inSavepoint(*target, [&] {
            mergeCompatibilities(*source, *target);
            verifyDefaultLineCatalog(*source, *target);
            verifyDefaultClusterCatalog(*source, *target);
        });
    });
}

void AppDatabase::mergeCompatibilities(Connection& source, Connection& target) {
    using chemistry::CompatibilityTable;
    for (const auto& record : CompatibilityTable::allRecords(source)) {
        if (record.size() < 2 || CompatibilityTable::contains(record[0], target)) continue;
        CompatibilityTable::insert(record[0], record[1], target);
    }
}

void AppDatabase::verifyDefaultLineCatalog(Connection& source, Connection& target) {
    using namespace chemistry;
    std::set<platform::UUID> processed;
    for (const auto& catalog : LineTypeLibraryTable::allItems(source)) {
        if (!catalog.isDefault) continue;
        logger().debug("Verify default line catalog {}:", catalog.name);
        for (const auto& lineType : catalog.catalogItems) {
            if (processed.contains(lineType.uuid)) continue;
            switch (syncRow<LineTypeTable>(lineType, target)) {
            case RowSync::inserted:
                logger().debug("add {} of {} to user dabase", lineType.formula(), catalog.name);
                break;
            case RowSync::upToDate:
                logger().debug("{} of {} is up to date in user dabase", lineType.formula(), catalog.name);
                break;
            case RowSync::overwritten:
                logger().debug("update {} of {} in user dabase", lineType.formula(), catalog.name);
                break;
            }
            processed.insert(lineType.uuid);
        }
        const auto revision = LineTypeLibraryTable::storedRevision(catalog.uuid, target);
        if (!revision) {
            logger().debug("insert {} line catalog in user dabase", catalog.name);
            LineTypeLibraryTable::insert(catalog, target);
        } else if (*revision < catalog.revision) {
            logger().debug("update {} ({}) line catalog to ({}) in user dabase", catalog.name, *revision,
                           catalog.revision);
            LineTypeLibraryTable::update(catalog, target);
            takeRevision("LineTypeLibrary", catalog.uuid, catalog.revision, target);
        } else {
            logger().debug("line catalog {}'s revision {} in user dabase matches the default catalog", catalog.name,
                           *revision);
        }
    }
}

void AppDatabase::verifyDefaultClusterCatalog(Connection& source, Connection& target) {
    using namespace chemistry;
    std::set<platform::UUID> clusterTypes;
    std::set<platform::UUID> lineTypes;
    for (const auto& catalog : ClusterTypeLibraryTable::allItems(source)) {
        if (!catalog.isDefault) continue;
        logger().debug("Verify default cluster catalog {}:", catalog.name);
        for (const auto& clusterType : catalog.catalogItems) {
            if (clusterTypes.contains(clusterType.uuid)) continue;
            syncReferencedLineType(clusterType.ionUUID, lineTypes, source, target);
            syncReferencedLineType(clusterType.clusterUUID, lineTypes, source, target);
            switch (syncRow<ClusterTypeTable>(clusterType, target)) {
            case RowSync::inserted: logger().debug("add {} cluster type to user dabase", clusterType.name); break;
            case RowSync::upToDate:
                logger().debug("{} of cluster catalog {} is up to date in user dabase", clusterType.name, catalog.name);
                break;
            case RowSync::overwritten:
                logger().debug("update cluster type {} of {} in user dabase", clusterType.name, catalog.name);
                break;
            }
            clusterTypes.insert(clusterType.uuid);
        }
        const auto revision = ClusterTypeLibraryTable::revision(catalog.uuid, target);
        if (!revision) {
            logger().debug("insert cluster catalog {} in user dabase", catalog.name);
            ClusterTypeLibraryTable::insert(catalog, target);
        } else if (*revision < catalog.revision) {
            logger().debug("update cluster catalog {} ({})  to ({}) in user dabase", catalog.name, *revision,
                           catalog.revision);
            ClusterTypeLibraryTable::update(catalog, target);
            takeRevision("ClusterTypeLibrary", catalog.uuid, catalog.revision, target);
        } else {
            logger().debug("cluster catalog {}'s revision {} in user dabase matches the default catalog", catalog.name,
                           *revision);
        }
    }
}

void AppDatabase::syncReferencedLineType(const std::optional<platform::UUID>& uuid, std::set<platform::UUID>& processed,
                                         Connection& source, Connection& target) {
    using chemistry::LineTypeTable;
    if (!uuid || processed.contains(*uuid)) return;
    const auto lineType = LineTypeTable::item(*uuid, source);
    if (!lineType) return;
    switch (syncRow<LineTypeTable>(*lineType, target)) {
    case RowSync::inserted: logger().debug("add {} to user dabase", lineType->formula()); break;
    case RowSync::overwritten: logger().debug("update {} in user dabase", lineType->formula()); break;
    case RowSync::upToDate: break;
    }
    processed.insert(*uuid);
}

} // namespace velorametrics
