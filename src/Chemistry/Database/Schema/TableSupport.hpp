#pragma once

// Helpers shared by the reference-database tables of the chemistry module: the stored date
// text, savepoints around operations of several statements, the revision step and the reading
// of UUID key texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/DatabaseDate.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry::detail {

using referencedatabase::databaseDate;
using referencedatabase::databaseDateText;
using referencedatabase::inSavepoint;
using referencedatabase::Savepoint;

/// Runs a schema statement (CREATE, ALTER) made of the table types' own constants.
void executeSchema(referencedatabase::Connection& connection, const std::string& sql);

/// True only when exactly one row of the table holds the value in the column.
bool countIs1(referencedatabase::Connection& connection, std::string_view table, std::string_view column,
              const std::string& value, std::string_view keyColumn = "uuid");

/// One DELETE per UUID of the rows holding it in the key column, in list order, all or none.
void deleteRows(referencedatabase::Connection& connection, std::string_view table,
                const std::vector<platform::UUID>& uuids, std::string_view keyColumn = "uuid");

/// r + 1; ReferenceDatabaseError when r is the largest 64-bit value.
std::int64_t nextRevision(std::int64_t revision);

/// The UUID of a key text; none, with a warning naming the table and column, for a text that
/// is no UUID (such rows are left out rather than read under a made-up identifier).
std::optional<platform::UUID> keyUUID(const std::string& text, std::string_view table, std::string_view column);

/// The localized, case-insensitive order of names; the catalog lists sort by it too, so both agree.
bool localizedCaseInsensitiveLess(std::string_view a, std::string_view b);

const platform::Logger& tablesLogger();

/// Reads what every catalog table's reader selects right after the key, at columns 1 to 8:
/// "createdOn", the name, the second name (NULL for none), the identifier, "version",
/// "revision", "privateAccess" and "isDefault".
template <typename Record> void readCatalogColumns(const referencedatabase::Statement& row, Record& record) {
    record.createdOn = row.text(1);
    record.name = row.text(2);
    if (!row.isNull(3)) record.nameIDL = row.text(3);
    record.identifier = row.text(4);
    record.version = static_cast<float>(row.real(5));
    record.revision = row.int64(6);
    record.privateAccess = row.int64(7) != 0;
    record.isDefault = row.int64(8) != 0;
}

} // namespace chemistry::detail
