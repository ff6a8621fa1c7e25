#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"

#include "Chemistry/Database/CompatibilityTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/TableSupport.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

template <typename Table> void createIfMissing(Connection& connection) {
    if (!Table::tableExists(connection)) Table::createTable(connection);
}

void prepareTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        detail::inSavepoint(c, [&] {
            createIfMissing<ClusterTypeTable>(c);
            createIfMissing<ClusterTypeLibraryTable>(c);
            createIfMissing<CompositionTypeTable>(c);
            createIfMissing<CompositionTypeLibraryTable>(c);
            createIfMissing<CompatibilityTable>(c);
            // Older layouts: every insert names these columns.
            if (!ClusterTypeTable::columnExists("cluster", c)) {
                ClusterTypeTable::createClusterColumn(c);
                ClusterTypeTable::addClusterColumn(c);
            }
            if (!ClusterTypeTable::columnExists("isDefault", c)) ClusterTypeTable::createIsDefaultColumn(c);
            if (!CompositionTypeTable::columnExists("isDefault", c)) CompositionTypeTable::addIsDefaultColumn(c);
            if (!ClusterTypeLibraryTable::columnExists("isDefault", c))
                ClusterTypeLibraryTable::createIsDefaultColumn(c);
            if (!CompositionTypeLibraryTable::columnExists("isDefault", c))
                CompositionTypeLibraryTable::createIsDefaultColumn(c);
        });
    });
}

} // namespace

void setUpReferenceDatabase(std::shared_ptr<ReferenceDatabase> database) {
    if (database) prepareTables(*database);

    // Line types and line type catalogs.
    if (database) setUpLineTypeTables(*database);
    installLineTypeTable();
    installLineTypeLibraryTable();
    LineType::setAppDatabase(database);
    LineTypeLibrary::setAppDatabase(database);

    installClusterTypeTable();
    installCompositionTypeTable();
    installClusterTypeLibraryTable();
    installCompositionTypeLibraryTable();
    ClusterType::setReferenceDatabase(database);
    CompositionType::setReferenceDatabase(database);
    ClusterTypeLibrary::setAppDatabase(database);
    CompositionTypeLibrary::setAppDatabase(std::move(database));
}

} // namespace chemistry
