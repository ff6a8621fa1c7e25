/*
 * Brings a reference database to the layout the chemistry module writes to, then makes it the
 * program's database. The work runs in a fixed order inside one outer savepoint: tables and their
 * later columns, the default composition catalog, the line type tables, and last the indexes,
 * which need the tables and columns to be there. Each step first checks what exists, so preparing
 * a database again adds nothing twice. The program's database is replaced only after all of this
 * has succeeded.
 */
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"

#include <string>
#include <string_view>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
// Reference tables: materials, contaminations, targets, references, templates.
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "Chemistry/Database/References/ReferenceDatabaseReference.hpp"
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// Looks only at whether the table exists. One of an older layout is left as it is, which is why
// prepareTables checks single columns afterwards.
template <typename Table> void createIfMissing(Connection& connection) {
    if (!Table::tableExists(connection)) Table::createTable(connection);
}

// Creates each table before probing its columns, so that new and old tables take the same path and
// a column is added only where it is missing. The line type tables are not made here;
// setUpLineTypeTables does that later.
void prepareTables(const ReferenceDatabase& database) {
    // prepareReferenceDatabase already holds the connection when it calls this, so perform has to
    // allow a nested call. The same goes for createSearchIndexes.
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
            // Reference tables: materials, contaminations, targets, references, templates.
            createIfMissing<MaterialTable>(c);
            // Runs for a table created just above as well as for an old one, since createTable
            // leaves "name" out and each insert of a material names it.
            if (!MaterialTable::columnExists("name", c)) MaterialTable::addNameColumn(c);
            createIfMissing<ContaminationTable>(c);
            createIfMissing<TargetTable>(c);
            if (!TargetTable::columnExists("serial", c)) TargetTable::addSerialColumn(c);
            if (!TargetTable::columnExists("solventID", c)) TargetTable::addSolventColumns(c);
            if (!TargetTable::columnExists("isDefault", c)) TargetTable::addIsDefaultColumn(c);
            createIfMissing<TemplateTypeTable>(c);
            if (!TemplateTypeTable::columnExists("isDefault", c)) TemplateTypeTable::addIsDefaultColumn(c);
            createIfMissing<SpectrumTemplateTable>(c);
            if (!SpectrumTemplateTable::columnExists("notes", c)) SpectrumTemplateTable::addNotesColumn(c);
            if (!SpectrumTemplateTable::columnExists("isDefault", c)) SpectrumTemplateTable::addIsDefaultColumn(c);
            createIfMissing<ReferenceTable>(c);
            createIfMissing<ReferenceLibraryTable>(c);
            if (!ReferenceLibraryTable::columnExists("isDefault", c)) ReferenceLibraryTable::addIsDefaultColumn(c);
        });
    });
}

// One column to be searched by equality. The views refer to constants that live as long as the
// program, so nothing is copied. A new lookup by another column gets its index through one more
// entry in the list below.
struct SearchedColumn {
    std::string_view table;
    std::string_view column;
};

// The columns the lookups search: the key of every table read by UUID (most have an index
// through their primary key already), the formula and mass of line types, and the names and
// identifiers by which catalogs are found.
constexpr SearchedColumn searchedColumns[] = {
    {LineTypeTable::tableName, "uuid"},
    {LineTypeTable::tableName, "orderedChemicalFormula"},
    {LineTypeTable::tableName, "mass"},
    {LineTypeLibraryTable::tableName, "uuid"},
    {LineTypeLibraryTable::tableName, "libraryName"},
    {LineTypeLibraryTable::tableName, "libraryIdentifier"},
    {LineTypeLibraryTable::tableName, "idlLibraryName"},
    {ClusterTypeTable::tableName, "uuid"},
    {ClusterTypeLibraryTable::tableName, "uuid"},
    {ClusterTypeLibraryTable::tableName, "libraryName"},
    {ClusterTypeLibraryTable::tableName, "libraryIdentifier"},
    {ClusterTypeLibraryTable::tableName, "libraryIDLName"},
    {CompositionTypeTable::tableName, "uuid"},
    {CompositionTypeLibraryTable::tableName, "uuid"},
    {CompositionTypeLibraryTable::tableName, "libraryName"},
    {CompositionTypeLibraryTable::tableName, "libraryIdentifier"},
    {CompositionTypeLibraryTable::tableName, "libraryIDLName"},
    {CompatibilityTable::tableName, "uuid"},
    {ContaminationTable::tableName, "uuid"},
    {TemplateTypeTable::tableName, "uuid"},
    {SpectrumTemplateTable::tableName, "uuid"},
    {SpectrumTemplateTable::tableName, SpectrumTemplateTable::nameColumn},
    {TargetTable::tableName, "uuid"},
    {TargetTable::tableName, TargetTable::nameColumn},
    {ReferenceTable::tableName, "id"},
    {ReferenceLibraryTable::tableName, "id"},
    {ReferenceLibraryTable::tableName, ReferenceLibraryTable::nameColumn},
};

/// Whether a complete index of the table leads with the column in its stored (binary) order, so
/// that an equality lookup of the column can use it.
bool leadsAnIndex(Connection& c, const SearchedColumn& searched) {
    // Joins the table's indexes with the columns of each and counts those that fit. Position 0 is
    // the leading column: an index on (mass, uuid) serves a search by mass but not one by uuid.
    // Partial indexes cover only some rows, and one ordered by NOCASE cannot answer a binary
    // comparison, so neither counts. The index SQLite makes for a TEXT primary key does count.
    return referencedatabase::convertingErrors([&] {
        referencedatabase::Statement statement(
            c, "SELECT count(*) FROM pragma_index_list(?) AS list, pragma_index_xinfo(list.\"name\") AS info "
               "WHERE list.\"partial\" = 0 AND info.\"seqno\" = 0 AND info.\"name\" = ? AND info.\"coll\" = 'BINARY'");
        statement.bindAll(searched.table, searched.column);
        return statement.scalarInt64().value_or(0) > 0;
    });
}

void createSearchIndexes(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        detail::inSavepoint(c, [&] {
            for (const auto& searched : searchedColumns) {
                // Passes over a column the table does not have, so that it cannot make the whole
                // preparation fail, and one that is already served, since a second index would
                // only slow down writes.
                if (!referencedatabase::table::columnExists(c, searched.table, searched.column) ||
                    leadsAnIndex(c, searched))
                    continue;
                // The name follows from table and column, so it is the same on each run: table "T"
                // and column "uuid" give "T_uuid_index".
                const std::string name = std::string(searched.table) + "_" + std::string(searched.column) + "_index";
                // IF NOT EXISTS matters for a column declared with another collation: its index
                // takes over that collation, does not pass leadsAnIndex, and the next run arrives
                // here again. Identifiers cannot be bound as parameters, so they are quoted into
                // the text.
                detail::executeSchema(c, "CREATE INDEX IF NOT EXISTS " + referencedatabase::quoteIdentifier(name) +
                                             " ON " + referencedatabase::quoteIdentifier(searched.table) + " (" +
                                             referencedatabase::quoteIdentifier(searched.column) + ")");
            }
        });
    });
}

} // namespace

// The outer savepoint ties the steps together. Each step may finish its own savepoint, but SQLite
// merges that into the outer one, so an error in the last step also undoes the tables made in the
// first.
void prepareReferenceDatabase(const ReferenceDatabase& database) {
    database.perform([&](Connection& c) {
        detail::inSavepoint(c, [&] {
            prepareTables(database);
            // Comes after prepareTables, which makes sure that the composition type tables exist.
            adoptDefaultCompositionCatalogUUID(c);
            setUpLineTypeTables(database);
            // Stays last: the searched columns include those of the line type tables set up one
            // step before, and a column not there yet would get no index in this run.
            createSearchIndexes(database);
        });
    });
}

void setUpReferenceDatabase(std::shared_ptr<ReferenceDatabase> database) {
    // Must come before the move, which empties the pointer. An error thrown here leaves the
    // function before setProgramDatabase is reached, so the former database stays in use. A null
    // pointer skips the preparation and is handed on as it is.
    if (database) prepareReferenceDatabase(*database);
    setProgramDatabase(std::move(database));
}

} // namespace chemistry
